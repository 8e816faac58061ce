// The replay tool where the system fails it: full devices and disks,
// read-only folders, closed standard descriptors, a signal or a reader that
// quits in the middle. Every fault is one line naming the file and the
// system's reason with a non-zero status, and a trace is never left with
// half a line or with lines that are not the trace's.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "robust/trace_check.hpp"
#include "support/run_process.hpp"
#include "support/std_fds_process.hpp"

using testsupport::read_file;
using testsupport::ScratchMount;
using testsupport::StdPaths;
using testsupport::TempDir;

namespace fs = std::filesystem;

namespace {

constexpr size_t FRAMES = 60;

// The start view, walking and turning: every frame uploads and traces.
std::string walk_script(size_t frames) {
    std::string s;
    for (size_t i = 0; i < frames; ++i) s += i % 3 ? "frame 0.016666668 W D\n" : "frame 0.016666668 W\n";
    return s;
}

// Empty, or whole lines that are the trace's own, frame after frame.
std::string trace_fault(const std::string& text) {
    if (text.empty()) return "";
    if (text.back() != '\n') return "the last line is cut";
    auto lines = testsupport::split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        bool nonfinite = false;
        std::string fault = robust::check_trace_line(lines[i], i + 1, nonfinite);
        if (!fault.empty()) return "line " + std::to_string(i + 1) + ": " + fault;
    }
    return "";
}

// Every frame dump left in the folder is a whole picture.
void expect_whole_frames(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(entry.path().c_str(), &w, &h, &n, 0);
        EXPECT_NE(px, nullptr) << entry.path() << " is not a whole PNG";
        stbi_image_free(px);
    }
}

// Equal, where '#' in the pattern stands for any digit.
bool matches(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

struct Outcome {
    int status;
    std::string err;
};

// Runs the tool in dir; fds names the files of descriptors 0, 1 and 2 (in
// dir unless absolute; "" closed).
// Without assets, the tool is a copy that finds no fallback image at all.
Outcome replay(const TempDir& dir, std::vector<std::string> args, StdPaths fds, bool assets = true) {
    for (std::string& p : fds)
        if (!p.empty() && p[0] != '/') p = dir.file(p);
    args.insert(args.begin(), assets ? std::string(RAYCASTER_REPLAY) : dir.add_lone_replay_tool());
    int status = testsupport::run_with_fds(args, dir.path(), fds);
    return {status, fds[2].empty() ? "" : read_file(fds[2])};
}

struct Fault {
    const char* name;
    bool assets;  // assets/missing.png in place
    std::vector<std::string> args;
    StdPaths fds;
    int status;
    const char* err;     // standard error, exactly ("" when it is closed)
    size_t trace_lines;  // lines the trace t.jsonl must hold, where there is one
};

}  // namespace

TEST(RobustOutputFaults, EachIsOneLineAndAStatusAndTheTraceStaysTheTraces) {
    const StdPaths usual{"/dev/null", "out", "err"};
    const Fault faults[] = {
        {"trace to a full device",
         true,
         {"--trace", "/dev/full", "run.script"},
         usual,
         1,
         "/dev/full: No space left on device\n",
         0},
        {"standard output to a full device",
         true,
         {"--trace", "t.jsonl", "run.script"},
         {"/dev/null", "/dev/full", "err"},
         1,
         "standard output: No space left on device\n",
         0},
        {"frames to a full device",
         true,
         {"--frames", "/dev/full", "run.script"},
         usual,
         2,
         "/dev/full: not a folder\n",
         0},
        // Closed descriptors are open on /dev/null before anything else, so
        // the trace never takes their number; a closed standard output,
        // where every run writes the game's lines, is refused before any
        // output is opened.
        {"standard output closed",
         true,
         {"--trace", "t.jsonl", "run.script"},
         {"/dev/null", "", "err"},
         2,
         "raycaster-replay: standard output is closed; to drop the game's lines, send them to /dev/null\n",
         0},
        {"standard output closed, the help asked for",
         true,
         {"--help"},
         {"/dev/null", "", "err"},
         2,
         "raycaster-replay: standard output is closed; to drop the game's lines, send them to /dev/null\n",
         0},
        {"the help to a full device",
         true,
         {"--help"},
         {"/dev/null", "/dev/full", "err"},
         1,
         "standard output: No space left on device\n",
         0},
        {"standard error closed, the fallback image missing",
         false,
         {"--trace", "t.jsonl", "run.script"},
         {"/dev/null", "out", ""},
         1,
         "",
         0},
        {"all three closed", true, {"--trace", "t.jsonl", "run.script"}, {"", "", ""}, 2, "", 0},
        {"standard input and error closed",
         true,
         {"--trace", "t.jsonl", "run.script"},
         {"", "out", ""},
         0,
         "",
         FRAMES},
        {"standard input closed",
         true,
         {"--trace", "t.jsonl", "-"},
         {"", "out", "err"},
         2,
         "-:0: cannot read the script: standard input is closed\n",
         0},
        {"standard input a folder",
         true,
         {"--trace", "t.jsonl", "-"},
         {".", "out", "err"},
         2,
         "-:0: cannot read the script: Is a directory\n",
         0},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        if (f.assets) dir.add_assets();
        dir.write("run.script", walk_script(FRAMES));
        Outcome r = replay(dir, f.args, f.fds, f.assets);
        EXPECT_EQ(r.status, f.status);
        if (!f.fds[2].empty()) {
            EXPECT_EQ(r.err, f.err);
        }
        const std::string trace = read_file(dir.file("t.jsonl"));
        EXPECT_EQ(trace_fault(trace), "");
        EXPECT_EQ(testsupport::split_lines(trace).size(), f.trace_lines);
        if (f.status == 2) {
            EXPECT_FALSE(fs::exists(dir.file("t.jsonl")));
        }
    }
}

TEST(RobustOutputFaults, FullDisksAndReadOnlyFolders) {
    struct Case {
        const char* name;
        bool read_only;  // else a small tmpfs
        size_t bytes;
        std::vector<std::string> args;
        int status;
        const char* err;  // standard error, '#' for any digit
    };
    const Case cases[] = {
        {"trace on a full disk",
         false,
         16 * 1024,
         {"--trace", "mnt/t.jsonl", "run.script"},
         1,
         "mnt/t.jsonl: No space left on device\n"},
        {"frames on a full disk",
         false,
         160 * 1024,
         {"--frames", "mnt/frames", "run.script"},
         1,
         "mnt/frames/frame-0000##.png: No space left on device\n"},
        {"frames into a read-only folder",
         true,
         0,
         {"--frames", "mnt", "run.script"},
         2,
         "mnt: cannot write into the folder: Read-only file system\n"},
        {"frames below a read-only folder",
         true,
         0,
         {"--frames", "mnt/a/b", "run.script"},
         2,
         "mnt/a/b: cannot make the folder: Read-only file system\n"},
        {"trace into a read-only folder",
         true,
         0,
         {"--trace", "mnt/t.jsonl", "run.script"},
         2,
         "mnt/t.jsonl: cannot write the trace: Read-only file system\n"},
    };
    {
        TempDir probe;
        ScratchMount m = ScratchMount::tmpfs(probe.path(), 4096);
        if (!m.ok()) GTEST_SKIP() << m.why() << ": a full disk and a read-only folder need a mount";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.add_assets();
        dir.write("run.script", walk_script(FRAMES));
        fs::create_directories(dir.file("mnt"));
        ScratchMount m = c.read_only ? ScratchMount::read_only(dir.file("mnt"))
                                     : ScratchMount::tmpfs(dir.file("mnt"), c.bytes);
        ASSERT_TRUE(m.ok()) << m.why();
        Outcome r = replay(dir, c.args, {"/dev/null", "out", "err"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(matches(r.err, c.err)) << r.err;
        EXPECT_EQ(trace_fault(read_file(dir.file("mnt/t.jsonl"))), "");
        expect_whole_frames(dir.file("mnt/frames"));
        if (c.read_only) {
            EXPECT_TRUE(fs::is_empty(dir.file("mnt")));
        }
    }
}

TEST(RobustOutputFaults, ASignalInTheMiddleLeavesOnlyWholeLines) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        dir.add_assets();
        dir.write("long.script", walk_script(100000));
        pid_t pid = testsupport::start_with_fds({RAYCASTER_REPLAY, "--trace", "t.jsonl", "long.script"},
                                                dir.path(), {"/dev/null", dir.file("out"), dir.file("err")});
        // Stop it once it is well into the trace.
        std::error_code ec;
        for (int i = 0; i < 3000; ++i) {
            auto size = fs::file_size(dir.file("t.jsonl"), ec);
            if (!ec && size >= 200000) break;
            usleep(10000);
        }
        kill(pid, sig);
        EXPECT_EQ(testsupport::wait_for(pid), 128 + sig);
        const std::string trace = read_file(dir.file("t.jsonl"));
        EXPECT_GT(trace.size(), 0u);
        EXPECT_EQ(trace_fault(trace), "");
    }
}

TEST(RobustOutputFaults, AReaderThatQuitsEndsItInOneLine) {
    // As the game's recording does: the tool ignores SIGPIPE itself, whatever
    // it was started with, and reports the failed write.
    struct Case {
        const char* name;
        const char* shell;  // "$0" is the tool
        const char* err;
        bool trace_file;  // t.jsonl holds the trace up to the failure
    };
    const Case cases[] = {
        {"standard output to a reader that quits after ten lines",
         "\"$0\" --trace t.jsonl shots.script 2>err | head -n 10 >/dev/null; echo \"${PIPESTATUS[0]}\"",
         "standard output: Broken pipe\n", true},
        {"the same with SIGPIPE ignored",
         "trap '' PIPE; \"$0\" --trace t.jsonl shots.script 2>err | head -n 10 >/dev/null; echo \"${PIPESTATUS[0]}\"",
         "standard output: Broken pipe\n", true},
        {"standard output to a reader that reads nothing",
         "\"$0\" shots.script 2>err | true; echo \"${PIPESTATUS[0]}\"", "standard output: Broken pipe\n",
         false},
        {"the trace to a FIFO whose reader quits",
         "mkfifo t.fifo; head -c 100 t.fifo >/dev/null & \"$0\" --trace t.fifo shots.script >/dev/null 2>err; echo $?",
         "t.fifo: Broken pipe\n", false},
    };
    signal(SIGPIPE, SIG_DFL);  // for the shell and the tool, whatever the test runner ignores
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.add_assets();
        // A shot every other frame writes a line; head quits after the sixth,
        // and a later shot meets the closed pipe in the middle of the run.
        std::string script = "gun 1\n";
        for (int i = 0; i < 3000; ++i) script += "frame 0.016666668 SPACE\nframe 0.016666668\n";
        dir.write("shots.script", script);
        auto r = testsupport::run_process({"/bin/bash", "-c", c.shell, RAYCASTER_REPLAY}, dir.path());
        EXPECT_EQ(r.out, "1\n") << r.err;
        EXPECT_EQ(read_file(dir.file("err")), c.err);
        if (!c.trace_file) continue;
        const std::string trace = read_file(dir.file("t.jsonl"));
        EXPECT_EQ(trace_fault(trace), "");
        const size_t lines = testsupport::split_lines(trace).size();
        EXPECT_GE(lines, 11u);
        EXPECT_LT(lines, 6000u);
    }
}
