// The trace checker of the long runs must refuse what is not strict JSON or
// not the trace format, or a long run could pass over a broken trace.
#include <gtest/gtest.h>

#include <string>

#include "robust/trace_check.hpp"

namespace {

// A well-formed frame-1 object with the parts a case may replace.
std::string line(const std::string& player_pos = "[3,6]", const std::string& cells = "[183]",
                 const std::string& draws = "[[\"clear\",24,24,24,255],[\"npatch\",0,0,1600,900]]",
                 const std::string& frame = "1") {
    return "{\"frame\":" + frame + ",\"time\":" + frame + ",\"player\":{\"pos\":" + player_pos +
           ",\"vel\":[0,0],\"dir\":3.14159274,\"dir_vel\":0,\"camera_plane\":[0,0.66000000000000003],\"gun\":0},"
           "\"draw_minimap\":false,\"entities\":[{\"type\":0,\"pos\":[2,3],\"vel\":[0,0],\"z\":0,\"dead\":false,"
           "\"collides\":true,\"simulated\":true}],\"occupied_cells\":" +
           cells + ",\"draws\":" + draws + "}";
}

}  // namespace

TEST(RobustTraceCheck, StrictJsonOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"{\"a\":[1,-0,2.5e-3,1E+2,\"x\\\"\\u00e9\"],\"b\":null,\"c\":true}", true},
        {" [ ] ", true},
        {"NaN", false},
        {"[Infinity]", false},
        {"[-Infinity]", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[+1]", false},
        {"[0x10]", false},
        {"[1e]", false},
        {"[1e999]", false},  // JSON, but no double the trace can write
        {"[\"a\tb\"]", false},
        {"[\"\\x\"]", false},
        {"['a']", false},
        {"{a:1}", false},
        {"[1] [2]", false},
        {"[1", false},
        {"", false},
        {"[tru]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(robust::check_json(c.text).empty(), c.valid) << c.text;
}

TEST(RobustTraceCheck, TheTraceFormatAndItsNonFiniteStrings) {
    bool nonfinite = false;
    EXPECT_EQ(robust::check_trace_line(line(), 1, nonfinite), "");
    EXPECT_FALSE(nonfinite);
    EXPECT_EQ(robust::check_trace_line(line("[\"NaN\",\"-Infinity\"]"), 1, nonfinite), "");
    EXPECT_TRUE(nonfinite);

    struct Case {
        std::string text;
        uint64_t frame;
    };
    const Case bad[] = {
        {line(), 2},                               // out of order
        {line("[3,6]", "[183]", "[]", "1.5"), 1},  // frame not whole
        {line("[NaN,6]"), 1},                      // bare NaN
        {line("[\"nan\",6]"), 1},                  // not one of the three strings
        {line("[3]"), 1},                          // not a pair
        {line("[3,6]", "[900]"), 1},               // a cell off the grid
        {line("[3,6]", "[-1]"), 1},
        {line("[3,6]", "[183]", "[[\"rect\",1,2,3,4,255,0,0]]"), 1},      // too few arguments
        {line("[3,6]", "[183]", "[[\"rect\",1,2,3,4,256,0,0,255]]"), 1},  // a colour byte out of range
        {line("[3,6]", "[183]", "[[\"rect\",1.5,2,3,4,255,0,0,255]]"), 1},
        {line("[3,6]", "[183]", "[[\"circle\",1,2,3,4]]"), 1},
        {"{\"time\":1,\"frame\":1}", 1},  // keys out of order
    };
    for (const Case& c : bad) EXPECT_NE(robust::check_trace_line(c.text, c.frame, nonfinite), "") << c.text;
}
