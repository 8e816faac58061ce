/*
 * Ties a recording to the exact version of its levels by digest, not by path alone. While
 * recording, level_line writes path and digest, and keep_level copies the bytes into a folder
 * named by that digest. In playback, the resolver calls load_named_level, which tries the path
 * first, then searches the kept copy, and takes a file only when its digest matches.
 */
#include "script/script_level.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/shown.hpp"

namespace rc {

namespace fs = std::filesystem;

namespace {

// Paths are compared as text later, so each is made absolute and its "." and ".." folded first. If
// the system gives no absolute path, the path as given is used.
fs::path absolute_of(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

// The folder every file of the level lies in.
fs::path common_folder(const LoadedLevel& level) {
    fs::path common = absolute_of(level.path).parent_path();
    for (const std::string& f : level.files) {
        const fs::path dir = absolute_of(f).parent_path();
        // Climbs until dir no longer lies outside: with common /a/maps, a file in /a/textures
        // gives "../textures", so common becomes /a.
        while (!common.empty() && dir.lexically_relative(common).string().rfind("..", 0) == 0)
            common = common.parent_path();
    }
    return common;
}

std::string escaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        // The percent sign is escaped too, so an escape can't be confused with a name's own text:
        // "my map" becomes "my%20map". Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
        // intact.
        if (c <= ' ' || c == '#' || c == '%' || c == 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool write_file(const fs::path& path, const std::string& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wbe");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int err = errno;
    // Closing flushes what is still buffered, so a full disk may show only here.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok)
        error = shown(path.string()) + ": cannot keep the level's file: " + std::strerror(f ? errno : err);
    return ok;
}

// A level that loads with another digest stays in out, so out counts only after true.
bool is_version(const std::string& path, const std::string& sha256, LoadedLevel& out) {
    std::string ignored;
    out.clear();
    return load_level(path, out, ignored) && out.digest == sha256;
}

}  // namespace

std::string kept_levels_folder(const std::string& recording) { return recording + ".levels"; }

std::string level_line(const LoadedLevel& level, const std::string& recording) {
    const fs::path map = absolute_of(level.path);
    const fs::path relative = map.lexically_relative(absolute_of(recording).parent_path());
    const std::string path = relative.empty() ? map.string() : relative.generic_string();
    return "level " + escaped(path) + " " + level.digest + "\n";
}

bool keep_level(const LoadedLevel& level, const std::string& recording, std::string& error) {
    const fs::path root = fs::path(kept_levels_folder(recording)) / level.digest;
    const fs::path common = common_folder(level);
    for (size_t i = 0; i < level.files.size() && i < level.file_bytes.size(); ++i) {
        // Since common holds every file's folder, the relative path stays below root.
        const fs::path to = root / absolute_of(level.files[i]).lexically_relative(common);
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        if (ec) {
            error = shown(to.parent_path().string()) + ": cannot keep the level: " + ec.message();
            return false;
        }
        if (!write_file(to, level.file_bytes[i], error)) return false;
    }
    return true;
}

bool load_named_level(const std::string& script, const std::string& path, const std::string& sha256,
                      LoadedLevel& out, std::string& why) {
    const fs::path folder = script == "-" ? fs::path() : fs::path(script).parent_path();
    const fs::path named = fs::path(path).is_absolute() ? fs::path(path) : (folder / path).lexically_normal();
    if (is_version(named.string(), sha256, out)) return true;
    // The copy keeps the files' places relative to each other, so the map is
    // the file of that name somewhere in it.
    const fs::path kept = fs::path(kept_levels_folder(script)) / sha256;
    std::error_code ec;
    // With no kept folder, ec is set and the loop never runs, which ends in the same refusal as a
    // search without a match.
    for (fs::recursive_directory_iterator it(kept, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == named.filename() && it->is_regular_file(ec) &&
            is_version(it->path().string(), sha256, out))
            return true;
    out.clear();
    why = shown(named.string()) + ": not the version of the level the script was made in, and " +
          shown(kept.string()) + " keeps no copy of it";
    return false;
}

replay::LevelResolver level_resolver(const std::string& script, const std::string& level_option,
                                     std::vector<std::unique_ptr<LoadedLevel>>& levels) {
    // The resolver captures references, so script, level_option and levels must outlive it.
    return [&script, &level_option, &levels](const std::string& path, const std::string& sha256, bool start,
                                             replay::GridSize& grid, std::string& why) -> LoadedLevel* {
        if (start && !level_option.empty()) {
            why = "the script names its own level; leave --level out";
            return nullptr;
        }
        auto level = std::make_unique<LoadedLevel>();
        if (!load_named_level(script, path, sha256, *level, why)) return nullptr;
        grid = {level->data.width, level->data.height};
        levels.push_back(std::move(level));
        // This pointer stays valid as levels grows, because the vector relocates only the owning
        // pointers.
        return levels.back().get();
    };
}

}  // namespace rc
