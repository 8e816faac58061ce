// The script reader at the edges of plain text: a byte-order mark, very long
// lines, lines of many words.
#include <gtest/gtest.h>

#include <string>

#include "script/script.hpp"

namespace {

// The copies are joined with nothing between them, so a piece has to carry its own space: "frame "
// taken 10 * 1024 * 1024 / 6 = 1747626 times is one line of 10485756 bytes without a newline.
std::string repeat(const std::string& piece, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TEST(ReplayScriptLimits, ByteOrderMarksLongLinesAndManyWords) {
    const std::string bom = "\xEF\xBB\xBF";
    // Each text is read under the name "s", so an expected error starts with "s:" and the number
    // of the line at fault.
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // "" when accepted
        size_t frames;
    };
    // The padding works out the limit exactly: "frame 0.5" is 9 bytes, so 4096 - 9 spaces fill a
    // line to 4096 bytes and 4096 - 8 take it to 4097. The newline is not counted, nor are the
    // three bytes of the mark at the start, while the '#' of a comment is: with 4096 letters after
    // it the line is one byte too long.
    const Case cases[] = {
        {"a byte-order mark at the start is skipped", bom + "frame 0.5\nframe 0.5 W\n", "", 2},
        {"a byte-order mark before a comment", bom + "# walk\nframe 0.5\n", "", 1},
        {"later it is a word like any other", "frame 0.5\n" + bom + "frame 0.5\n",
         "s:2: unknown command '???frame'", 0},
        {"a line of 4096 bytes is read", "frame 0.5" + std::string(4096 - 9, ' ') + "\n", "", 1},
        {"a byte-order mark does not count in the line",
         bom + "frame 0.5" + std::string(4096 - 9, ' ') + "\n", "", 1},
        {"a byte-order mark and a line of 4097 bytes", bom + "frame 0.5" + std::string(4096 - 8, ' ') + "\n",
         "s:1: the line is longer than 4096 bytes", 0},
        {"a comment of 4097 bytes is refused", "frame 0.5\n#" + std::string(4096, 'x') + "\n",
         "s:2: the line is longer than 4096 bytes", 0},
        {"one 10 MB line of words is refused", repeat("frame ", 10 * 1024 * 1024 / 6),
         "s:1: the line is longer than 4096 bytes", 0},
        // Below the length limit the words beyond the longest command are not
        // split, and the error stays the one the first words call for.
        {"a long line of numbers", "pose" + repeat(" 1", 2000) + "\n",
         "s:1: pose: expected X Y DIR PLANE_X PLANE_Y", 0},
        {"a long line of keys", "frame 0.5" + repeat(" W", 2000) + "\n", "s:1: frame: key 'W' listed twice",
         0},
        {"all seven keys and one more", "frame 0.5 W A S D LEFT_ALT RIGHT_ALT SPACE W\n",
         "s:1: frame: key 'W' listed twice", 0},
        {"all eight keys and one more", "frame 0.5 W A S D LEFT_ALT RIGHT_ALT SPACE E E\n",
         "s:1: frame: key 'E' listed twice", 0},
        {"the longest frame line fits", "frame 0.5 W A S D LEFT_ALT RIGHT_ALT SPACE E turn=0.5 move=1,-1\n",
         "", 1},
        {"the longest commands fit", "spawn 1 2 3 1 1 0 1 1\nframe 0.5 W A S D LEFT_ALT RIGHT_ALT SPACE\n",
         "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay::Script script;
        std::string error;
        const bool ok = replay::parse_script(c.text, "s", script, error);
        EXPECT_EQ(ok, c.error.empty());
        if (!ok) {
            EXPECT_EQ(error, c.error);
        }
        // Checked after a refusal too: a good first frame line followed by a bad second one must
        // leave 0 frames, not 1.
        EXPECT_EQ(script.frames.size(), c.frames);
    }
}
