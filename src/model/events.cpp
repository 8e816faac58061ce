/*
 * Turns event kinds into names and back through one shared table.
 */
#include "model/events.hpp"

namespace rc {

namespace {

// Indexed by the kind's numeric value, so the order must follow the enum: value 0 gives "shot".
constexpr const char* NAMES[EVENT_KIND_COUNT] = {
    "shot",       "no_ammo",    "weapon",      "key",         "health",      "ammo",
    "door_open",  "door_close", "door_locked", "secret",      "exit",        "enemy_sight",
    "enemy_shot", "enemy_pain", "enemy_death", "player_hurt", "player_dead",
};

}  // namespace

const char* event_name(EventKind kind) { return NAMES[static_cast<size_t>(kind)]; }

// The whole name must match, case included: "Shot" gives nullopt.
std::optional<EventKind> event_kind(std::string_view name) {
    for (size_t i = 0; i < EVENT_KIND_COUNT; ++i)
        if (name == NAMES[i]) return static_cast<EventKind>(i);
    return std::nullopt;
}

}  // namespace rc
