/*
 * Finds the saves that a script's load lines name and keeps copies of them beside a recording. A
 * save is identified by the SHA-256 of its bytes, so a file that has since been overwritten is
 * passed over for the kept copy. keep_save and the lookup must build the same folder and file
 * name, or kept copies are not found.
 */
#include "script/script_save.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "game/save.hpp"
#include "level/digest.hpp"
#include "os/input_file.hpp"
#include "os/output_file.hpp"
#include "os/shown.hpp"
#include "script/script_level.hpp"

namespace rc {

namespace fs = std::filesystem;

namespace {

// The save at path where it is that version; false with why (empty where
// the file is simply another version).
bool is_version(const std::string& path, const std::string& sha256, SaveState& out, std::string& why) {
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!read_input_file(path, bytes, reason, MAX_SAVE_BYTES)) {
        why = shown(path) + ": " + reason;
        return false;
    }
    // Hashed before parsing, and the same bytes are then parsed without a second read, so the
    // state comes from exactly the content that matched.
    if (sha256_hex(bytes.data(), bytes.size()) != sha256) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return parse_save(text, shown(path), out, why);
}

bool read_named_save(const std::string& script, const replay::Script::SaveName& name, SaveState& out,
                     std::string& why) {
    // With script "runs/a.txt" and name "s.sav", the first try is "runs/s.sav", then
    // "runs/a.txt.saves/SHA256/s.sav". A script from standard input has no folder, so its relative
    // names start at the working directory.
    const fs::path folder = script == "-" ? fs::path() : fs::path(script).parent_path();
    const fs::path named = fs::path(name.path).is_absolute() ? fs::path(name.path) : folder / name.path;
    std::string named_why;
    if (is_version(named.string(), name.sha256, out, named_why)) return true;
    const fs::path kept = fs::path(kept_saves_folder(script)) / name.sha256 / named.filename();
    std::string kept_why;
    if (is_version(kept.string(), name.sha256, out, kept_why)) return true;
    why = !named_why.empty() && kept_why.empty()
              ? named_why
              : shown(named.string()) + ": not the save the script was made with, and " +
                    shown(kept.string()) + " is no copy of it";
    return false;
}

}  // namespace

std::string kept_saves_folder(const std::string& recording) { return recording + ".saves"; }

std::string load_line(const std::string& save, const std::string& sha256, const std::string& recording) {
    return "load " + recorded_path(save, recording) + " " + sha256 + "\n";
}

bool keep_save(const std::string& save, const std::string& bytes, const std::string& sha256,
               const std::string& recording, std::string& error) {
    // The hash as a folder lets saves of one file name but different content lie side by side.
    const fs::path folder = fs::path(kept_saves_folder(recording)) / sha256;
    const fs::path kept = folder / fs::path(save).filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = shown(folder.string()) + ": cannot make the folder: " + ec.message();
        return false;
    }
    if (!write_file_replacing(kept.string(), bytes.data(), bytes.size())) {
        error = shown(kept.string()) + ": cannot keep the save: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool read_named_saves(const std::string& script_path, replay::Script& script, std::string& error) {
    // A LOAD command finds its save by index, so loads is rebuilt in the order of load_names, one
    // entry for each. A failure stops at once and leaves only the earlier entries.
    script.loads.clear();
    for (const replay::Script::SaveName& name : script.load_names) {
        auto save = std::make_shared<SaveState>();
        if (!read_named_save(script_path, name, *save, error)) return false;
        script.loads.push_back(std::move(save));
    }
    return true;
}

}  // namespace rc
