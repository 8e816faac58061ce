// What happened in a frame, as plain events: the shell reads them once the
// frame has run (its sounds), and nothing it does with them flows back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "math/vec2.hpp"

namespace rc {

// Every kind of event the game knows, each with a sound of its own. Most wait
// for the doors, keys, secret walls, exits and enemies that will raise them.
enum class EventKind : uint8_t {
    SHOT,     // the weapon fired, hit or miss
    NO_AMMO,  // fire pressed with no rounds left
    WEAPON,   // a weapon picked up
    KEY,
    HEALTH,
    AMMO,
    DOOR_OPEN,
    DOOR_CLOSE,
    DOOR_LOCKED,  // a door tried without its key
    SECRET,       // a secret wall starts to move
    EXIT,
    ENEMY_SIGHT,
    ENEMY_SHOT,
    ENEMY_PAIN,
    ENEMY_DEATH,
    PLAYER_HURT,
    PLAYER_DEAD,
};
inline constexpr size_t EVENT_KIND_COUNT = 17;

// The kind's name, as its sound and a level's sound_NAME property call it.
const char* event_name(EventKind kind);
// The kind of a name, or none.
std::optional<EventKind> event_kind(std::string_view name);

struct Event {
    EventKind kind;
    bool placed;  // false: the player's own, heard centred at full volume
    Vec2 pos;     // where it happened, when placed
};

// The events of one frame, owned by the run and cleared at the start of each
// frame. Its room is fixed so that a frame allocates nothing; a frame with
// more events than that keeps the first ones (what is dropped is only heard).
class FrameEvents {
public:
    static constexpr size_t CAPACITY = 64;

    void clear() { count_ = 0; }
    void add(EventKind kind) { push(Event{kind, false, Vec2{0.0, 0.0}}); }
    void add_at(EventKind kind, Vec2 pos) { push(Event{kind, true, pos}); }

    size_t size() const { return count_; }
    const Event* begin() const { return items_.data(); }
    const Event* end() const { return items_.data() + count_; }
    const Event& operator[](size_t i) const { return items_[i]; }

private:
    void push(const Event& e) {
        if (count_ < CAPACITY) items_[count_++] = e;
    }

    std::array<Event, CAPACITY> items_{};
    size_t count_ = 0;
};

}  // namespace rc
