// Command lines the replay tool must refuse before it opens any output: each
// is one line on standard error and status 2, and every file in the folder
// (the script, an old trace, the fallback image) is as it was, with nothing
// made or removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_process.hpp"
#include "support/std_fds_process.hpp"

using testsupport::read_file;
using testsupport::TempDir;

namespace fs = std::filesystem;

namespace {

// Two frame lines, so a full replay gives a two-line trace and dumps up to frame-000002.png; the
// last test counts on both.
const std::string SCRIPT = "frame 0.016666668\nframe 0.016666668 W\n";
// One line only. After a two-frame replay the trace has two lines if this was replaced, but would
// have three if the tool had appended to it.
const std::string OLD_TRACE = "{\"an old trace\":true}\n";

// The folder every case starts from.
void populate(const TempDir& dir) {
    dir.add_assets();
    dir.write("s.script", SCRIPT);
    dir.write("old.jsonl", OLD_TRACE);
    dir.write("somefile", "some text\n");
    // With --frames sub, the first dump would land on this very file, which one case also passes
    // as the script.
    dir.write("sub/frame-000001.png", SCRIPT);  // a script named like a frame dump
    // Only dump 2 exists beforehand. The cases name frame-000001.png as well as frame-000002.png
    // as the trace, so a clash is refused whether or not the file is there yet.
    dir.write("dumps/frame-000002.png", "an old dump\n");
    // The target is relative, so it resolves from the link's own folder, wherever the temporary
    // folder is.
    fs::create_symlink("s.script", dir.file("link"));
    // A link to itself: following it fails with "Too many levels of symbolic links", the error one
    // --frames case expects.
    fs::create_symlink("loop", dir.file("loop"));
    // A second name for the same file. Comparing resolved paths can't tell that it is the script;
    // only the file's identity can.
    fs::create_hard_link(dir.file("s.script"), dir.file("hard"));
}

// Every entry below the folder: a file's bytes, a folder, a link's target.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
    // Keyed by relative path, so two snapshots compare with == and a failure prints short names.
    std::map<std::string, std::string> all;
    std::error_code ec;
    // By default the iterator does not descend through links to folders, so a link is recorded as
    // a single entry.
    for (auto it = fs::recursive_directory_iterator(dir.path(), ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().lexically_relative(dir.path()).string();
        // Links are tested first because is_directory and reading both follow them. Otherwise
        // "link" would be stored as the script's bytes, and swapping the link for a plain copy
        // would not show.
        if (it->is_symlink(ec))
            all[name] = "-> " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_directory(ec))
            all[name] = "(folder)";
        else
            all[name] = read_file(it->path().string());
    }
    return all;
}

// One refused command line, with the standard input it runs on and the complete error text it must
// give.
struct Case {
    // Without the program's name, which the loop puts in front.
    std::vector<std::string> args;
    // "." stands for the case's own folder, whose path is not known when the table is built.
    std::string stdin_path;  // "": closed
    // Compared whole, newline included, so a second message or a missing line end fails. Paths
    // appear as typed, except that control characters are escaped: a newline in a name is expected
    // as backslash and n.
    std::string err;
};

}  // namespace

// The build tree's copy of the fallback image, which the tool reads where a
// start folder has none.
const std::string BESIDE_THE_TOOL =
    (std::filesystem::path(RAYCASTER_REPLAY).parent_path() / "assets/missing.png").string();

// Each case runs in a newly filled folder, with a snapshot taken before and after. Many cases name
// old.jsonl as the trace next to some other mistake: had the tool opened the trace before finding
// the mistake, the old contents would be gone and the snapshots would differ.
TEST(ReplayCommandLine, RefusedCommandLinesTouchNoFile) {
    // Longer than Linux allows for a file name (255 bytes) or a path (4096), so examining it fails
    // with "File name too long".
    const std::string long_name(5000, 'a');
    // Starts with a space and ends the line, so it can be added straight to a message. Only
    // mistakes in the options themselves carry it; complaints about a path do not.
    const std::string usage =
        " (usage: raycaster-replay [--level MAP] [--load SAVE] [--trace FILE] [--sounds FILE] [--frames DIR] [--window DIR] "
        "[--jobs N] [--kernels SET] [--size WxH] SCRIPT)\n";
    // Both limits are inclusive. The cases miss them by one on one side at a time: 159x90, 160x89,
    // 7681x4320 and 7680x4321.
    const std::string size_rule = "raycaster-replay: --size needs WIDTHxHEIGHT from 160x90 to 7680x4320" +
                                  usage;
    const Case cases[] = {
        {{"--trace", "old.jsonl", "--frames", "somefile", "s.script"},
         "/dev/null",
         "somefile: not a folder\n"},
        {{"--trace", "s.script", "s.script"}, "/dev/null", "s.script: is the script\n"},
        {{"--sounds", "s.script", "s.script"}, "/dev/null", "s.script: is the script\n"},
        {{"--sounds", "sub", "s.script"}, "/dev/null", "sub: is a directory\n"},
        {{"--sounds", "nowhere/s.jsonl", "s.script"},
         "/dev/null",
         "nowhere/s.jsonl: cannot write the sounds: No such file or directory\n"},
        {{"--trace", "old.jsonl", "--sounds", "./old.jsonl", "s.script"},
         "/dev/null",
         "./old.jsonl: named both as the trace and as the sounds\n"},
        {{"--sounds", "", "s.script"}, "/dev/null", "raycaster-replay: --sounds needs a value" + usage},
        {{"--trace", "./sub/../s.script", "s.script"}, "/dev/null", "./sub/../s.script: is the script\n"},
        {{"--trace", "link", "s.script"}, "/dev/null", "link: is the script\n"},
        {{"--trace", "hard", "s.script"}, "/dev/null", "hard: is the script\n"},
        {{"--trace", "s.script", "link"}, "/dev/null", "s.script: is the script\n"},
        {{"--trace", "assets/missing.png", "s.script"},
         "/dev/null",
         "assets/missing.png: is the game's fallback image\n"},
        {{"--trace", BESIDE_THE_TOOL, "s.script"},
         "/dev/null",
         std::string(BESIDE_THE_TOOL) + ": is the game's fallback image\n"},
        {{"--trace", "sub", "s.script"}, "/dev/null", "sub: is a directory\n"},
        {{"--trace", "fresh", "--frames", "fresh/", "s.script"},
         "/dev/null",
         "fresh: named both as the trace and as the frames folder\n"},
        {{"--trace", "fresh", "--window", "fresh", "s.script"},
         "/dev/null",
         "fresh: named both as the trace and as the window folder\n"},
        {{"--frames", "fresh", "--window", "./fresh", "s.script"},
         "/dev/null",
         "./fresh: named both as the frames folder and as the window folder\n"},
        {{"--trace", "old.jsonl", "--window", "somefile", "s.script"},
         "/dev/null",
         "somefile: not a folder\n"},
        {{"--trace", "dumps/frame-000001.png", "--window", "dumps", "s.script"},
         "/dev/null",
         "dumps/frame-000001.png: a frame dump would overwrite it\n"},
        {{"--trace", "dumps/frame-000002.png", "--frames", "dumps", "s.script"},
         "/dev/null",
         "dumps/frame-000002.png: a frame dump would overwrite it\n"},
        {{"--trace", "old.jsonl", "--frames", "sub", "sub/frame-000001.png"},
         "/dev/null",
         "sub/frame-000001.png: a frame dump would overwrite the script\n"},
        {{"--trace", "old.jsonl", "--frames", "loop", "s.script"},
         "/dev/null",
         "loop: cannot examine the folder: Too many levels of symbolic links\n"},
        {{"--trace", "old.jsonl", "--frames", long_name, "s.script"},
         "/dev/null",
         long_name + ": cannot examine the folder: File name too long\n"},
        {{"--trace", "old.jsonl", "--frames", "somefile/frames", "s.script"},
         "/dev/null",
         "somefile/frames: cannot make the folder: Not a directory\n"},
        {{"--trace", "nowhere/t.jsonl", "s.script"},
         "/dev/null",
         "nowhere/t.jsonl: cannot write the trace: No such file or directory\n"},
        {{"--trace", "old.jsonl", "--frames", "", "s.script"},
         "/dev/null",
         "raycaster-replay: --frames needs a value" + usage},
        {{"--jobs", "", "s.script"}, "/dev/null", "raycaster-replay: --jobs needs a value" + usage},
        {{"--frames", "fresh", "--jobs", "0", "s.script"},
         "/dev/null",
         "raycaster-replay: --jobs needs a whole number from 1 to 64" + usage},
        {{"--frames", "fresh", "--jobs", "65", "s.script"},
         "/dev/null",
         "raycaster-replay: --jobs needs a whole number from 1 to 64" + usage},
        {{"--jobs", "-2", "--frames", "fresh", "s.script"},
         "/dev/null",
         "raycaster-replay: --jobs needs a whole number from 1 to 64" + usage},
        {{"--jobs", "2x", "s.script"},
         "/dev/null",
         "raycaster-replay: --jobs needs a whole number from 1 to 64" + usage},
        {{"--kernels", "AVX2", "--trace", "old.jsonl", "s.script"},
         "/dev/null",
         "raycaster-replay: --kernels needs portable, avx2 or avx512" + usage},
        {{"--trace", "old.jsonl", "s.script", "--kernels"},
         "/dev/null",
         "raycaster-replay: --kernels needs a value" + usage},
        // Sizes outside what the renderer draws, or not written as WxH.
        {{"--size", "159x90", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "160x89", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "7681x4320", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "7680x4321", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "1920", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "1920x", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "+1920x1080", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "01920x1080", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "1920x1080x2", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--size", "design", "--trace", "old.jsonl", "s.script"}, "/dev/null", size_rule},
        {{"--trace", "old.jsonl", "s.script", "--size"},
         "/dev/null",
         "raycaster-replay: --size needs a value" + usage},
        {{"--trace", "old.jsonl", "sub"}, "/dev/null", "sub:0: cannot read the script: Is a directory\n"},
        {{"--trace", "old.jsonl", "-"}, ".", "-:0: cannot read the script: Is a directory\n"},
        {{"--trace", "old.jsonl", "-"}, "", "-:0: cannot read the script: standard input is closed\n"},
        {{"--trace", "old.jsonl", "--", "-x"},
         "/dev/null",
         "-x:0: cannot read the script: No such file or directory\n"},
        {{"--", "s.script", "--trace"}, "/dev/null", "raycaster-replay: more than one script given" + usage},
        {{"--trace", "old.jsonl", "/dev/zero"},
         "/dev/null",
         "/dev/zero:0: cannot read the script: not a regular file (a character device)\n"},
        {{"--trace", "two\nlines/t.jsonl", "s.script"},
         "/dev/null",
         "two\\nlines/t.jsonl: cannot write the trace: No such file or directory\n"},
        {{"--trace", "old.jsonl", "no\x1b[2Jsuch"},
         "/dev/null",
         "no\\x1b[2Jsuch:0: cannot read the script: No such file or directory\n"},
        {{"--bad\ttab", "s.script"}, "/dev/null", "raycaster-replay: unknown option '--bad\\ttab'" + usage},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) {
            shown += ' ';
            // Cuts the 5000-character name down to 40 so that the failure message stays readable.
            shown += a.substr(0, 40);
        }
        SCOPED_TRACE("raycaster-replay" + shown);
        // A new folder for each case, so damage done by one can't make a later one fail or pass.
        TempDir dir;
        populate(dir);
        const auto before = snapshot(dir);
        std::vector<std::string> argv = c.args;
        // The tool's path becomes argv[0], as the process runner takes the whole command.
        argv.insert(argv.begin(), RAYCASTER_REPLAY);
        std::string in = c.stdin_path;
        if (in == ".") in = dir.path();
        // The captured output goes to a second folder; in the first, the files "out" and "err"
        // would themselves show up as changes in the snapshot.
        TempDir io;
        // The tool runs inside the filled folder, so the relative names in the table resolve
        // there. The three entries are standard input, output and error, in that order.
        int status = testsupport::run_with_fds(argv, dir.path(), {in, io.file("out"), io.file("err")});
        EXPECT_EQ(status, 2);
        EXPECT_EQ(read_file(io.file("out")), "");
        EXPECT_EQ(read_file(io.file("err")), c.err);
        // Catches a changed byte, a new or missing entry, and an entry that turned into another
        // kind.
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST(ReplayCommandLine, HelpPrintsTheUsageAndRunsNothing) {
    for (const char* help : {"--help", "-h"}) {
        TempDir dir;
        // The trace option comes before the help option and no script is given: help must still
        // win, with status 0 and no trace made.
        const auto r = testsupport::run_process({RAYCASTER_REPLAY, "--trace", "t.jsonl", help}, dir.path());
        EXPECT_EQ(r.status, 0);
        // rfind with position 0 can only match at the very start, so 0 means the output begins
        // with the usage line.
        EXPECT_EQ(
            r.out.rfind(
                "usage: raycaster-replay [--level MAP] [--load SAVE] [--trace FILE] [--sounds FILE] [--frames DIR] [--window DIR] [--jobs N] [--kernels SET] [--size WxH] SCRIPT\n",
                0),
            0u)
            << r.out;
        // The two spaces tell the option list from the usage line, where "--" is directly followed
        // by a letter and "--jobs N" by a bracket.
        EXPECT_NE(r.out.find("--  "), std::string::npos);
        EXPECT_NE(r.out.find("--jobs N  "), std::string::npos);
        EXPECT_NE(r.out.find("--level MAP  "), std::string::npos);
        EXPECT_NE(r.out.find("--size WxH  "), std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(dir.file("t.jsonl")));
    }
}

TEST(ReplayCommandLine, TheSameOutputsRunWhenTheyTakeNothing) {
    // The checks refuse only what would be destroyed: a fresh trace beside
    // the frames, an old trace overwritten, a trailing slash, a folder made
    // on the way, an old dump of the same folder replaced.
    TempDir dir;
    populate(dir);
    // The script is reached through the link, and neither "new" nor "new/deep" exists yet.
    auto r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--trace", "old.jsonl", "--frames", "new/deep/", "link"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for each frame, with the old line gone.
    EXPECT_EQ(testsupport::split_lines(read_file(dir.file("old.jsonl"))).size(), 2u);
    EXPECT_TRUE(fs::exists(dir.file("new/deep/frame-000002.png")));
    // The trace lies in the dumps folder, but its name is not that of a frame dump, so nothing
    // clashes.
    r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--trace", "dumps/trace.jsonl", "--frames", "dumps", "s.script"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The file was there before the run, so its existence would prove nothing; its contents must
    // have changed.
    EXPECT_NE(read_file(dir.file("dumps/frame-000002.png")), "an old dump\n");
    // Both runs read this file, the first by way of the link, and neither may alter it.
    EXPECT_EQ(read_file(dir.file("s.script")), SCRIPT);
}
