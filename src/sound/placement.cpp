#include "sound/placement.hpp"

#include <cmath>

namespace rc {

Heard heard_from(const Player& player, Vec2 at, double fog_distance) {
    const Vec2 to = at - player.pos;
    const double distance = std::sqrt(dot(to, to));
    if (!(distance < fog_distance)) return Heard{0.0f, 0.0f};
    const float volume = static_cast<float>(1.0 - distance / fog_distance);
    // The camera plane points to the view's right edge; its length is the
    // field of view's, so it is made a unit first.
    const double plane = std::sqrt(dot(player.camera_plane, player.camera_plane));
    if (distance == 0.0 || plane == 0.0) return Heard{volume, 0.0f};
    const double side = dot(to, player.camera_plane) / plane / distance;
    return Heard{volume, static_cast<float>(side)};
}

Heard heard(const Event& event, const Player& player, double fog_distance) {
    return event.placed ? heard_from(player, event.pos, fog_distance) : Heard{1.0f, 0.0f};
}

}  // namespace rc
