#include "window/level_watcher.hpp"

#include <sys/stat.h>

#include <cstdio>

namespace rc {

LevelWatcher::LevelWatcher(const LoadedLevel* level, bool keep_bytes) : keep_bytes_(keep_bytes) {
    if (level) stamps_ = stamps_of(level->files);
}

std::vector<LevelWatcher::Stamp> LevelWatcher::stamps_of(const std::vector<std::string>& files) {
    std::vector<Stamp> out;
    for (const std::string& f : files) {
        struct stat st {};
        if (::stat(f.c_str(), &st) != 0) {
            out.push_back({f, -1, -1});  // gone, for now: an editor saving may rename over it
            continue;
        }
        out.push_back({f, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, int64_t{st.st_size}});
    }
    return out;
}

bool LevelWatcher::poll(Game& game, Clock::time_point now) {
    if (!game.level || stamps_.empty() || now - last_ < INTERVAL) return false;
    last_ = now;
    std::vector<std::string> files;
    for (const Stamp& s : stamps_) files.push_back(s.path);
    std::vector<Stamp> seen = stamps_of(files);
    if (seen == stamps_) return false;
    stamps_ = seen;
    auto next = std::make_unique<LoadedLevel>();
    next->keep_bytes = keep_bytes_;
    std::string error;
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
