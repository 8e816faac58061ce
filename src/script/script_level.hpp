// The level a recording names and keeps: its "level PATH SHA256" line, the
// copy of that version beside the recording (REC.levels/SHA256/), and the
// level a script plays in, from its PATH or from that copy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level/level_file.hpp"
#include "script/script.hpp"

namespace rc {

// A file's path as a recording's line names it: relative to the
// recording's folder where it can be, bytes a word cannot hold as %XX.
std::string recorded_path(const std::string& file, const std::string& recording);

// The folder beside a recording that keeps the versions of its levels.
std::string kept_levels_folder(const std::string& recording);

// "level PATH SHA256\n" for a recording of level: PATH relative to the
// recording's folder where it can be, bytes a word cannot hold as %XX.
std::string level_line(const LoadedLevel& level, const std::string& recording);

// Whether keep_level can keep the level, told without touching anything:
// every folder from REC.levels down that is there must be a folder, not a
// link nor a file, and no kept file's place a folder. On a fault, error is
// "PATH: why".
bool kept_level_may_write(const LoadedLevel& level, const std::string& recording, std::string& error);

// Writes the level's files as read (it must be loaded with keep_bytes) into
// REC.levels/SHA256/, where they keep their places relative to each other.
// No link there is followed: a folder on the way that is a link is refused,
// and each file is written beside its name and renamed over it. On a fault,
// error is "PATH: why".
bool keep_level(const LoadedLevel& level, const std::string& recording, std::string& error);

// The level of a script's level line: the file at PATH (relative to the
// script's folder) where its SHA-256 is sha256, else the copy kept beside
// the script. False with why where neither is that version.
bool load_named_level(const std::string& script, const std::string& path, const std::string& sha256,
                      LoadedLevel& out, std::string& why);

// The resolver of a script's level lines: load_named_level into a new entry
// of levels, which owns them for the run. A script that starts in a level of
// its own takes no level of the command line (level_option).
replay::LevelResolver level_resolver(const std::string& script, const std::string& level_option,
                                     std::vector<std::unique_ptr<LoadedLevel>>& levels);

}  // namespace rc
