// Edit and see: a level's map, tilesets and images watched while the game
// runs, and the level read again and put in place when one of them is saved.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"

namespace rc {

class LevelWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // How often the files are looked at: a save shows within a second.
    static constexpr std::chrono::milliseconds INTERVAL{250};

    // Watches the files of level (null: nothing to watch); keep_bytes: each
    // level read again keeps its files' bytes (for a recording to keep).
    explicit LevelWatcher(const LoadedLevel* level, bool keep_bytes = false);

    // At most every INTERVAL: where a file of the running level changed (its
    // time, its size, or whether it is there), reads the level again and puts
    // it in place (reload_level). A level that now fails keeps the running
    // one and prints its one line on standard error, once for each change.
    // True when a new level was put in place.
    bool poll(Game& game, Clock::time_point now);
    // Watches another level from now on: the one the episode went on to.
    // The level read last is let go only where the game no longer runs it.
    void watch(const Game& game);

private:
    struct Stamp {
        std::string path;
        int64_t mtime_ns;
        int64_t size;
        bool operator==(const Stamp&) const = default;
    };
    // Brings s up to date with its file; true when that changed it.
    static bool restamp(Stamp& s);
    static std::vector<Stamp> stamps_of(const std::vector<std::string>& files);

    std::vector<Stamp> stamps_;
    std::unique_ptr<LoadedLevel> current_;  // the level read last, once there is one
    Clock::time_point last_{};
    bool keep_bytes_ = false;
};

}  // namespace rc
