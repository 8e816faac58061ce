// The script reader's compact form: each frame line's time, held keys and
// the commands before it, as the script says them; and the same script, or
// the same error, however the text comes in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <raylib.h>

#include "os/stop_signals.hpp"
#include "script/script.hpp"

namespace {

using replay::Command;
using replay::Script;

// A command in the script's own words, every number exactly.
std::string describe(const Command& c) {
    // Each case must fill this buffer, which starts without a value and is returned after the
    // switch. 17 significant digits tell any two doubles apart and 9 any two floats, so equal text
    // means equal numbers.
    char s[256];
    switch (c.kind) {
        case Command::Kind::POSE:
            std::snprintf(s, sizeof s, "pose %.17g %.17g %.9g %.17g %.17g", c.pose.x, c.pose.y, c.pose.dir,
                          c.pose.plane_x, c.pose.plane_y);
            break;
        case Command::Kind::SPAWN:
            std::snprintf(s, sizeof s, "spawn %d %.17g %.17g %.17g %.17g %llu %.17g %.17g", c.spawn.type,
                          c.spawn.x, c.spawn.y, c.spawn.w, c.spawn.h,
                          static_cast<unsigned long long>(c.spawn.texture), c.spawn.uv_x, c.spawn.uv_y);
            break;
        case Command::Kind::GUN: std::snprintf(s, sizeof s, "gun %d", c.gun); break;
        case Command::Kind::FLOORS: std::snprintf(s, sizeof s, "floors %s", c.floors ? "on" : "off"); break;
        // HUD, FPS_COUNTER and MINIMAP keep their two-way choice in the same floors field as
        // FLOORS; only the words printed for it differ.
        case Command::Kind::HUD: std::snprintf(s, sizeof s, "hud %s", c.floors ? "on" : "off"); break;
        case Command::Kind::FPS_COUNTER:
            std::snprintf(s, sizeof s, "fps_counter %s", c.floors ? "on" : "off");
            break;
        case Command::Kind::FOV: std::snprintf(s, sizeof s, "fov %.17g", c.fov); break;
        case Command::Kind::MINIMAP:
            std::snprintf(s, sizeof s, "minimap %s", c.floors ? "fit" : "classic");
            break;
        case Command::Kind::LEVEL: std::snprintf(s, sizeof s, "level #%u", c.level); break;
        // SAVE and LOAD carry their number in the level field, as LEVEL does. It is the number
        // that is printed, not the path the script gave.
        case Command::Kind::SAVE: std::snprintf(s, sizeof s, "save #%u", c.level); break;
        case Command::Kind::LOAD: std::snprintf(s, sizeof s, "load #%u", c.level); break;
        case Command::Kind::SEED:
            std::snprintf(s, sizeof s, "seed %llu", static_cast<unsigned long long>(c.seed));
            break;
        case Command::Kind::CELL:
            std::snprintf(s, sizeof s, "cell %d %d %d", c.cell.x, c.cell.y, c.cell.value);
            break;
    }
    return s;
}

// One frame line in a form that is easy to compare. The tables write the expected frames in it,
// and frames_of turns a script that was read into the same form.
struct Frame {
    float dt;
    std::vector<int> keys;              // in the order of SCRIPT_KEYS
    std::vector<std::string> commands;  // described, in script order
};

// Unpacks the compact script one frame line at a time: the key bits become key codes, and the
// commands before frame i become text. Commands that precede no frame line cannot show up here, so
// the tests look at the size of script.commands as well.
std::vector<Frame> frames_of(const Script& script) {
    std::vector<Frame> out;
    for (size_t i = 0; i < script.frames.size(); ++i) {
        Frame f{script.frames[i].dt, {}, {}};
        replay::key_codes(script.frames[i].keys, f.keys);
        for (const Command& c : replay::commands_before(script, i)) f.commands.push_back(describe(c));
        out.push_back(f);
    }
    return out;
}

// The whole outcome of a reading, to compare readings with.
std::string outcome(bool ok, const std::string& error, const Script& script) {
    // After a refusal the error alone is the outcome; whatever the script holds then is not
    // compared.
    if (!ok) return "refused: " + error;
    std::string s = "commands kept: ";
    // The count catches a reader that keeps commands after the last frame line, which the loop
    // below would not show.
    s.append(std::to_string(script.commands.size())).append("\n");
    for (const Frame& f : frames_of(script)) {
        s += "frame ";
        // The time goes in as its bit pattern, since to_string on a float prints six decimals:
        // 0.016666668 and 0.016667 would both come out as 0.016667.
        s += std::to_string(std::bit_cast<uint32_t>(f.dt));
        for (int k : f.keys) s.append(" ").append(std::to_string(k));
        for (const std::string& c : f.commands) s.append("; ").append(c);
        s += "\n";
    }
    return s;
}

// The reading that the other two are measured against. All three give the script the name "s", so
// their error texts can be compared as they are.
std::string read_whole(const std::string& text) {
    Script script;
    std::string error;
    const bool ok = replay::parse_script(text, "s", script, error);
    return outcome(ok, error, script);
}

std::string read_file(const std::string& text) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    // ASSERT_NE cannot be used here, because it returns no value and this function returns a
    // string; the failed EXPECT_NE above has already been recorded.
    if (f == nullptr) return "";
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    // Writing left the position at the end of the file. Without going back to the start the reader
    // would find no text, and C requires such a move between writing and reading the same stream.
    std::rewind(f);
    Script script;
    std::string error;
    const bool ok = replay::parse_script(f, "s", script, error);
    std::fclose(f);
    return outcome(ok, error, script);
}

std::string read_in_pieces(const std::string& text, size_t piece) {
    replay::ScriptReader reader("s");
    // substr shortens the last piece to what is left: 10 bytes in pieces of 7 arrive as 7 and 3.
    // An empty text gives no read call at all, so finish has to manage by itself. A piece of 0
    // would never end the loop.
    for (size_t i = 0; i < text.size(); i += piece) reader.read(std::string_view(text).substr(i, piece));
    Script script;
    std::string error;
    const bool ok = reader.finish(script, error);
    return outcome(ok, error, script);
}

}  // namespace

TEST(ReplayScript, FramesHoldTheirTimeTheirKeysAndTheCommandsBeforeThem) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Frame> frames;
    };
    // The texture 18446744073709549568 in the spawn case is 2^64 - 2048, the largest double below
    // 2^64, so it shows that the number keeps its full unsigned 64-bit range. Some texts have no
    // newline at the end, and their last line counts all the same.
    const Case cases[] = {
        {"an idle frame", "frame 0.016666668\n", {{0.016666668f, {}, {}}}},
        {"the time is read as a double, then kept as a float",
         "frame 0.1",
         {{static_cast<float>(0.1), {}, {}}}},
        {"keys in any order come back in the keys' own order",
         "frame 0.5 SPACE W RIGHT_ALT\n",
         {{0.5f, {KEY_W, KEY_RIGHT_ALT, KEY_SPACE}, {}}}},
        {"all seven keys",
         "frame 0.5 RIGHT_ALT LEFT_ALT D S A W SPACE\n",
         {{0.5f, {KEY_W, KEY_A, KEY_S, KEY_D, KEY_LEFT_ALT, KEY_RIGHT_ALT, KEY_SPACE}, {}}}},
        {"all eight keys",
         "frame 0.5 RIGHT_ALT E LEFT_ALT D S A W SPACE\n",
         {{0.5f, {KEY_W, KEY_A, KEY_S, KEY_D, KEY_LEFT_ALT, KEY_RIGHT_ALT, KEY_SPACE, KEY_E}, {}}}},
        {"use, held over two lines",
         "frame 1 E\nframe 1 W E\n",
         {{1.0f, {KEY_E}, {}}, {1.0f, {KEY_W, KEY_E}, {}}}},
        {"each line its own keys",
         "frame 1 W\nframe 2\nframe 3 A D\n",
         {{1.0f, {KEY_W}, {}}, {2.0f, {}, {}}, {3.0f, {KEY_A, KEY_D}, {}}}},
        {"commands go to the next frame line, in order",
         "gun 1\nfloors off\nframe 1\nframe 2\ncell 3 4 -7\nframe 3 A\n",
         {{1.0f, {}, {"gun 1", "floors off"}}, {2.0f, {}, {}}, {3.0f, {KEY_A}, {"cell 3 4 -7"}}}},
        {"every number of pose and spawn",
         "pose 3.5 -6.25 1.5 0 -0.5\nspawn -2 1.5 2.5 0.25 0.75 18446744073709549568 0.5 1\nframe 0.25 S\n",
         {{0.25f,
           {KEY_S},
           {"pose 3.5 -6.25 1.5 0 -0.5", "spawn -2 1.5 2.5 0.25 0.75 18446744073709549568 0.5 1"}}}},
        {"commands after the last frame line apply to nothing",
         "floors on\nframe 1\npose 1 2 3 4 5\ngun 0\n",
         {{1.0f, {}, {"floors on"}}}},
        {"comments, blank lines, tabs and CRLF",
         "# walk\r\n\r\n\tframe\t0.5  W # on\r\ngun 1\r\nframe 0.5\r\n",
         {{0.5f, {KEY_W}, {}}, {0.5f, {}, {"gun 1"}}}},
        {"no frame lines at all", "gun 1\nfloors off\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        std::string error;
        ASSERT_TRUE(replay::parse_script(c.text, "s", script, error)) << error;
        const std::vector<Frame> got = frames_of(script);
        // This has to stop the test on a mismatch, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(got.size(), c.frames.size());
        size_t commands = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("frame line " + std::to_string(i + 1));
            // Comparing bits asks for the very same float, with no tolerance.
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i].dt), std::bit_cast<uint32_t>(c.frames[i].dt));
            EXPECT_EQ(got[i].keys, c.frames[i].keys);
            EXPECT_EQ(got[i].commands, c.frames[i].commands);
            commands += c.frames[i].commands.size();
        }
        // Commands after the last frame line are dropped, not merely left unattached: "floors on",
        // "frame 1", "pose 1 2 3 4 5", "gun 0" must leave 1 command, not 3.
        EXPECT_EQ(script.commands.size(), commands);
    }
}

TEST(ReplayScript, KeyBitsAndCodesAreTheScriptKeys) {
    // The two codes put in beforehand show that key_codes replaces what the list held: no key bits
    // must give an empty list.
    std::vector<int> codes{99, 98};
    replay::key_codes(0, codes);
    EXPECT_TRUE(codes.empty());
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i) {
        const int code = replay::SCRIPT_KEYS[i].code;
        // A key's bit follows its place in SCRIPT_KEYS, so the key at index 2 has the bit 4.
        // Reordering that table changes the bits and the order in which held keys come back.
        EXPECT_EQ(replay::script_key_bit(code), 1u << i);
        replay::key_codes(replay::script_key_bit(code), codes);
        EXPECT_EQ(codes, std::vector<int>{code});
    }
    // A key that scripts do not know gives no bit at all, so it cannot be mistaken for one that
    // they do.
    EXPECT_EQ(replay::script_key_bit(KEY_ESCAPE), 0u);
    EXPECT_EQ(replay::script_key_bit(KEY_F12), 0u);
}

// A line split over pieces, a byte-order mark cut in two, a long line that
// arrives a byte at a time: the reader in pieces and the file reader end
// exactly as the reader of the whole text.
TEST(ReplayScript, TheSameScriptOrErrorHoweverTheTextComesIn) {
    const std::string bom = "\xEF\xBB\xBF";
    // Refused texts belong here as much as accepted ones, because the errors must agree too. The
    // cut mark is written as two literals since 'f' is a hexadecimal digit: in one literal "\xBBf"
    // would be read as a single, longer escape.
    const std::string texts[] = {
        "",
        "frame 0.016666668\ngun 1\nframe 0.016666668 W SPACE\npose 1 2 3 4 5\n",
        "floors off\r\nframe 0.5 A\r\ncell 1 2 3\r\nframe 0.25",
        bom + "frame 0.5\n",
        bom + "# a comment\nframe 0.5 W\n",
        "\xEF\xBB"
        "frame 0.5\n",
        "frame 0.5\n" + bom + "frame 0.5\n",
        "frame 0.5" + std::string(4096 - 9, ' ') + "\nframe 0.25 D\n",
        bom + "frame 0.5" + std::string(4096 - 9, ' ') + "\n",
        bom + "frame 0.5" + std::string(4096 - 8, ' ') + "\n",
        "frame 0.5\n#" + std::string(4096, 'x') + "\nframe 1\n",
        "frame 0.5\n#" + std::string(5000, 'x'),
        "frame 0.5\nframe 0.5 W W\nframe 0.5\n",
        "spawn 1 2 3 1 1 0 1 1\nframe 0.5 W A S D LEFT_ALT RIGHT_ALT SPACE\nbogus\n",
        "frame 0.5\n" + std::string(3, '\0') + "\n",
    };
    for (const std::string& text : texts) {
        // Some texts run to thousands of bytes, so a failure shows just the first 60.
        SCOPED_TRACE(text.substr(0, 60));
        const std::string whole = read_whole(text);
        EXPECT_EQ(read_file(text), whole);
        // Pieces of 1 and 2 cut the three-byte mark, those around 4096 end close to the line
        // limit, and 65536 is larger than each text above, which then arrives in one call.
        for (size_t piece : {1, 2, 3, 7, 4095, 4096, 4097, 65536})
            EXPECT_EQ(read_in_pieces(text, piece), whole) << "pieces of " << piece;
    }
}

TEST(ReplayScript, AFileThatCannotBeReadIsLineZero) {
    // On Linux a folder can be opened for reading, and it is the first read that fails. No line
    // has been reached by then, hence the 0 in the error.
    std::FILE* folder = std::fopen(".", "rb");
    ASSERT_NE(folder, nullptr);
    Script script;
    std::string error;
    EXPECT_FALSE(replay::parse_script(folder, "here", script, error));
    std::fclose(folder);
    EXPECT_EQ(error, "here:0: cannot read the script: Is a directory");
}

TEST(ReplayScript, AStopEndsTheWaitForAPipeThatSaysNothing) {
    // The writer stays, silent, as a FIFO's or a terminal's would: only the
    // stop that a signal asks for ends the read.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // This must come before the thread starts: with no handler in place SIGTERM would end the
    // whole test program.
    rc::catch_stop_signals();
    // The delay gives the main thread time to be waiting in the read when the signal comes. raise
    // sends it to the thread that calls it, so the handler runs in stopper and the waiting thread
    // has to learn of the stop some other way.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::raise(SIGTERM);
    });
    Script script;
    // The text put in beforehand shows that a stop clears the error: false with an empty error
    // means stopped, not a fault in the script.
    std::string error = "untouched";
    EXPECT_FALSE(replay::parse_script_fd(fds[0], "-", script, error));
    // A thread must be joined before its object is destroyed, or the program terminates.
    stopper.join();
    EXPECT_EQ(error, "");
    EXPECT_TRUE(rc::stop_requested());
    // The request outlives this read, so it is taken back here; a later test in the same process
    // would otherwise start with a stop already asked for.
    rc::clear_stop_request();
    ::close(fds[0]);
    ::close(fds[1]);
}
