/*
 * Finds which door or secret wall a grid cell belongs to: doors by binary search, secret walls by
 * walking the cells of each one's way.
 */
#include "model/mechanisms.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

int32_t Mechanisms::door_at(int64_t x, int64_t y, int64_t width) const {
    const int64_t cell = y * width + x;
    const auto it = std::lower_bound(doors.begin(), doors.end(), cell, [width](const Door& d, int64_t c) {
        return int64_t{d.y} * width + d.x < c;
    });
    // The search stops at the first door not before the cell, which may be a later door or the
    // end.
    if (it == doors.end() || it->x != x || it->y != y) return -1;
    return static_cast<int32_t>(it - doors.begin());
}

int32_t Mechanisms::secret_at(int64_t x, int64_t y) const {
    for (size_t i = 0; i < secrets.size(); ++i) {
        const SecretWall& s = secrets[i];
        // A moving wall covers the cell it left and the one it enters.
        const int64_t steps = s.found ? static_cast<int64_t>(s.distance) : 0;
        // An unpushed wall has steps 0 and answers for its starting cell alone; a distance of 2
        // tests three cells.
        for (int64_t k = 0; k <= steps; ++k)
            if (s.x + s.dx * k == x && s.y + s.dy * k == y) return static_cast<int32_t>(i);
    }
    return -1;
}

const SecretWall* moving_wall_on(const Mechanisms& mech, int64_t x, int64_t y) {
    for (const SecretWall& s : mech.secrets) {
        if (!s.moving()) continue;
        // Rounded up so that a part cell counts: 1.5 tests k = 0 to 2.
        const auto cells = static_cast<int64_t>(std::ceil(s.distance));
        for (int64_t k = 0; k <= cells; ++k)
            if (s.x + s.dx * k == x && s.y + s.dy * k == y) return &s;
    }
    return nullptr;
}

}  // namespace rc
