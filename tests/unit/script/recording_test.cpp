// Recordings of the real window: the frame line read back by the script
// reader, the file, and a whole session recorded and replayed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <raylib.h>

#include "headless/headless.hpp"
#include "replay/replay.hpp"
#include "script/recording.hpp"
#include "script/script.hpp"
#include "script/script_file.hpp"
#include "support/lines.hpp"
#include "support/run_process.hpp"
#include "window/keyboard_input.hpp"
#include "window/session.hpp"
#include "window/settings.hpp"

using namespace rc;

namespace {

// The float nearest to 1/60. Its nine-digit form, 0.0166666675, is spelled out in the expected
// texts below, so a change here means changing those too.
constexpr float FRAME = 0.0166666675f;

// A parse error is reported but does not stop the caller, which gets whatever was read. The
// callers that index into frames therefore assert the frame count first.
replay::Script read_back(const std::string& text) {
    replay::Script script;
    std::string error;
    EXPECT_TRUE(replay::parse_script(text, "recording", script, error)) << error;
    return script;
}

// The formatter returns the length it wrote, and the string is built from that length, so the
// buffer needs no terminating zero.
std::string line_of(const FrameSample& frame) {
    char out[FRAME_LINE_MAX];
    return std::string(out, format_frame_line(frame, out));
}

std::vector<int> sorted(std::vector<int> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Bit i of the mask stands for entry i of SCRIPT_KEYS, in the order W A S D LEFT_ALT RIGHT_ALT
// SPACE E: 0x41 has bits 0 and 6 set and gives W and SPACE.
std::vector<int> keys_of(uint8_t held) {
    std::vector<int> keys;
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i)
        if (held & (1u << i)) keys.push_back(replay::SCRIPT_KEYS[i].code);
    return keys;
}

}  // namespace

TEST(FrameLine, ReadsBackAsTheSameFloatAndKeys) {
    struct Case {
        const char* name;
        FrameSample frame;
        const char* text;
    };
    // The fields are the frame time, the key mask, then turn, forward and side. An amount of zero
    // is left out of the text, but the two halves of move go together: forward 0 with side 1 is
    // written as move=0,1.
    const Case cases[] = {
        {"a 60 Hz frame, nothing held", {FRAME, 0}, "frame 0.0166666675\n"},
        {"the cap", {MAX_FRAME_TIME, 0}, "frame 0.0333333351\n"},
        {"every key, in script order",
         {FRAME, 0x7f},
         "frame 0.0166666675 W A S D LEFT_ALT RIGHT_ALT SPACE\n"},
        {"every key with use, in script order",
         {FRAME, 0xff},
         "frame 0.0166666675 W A S D LEFT_ALT RIGHT_ALT SPACE E\n"},
        {"use alone", {FRAME, 0x80}, "frame 0.0166666675 E\n"},
        {"strafing right", {FRAME, 0x18}, "frame 0.0166666675 D LEFT_ALT\n"},
        {"a zero frame", {0.0f, 0x40}, "frame 0 SPACE\n"},
        {"the smallest subnormal", {std::bit_cast<float>(uint32_t{1}), 0}, "frame 1.40129846e-45\n"},
        {"the largest float", {std::bit_cast<float>(uint32_t{0x7f7fffff}), 0}, "frame 3.40282347e+38\n"},
        {"the mouse's turn", {FRAME, 0x01, 0.0125f, 0.0f, 0.0f}, "frame 0.0166666675 W turn=0.0125000002\n"},
        {"a stick's move", {FRAME, 0, 0.0f, 0.5f, -1.0f}, "frame 0.0166666675 move=0.5,-1\n"},
        {"a strafe alone", {FRAME, 0, -0.25f, 0.0f, 1.0f}, "frame 0.0166666675 turn=-0.25 move=0,1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = line_of(c.frame);
        EXPECT_EQ(text, c.text);
        replay::Script s = read_back(text);
        ASSERT_EQ(s.frames.size(), 1u);
        // Comparing the bits demands the identical float, so an error in the last place cannot
        // pass as it might with a tolerance.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.frames[0].dt), std::bit_cast<uint32_t>(c.frame.dt));
        EXPECT_EQ(s.frames[0].keys, c.frame.held);
        // Amounts are stored apart from the frames, with an entry just for frames that carry some.
        // With a single frame its entry is number 0; without one, zeros are expected.
        const replay::FrameAmounts a = s.frames[0].has_amounts ? s.amounts[0] : replay::FrameAmounts{};
        EXPECT_EQ(a.turn, c.frame.turn);
        EXPECT_EQ(a.forward, c.frame.forward);
        EXPECT_EQ(a.side, c.frame.side);
    }
}

// The reader stores strtod's double as a float: a second rounding, which the
// nine digits must survive for every float, not only the usual frame times.
TEST(FrameLine, EveryKindOfFloatSurvivesTheDoubleRounding) {
    // The fixed seed gives the same floats on every run, so a failure can be repeated.
    std::mt19937 rng(9);
    std::string text;
    std::vector<float> written;
    for (int i = 0; i < 200000; ++i) {
        // Random bits rather than random values spread the floats over all exponents, subnormals
        // included. The mask clears the sign bit, because frame times are not negative; infinities
        // and NaNs are dropped on the next line.
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()) & 0x7fffffffu);
        if (!std::isfinite(f)) continue;
        written.push_back(f);
        // The amounts too: turns of every size, moves within -1 to 1.
        const float move = std::ldexp(f, -std::max(0, std::ilogb(f) + 1));
        // The low byte of i runs through all 256 key masks, so keys and amounts are also tried
        // together on a line.
        text += line_of(FrameSample{f, static_cast<uint8_t>(i & 0xff), -f, move, -move});
    }
    // And a run of neighbours of the usual frame times.
    for (float f = 0.001f; f < 0.04f; f = std::nextafter(f, 1.0f) + 1e-7f) {
        written.push_back(f);
        // These frames have no keys and no amounts, so they add to frames but not to amounts. That
        // is why the amounts need an index of their own below.
        text += line_of(FrameSample{f, 0});
    }
    replay::Script s = read_back(text);
    ASSERT_EQ(s.frames.size(), written.size());
    // Mismatches are counted and checked once; a check per frame could print hundreds of thousands
    // of failures.
    size_t wrong = 0;
    for (size_t i = 0; i < written.size(); ++i)
        if (std::bit_cast<uint32_t>(s.frames[i].dt) != std::bit_cast<uint32_t>(written[i])) ++wrong;
    EXPECT_EQ(wrong, 0u);
    size_t wrong_amounts = 0, with_amounts = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        if (!s.frames[i].has_amounts) continue;
        // The amounts lie in frame order with no gaps for frames that have none, so this index
        // moves on just when a frame has the flag. Using i here would pair amounts with the wrong
        // frames.
        const replay::FrameAmounts& a = s.amounts[with_amounts++];
        // Must stay the same formula as in the writing loop, since the expected move is worked out
        // again instead of being stored.
        const float move = std::ldexp(written[i], -std::max(0, std::ilogb(written[i]) + 1));
        if (a.turn != -written[i] || a.forward != move || a.side != -move) ++wrong_amounts;
    }
    // Leftover entries would mean that some amounts belong to no flagged frame.
    EXPECT_EQ(with_amounts, s.amounts.size());
    EXPECT_EQ(wrong_amounts, 0u);
}

TEST(Recording, TheFileIsAScriptWithAHeaderThatSaysWhatMadeIt) {
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    std::string error;
    {
        Recording r;
        // The second argument is the time of the recording in seconds since 1970; 0 makes the date
        // in the header a fixed text.
        ASSERT_TRUE(r.open(path, 0, error)) << error;
        ASSERT_TRUE(r.write_frame({FRAME, 0x01}, error)) << error;
        ASSERT_TRUE(r.write_frame({MAX_FRAME_TIME, 0x41}, error)) << error;
        // Written as it goes: the lines are in the file before it is closed.
        const std::string text = testsupport::read_file(path);
        // 55 characters reach exactly to the end of the seconds, so whatever follows the time in
        // the header is not pinned here.
        EXPECT_EQ(text.substr(0, 55), "# Recorded by raycaster --record on 1970-01-01 00:00:00");
        EXPECT_NE(text.find("Replay script format 3"), std::string::npos);
        const std::string frames = "frame 0.0166666675 W\nframe 0.0333333351 W SPACE\n";
        // The text ends with the frames, so no closing line has been written while the recording
        // is still going.
        EXPECT_EQ(text.substr(text.size() - frames.size()), frames);
    }
    replay::Script s;
    ASSERT_TRUE(load_script(path, s, error)) << error;
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[1].dt, MAX_FRAME_TIME);
}

TEST(Recording, AFileThatCannotBeWrittenIsOneLineNamingItAndTheReason) {
    testsupport::TempDir dir;
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.file("no/such/folder/session.script"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Recording r;
        std::string error;
        // The failure may come from opening the file or from the first write, as a full device can
        // accept the open. Both must give the same form of message, and the && keeps a failed open
        // from being followed by a write.
        bool ok = r.open(c.path, 0, error) && r.write_frame({FRAME, 0}, error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.path + ": cannot write the recording: " + c.reason);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

namespace {

// A short way to write one frame of input; without keys it is an idle frame.
headless::FrameInput frame(float dt, std::vector<int> keys = {}) { return {dt, std::move(keys)}; }

// Walks to the pickup (backwards, then strafing), then fires: a tap, Space
// held for many frames (one shot), a stall of 0.3 s in the middle, the
// minimap flipped on and off.
std::vector<headless::FrameInput> pickup_and_shots() {
    // The list is 115 frames long and the shots depend on Space being seen as released between
    // presses, so frames can't be dropped or merged freely.
    std::vector<headless::FrameInput> f;
    for (int i = 0; i < 12; ++i) f.push_back(frame(FRAME, {KEY_S}));
    for (int i = 0; i < 30; ++i) f.push_back(frame(FRAME));
    for (int i = 0; i < 6; ++i) f.push_back(frame(FRAME, {KEY_LEFT_ALT, KEY_D}));
    for (int i = 0; i < 40; ++i) f.push_back(frame(FRAME));
    f.push_back(frame(FRAME, {KEY_SPACE}));
    // Space has to come up here, or the long hold that follows would be part of the tap and not a
    // second shot.
    f.push_back(frame(FRAME));
    for (int i = 0; i < 20; ++i) f.push_back(frame(FRAME, {KEY_SPACE, KEY_W}));
    // The stall falls inside the hold. It is 0.3 s here but is recorded as MAX_FRAME_TIME, about
    // 0.033 s.
    f.push_back(frame(0.3f, {KEY_SPACE, KEY_W}));
    // Lets go of Space while RIGHT_ALT goes down, so that the next frame's Space is a new press:
    // the third shot, with the minimap up.
    f.push_back(frame(FRAME, {KEY_RIGHT_ALT}));
    f.push_back(frame(FRAME, {KEY_RIGHT_ALT, KEY_SPACE}));
    // RIGHT_ALT is released for a frame so that the last one is a new press, which flips the
    // minimap off again.
    f.push_back(frame(FRAME));
    f.push_back(frame(FRAME, {KEY_RIGHT_ALT}));
    return f;
}

// Plays the frames through the real session loop and returns what the game printed; the exit
// status comes back through the last parameter. The recording stays the caller's.
std::string run_recorded(const std::vector<headless::FrameInput>& frames, Recording* recording, int& status) {
    // The headless state is shared by the tests of this process, so it is cleared before the new
    // frames are set.
    headless::reset();
    headless::set_frames(frames);
    testing::internal::CaptureStdout();
    status = run_session(Session{recording, nullptr, nullptr, {}});
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Session, ARecordedSessionReplaysTheSameGameWithTheFrameTimeCapped) {
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    const std::vector<headless::FrameInput> frames = pickup_and_shots();
    std::string error;
    Recording recording;
    ASSERT_TRUE(recording.open(path, 0, error)) << error;
    int status = -1;
    const std::string out = run_recorded(frames, &recording, status);
    EXPECT_EQ(status, 0);

    replay::Script script;
    // The recording object is still alive here, so what the session wrote must be on disk by the
    // time run_session returns.
    ASSERT_TRUE(load_script(path, script, error)) << error;
    ASSERT_EQ(script.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // For the stalled frame this expects MAX_FRAME_TIME instead of 0.3; the others are below
        // the cap and must come back unchanged.
        EXPECT_EQ(script.frames[i].dt, std::min(frames[i].dt, MAX_FRAME_TIME));
        // Both sides are sorted because the mask yields keys in script order, while the input
        // lists them freely: LEFT_ALT, D goes in and D, LEFT_ALT comes out.
        EXPECT_EQ(sorted(keys_of(script.frames[i].keys)), sorted(frames[i].keys));
    }
    // The pickup, then three shots: the tap, one for the long hold, one with
    // the minimap up.
    const auto lines = testsupport::split_lines(out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), LINE_PICKUP), 1);
    // Hits and misses are added up, since what matters is how many shots went off and not what
    // they struck.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), LINE_HITS) +
                  std::count(lines.begin(), lines.end(), LINE_MISSES),
              3);

    testing::internal::CaptureStdout();
    // The replay takes frame times as written. The outputs can agree because the file holds the
    // capped time, the one the game itself stepped by.
    EXPECT_EQ(replay::run_replay(script, replay::Options{}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), out);
}

TEST(Session, TheStallIsOneCappedStepSoThePlayerStaysInTheMap) {
    // W held against the wall west of the start, then one frame of 0.3 s:
    // uncapped, that frame carries the player out through the west side.
    std::vector<headless::FrameInput> frames(60, frame(FRAME, {KEY_W}));
    frames.push_back(frame(0.3f, {KEY_W}));
    frames.push_back(frame(FRAME, {KEY_W}));
    // The same input is run twice through the replay code, the cap being applied here by hand. The
    // uncapped run shows that the stall would really break out, so the capped one proves
    // something.
    for (bool capped : {true, false}) {
        SCOPED_TRACE(capped ? "in the window" : "as the replay tool takes it");
        replay::Script script;
        for (const auto& f : frames) {
            replay::FrameLine line;
            line.dt = capped ? std::min(f.dt, MAX_FRAME_TIME) : f.dt;
            for (int key : f.keys) line.keys |= replay::script_key_bit(key);
            script.frames.push_back(line);
        }
        testsupport::TempDir dir;
        std::FILE* trace = std::fopen(dir.file("trace").c_str(), "wb");
        replay::Options options;
        options.trace = trace;
        testing::internal::CaptureStdout();
        replay::run_replay(script, options);
        testing::internal::GetCapturedStdout();
        // Closing flushes the buffered trace; read before that, the file could lack its last
        // lines.
        std::fclose(trace);
        const auto lines = testsupport::split_lines(testsupport::read_file(dir.file("trace")));
        // One trace line per frame, so the last line is the state after the stall and the one step
        // that follows it.
        ASSERT_EQ(lines.size(), frames.size());
        const std::string& last = lines.back();
        // The player comes before the entities in a trace line, so the first "pos" is the
        // player's. The 7 skips the seven characters of the searched text, and strtod then reads x
        // and stops at the comma.
        const size_t at = last.find("\"pos\":[") + 7;
        const double x = std::strtod(last.c_str() + at, nullptr);
        if (capped)
            EXPECT_GT(x, 2.0);
        else
            EXPECT_LT(x, 0.0);
    }
}

TEST(Session, PlayingAScriptRunsItAsTheReplayToolDoes) {
    replay::Script script;
    std::string error;
    ASSERT_TRUE(load_script("tests/replays/shots.script", script, error)) << error;
    // A stall in the script is taken as written.
    script.frames[1].dt = 0.3f;

    headless::reset();
    // The window never asks to close: the script's end ends the run.
    headless::set_frame_source([](headless::FrameInput& in) {
        in = {};
        // The source supplies no keys and no end, so both the input and the end of the run have to
        // come from the script.
        return true;
    });
    testing::internal::CaptureStdout();
    // The second member is the script to play; the first, the recording, is left null.
    EXPECT_EQ(run_session(Session{nullptr, &script, nullptr, {}}), 0);
    const std::string played = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    EXPECT_EQ(replay::run_replay(script, replay::Options{}), 0);
    EXPECT_EQ(played, testing::internal::GetCapturedStdout());
    // Two empty outputs would be equal as well, so a hit must be among the lines.
    EXPECT_NE(played.find(testsupport::HITS_LINE), std::string::npos);
}

TEST(Recording, NeverWritesOverOneOfTheGamesInputsWhateverItsName) {
    // The same file by device and inode: its name, a link to it, a second
    // (hard) link, a path through "..", and a place where an input is looked
    // for but not there yet (it would be read first next time). An ordinary
    // file is still replaced.
    testsupport::TempDir dir;
    const std::string image = dir.write("missing.png", "the image");
    ASSERT_EQ(::symlink(image.c_str(), dir.file("link.png").c_str()), 0);
    ASSERT_EQ(::link(image.c_str(), dir.file("hard.png").c_str()), 0);
    // Both entries carry the same description, so a single expected message serves whichever of
    // them a path matches. The absent file comes first, as a place that would be searched before
    // the real image.
    const std::vector<GameInput> inputs{{dir.file("absent.png"), "the game's fallback image"},
                                        {image, "the game's fallback image"}};
    struct Case {
        std::string path;
        bool refused;
    };
    const Case cases[] = {
        {image, true},
        {dir.file("link.png"), true},
        {dir.file("hard.png"), true},
        {dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + "/missing.png", true},
        {dir.file("absent.png"), true},
        {dir.write("old.script", "an older session"), false},
        {dir.file("new.script"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        {
            // The inner scope destroys the recording before the files are read, so anything it
            // does on closing is covered by the checks too.
            Recording r;
            EXPECT_EQ(r.open(c.path, 0, error, inputs), !c.refused);
            if (c.refused) {
                // 2 is the status for a refused path; a file that another game is recording into
                // gives 1 instead.
                EXPECT_EQ(r.open_status(), 2);
                EXPECT_EQ(error, c.path + ": is the game's fallback image; the recording would overwrite it");
            }
        }
        // The refusal has to come before the file is truncated or created: the image keeps its
        // content and the absent one must not appear, not even empty.
        EXPECT_EQ(testsupport::read_file(image), "the image");
        EXPECT_FALSE(std::filesystem::exists(dir.file("absent.png")));
        if (!c.refused) {
            // The first 32 characters are the mark of a recording, which shows that the older
            // session was replaced and not appended to.
            EXPECT_EQ(testsupport::read_file(c.path).substr(0, 32), replay::RECORDING_MARK);
        }
    }
}

TEST(Recording, ASecondGameOnTheSameFileIsRefusedAndTheFirstGoesOn) {
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    std::string error;
    Recording first;
    ASSERT_TRUE(first.open(path, 0, error)) << error;
    ASSERT_TRUE(first.write_frame({FRAME, 0x01}, error)) << error;
    const std::string before = testsupport::read_file(path);
    {
        // Both objects live in the same process, so the exclusion has to hold there too. POSIX
        // record locks set through fcntl belong to the process and would not keep the second one
        // out.
        Recording second;
        EXPECT_FALSE(second.open(path, 0, error));
        EXPECT_EQ(second.open_status(), 1);
        EXPECT_EQ(error, path + ": another game is recording into it");
    }
    // The refused open must leave the content alone, so the file can't be truncated before it is
    // known to be free.
    EXPECT_EQ(testsupport::read_file(path), before);
    // The second object has been destroyed by now; its end must not have taken the file away from
    // the first.
    ASSERT_TRUE(first.write_frame({FRAME, 0}, error)) << error;
    // The first object stays in scope, so it is finish that frees the file, not the destructor.
    ASSERT_TRUE(first.finish(error)) << error;
    // Once the first has finished, the file is free again.
    Recording third;
    EXPECT_TRUE(third.open(path, 0, error)) << error;
}

TEST(Recording, AFullDiskLeavesWholeLinesAndTheReaderSaysWhereItWasCut) {
    // A file-size limit is a full disk for one process: the write that
    // crosses it goes out in part.
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    // The time must be the same 0 that is passed to open below, so that this header has the length
    // of the real one.
    const size_t header = recording_header(0).size();
    const size_t line = line_of({FRAME, 0x01}).size();
    // By default SIGXFSZ kills the process that crosses the limit; ignored, the write fails with
    // an error that can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    std::string error;
    size_t written = 0;
    {
        Recording r;
        ASSERT_TRUE(r.open(path, 0, error)) << error;
        rlimit full = old;
        // Room for two and a half lines: a line here is 21 bytes, so the limit is the header plus
        // 42 plus 10, and the third line gets 10 bytes out before the error. Just the soft limit
        // is lowered, because an unprivileged process could not raise the hard one again.
        full.rlim_cur = header + 2 * line + line / 2;
        // Set after open, so that the header is already written and the limit strikes a frame
        // line.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        while (r.write_frame({FRAME, 0x01}, error)) ++written;
        // Lifted before the recording is destroyed. A closing line written at that point would
        // therefore succeed, and the size check below would notice it.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_EQ(error, path + ": cannot write the recording: File too large");
    }
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(written, 2u);
    const std::string text = testsupport::read_file(path);
    // The 10 bytes of the third line must have been taken off again, leaving the header and two
    // whole lines.
    EXPECT_EQ(text.size(), header + 2 * line);
    replay::Script s;
    ASSERT_TRUE(load_script(path, s, error)) << error;
    EXPECT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(cut_short_warning(s, path),
              path + ": the recording was cut short after frame 2; playing the frames it has");
}

TEST(Recording, OnlyARecordingWithoutItsClosingLineIsCutShort) {
    const std::string header = recording_header(0);
    const std::string frames = line_of({FRAME, 0x01}) + line_of({FRAME, 0});
    struct Case {
        const char* name;
        std::string text;
        size_t frames;
        bool cut;
    };
    // The closing line counts just when no frame follows it. A torn line at the end of a recording
    // is dropped and not an error, while the hand-written script has no header, so its last line
    // without a newline is a full third frame and nothing is reported as cut.
    const Case cases[] = {
        {"finished", header + frames + recording_end(2), 2, false},
        {"finished, then a blank line", header + frames + recording_end(2) + "\n", 2, false},
        {"killed", header + frames, 2, true},
        {"a torn last line", header + frames + "frame 0.", 2, true},
        {"a torn closing line", header + frames + recording_end(2).substr(0, 10), 2, true},
        {"a frame after the closing line", header + frames + recording_end(2) + frames, 4, true},
        {"a hand-written script", frames + "frame 0.5", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay::Script s = read_back(c.text);
        EXPECT_EQ(s.frames.size(), c.frames);
        EXPECT_EQ(!cut_short_warning(s, "f").empty(), c.cut);
    }
}

// Remapped keys and the mouse, recorded: the file holds the game's own keys
// and the turns, and replays to the same player with no settings at all.
TEST(Session, ARemappedSessionWithTheMouseReplaysWithoutItsSettings) {
    Settings settings;
    std::string error;
    ASSERT_TRUE(parse_settings("[keys]\npreset = \"modern\"\n", "s", settings, error)) << error;
    // Turning by mouse comes from the preset here; without it no turn= would be written, and the
    // checks below would fail for a less obvious reason.
    ASSERT_TRUE(settings.mouse.turn);
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    Recording recording;
    ASSERT_TRUE(recording.open(path, 0, error)) << error;

    headless::reset();
    int n = 0;
    headless::set_frame_source([&n](headless::FrameInput& in) {
        // Returning false ends the session after 40 frames: 20 of walking with a strafe to the
        // left, then 20 of turning with a strafe to the right.
        if (n >= 40) return false;
        in = frame(FRAME, n < 20 ? std::vector<int>{KEY_UP, KEY_A} : std::vector<int>{KEY_RIGHT, KEY_D});
        // The pointer drifts right a little more every frame, from the centre.
        headless::set_mouse_position({800.0f + static_cast<float>(n % 7), 450.0f});
        // The pointer's x runs from 800 to 806 and starts over, so it is off the centre in most
        // frames but exactly on it in frame 0.
        ++n;
        return true;
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_session(Session{&recording, nullptr, nullptr, {}, &settings}), 0);
    testing::internal::GetCapturedStdout();

    const std::string text = testsupport::read_file(path);
    // With this preset UP walks and A strafes. The file has the game's own keys for that: W, and A
    // with LEFT_ALT.
    EXPECT_NE(text.find("\nframe 0.0166666675 W A LEFT_ALT turn="), std::string::npos) << text;
    // D turns by itself and strafes with LEFT_ALT, so one frame can't say both with keys. The turn
    // keeps the key D and the strafe is written as the amount move=0,1.
    EXPECT_NE(text.find("\nframe 0.0166666675 D turn="), std::string::npos)
        << "a strafe while turning" << text;
    EXPECT_NE(text.find(" move=0,1\n"), std::string::npos) << text;
    replay::Script script;
    ASSERT_TRUE(load_script(path, script, error)) << error;
    ASSERT_EQ(script.frames.size(), 40u);

    // The replay's player turned by the recorded amounts on top of the keys.
    std::FILE* trace = std::fopen(dir.file("trace").c_str(), "wb");
    replay::Options options;
    options.trace = trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(replay::run_replay(script, options), 0);
    testing::internal::GetCapturedStdout();
    std::fclose(trace);
    const auto lines = testsupport::split_lines(testsupport::read_file(dir.file("trace")));
    ASSERT_EQ(lines.size(), 40u);
    float turned = 0.0f;
    for (const replay::FrameAmounts& a : script.amounts) turned += a.turn;
    // The recorded turns must add up to something noticeable to the right; a list of tiny or
    // cancelling amounts would not do.
    EXPECT_GT(turned, 0.05f);
    // The first frame just captures the pointer, so the player still faces the starting direction
    // after it.
    EXPECT_NE(lines[0].find("\"dir\":3.1415927,"), std::string::npos) << "no turn in the capturing frame";
    // The keys of the second frame walk and strafe but do not turn, so a changed direction can
    // come from nothing but the recorded turn.
    EXPECT_EQ(lines[1].find("\"dir\":3.1415927,"), std::string::npos) << "the pointer moved";
}

// The gamepad, recorded: its sticks as move= and turn=, its trigger as Space;
// the replay needs no gamepad and no settings.
TEST(Session, AGamepadSessionIsRecordedAsAmountsAndKeys) {
    Settings settings;
    settings.gamepad.enabled = true;
    testsupport::TempDir dir;
    const std::string path = dir.file("session.script");
    std::string error;
    Recording recording;
    ASSERT_TRUE(recording.open(path, 0, error)) << error;
    headless::reset();
    int n = 0;
    headless::set_frame_source([&n](headless::FrameInput& in) {
        if (n >= 30) return false;
        in = frame(FRAME);
        headless::Gamepad pad;
        pad.available = true;
        // Pushing the stick forward gives a negative axis value; -0.6 arrives in the recording as
        // a move of 0.5.
        pad.axes[GAMEPAD_AXIS_LEFT_Y] = -0.6f;  // half forward, past the dead zone
        pad.axes[GAMEPAD_AXIS_RIGHT_X] = 1.0f;  // a full turn right
        // A trigger axis rests at -1, not at 0. It is pulled for frame 10 alone, which makes a
        // single press of Space.
        pad.axes[GAMEPAD_AXIS_RIGHT_TRIGGER] = n == 10 ? 1.0f : -1.0f;
        headless::set_gamepad(0, pad);
        ++n;
        return true;
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_session(Session{&recording, nullptr, nullptr, {}, &settings}), 0);
    const std::string game_out = testing::internal::GetCapturedStdout();
    const std::string text = testsupport::read_file(path);
    // The turn is the amount for this frame and not a rate: 0.05 in a sixtieth of a second comes
    // to 3 per second at full stick.
    EXPECT_NE(text.find("frame 0.0166666675 turn=0.0500000045 move=0.5,0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 0.0166666675 SPACE turn="), std::string::npos) << text;

    replay::Script script;
    ASSERT_TRUE(load_script(path, script, error)) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(replay::run_replay(script, replay::Options{}), 0);
    // The replay is given no settings, so equal output means that the amounts and keys in the file
    // are enough to repeat the game.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), game_out);
    // Clears the gamepad set above, which would otherwise stay connected for later tests in this
    // process.
    headless::reset();
}
