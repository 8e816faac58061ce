#include "simulation/controls.hpp"

#include <numbers>

#include <raylib.h>

#include "model/state.hpp"
#include "simulation/collision.hpp"
#include "simulation/hitscan.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

constexpr double MOVE_ACCELERATION = 50.0;
constexpr double VELOCITY_DAMPING = static_cast<double>(0.9f);
constexpr float TURN_ACCELERATION = std::numbers::pi_v<float> / 2.0f;
constexpr float TURN_DAMPING = 0.7f;
constexpr double QUARTER_TURN = std::numbers::pi / 2.0;

// A stick's or a strafe key's share of the full acceleration, on top of the
// keys' own; together never more than the full acceleration. With no amount
// the keys' acceleration stays exactly as it was.
Vec2 add_move_amount(Vec2 acc, Vec2 f, MoveAmount m) {
    if (m.forward == 0.0f && m.side == 0.0f) return acc;
    const Vec2 right = -rotate(f, QUARTER_TURN);
    acc = acc +
          (f * static_cast<double>(m.forward) + right * static_cast<double>(m.side)) * MOVE_ACCELERATION;
    const double len = length(acc);
    return len > MOVE_ACCELERATION ? acc * (MOVE_ACCELERATION / len) : acc;
}

// The mouse's or the stick's turn: taken off the direction at once, with no
// glide, and the camera plane turned with it.
void turn_by(Player& player, float turn) {
    if (turn == 0.0f) return;
    player.dir = player.dir - turn;
    player.camera_plane = rotate(player.camera_plane, -static_cast<double>(turn));
}

}  // namespace

void update_player(World& world, EntityList& entities, Player& player, FrameEvents& events) {
    if (key_pressed(KEY_RIGHT_ALT)) draw_minimap = !draw_minimap;

    const Vec2 f = angle_to_cart(player.dir);
    Vec2 acc{0.0, 0.0};
    if (key_down(KEY_W)) acc = f;
    if (key_down(KEY_S)) acc = -f;  // replaces W, never adds to it

    const bool strafing = key_down(KEY_LEFT_ALT);
    const bool right = key_down(KEY_D);
    const bool left = key_down(KEY_A);
    // The two strafes cancel only up to rounding: cos(pi/2) is not 0, and
    // against a near-axis facing the leftover (about 1e-16) is not absorbed.
    // Normalised, that leftover would become a full push backwards, so when
    // nothing else accelerates the pair is left out altogether.
    const bool strafes_cancel = strafing && right && left && acc.x == 0.0 && acc.y == 0.0;

    float turn_acc = 0.0f;
    if (right && strafing) {
        if (!strafes_cancel) acc = acc - rotate(f, QUARTER_TURN);
    } else if (right) {
        turn_acc = TURN_ACCELERATION;
    }
    if (left && strafing) {
        if (!strafes_cancel) acc = acc - rotate(f, -QUARTER_TURN);
    } else if (left) {
        turn_acc = turn_acc - TURN_ACCELERATION;
    }

    // Fired from where the player stands before this frame's move.
    if (key_pressed(KEY_SPACE)) player_attack(world, entities, player, false, events);

    acc = normalize(acc) * MOVE_ACCELERATION;
    acc = add_move_amount(acc, f, move_amount());

    const float dt = frame_time();
    player.body.vel = player.body.vel + acc * static_cast<double>(dt);
    // The collision step gets the undamped velocity; contact never lowers it.
    player.pos = process_body_collisions(world.grid(), entities, player.pos, player.body, nullptr);
    player.body.vel = player.body.vel * VELOCITY_DAMPING;

    player.dir_vel = player.dir_vel + dt * turn_acc;
    player.dir = player.dir - player.dir_vel;
    player.camera_plane = rotate(player.camera_plane, -static_cast<double>(player.dir_vel));
    turn_by(player, turn_amount());
    player.dir_vel = player.dir_vel * TURN_DAMPING;
}

}  // namespace rc
