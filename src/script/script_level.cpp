#include "script/script_level.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "os/output_file.hpp"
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

// Where one of the level's files is kept, from the folder of the kept
// versions down: every folder on the way, then the file.
struct KeptPlace {
    std::vector<fs::path> folders;
    fs::path file;
};

std::vector<KeptPlace> kept_places(const LoadedLevel& level, const std::string& recording) {
    const fs::path levels = kept_levels_folder(recording);
    const fs::path common = common_folder(level);
    std::vector<KeptPlace> places;
    for (size_t i = 0; i < level.files.size() && i < level.file_bytes.size(); ++i) {
        KeptPlace p;
        p.file = levels / level.digest / absolute_of(level.files[i]).lexically_relative(common);
        for (fs::path at = levels; at != p.file;) {
            p.folders.push_back(at);
            const fs::path rest = p.file.lexically_relative(at);
            if (rest.empty() || *rest.begin() == "..") break;  // not below: cannot be
            at /= *rest.begin();
        }
        places.push_back(std::move(p));
    }
    return places;
}

std::string keep_fault(const fs::path& path, const std::string& why) {
    return shown(path.string()) + ": cannot keep the level: " + why;
}

// A folder on the way must be a folder itself, not a link to one: a link
// planted there would take the kept files anywhere. make: make what is missing.
bool folder_fits(const fs::path& folder, bool make, std::string& error) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return (error = keep_fault(folder, std::strerror(errno)), false);
        if (!make) return true;
        if (::mkdir(folder.c_str(), 0777) == 0) return true;
        if (errno != EEXIST || ::lstat(folder.c_str(), &st) != 0)
            return (error = keep_fault(folder, std::strerror(errno)), false);
    }
    if (S_ISLNK(st.st_mode)) return (error = keep_fault(folder, "a link where a folder must be"), false);
    if (!S_ISDIR(st.st_mode)) return (error = keep_fault(folder, "not a folder"), false);
    return true;
}

// The kept file's place: a folder there cannot be replaced.
bool file_fits(const fs::path& file, std::string& error) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return (error = keep_fault(file, std::strerror(EISDIR)), false);
    return true;
}

bool check_places(const std::vector<KeptPlace>& places, bool make, std::string& error) {
    for (const KeptPlace& p : places) {
        for (const fs::path& folder : p.folders)
            if (!folder_fits(folder, make, error)) return false;
        if (!file_fits(p.file, error)) return false;
    }
    return true;
}

// Loads path; true where it is that version. A file that does not load
// leaves the reader's own line in error.
bool is_version(const std::string& path, const std::string& sha256, LoadedLevel& out, std::string& error) {
    out.clear();
    return load_level(path, out, error) && out.digest == sha256;
}

}  // namespace

std::string kept_levels_folder(const std::string& recording) { return recording + ".levels"; }

std::string recorded_path(const std::string& file, const std::string& recording) {
    const fs::path absolute = absolute_of(file);
    const fs::path relative = absolute.lexically_relative(absolute_of(recording).parent_path());
    return escaped(relative.empty() ? absolute.string() : relative.generic_string());
}

std::string level_line(const LoadedLevel& level, const std::string& recording) {
    return "level " + recorded_path(level.path, recording) + " " + level.digest + "\n";
}

bool kept_level_may_write(const LoadedLevel& level, const std::string& recording, std::string& error) {
    return check_places(kept_places(level, recording), false, error);
}

bool keep_level(const LoadedLevel& level, const std::string& recording, std::string& error) {
    const std::vector<KeptPlace> places = kept_places(level, recording);
    if (!check_places(places, true, error)) return false;
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string& bytes = level.file_bytes[i];
        // Written beside and renamed over the name: whatever is there is
        // replaced, never written through.
        if (!write_file_replacing(places[i].file.string(), bytes.data(), bytes.size())) {
            error = keep_fault(places[i].file, std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool load_named_level(const std::string& script, const std::string& path, const std::string& sha256,
                      LoadedLevel& out, std::string& why) {
    const fs::path folder = script == "-" ? fs::path() : fs::path(script).parent_path();
    const fs::path named = fs::path(path).is_absolute() ? fs::path(path) : (folder / path).lexically_normal();
    std::string named_error;
    if (is_version(named.string(), sha256, out, named_error)) return true;
    // The copy keeps the files' places relative to each other, so the map is
    // the file of that name somewhere in it.
    const fs::path kept = fs::path(kept_levels_folder(script)) / sha256;
    std::error_code ec;
    std::string kept_error;
    for (fs::recursive_directory_iterator it(kept, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != named.filename() || !it->is_regular_file(ec)) continue;
        std::string error;
        if (is_version(it->path().string(), sha256, out, error)) return true;
        if (kept_error.empty()) kept_error = error;
    }
    out.clear();
    // The true reason: the kept copy's own fault, else the named file's,
    // else that the named file is another version.
    if (!kept_error.empty())
        why = kept_error;
    else if (!named_error.empty())
        why = named_error;
    else
        why = shown(named.string()) + ": not the version of the level the script was made in, and " +
              shown(kept.string()) + " keeps no copy of it";
    return false;
}

replay::LevelResolver level_resolver(const std::string& script, const std::string& level_option,
                                     std::vector<std::unique_ptr<LoadedLevel>>& levels) {
    // A level named again (by the same path, the same version) is the one
    // already loaded: a script may name it on every other line. (Every run of
    // it shares its grid, which a run never changes in place.)
    std::map<std::pair<std::string, std::string>, LoadedLevel*> loaded;
    return [&script, &level_option, &levels, loaded](const std::string& path, const std::string& sha256,
                                                     bool start, replay::GridSize& grid,
                                                     std::string& why) mutable -> LoadedLevel* {
        if (start && !level_option.empty()) {
            // A run from a save takes the save's level.
            why = level_option == "--load" ? "the script names its own level; a save names its level too"
                                           : "the script names its own level; leave --level out";
            return nullptr;
        }
        LoadedLevel*& known = loaded[{path, sha256}];
        if (known == nullptr) {
            auto level = std::make_unique<LoadedLevel>();
            if (!load_named_level(script, path, sha256, *level, why)) return nullptr;
            levels.push_back(std::move(level));
            known = levels.back().get();
        }
        grid = {known->data.width, known->data.height};
        return known;
    };
}

}  // namespace rc
