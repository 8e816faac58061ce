// The replay tool as a user runs it: command line, script checking, standard
// output, trace and frame dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <stb/stb_image.h>

#include "model/lines.hpp"
#include "replay/trace.hpp"
#include "script/script.hpp"
#include "support/json.hpp"
#include "support/run_process.hpp"

using testsupport::run_process;
using testsupport::split_lines;
using testsupport::TempDir;

namespace {

// Starts the replay tool as a child process in a temporary folder and checks what it leaves
// behind: exit status, both output streams, the trace's lines and the PNG files. Status 2 goes
// with a bad script or command line, status 1 with a missing fallback image. The ReplayTrace tests
// start no process: they call the trace's number writers directly and hold the text to the JSON
// number form and to reading back bit for bit. The picture tests decode the PNG files and compare
// them pixel by pixel, through the scale between frame and window.
const std::string LOAD_LINE = rc::LINE_LOAD_IMAGES;

// Puts the tool's path in front of args, so a test lists just the options and the script. The tool
// runs with dir as its working folder, which is why a relative name such as "t.jsonl" is found
// again with dir.file(). stdin_text is what a script named "-" reads.
testsupport::ProcessResult run_replay_tool(const TempDir& dir, std::vector<std::string> args,
                                           const std::string& stdin_text = "") {
    args.insert(args.begin(), RAYCASTER_REPLAY);
    return run_process(args, dir.path(), stdin_text);
}

}  // namespace

TEST(ReplayTool, RunsAScriptWithTraceAndFrameDumps) {
    TempDir dir;
    dir.add_assets();
    // The script mixes the forms a reader must take: comments on lines of their own and after a
    // command, a blank line, tabs, repeated spaces, and a command with no frame after it. Its two
    // frame lines alone make trace lines and pictures.
    dir.write("walk.script",
              "# two idle frames\n"
              "frame 0.016666668\n"
              "\n"
              "gun 1   # commands apply to the next frame\n"
              "frame\t0.016666668 \t W  SPACE\n"
              "pose 10 10 0 0 0.66  # after the last frame: applies to nothing\n");
    auto r = run_replay_tool(dir, {"--trace", "trace.jsonl", "--frames", "out/frames", "walk.script"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], LOAD_LINE);
    EXPECT_EQ(lines.back(), rc::LINE_FREE);

    auto trace = split_lines(testsupport::read_file(dir.file("trace.jsonl")));
    ASSERT_EQ(trace.size(), 2u);
    // rfind from position 0 can match nowhere but at the start, so this tests the line's prefix.
    EXPECT_EQ(trace[0].rfind("{\"frame\":1,\"time\":1,\"player\":{\"pos\":[3,6],", 0), 0u) << trace[0];
    // The gun command stands between the two frame lines, so the second trace line is the one that
    // must show it.
    EXPECT_NE(trace[1].find("\"gun\":1}"), std::string::npos) << trace[1];
    EXPECT_NE(trace[0].find("\"draws\":[[\"clear\",24,24,24,255],[\"npatch\",0,0,1600,900]"),
              std::string::npos);

    for (const char* name : {"out/frames/frame-000001.png", "out/frames/frame-000002.png"}) {
        int w = 0, h = 0, n = 0;
        // stbi_load sets n to the channel count of the file itself, so the check for 4 below shows
        // that the PNG holds alpha.
        unsigned char* px = stbi_load(dir.file(name).c_str(), &w, &h, &n, 0);
        ASSERT_NE(px, nullptr) << name;
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 450);
        EXPECT_EQ(n, 4);
        stbi_image_free(px);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/frames/frame-000003.png")));
}

// The pool deflates frames side by side: however many workers, every frame
// is there, whole, and the picture of its own frame.
TEST(ReplayTool, FrameDumpsAreTheSameWhateverThePool) {
    TempDir dir;
    dir.add_assets();
    std::string script = "pose 3.5 6.5 0 0 -0.66\n";
    const int frames = 24;
    // The player moves in each frame, with A added in every second one, so neighbouring frames
    // differ. The comparison with previous needs that: if the view stood still, a worker that
    // saved its neighbour's picture would go unnoticed.
    for (int i = 0; i < frames; ++i) script += i % 2 ? "frame 0.05 W A\n" : "frame 0.05 W\n";
    dir.write("walk.script", script);
    for (const char* jobs : {"1", "3", "8"}) {
        auto r = run_replay_tool(dir,
                                 {"--jobs", jobs, "--frames", std::string("jobs") + jobs, "walk.script"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    auto pixels = [&](const std::string& folder, int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(dir.file(folder + name).c_str(), &w, &h, &n, 4);
        // A picture that is missing or not 800 x 450 becomes an empty string. The test asserts
        // that the one-worker picture is not empty, since three missing files would otherwise
        // compare as equal.
        std::string bytes = px && w == 800 && h == 450 ? std::string(px, px + 800 * 450 * 4) : "";
        stbi_image_free(px);
        return bytes;
    };
    std::string previous;
    for (int f = 1; f <= frames; ++f) {
        SCOPED_TRACE(f);
        const std::string one = pixels("jobs1", f);
        ASSERT_FALSE(one.empty());
        EXPECT_NE(one, previous);  // walking: each frame shows another view
        EXPECT_EQ(pixels("jobs3", f), one);
        EXPECT_EQ(pixels("jobs8", f), one);
        previous = one;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("jobs8/frame-000025.png")));
}

// The trace is compared as one string, so the order of the fields, the form of each number and the
// newline at the end are all fixed here. A change to the trace's format has to change this text
// too.
TEST(ReplayTool, TheFirstIdleFrameTracesExactlyAsDocumented) {
    TempDir dir;
    dir.add_assets();
    auto r = run_replay_tool(dir, {"--trace", "t.jsonl", "-"}, "frame 0.016666668\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The numbers can be checked against each other. With 30 cells to a row, the player at (3, 6)
    // is in cell 6 * 30 + 3 = 183, and the entity at (2, 3) takes cells 61, 62, 91 and 92, the
    // last being 3 * 30 + 2. At 50 pixels a cell its box is centred on it, so it starts at (2 -
    // 0.5) * 50 = 75 and (3 - 0.5) * 50 = 125.
    EXPECT_EQ(testsupport::read_file(dir.file("t.jsonl")),
              "{\"frame\":1,\"time\":1,"
              "\"player\":{\"pos\":[3,6],\"vel\":[0,0],\"dir\":3.1415927,\"dir_vel\":0,"
              "\"camera_plane\":[0,0.66],\"gun\":0},"
              "\"draw_minimap\":false,"
              "\"entities\":[{\"type\":0,\"pos\":[2,3],\"vel\":[0,0],\"z\":0,\"dead\":false,"
              "\"collides\":true,\"simulated\":true},"
              "{\"type\":1,\"pos\":[5,7],\"vel\":[0,0],\"z\":4.997916927067833,\"dead\":false,"
              "\"collides\":false,\"simulated\":false}],"
              "\"occupied_cells\":[61,62,91,92,184,185,214,215,183],"
              "\"draws\":[[\"clear\",24,24,24,255],[\"npatch\",0,0,1600,900],"
              "[\"rect\",75,125,50,50,255,0,0,255],[\"rect\",225,325,50,50,255,0,0,255]]}\n");
}

TEST(ReplayTool, ReadsTheScriptFromStandardInput) {
    TempDir dir;
    dir.add_assets();
    auto r = run_replay_tool(dir, {"-"}, "frame 0.5\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(split_lines(r.out).size(), 5u);
}

TEST(ReplayTool, BadScriptsRunNothingAndNameFileLineAndFault) {
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"frame 0.1\njump 3\n", "bad.script:2: unknown command 'jump'"},
        {"frame\n", "bad.script:1: frame: expected a frame time (DT [KEY ...])"},
        {"frame x\n", "bad.script:1: frame time must be a decimal number, not 'x'"},
        {"frame nan\n", "bad.script:1: frame time must be a decimal number, not 'nan'"},
        {"frame 0x10\n", "bad.script:1: frame time must be a decimal number, not '0x10'"},
        {"frame 1e999\n", "bad.script:1: frame time is not a finite number: '1e999'"},
        {"frame 1e300\n", "bad.script:1: frame time is out of range for a float: '1e300'"},
        {"frame 0.1 Q\n",
         "bad.script:1: frame: unknown key 'Q' (keys are W A S D LEFT_ALT RIGHT_ALT SPACE E)"},
        {"frame 0.1 W W\n", "bad.script:1: frame: key 'W' listed twice"},
        {"frame 0.1 w\n",
         "bad.script:1: frame: unknown key 'w' (keys are W A S D LEFT_ALT RIGHT_ALT SPACE E)"},
        {"\n# fine\npose 1 2 3 4\n", "bad.script:3: pose: expected X Y DIR PLANE_X PLANE_Y"},
        {"pose 1 2 1e39 0 0\n", "bad.script:1: DIR is out of range for a float: '1e39'"},
        {"spawn 1.5 2 3 1 1 0 1 1\n",
         "bad.script:1: TYPE must be a whole number from -2147483648 to 2147483647, not '1.5'"},
        {"spawn 1 2 3 1 1 -1 1 1\n", "bad.script:1: TEXTURE must be a whole number, 0 or more, not '-1'"},
        {"spawn 1 2 3 1 1\n", "bad.script:1: spawn: expected TYPE X Y W H TEXTURE UV_X UV_Y"},
        {"gun\n", "bad.script:1: gun: expected N (0 none, 1 pistol)"},
        {"floors maybe\n", "bad.script:1: floors: expected 'on' or 'off', not 'maybe'"},
        {"spawn 1e20 2 3 1 1 0 1 1\n",
         "bad.script:1: TYPE is too large: must be a whole number from -2147483648 to 2147483647, not '1e20'"},
        {"spawn 1 2 3 1 1 1e20 1 1\n",
         "bad.script:1: TEXTURE is too large: must be a whole number below 18446744073709551616, not '1e20'"},
        {"gun -1e20\n",
         "bad.script:1: N is too small: must be a whole number from -2147483648 to 2147483647, not '-1e20'"},
        {"cell 30 0 1\n", "bad.script:1: X is too large: must be a whole number from 0 to 29, not '30'"},
        {"cell 0 -1 1\n", "bad.script:1: Y is too small: must be a whole number from 0 to 29, not '-1'"},
        {"cell 0 0 32768\n",
         "bad.script:1: VALUE is too large: must be a whole number from -32768 to 32767, not '32768'"},
        {"cell 0.5 0 1\n", "bad.script:1: X must be a whole number from 0 to 29, not '0.5'"},
        {"# Recorded by raycaster --record on 2030-01-01 00:00:00 UTC.\n# Replay script format 4: more\nframe 1\n",
         "bad.script:2: a recording in script format 4, newer than this program plays (formats 1 to 3)"},
        {"fov 10\n", "bad.script:1: fov: DEGREES must be from 30 to 150, not '10'"},
        {"fov\n", "bad.script:1: fov: expected DEGREES (30 to 150)"},
        {"seed -1\n",
         "bad.script:1: N is too small: must be a whole number from 0 to 9007199254740991, not '-1'"},
        {"seed 1.5\n", "bad.script:1: N must be a whole number from 0 to 9007199254740991, not '1.5'"},
        {"minimap big\n", "bad.script:1: minimap: expected 'classic' or 'fit', not 'big'"},
        {"hud maybe\n", "bad.script:1: hud: expected 'on' or 'off', not 'maybe'"},
        {"fps_counter\n", "bad.script:1: fps_counter: expected 'on' or 'off'"},
        {"frame 0.1 turn=x\n", "bad.script:1: turn must be a decimal number, not 'x'"},
        {"frame 0.1 turn=1 W turn=2\n", "bad.script:1: frame: turn= given twice"},
        {"frame 0.1 move=1\n", "bad.script:1: frame: expected move=FORWARD,SIDE, not 'move=1'"},
        {"frame 0.1 move=1.5,0\n",
         "bad.script:1: frame: each move amount must be from -1 to 1, not 'move=1.5,0'"},
        {"frame 0.1 move=0,nan\n", "bad.script:1: move's SIDE must be a decimal number, not 'nan'"},
        {"frame 0.1 move=0,0 move=0,0\n", "bad.script:1: frame: move= given twice"},
        {"frame 0.1\r\nframe 0.1 \x01\n",
         "bad.script:2: frame: unknown key '?' (keys are W A S D LEFT_ALT RIGHT_ALT SPACE E)"},
    };
    for (const Case& c : cases) {
        // Each case has a new folder, so a t.jsonl found there could only come from this run.
        TempDir dir;
        dir.add_assets();
        dir.write("bad.script", c.script);
        auto r = run_replay_tool(dir, {"--trace", "t.jsonl", "bad.script"});
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.out, "") << c.script;  // nothing ran, not even start-up
        EXPECT_EQ(r.err, c.error + "\n") << c.script;
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.jsonl"))) << c.script;
    }
}

// The two header lines make the script a recording, and the closing line marks it as whole.
// Without the closing line the tool warns on standard error but still plays and exits with 0,
// unlike a script with a fault, which exits with 2.
TEST(ReplayTool, ARecordingCutShortSaysSoInOneLineAndPlaysWhatItHas) {
    const std::string header =
        "# Recorded by raycaster --record on 2030-01-01 00:00:00 UTC.\n"
        "# Replay script format 1: one \"frame DT KEY...\" line per frame of the window.\n";
    const std::string frames = "frame 0.0166666675 W\nframe 0.0166666675\n";
    struct Case {
        std::string text;
        size_t frames;
        std::string err;
    };
    // The third text breaks off inside a line: "frame 0." is dropped, not played as a frame of no
    // time, so the count stays at 2. The last has a header and no frames, which gives an empty
    // trace and a warning that names frame 0.
    const Case cases[] = {
        {header + frames + "# The recording ends here, after frame 2.\n", 2, ""},
        {header + frames, 2,
         "rec.script: the recording was cut short after frame 2; playing the frames it has\n"},
        {header + frames + "frame 0.", 2,
         "rec.script: the recording was cut short after frame 2; playing the frames it has\n"},
        {header, 0, "rec.script: the recording was cut short after frame 0; playing the frames it has\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        dir.add_assets();
        dir.write("rec.script", c.text);
        auto r = run_replay_tool(dir, {"--trace", "t.jsonl", "rec.script"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(split_lines(testsupport::read_file(dir.file("t.jsonl"))).size(), c.frames);
    }
}

// E, the use key, is read from a script and from a recording of the
// current format, as the tool is run. The built-in level has nothing to
// use: a run with E pressed and held is, frame for frame, the run without it.
TEST(ReplayTool, TheUseKeyIsReadAndChangesNothingInTheBuiltInLevel) {
    const std::string with_e =
        "gun 1\n"
        "frame 0.016666668 E\n"
        "frame 0.016666668 W E\n"
        "frame 0.016666668 W\n"
        "frame 0.016666668 E SPACE\n"
        "frame 0.016666668 E\n";
    std::string without_e = with_e;
    // The space goes with the key, so "W E" becomes "W" and "E SPACE" keeps its SPACE. The search
    // starts again from the front after each erase and ends when no " E" is left.
    for (size_t at; (at = without_e.find(" E")) != std::string::npos;) without_e.erase(at, 2);
    // The same commands, between the header of format 3 and a closing line that names the fifth
    // frame. With that line in place there is no warning, and standard error must stay empty.
    const std::string recording =
        "# Recorded by raycaster --record on 2030-01-01 00:00:00 UTC.\n"
        "# Replay script format 3: one \"frame DT KEY... [turn=T] [move=F,S]\" line per frame of the window.\n" +
        with_e + "# The recording ends here, after frame 5.\n";
    TempDir dir;
    dir.add_assets();
    dir.write("use.script", with_e);
    dir.write("plain.script", without_e);
    dir.write("use.rec", recording);
    std::string traces[3], outs[3];
    const char* names[] = {"use.script", "plain.script", "use.rec"};
    // All three runs write to the same t.jsonl, so each trace is read before the next run starts.
    // The count of five lines would also show a run that added to the file instead of replacing
    // it.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        auto r = run_replay_tool(dir, {"--trace", "t.jsonl", names[i]});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        traces[i] = testsupport::read_file(dir.file("t.jsonl"));
        outs[i] = r.out;
        EXPECT_EQ(split_lines(traces[i]).size(), 5u);
    }
    // The shot of the fourth frame is the game's own line, and W walked the
    // player off its start at (3, 6).
    EXPECT_TRUE(outs[0].find(rc::LINE_HITS) != std::string::npos ||
                outs[0].find(rc::LINE_MISSES) != std::string::npos)
        << outs[0];
    // The shot and the walk prove that the other keys are read. Without them the equal traces
    // below could also come from a tool that ignored its keys.
    EXPECT_EQ(split_lines(traces[0])[4].find("\"pos\":[3,6]"), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(traces[2], traces[0]);
}

TEST(ReplayTool, StandardInputIsNamedDashInErrors) {
    TempDir dir;
    dir.add_assets();
    auto r = run_replay_tool(dir, {"-"}, "frame 1\nframe\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "-:2: frame: expected a frame time (DT [KEY ...])\n");
}

TEST(ReplayTool, BadCommandLinesExitTwoWithOneLine) {
    TempDir dir;
    dir.add_assets();
    dir.write("ok.script", "frame 1\n");
    // In order: no script, an option without its value, an unknown option, two scripts, and a file
    // that does not exist. Just the number of error lines is held here, so the wording may change.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--trace"}, {"--bogus", "ok.script"}, {"ok.script", "ok.script"}, {"absent.script"},
    };
    for (const auto& args : cases) {
        auto r = run_replay_tool(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
    }
}

TEST(ReplayTool, AMissingFallbackImageStopsWithStatusOne) {
    TempDir dir;  // no assets/ here, nor beside the tool's copy
    dir.write("ok.script", "frame 1\n");
    // A copy of the tool in the temporary folder is run, because the one in the build tree finds
    // the assets beside itself, as the next test shows. The message must list three places: the
    // working folder, the folder of the copy, and share/raycaster next to bin.
    auto r = run_process({dir.add_lone_replay_tool(), "ok.script"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "assets/missing.png: not found; looked for " + dir.file("assets/missing.png") + ", " +
                         dir.file("bin/assets/missing.png") + " and " +
                         dir.file("share/raycaster/missing.png") + "\n");
}

TEST(ReplayTool, StartedFromAnyFolderItFindsTheCopyBesideItself) {
    TempDir dir;  // no assets/ here: the build tree's copy beside the tool is read
    dir.write("ok.script", "frame 1\n");
    auto r = run_replay_tool(dir, {"ok.script"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // front() on an empty list is undefined, so this has to be an ASSERT that leaves the test
    // first.
    ASSERT_FALSE(split_lines(r.out).empty());
    EXPECT_EQ(split_lines(r.out).front(), LOAD_LINE);
}

TEST(ReplayTool, TheMinimapPictureIsWhatItsTracePaints) {
    // The trace's draw calls painted with Debian's Python and PIL are the
    // window's picture (--window), but for the collision step's red boxes:
    // the painter leaves them out, and the window shows them under the next
    // frame's drawing.
    TempDir dir;
    dir.add_assets();
    // RIGHT_ALT is pressed in the first frame, and the window's picture compared below is the
    // second frame's.
    auto r = run_replay_tool(dir, {"--trace", "minimap.jsonl", "--window", "window", "-"},
                             "frame 0.016 RIGHT_ALT\nframe 0.016\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string painter = std::string(RAYCASTER_SOURCE_DIR) + "/docs/draws_to_png.py";
    auto p = run_process({"/usr/bin/python3", painter, "minimap.jsonl", "minimap.png"}, dir.path());
    ASSERT_EQ(p.status, 0) << p.err;
    struct Box {
        double x, y, w, h;
    };
    std::vector<Box> red;
    // Boxes are gathered from every frame of the trace, because a box drawn at the end of the
    // first frame can show through in the second frame's picture.
    for (const std::string& line : split_lines(testsupport::read_file(dir.file("minimap.jsonl")))) {
        const testsupport::Json frame = testsupport::parse_json(line);
        // A rect call is written as its name, x, y, width, height and then the colour, as in
        // ["rect",75,125,50,50,255,0,0,255]. Items 5 to 7 are therefore red, green and blue, and
        // full red alone picks out the collision boxes.
        for (const testsupport::Json& d : frame["draws"].arr)
            if (d[0].str == "rect" && d[5].num == 255 && d[6].num == 0 && d[7].num == 0)
                red.push_back({d[1].num, d[2].num, d[3].num, d[4].num});
    }
    ASSERT_FALSE(red.empty());
    int w = 0, h = 0, n = 0, ww = 0, wh = 0;
    unsigned char* made = stbi_load(dir.file("minimap.png").c_str(), &w, &h, &n, 3);
    unsigned char* window = stbi_load(dir.file("window/frame-000002.png").c_str(), &ww, &wh, &n, 3);
    ASSERT_TRUE(made && window);
    ASSERT_EQ(w, 1600);
    ASSERT_EQ(h, 900);
    ASSERT_EQ(ww, w);
    ASSERT_EQ(wh, h);
    long differ = 0, boxed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            if (std::memcmp(made + i, window + i, 3) == 0) continue;
            // The right and bottom edges are outside the box: one at x 75 that is 50 wide covers
            // 75 to 124.
            const bool in_box = std::any_of(red.begin(), red.end(), [&](const Box& b) {
                return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
            });
            (in_box ? boxed : differ) += 1;
        }
    stbi_image_free(made);
    stbi_image_free(window);
    EXPECT_EQ(differ, 0) << "pixels outside the red boxes differ";
    // At least one box must make a difference. With none, the exception made for the boxes would
    // have nothing to excuse.
    EXPECT_GT(boxed, 0) << "the window's picture shows no red box";
}

TEST(ReplayTrace, NumbersReadBackExactlyAndNonFiniteOnesAreStrings) {
    struct Case {
        double v;
        const char* text;
    };
    // Each text is the shortest that reads back as the same double: 0.66 needs two digits, while
    // 0.1 + 0.2 needs seventeen to stay apart from 0.3. Negative zero keeps its sign. JSON has no
    // number for infinity or NaN, so those come with quotes as part of the text.
    const Case doubles[] = {
        {3.0, "3"},
        {0.66, "0.66"},
        {-0.0, "-0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1e+20"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        // Whole numbers below 1e17 are written whole, as %.17g wrote them.
        {5e7, "50000000"},
        {-2147483648.0, "-2147483648"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {1.0 / 0.0, "\"Infinity\""},
        {-1.0 / 0.0, "\"-Infinity\""},
        {0.0 / 0.0, "\"NaN\""},
    };
    for (const Case& c : doubles) {
        std::string s;
        replay::append_double(s, c.v);
        EXPECT_EQ(s, c.text);
    }
    std::string f;
    // Eight digits are enough to tell this float from its neighbours. Written as a double, the
    // same value would be 3.1415927410125732.
    replay::append_float(f, 3.14159265f);
    EXPECT_EQ(f, "3.1415927");
    EXPECT_EQ(static_cast<float>(std::stod(f)), 3.14159265f);
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether s has the form of a JSON number, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][-+]?[0-9]+)?,
// and whether it is written whole (no fraction, no exponent).
bool json_number(std::string_view s, bool& whole) {
    size_t i = 0;
    // Steps over a run of digits and tells whether there was at least one, which is what refuses
    // "1.", "1e" and a lone "-".
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && digit(s[i])) ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A leading 0 is taken alone. In "01" the scan therefore stops at the 1, and the test for the
    // end of the text on the last line refuses it.
    if (i < s.size() && s[i] == '0')
        ++i;
    else if (!digits())
        return false;
    // Decided as soon as the integer part is read: "120" ends here, while "1.5" and "1e-7" go on.
    // Text refused before this line leaves whole as the caller set it, so callers set it to false
    // first.
    whole = i == s.size();
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

TEST(ReplayTrace, TheJsonNumberFormItself) {
    const std::pair<const char*, int> cases[] = {
        // 0: not a number, 1: a number, 2: a whole one
        {"0", 2},  {"-0", 2},   {"120", 2}, {"1.5", 1}, {"1e-7", 1}, {"-2.5E+30", 1},
        {"", 0},   {"-", 0},    {"01", 0},  {"1.", 0},  {".5", 0},   {"1e", 0},
        {"+1", 0}, {"1.5x", 0}, {"nan", 0}, {"inf", 0}, {"0x1", 0},  {"1e+", 0},
    };
    for (const auto& [text, kind] : cases) {
        bool whole = false;
        // The condition of ?: is evaluated first, so whole is already set when it is added: 2 for
        // "120", 1 for "1.5", and 0 for text that is refused.
        EXPECT_EQ(json_number(text, whole) ? 1 + whole : 0, kind) << text;
    }
}

// Every bit pattern's value comes back from the text, both ways a reader may
// take a float (straight to float, or through double), and the text is a
// JSON number.
template <typename T, typename Bits>
void expect_reads_back(T v) {
    std::string s;
    if constexpr (std::is_same_v<T, float>)
        replay::append_float(s, v);
    else
        replay::append_double(s, v);
    bool whole = false;
    // An ASSERT leaves just this function, so after a failure the caller goes on with its next
    // value.
    ASSERT_TRUE(json_number(s, whole)) << s;
    // A value with no fraction has to be written without an exponent while it is below 1e17, so
    // 1e8f must give "100000000" and not "1e+08". fabs brings the negative numbers under the same
    // rule.
    if (std::fabs(v) < T(1e17) && v == std::trunc(v)) {
        ASSERT_TRUE(whole) << s;
    }
    T back{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    // from_chars stops at the first character it cannot use, so its end pointer must be the end of
    // the text. Otherwise a number with something left over would pass.
    ASSERT_EQ(r.ptr, s.data() + s.size()) << s;
    // Bits are compared and not values, because 0.0 == -0.0 is true and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(v)) << s;
    if constexpr (std::is_same_v<T, float>) {
        // Reading to a double and then narrowing rounds twice, which can end on a neighbouring
        // float although the direct read is right. 7.038531e-26f, in the list of floats below, is
        // a value known for this.
        const float through_double = static_cast<float>(std::strtod(s.c_str(), nullptr));
        EXPECT_EQ(std::bit_cast<Bits>(through_double), std::bit_cast<Bits>(v)) << s;
    }
}

}  // namespace

TEST(ReplayTrace, ShortestNumbersReadBackAsTheSameDoubleAndFloat) {
    // The list holds both zeros and the ends of the range. 5e-324 is the smallest double above
    // zero, and the two values near 2.2e-308 are the largest subnormal and the smallest normal
    // one. 9007199254740993 is 2^53 + 1, which no double holds, so the compiler has already
    // rounded it to 9007199254740992.
    const double doubles[] = {0.0,
                              -0.0,
                              5e-324,
                              -5e-324,
                              2.2250738585072009e-308,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              -1.7976931348623157e308,
                              1e23,
                              9007199254740993.0,
                              0.1,
                              1.0 / 3.0,
                              123456789012345680.0,
                              1e-7,
                              100.0};
    for (double v : doubles) expect_reads_back<double, uint64_t>(v);
    // The same borders for float: 1e-45f is the smallest above zero, and the next two positive
    // values are the largest subnormal and the smallest normal one. 16777217 is 2^24 + 1 and is
    // rounded to 16777216.
    const float floats[] = {
        0.0f,        -0.0f, 1e-45f,      1.1754942e-38f, 1.17549435e-38f, 3.4028235e38f, -3.4028235e38f,
        16777217.0f, 0.1f,  3.14159265f, 1e-7f,          7.038531e-26f,   1e8f,          5e7f};
    for (float v : floats) expect_reads_back<float, uint32_t>(v);

    // The seed is fixed and the standard lays down this generator's sequence, so a failure comes
    // back with the same value in the next run.
    std::mt19937_64 rng(10);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = rng();
        const double d = std::bit_cast<double>(bits);
        // Random bits reach every size of number, but some patterns are infinity or NaN. Those are
        // written as quoted strings, which json_number refuses, so they are left out here and for
        // the float below.
        if (std::isfinite(d)) expect_reads_back<double, uint64_t>(d);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (std::isfinite(f)) expect_reads_back<float, uint32_t>(f);
        // Values of the sizes a trace holds: positions, speeds, angles.
        const double ordinary = std::ldexp(static_cast<double>(bits >> 11), -53) * 64.0 - 32.0;
        // ordinary lies from -32 up to, but not including, 32. The shift by 11 leaves 53 bits, as
        // many as a double holds exactly, and ldexp brings them into 0 to 1 before the scaling.
        expect_reads_back<double, uint64_t>(ordinary);
        expect_reads_back<float, uint32_t>(static_cast<float>(ordinary));
        // Whole numbers of every size, like the draw calls' arguments.
        const double whole = std::trunc(
            std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 70) - 53));
        // bits % 70 is a power e from 0 to 69, and whole is then below 2^e. The values so fall on
        // both sides of 1e17, about 2^56.5, where writing in whole digits ends.
        expect_reads_back<double, uint64_t>(whole);
        expect_reads_back<float, uint32_t>(static_cast<float>(whole));
    }
}

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA
    // Rows follow each other without padding, at four bytes a pixel: in a picture 1600 wide, (25,
    // 75) starts at byte (75 * 1600 + 25) * 4 = 480100. x and y must lie inside the picture, as
    // nothing here checks them.
    const unsigned char* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// Asks for four channels whatever the file holds, so at() can count on RGBA. The pixels are copied
// so that the decoder's buffer can be freed here, and a file that does not load leaves px empty.
Picture load_picture(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) p.px.assign(data, data + size_t(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

}  // namespace

// --window: the window as it was shown. At the defaults that is the frame,
// each pixel a 2 x 2 block, or the minimap; with the HUD on, its crosshair
// and pistol over the frame.
TEST(ReplayTool, WindowPicturesShowTheFrameDoubledAndTheHudOverIt) {
    TempDir dir;
    dir.add_assets();
    // RIGHT_ALT switches the minimap from the next frame on: pressed in frame 2 it shows in frame
    // 3, and pressed again in frame 4 it is gone in frame 5. The hud and gun lines come before
    // frame 4, so both are in force in frame 5.
    dir.write(
        "s.script",
        "frame 0.016\nframe 0.016 RIGHT_ALT\nframe 0.016\nhud on\ngun 1\nframe 0.016 RIGHT_ALT\nframe 0.016\n");
    auto r = run_replay_tool(dir, {"--frames", "frames", "--window", "window", "s.script"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture frame = load_picture(dir.file("frames/frame-000001.png"));
    const Picture shown = load_picture(dir.file("window/frame-000001.png"));
    ASSERT_EQ(frame.w, 800);
    ASSERT_EQ(shown.w, 1600);
    ASSERT_EQ(shown.h, 900);
    // Integer division sends window pixels (0, 0), (1, 0), (0, 1) and (1, 1) to frame pixel (0,
    // 0), which is the 2 x 2 block.
    size_t differ = 0;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x)
            if (std::memcmp(shown.at(x, y), frame.at(x / 2, y / 2), 4) != 0) ++differ;
    EXPECT_EQ(differ, 0u);

    // Frame 3 shows the minimap: the top row of walls, translucent grey over
    // the background, and the background below the map's rows.
    const Picture minimap = load_picture(dir.file("window/frame-000003.png"));
    // A cell is 50 pixels wide here, so (25, 25) is the middle of the top left cell and (25, 75)
    // the middle of the one below. Grey 200 at alpha 100 over the background's 24 comes to about
    // 24 + 176 * 100 / 255 = 93, while a bare background stays at exactly 24.
    const unsigned char* wall = minimap.at(25, 25);
    const unsigned char* floor = minimap.at(25, 75);
    EXPECT_GT(wall[0], 24);
    EXPECT_EQ(floor[0], 24);

    // Frame 5: the HUD, over the view again.
    const Picture hud = load_picture(dir.file("window/frame-000005.png"));
    // Eight pixels left of the window's centre, where the crosshair is white.
    const unsigned char* cross = hud.at(800 - 8, 450);
    EXPECT_EQ(cross[0], 255);
    EXPECT_EQ(cross[1], 255);
    EXPECT_EQ(cross[2], 255);
    const Picture plain = load_picture(dir.file("frames/frame-000005.png"));
    // The --frames picture holds the view without the HUD, so a pixel that differs from it was
    // drawn by the HUD. The area searched is 200 x 300 = 60000 pixels, and more than a sixth of it
    // must differ.
    size_t pistol = 0;
    for (int y = 600; y < 900; ++y)
        for (int x = 700; x < 900; ++x)
            if (std::memcmp(hud.at(x, y), plain.at(x / 2, y / 2), 4) != 0) ++pistol;
    EXPECT_GT(pistol, 10000u) << "the pistol covers the bottom centre";
}

// With --size the window pictures scale that frame into the 1600 x 900
// window: at 1600 x 900 they are the frame itself, and at 400 x 225 each of
// its pixels a 4 x 4 block.
TEST(ReplayTool, WindowPicturesScaleAFrameOfAnySize) {
    struct Case {
        const char* size;
        int w, h, k;  // the frame's size, and the window pixels a frame pixel spans
    };
    const Case cases[] = {{"1600x900", 1600, 900, 1}, {"400x225", 400, 225, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        dir.add_assets();
        dir.write("s.script", "frame 0.016\n");
        auto r = run_replay_tool(dir,
                                 {"--size", c.size, "--frames", "frames", "--window", "window", "s.script"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture frame = load_picture(dir.file("frames/frame-000001.png"));
        const Picture shown = load_picture(dir.file("window/frame-000001.png"));
        ASSERT_EQ(frame.w, c.w);
        ASSERT_EQ(frame.h, c.h);
        ASSERT_EQ(shown.w, 1600);
        ASSERT_EQ(shown.h, 900);
        // The sizes asserted above keep this loop inside both pictures: with k = 4 the last window
        // pixel (1599, 899) reads frame pixel (399, 224), the last one of 400 x 225.
        size_t differ = 0;
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 1600; ++x)
                if (std::memcmp(shown.at(x, y), frame.at(x / c.k, y / c.k), 4) != 0) ++differ;
        EXPECT_EQ(differ, 0u);
    }
}

// A recording's view lines: the field of view turns the camera plane before
// the first frame, and the minimap fits the window.
TEST(ReplayTool, TheViewCommandsChangeTheViewAndNothingElse) {
    TempDir dir;
    dir.add_assets();
    dir.write("view.script", "fov 90\nminimap fit\nframe 0.016 RIGHT_ALT W\nframe 0.016\n");
    dir.write("plain.script", "frame 0.016 RIGHT_ALT W\nframe 0.016\n");
    auto v = run_replay_tool(dir, {"--trace", "view.jsonl", "view.script"});
    auto p = run_replay_tool(dir, {"--trace", "plain.jsonl", "plain.script"});
    ASSERT_EQ(v.status, 0) << v.err;
    ASSERT_EQ(p.status, 0) << p.err;
    // The game's own lines must not change with the view.
    EXPECT_EQ(v.out, p.out);
    const std::string view = testsupport::read_file(dir.file("view.jsonl"));
    const std::string plain = testsupport::read_file(dir.file("plain.jsonl"));
    // The plane's length is the tangent of half the field of view. For 90 degrees that is tan(45),
    // which comes out in doubles as 0.9999999999999999 and not 1, and the trace writes it in full.
    EXPECT_NE(view.find("\"camera_plane\":[0,0.9999999999999999]"), std::string::npos) << view;
    // To fit 30 rows into 900 pixels a cell becomes 30 pixels, and the map, then 900 wide, is
    // centred at (1600 - 900) / 2 = 350. In the classic size a cell is 50 pixels and the map
    // starts at 0.
    EXPECT_NE(view.find("[\"rect\",350,0,30,30,200,200,200,100]"), std::string::npos) << "the minimap fits";
    EXPECT_NE(plain.find("[\"rect\",0,0,50,50,200,200,200,100]"), std::string::npos);
    EXPECT_NE(plain.find("\"camera_plane\":[0,0.66"), std::string::npos) << plain;
    // The same walk: the player's position is the same in both.
    const auto pos = [](const std::string& t) { return t.substr(t.find("\"pos\""), 40); };
    // What is compared is 40 characters from the first "pos" of each trace. That is the player's
    // in the first frame, since the player is written ahead of the entities.
    EXPECT_EQ(pos(view), pos(plain));
}
