// libFuzzer target for the replay script reader. Every input must end in one
// of two ways: it is refused with a single line "fuzz:LINE: what is wrong"
// (LINE a line of the input) and nothing parsed, or it is accepted, holds only
// what a script can say, and its first frames run through the game with
// status 0. Anything else aborts, which the fuzzer reports with the input.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "replay/replay.hpp"
#include "script/script.hpp"

namespace {

std::FILE* trace_sink = nullptr;
std::string scratch;  // where the scripts' saves go, never the folder the fuzzer runs in

[[noreturn]] void broken(const char* what, const std::string& detail) {
    fuzz::broken("fuzz_script", what, detail);
}

using fuzz::line_count;

// Walks the message from left to right with i. For "fuzz:12: bad key" the digits start at i = 5,
// line becomes 12 and i stops at 7; then ": " must follow, with at least one character after it.
void check_refusal(std::string_view text, const std::string& error, const replay::Script& script) {
    if (!script.frames.empty()) broken("a refused script kept frames", error);
    const std::string prefix = "fuzz:";
    if (error.compare(0, prefix.size(), prefix) != 0) broken("error does not name the script", error);
    size_t i = prefix.size(), digits = 0;
    size_t line = 0;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') {
        line = line * 10 + static_cast<size_t>(error[i] - '0');
        ++i, ++digits;
    }
    if (digits == 0 || line == 0 || line > line_count(text))
        broken("error names no line of the input", error);
    if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2)
        broken("error has no fault after the line", error);
    // A second line, a tab or a byte outside ASCII fails here, which is what holds the message to
    // a single line.
    for (unsigned char c : error)
        if (c < 0x20 || c >= 0x7f) broken("error is not one printable line", error);
}

void check_accepted(const replay::Script& script) {
    // commands_end is one past the last command of a frame line, and the commands of a line start
    // where the line before ended. Ends of 2, 2 and 5 give the first line commands 0 and 1, the
    // second none and the third 2 to 4. The ends may repeat but not fall, and the last must equal
    // the number of commands.
    uint32_t end = 0;
    for (const replay::FrameLine& f : script.frames) {
        if (!std::isfinite(f.dt)) broken("a frame time is not finite", std::to_string(f.dt));
        // Each key is one bit below SCRIPT_KEY_COUNT, so anything left after the shift is a bit
        // that no script key has.
        if (f.keys >> replay::SCRIPT_KEY_COUNT) broken("an unknown key was accepted", std::to_string(f.keys));
        if (f.commands_end < end) broken("the commands of a frame line run backwards", std::to_string(end));
        end = f.commands_end;
    }
    if (end != script.commands.size())
        broken("commands after the last frame line were kept", std::to_string(end));
    // Amounts are stored only for the lines that give them, so the number of set flags must equal
    // the size of the amounts list.
    size_t with_amounts = 0;
    for (const replay::FrameLine& f : script.frames) with_amounts += f.has_amounts;
    if (with_amounts != script.amounts.size())
        broken("the amounts are not one for each line that gives them", std::to_string(with_amounts));
    for (const replay::FrameAmounts& a : script.amounts) {
        if (!std::isfinite(a.turn)) broken("a turn that is not finite was accepted", std::to_string(a.turn));
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too.
        if (!(a.forward >= -1.0f && a.forward <= 1.0f && a.side >= -1.0f && a.side <= 1.0f))
            broken("a move beyond -1 to 1 was accepted",
                   std::to_string(a.forward) + "," + std::to_string(a.side));
    }
    for (const replay::Command& c : script.commands) {
        using K = replay::Command::Kind;
        // Stays true for kinds without floating-point fields to check; only POSE and SPAWN can
        // clear it.
        bool finite = true;
        if (c.kind == K::POSE)
            finite = std::isfinite(c.pose.x) && std::isfinite(c.pose.y) && std::isfinite(c.pose.dir) &&
                     std::isfinite(c.pose.plane_x) && std::isfinite(c.pose.plane_y);
        if (c.kind == K::SPAWN)
            finite = std::isfinite(c.spawn.x) && std::isfinite(c.spawn.y) && std::isfinite(c.spawn.w) &&
                     std::isfinite(c.spawn.h) && std::isfinite(c.spawn.uv_x) && std::isfinite(c.spawn.uv_y);
        if (!finite) broken("a number that is not finite was accepted", "");
        if (c.kind == K::CELL && (c.cell.x < 0 || c.cell.x > 29 || c.cell.y < 0 || c.cell.y > 29))
            broken("a cell outside the map was accepted",
                   std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
    }
}

bool same(const replay::Script& a, const replay::Script& b) {
    if (a.frames.size() != b.frames.size() || a.commands.size() != b.commands.size() ||
        a.amounts.size() != b.amounts.size())
        return false;
    // Compared as bytes, not with ==, so that 0.0 and -0.0 count as different and a NaN equals its
    // own copy. The frame times below are compared the same way.
    for (size_t i = 0; i < a.amounts.size(); ++i)
        if (std::memcmp(&a.amounts[i], &b.amounts[i], sizeof a.amounts[i]) != 0) return false;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const replay::FrameLine &x = a.frames[i], &y = b.frames[i];
        if (std::memcmp(&x.dt, &y.dt, sizeof x.dt) != 0 || x.keys != y.keys ||
            x.has_amounts != y.has_amounts || x.commands_end != y.commands_end)
            return false;
    }
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (a.commands[i].kind != b.commands[i].kind) return false;
    return true;
}

// The file reader, and the reader fed in small pieces, end as the reader of
// the whole text does: the same error line, or the same script.
void check_readers_agree(std::string_view text, bool ok, const std::string& error,
                         const replay::Script& script) {
    replay::Script other;
    std::string other_error;
    std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (text.empty()) f = std::fopen("/dev/null", "rb");
    if (f == nullptr) broken("fmemopen failed", "");
    const bool file_ok = replay::parse_script(f, "fuzz", other, other_error);
    std::fclose(f);
    // After success the error must be empty, and after a refusal it must be the very same text.
    // The scripts are compared in both cases.
    if (file_ok != ok || other_error != (ok ? "" : error) || !same(script, other))
        broken("the file reader ends otherwise", other_error);

    replay::ScriptReader reader("fuzz");
    // The piece size runs from 1 to 7 and depends on the input length alone, so a failure repeats
    // with the same input. Ten bytes give a step of 4 and pieces of 4, 4 and 2, as substr shortens
    // the last one; lines and numbers get split between calls.
    const size_t step = 1 + text.size() % 7;
    for (size_t i = 0; i < text.size(); i += step) reader.read(text.substr(i, step));
    // Cleared because a success is expected to leave it empty. The script in other is still filled
    // from the file reader, so finish has to replace it, not add to it.
    other_error.clear();
    const bool pieces_ok = reader.finish(other, other_error);
    if (pieces_ok != ok || other_error != (ok ? "" : error) || !same(script, other))
        broken("the reader fed in pieces ends otherwise", other_error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (access("assets/missing.png", R_OK) != 0) {
        std::fprintf(stderr, "fuzz_script: run me from a folder holding assets/missing.png\n");
        std::exit(1);
    }
    // The game's own lines would drown the fuzzer's.
    if (!std::freopen("/dev/null", "w", stdout)) std::exit(1);
    trace_sink = std::fopen("/dev/null", "wb");
    char folder[] = "/tmp/fuzz-script-saves-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::exit(1);
    scratch = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    });
    return trace_sink ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    replay::Script script;
    std::string error;
    const bool ok = replay::parse_script(text, "fuzz", script, error);
    check_readers_agree(text, ok, error, script);
    if (!ok) {
        check_refusal(text, error, script);
        return 0;
    }
    check_accepted(script);
    if (script.frames.empty()) return 0;
    // A few frames take the commands through the game; more would only slow
    // the fuzzer down without reaching more of the reader.
    if (script.frames.size() > 3) script.frames.resize(3);
    // A save the script names is written, but into the scratch folder.
    for (size_t i = 0; i < script.saves.size(); ++i) script.saves[i] = scratch + "/save-" + std::to_string(i);
    replay::Options options;
    options.trace = trace_sink;
    int status = replay::run_replay(script, options);
    if (status != 0) broken("an accepted script did not run", "status " + std::to_string(status));
    return 0;
}
