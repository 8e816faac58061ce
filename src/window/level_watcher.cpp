/*
 * Compares the time and size of each of a level's files with the last ones noted, and loads the
 * level again when any differ. poll() does this while the game runs; watch() takes new stamps when
 * the game has moved to another level. The watcher owns the level it loaded last, and the game
 * runs on that object.
 */
#include "window/level_watcher.hpp"

#include <sys/stat.h>

#include <cstdio>

namespace rc {

LevelWatcher::LevelWatcher(const LoadedLevel* level, bool keep_bytes) : keep_bytes_(keep_bytes) {
    if (level) stamps_ = stamps_of(level->files);
}

void LevelWatcher::watch(const Game& game) {
    stamps_ = game.level ? stamps_of(game.level->files) : std::vector<Stamp>{};
    if (current_ && current_.get() != game.level) current_.reset();
}

bool LevelWatcher::restamp(Stamp& s) {
    struct stat st {};
    int64_t mtime_ns = -1;  // gone, for now: an editor saving may rename over it
    int64_t size = -1;
    if (::stat(s.path.c_str(), &st) == 0) {
        mtime_ns = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
        size = int64_t{st.st_size};
    }
    const bool changed = mtime_ns != s.mtime_ns || size != s.size;
    s.mtime_ns = mtime_ns;
    s.size = size;
    return changed;
}

std::vector<LevelWatcher::Stamp> LevelWatcher::stamps_of(const std::vector<std::string>& files) {
    std::vector<Stamp> out;
    for (const std::string& f : files) {
        out.push_back({f, -1, -1});
        restamp(out.back());
    }
    return out;
}

bool LevelWatcher::poll(Game& game, Clock::time_point now) {
    if (!game.level || stamps_.empty() || now - last_ < INTERVAL) return false;
    last_ = now;
    // Looked at in place, so that a look that finds nothing new allocates nothing.
    bool changed = false;
    // restamp stands first so that || cannot skip it: two files saved together give one reload,
    // not two.
    for (Stamp& s : stamps_) changed = restamp(s) || changed;
    if (!changed) return false;
    auto next = std::make_unique<LoadedLevel>();
    next->keep_bytes = keep_bytes_;
    std::string error;
    // The stamps are already new here, so a broken level is not tried again until another change.
    if (!load_level(game.level->path, *next, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        return false;
    }
    reload_level(game, *next);
    current_ = std::move(next);
    stamps_ = stamps_of(current_->files);  // its tilesets and images may be others now
    return true;
}

}  // namespace rc
