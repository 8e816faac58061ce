/*
 * Turns the tool's arguments into a CommandLine, tests the paths in it against the file system,
 * then makes the folders and opens the files it names. The three public functions are steps in
 * that order: parse_command_line fills the struct, check_outputs looks for clashes and missing
 * permissions without changing anything, and open_outputs creates. They share no state beyond the
 * struct, in which an empty path means the output was not asked for. Each returns false at the
 * first problem with one message in error, and the checks build theirs through fault. Paths are
 * compared in two ways: same_file for what exists, absolute_form for what may not exist yet.
 */
#include "replay/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "game/missing_image.hpp"
#include "model/view_size.hpp"
#include "os/output_file.hpp"
#include "os/shown.hpp"

namespace replay {

namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

// Returns false in every case, so that a check can set the message and leave in one statement:
// return fault(...).
bool fault(std::string& error, const std::string& path, const std::string& what) {
    error = rc::shown(path) + ": " + what;
    return false;
}

// The file's status, following links. A path that does not resolve is
// not_found with ec clear; ec is set only when the path cannot be examined
// (a loop of links, a name too long, a folder that may not be entered).
fs::file_status examine(const fs::path& path, std::error_code& ec) {
    // status() reports a missing path twice, as the type not_found and as an error code. Clearing
    // the code lets callers test ec first for real failures and then ask exists().
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) ec.clear();
    return st;
}

// A bare name such as "run.txt" has an empty parent, which the file system calls would not
// resolve; it stands for the current folder.
fs::path folder_of(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Both exist and are the same file (a second name, a link, a hard link).
bool same_file(const fs::path& a, const fs::path& b) {
    // When the comparison fails, as it does if neither path exists, the answer is false rather
    // than an exception.
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Any of the places the run looks for the fallback image in, as the game's
// recording refuses them too.
bool is_fallback_image(const std::string& path) {
    if (same_file(path, rc::MISSING_IMAGE_PATH)) return true;
    for (const std::string& place : rc::fallback_image_paths())
        if (same_file(path, place)) return true;
    return false;
}

// The absolute form of a path that may not exist yet, without a trailing slash.
std::string absolute_form(const std::string& path) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and tidies the rest by text alone. In
    // /work, "out/" and "./out" both become "/work/out". The loop below stops at one character, so
    // the root stays "/".
    std::string s = fs::weakly_canonical(fs::absolute(path, ec), ec).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// True when path is DIR/frame-NNNNNN.png of a frame from 1 to frames: the
// frame dumps would overwrite it.
bool frame_dump(const std::string& path, const std::string& dir, size_t frames) {
    const std::string name = fs::path(path).filename().string();
    if (name.size() < 16 || name.size() > 30 || name.compare(0, 6, "frame-") != 0 ||
        name.compare(name.size() - 4, 4, ".png") != 0)
        return false;
    // The 10 left out are "frame-" and ".png". The shortest name allowed, 16 characters, has 6
    // digits and the longest, 30, has 20.
    const std::string digits = name.substr(6, name.size() - 10);
    unsigned long long n = 0;
    for (char c : digits) {
        // isdigit is undefined for negative values, which a plain char may hold for bytes outside
        // ASCII; hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + static_cast<unsigned long long>(c - '0');
    }
    char dumped[32];
    // Printing the number back with the dumps' own format accepts just the spelling they use:
    // "000012" gives 12 and prints the same, while "0000012" prints as "000012" and is no dump's
    // name. Twenty digits too large for n wrap around, print differently and are refused here too.
    std::snprintf(dumped, sizeof dumped, "%06llu", n);
    if (n < 1 || n > frames || digits != dumped) return false;
    // The name matches, so the folder decides. It is compared as a file, so a link to dir counts;
    // a dir that does not exist yet gives false.
    return same_file(folder_of(path), dir);
}

// An output file: the trace, or the sounds (`what` names it).
bool check_output_file(const CommandLine& cl, const std::string& t, const std::string& what, size_t frames,
                       const std::vector<std::string>& inputs, std::string& error) {
    std::error_code ec;
    fs::file_status st = examine(t, ec);
    if (ec) return fault(error, t, "cannot examine the " + what + ": " + ec.message());
    if (fs::is_directory(st)) return fault(error, t, "is a directory");
    // An existing output is compared with each file the run reads, since opening it would replace
    // that file. A missing one cannot be any of them, so the other branch looks at its folder
    // instead.
    if (fs::exists(st)) {
        if (cl.script_path != "-" && same_file(t, cl.script_path)) return fault(error, t, "is the script");
        if (is_fallback_image(t)) return fault(error, t, "is the game's fallback image");
        if (!cl.load_path.empty() && same_file(t, cl.load_path))
            return fault(error, t, "is the save the run loads");
        for (const std::string& input : inputs)
            if (same_file(t, input))
                return fault(error, t, "is a file of the level; the " + what + " would replace it");
        if (access(t.c_str(), W_OK) != 0)
            return fault(error, t, "cannot write the " + what + ": " + reason(errno));
    } else {
        fs::path folder = folder_of(t);
        fs::file_status fst = examine(folder, ec);
        if (ec) return fault(error, t, "cannot write the " + what + ": " + ec.message());
        if (!fs::exists(fst)) return fault(error, t, "cannot write the " + what + ": " + reason(ENOENT));
        if (!fs::is_directory(fst))
            return fault(error, t, "cannot write the " + what + ": " + reason(ENOTDIR));
        // Making a new name in a folder takes both write and search permission on it.
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            return fault(error, t, "cannot write the " + what + ": " + reason(errno));
    }
    for (const std::string* dir : {&cl.frames_dir, &cl.window_dir}) {
        if (dir->empty()) continue;
        // This also covers an output that does not exist yet. If the dump folder is itself
        // missing, an output inside it was already refused above for want of a folder.
        if (frame_dump(t, *dir, frames)) return fault(error, t, "a frame dump would overwrite it");
        // Either path may still be missing, which same_file would answer with false, so the
        // resolved names are compared.
        if (absolute_form(t) == absolute_form(*dir))
            return fault(error, t,
                         "named both as the " + what + " and as the " +
                             (dir == &cl.frames_dir ? "frames" : "window") + " folder");
    }
    return true;
}

bool check_frames(const CommandLine& cl, const std::string& f, size_t frames,
                  const std::vector<std::string>& inputs, std::string& error) {
    std::error_code ec;
    fs::file_status st = examine(f, ec);
    if (ec) return fault(error, f, "cannot examine the folder: " + ec.message());
    if (fs::exists(st) && !fs::is_directory(st)) return fault(error, f, "not a folder");
    if (fs::is_directory(st)) {
        if (access(f.c_str(), W_OK | X_OK) != 0)
            return fault(error, f, "cannot write into the folder: " + reason(errno));
    } else {
        // It is made later: the nearest folder above it that exists must take it.
        fs::path up = fs::absolute(f, ec).lexically_normal();
        if (up.filename().empty()) up = up.parent_path();  // a trailing slash
        // Climbs until a folder exists or the root, its own parent, is reached. For "/data/runs/a"
        // with just /data present, /data/runs is examined and passed over, then /data must be a
        // folder that can be written and entered.
        while (up.parent_path() != up) {
            up = up.parent_path();
            fs::file_status ust = examine(up, ec);
            if (ec) return fault(error, f, "cannot make the folder: " + ec.message());
            if (!fs::exists(ust)) continue;
            if (!fs::is_directory(ust)) return fault(error, f, "cannot make the folder: " + reason(ENOTDIR));
            if (access(up.c_str(), W_OK | X_OK) != 0)
                return fault(error, f, "cannot make the folder: " + reason(errno));
            break;
        }
    }
    if (cl.script_path != "-" && frame_dump(cl.script_path, f, frames))
        return fault(error, cl.script_path, "a frame dump would overwrite the script");
    for (const std::string& input : inputs)
        if (frame_dump(input, f, frames))
            return fault(error, input, "a frame dump would replace this file of the level");
    return true;
}

// Digits only, from 1 to MOST_JOBS.
bool parse_jobs(const std::string& text, int& jobs) {
    // Three characters at most keep n under 1000, so the sum cannot overflow. "64" goes 6, 64 and
    // is accepted; "65" is not.
    if (text.empty() || text.size() > 3) return false;
    int n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + (c - '0');
    }
    // Refusing 0 keeps it free for its meaning in CommandLine, the default number. jobs is written
    // only on success.
    if (n < 1 || n > MOST_JOBS) return false;
    jobs = n;
    return true;
}

// Matches the whole name, case included; out keeps its value when none fits.
bool parse_kernels(const std::string& name, rc::KernelSet& out) {
    const std::pair<const char*, rc::KernelSet> sets[] = {{"portable", rc::KernelSet::PORTABLE},
                                                          {"avx2", rc::KernelSet::AVX2},
                                                          {"avx512", rc::KernelSet::AVX512}};
    for (const auto& [n, set] : sets)
        if (name == n) {
            out = set;
            return true;
        }
    return false;
}

}  // namespace

bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error) {
    out = CommandLine{};
    bool have_script = false;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;  // a script named "-x" is "-- -x"
        } else if (!options_end && (arg == "--help" || arg == "-h")) {
            // Drops the options read so far and returns at once: the arguments after it are not
            // looked at, and no script is needed.
            out = CommandLine{};
            out.help = true;
            return true;
        } else if (!options_end && (arg == "--trace" || arg == "--sounds" || arg == "--frames" ||
                                    arg == "--window" || arg == "--jobs" || arg == "--level" ||
                                    arg == "--kernels" || arg == "--size" || arg == "--load")) {
            // An empty value is refused because an empty path in CommandLine means "not asked
            // for". Otherwise the next argument is taken as it is, even one starting with '-'. The
            // count is tested first, so that argv is not read past its last argument.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = arg + " needs a value";
                return false;
            }
            if (arg == "--jobs") {
                // The ++i here and in the branches below consumes the value, so the loop does not
                // take it for a script.
                if (!parse_jobs(argv[++i], out.jobs)) {
                    error = "--jobs needs a whole number from 1 to " + std::to_string(MOST_JOBS);
                    return false;
                }
                continue;
            }
            if (arg == "--kernels") {
                if (!parse_kernels(argv[++i], out.kernels)) {
                    error = "--kernels needs portable, avx2 or avx512";
                    return false;
                }
                continue;
            }
            if (arg == "--size") {
                if (!rc::parse_view_size(argv[++i], out.size)) {
                    error = std::string("--size needs ") + rc::VIEW_SIZE_RULE;
                    return false;
                }
                continue;
            }
            (arg == "--trace"    ? out.trace_path
             : arg == "--sounds" ? out.sounds_path
             : arg == "--frames" ? out.frames_dir
             : arg == "--window" ? out.window_dir
             : arg == "--load"   ? out.load_path
                                 : out.level_path) = argv[++i];
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here, as the condition asks for more than one character; it
            // becomes the script, standard input.
            error = "unknown option '" + rc::shown(arg) + "'";
            return false;
        } else if (have_script) {
            error = "more than one script given";
            return false;
        } else {
            // The loop goes on, so options may follow the script too.
            out.script_path = arg;
            have_script = true;
        }
    }
    // An empty argument sets have_script yet names nothing, so the path is tested as well.
    if (!have_script || out.script_path.empty()) {
        error = "no script given";
        return false;
    }
    return true;
}

bool check_outputs(const CommandLine& cl, size_t frames, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& saves, std::string& error) {
    if (!cl.frames_dir.empty() && !check_frames(cl, cl.frames_dir, frames, inputs, error)) return false;
    if (!cl.window_dir.empty() && !check_frames(cl, cl.window_dir, frames, inputs, error)) return false;
    if (!cl.frames_dir.empty() && absolute_form(cl.frames_dir) == absolute_form(cl.window_dir))
        return fault(error, cl.window_dir, "named both as the frames folder and as the window folder");
    if (!cl.trace_path.empty() && !check_output_file(cl, cl.trace_path, "trace", frames, inputs, error))
        return false;
    if (!cl.sounds_path.empty() && !check_output_file(cl, cl.sounds_path, "sounds", frames, inputs, error))
        return false;
    if (!cl.sounds_path.empty() && !cl.trace_path.empty() &&
        absolute_form(cl.sounds_path) == absolute_form(cl.trace_path))
        return fault(error, cl.sounds_path, "named both as the trace and as the sounds");
    for (const std::string& save : saves) {
        if (!check_output_file(cl, save, "save", frames, inputs, error)) return false;
        // Pointers rather than copies, so that the address tells which output clashed when the
        // message is built.
        for (const std::string* other : {&cl.trace_path, &cl.sounds_path})
            if (!other->empty() && absolute_form(save) == absolute_form(*other))
                return fault(error, save,
                             "named both as a save and as the " +
                                 std::string(other == &cl.trace_path ? "trace" : "sounds"));
    }
    return true;
}

// Opened unbuffered. A FIFO or a device (a link to one too) is written as it
// is; a file is a new one put in the name's place, so that neither a link
// there nor a second name of another file is written through.
bool open_output_file(const std::string& path, const char* what, std::FILE*& out, std::string& error) {
    // A path that stat cannot resolve counts as ordinary and goes to create_replacing.
    struct stat st {};
    const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    // Opening a FIFO for writing waits until some reader has it open.
    int fd = special ? ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : rc::create_replacing(path);
    if (fd < 0) return fault(error, path, std::string("cannot write the ") + what + ": " + reason(errno));
    out = fdopen(fd, "wb");
    if (out == nullptr) {
        // Saved first, since close may change errno. The descriptor is still ours to close here;
        // after a successful fdopen it belongs to the stream.
        int err = errno;
        ::close(fd);
        return fault(error, path, std::string("cannot write the ") + what + ": " + reason(err));
    }
    // Has to come before the first write to the stream.
    std::setvbuf(out, nullptr, _IONBF, 0);
    return true;
}

bool open_outputs(const CommandLine& cl, std::FILE*& trace, std::FILE*& sounds, std::string& error) {
    // Cleared before anything can fail, so the caller finds null for each output that was not
    // opened.
    trace = nullptr;
    sounds = nullptr;
    for (const std::string& dir : {cl.frames_dir, cl.window_dir}) {
        if (dir.empty()) continue;
        std::error_code ec;
        // Folders that already exist are no error. Faults are reported again here, as the file
        // system may have changed since check_outputs.
        fs::create_directories(dir, ec);
        if (ec) return fault(error, dir, "cannot make the folder: " + ec.message());
        if (!fs::is_directory(dir, ec))
            return fault(error, dir, "cannot make the folder: " + (ec ? ec.message() : reason(ENOTDIR)));
    }
    if (!cl.trace_path.empty() && !open_output_file(cl.trace_path, "trace", trace, error)) return false;
    if (!cl.sounds_path.empty() && !open_output_file(cl.sounds_path, "sounds", sounds, error)) {
        // On failure the caller gets no open stream to close, though the trace file itself has
        // been made by then.
        if (trace) std::fclose(trace);
        trace = nullptr;
        return false;
    }
    return true;
}

}  // namespace replay
