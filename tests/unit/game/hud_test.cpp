// The HUD: what it draws over the picture, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/hud.hpp"
#include "game/hud_font.hpp"
#include "headless/headless.hpp"
#include "model/frame.hpp"
#include "model/lines.hpp"
#include "model/state.hpp"

using namespace rc;
using headless::DrawKind;

namespace {

// What one drawing of the HUD contained. The defaults describe an empty picture, so a case can
// write {} for it.
struct Seen {
    bool pistol = false, crosshair = false, help = false;
    int mark_lines = 0;
    int line_rects = 0;  // the pickup's line, near the top
    int word_rects = 0;  // HIT or MISS, below the crosshair
};

// Sorts the recorded calls into the HUD's parts by kind, place and size, since a call does not say
// what it was for. A change of the HUD's layout has to be followed by the numbers here.
Seen draws_seen() {
    Seen s;
    for (const headless::DrawCall& d : headless::draws()) {
        if (d.kind == DrawKind::TEXTURE) s.pistol = true;
        if (d.kind == DrawKind::LINE) ++s.mark_lines;
        if (d.kind != DrawKind::RECT) continue;
        if (d.v[0] == WINDOW_WIDTH / 2 - 15 && d.v[1] == WINDOW_HEIGHT / 2 - 2) s.crosshair = true;
        // In a rectangle's call, values 0 to 3 are x, y, width and height and 4 to 7 are the
        // colour, so this asks for the help's backdrop by its alpha of 176.
        if (d.v[0] == 100 && d.v[2] == WINDOW_WIDTH - 200 && d.v[7] == 176) s.help = true;
        if (d.v[1] >= 60 && d.v[1] < 90) ++s.line_rects;
        if (d.v[1] >= WINDOW_HEIGHT / 2 + 26 && d.v[1] < WINDOW_HEIGHT / 2 + 46) ++s.word_rects;
    }
    return s;
}

}  // namespace

TEST(Hud, WhatIsDrawnAndForHowLong) {
    struct Case {
        const char* name;
        bool enabled;
        Weapon gun;
        bool minimap, help;
        const char* line;  // heard at frame 100, or null
        uint64_t now;      // the frame drawn
        Seen seen;
    };
    // The frames test both ends of each span: a line heard at 100 is still drawn at 100 plus its
    // length and is gone one frame later. A count of 1 for a line or word means some rectangles,
    // not exactly one.
    const Case cases[] = {
        {"off: nothing", false, Weapon::PISTOL, false, false, LINE_HITS, 101, {}},
        {"off, with help held: the help alone",
         false,
         Weapon::NONE,
         false,
         true,
         nullptr,
         101,
         {false, false, true, 0, 0, 0}},
        {"the crosshair alone",
         true,
         Weapon::NONE,
         false,
         false,
         nullptr,
         101,
         {false, true, false, 0, 0, 0}},
        {"the pistol once the player has it",
         true,
         Weapon::PISTOL,
         false,
         false,
         nullptr,
         101,
         {true, true, false, 0, 0, 0}},
        {"a hit: the cross and the word",
         true,
         Weapon::PISTOL,
         false,
         false,
         LINE_HITS,
         101,
         {true, true, false, 4, 0, 1}},
        {"a miss: the word alone",
         true,
         Weapon::PISTOL,
         false,
         false,
         LINE_MISSES,
         101,
         {true, true, false, 0, 0, 1}},
        {"the mark's last frame",
         true,
         Weapon::PISTOL,
         false,
         false,
         LINE_HITS,
         100 + SHOT_MARK_FRAMES,
         {true, true, false, 4, 0, 1}},
        {"and then it is gone",
         true,
         Weapon::PISTOL,
         false,
         false,
         LINE_HITS,
         101 + SHOT_MARK_FRAMES,
         {true, true, false, 0, 0, 0}},
        {"the pickup's line",
         true,
         Weapon::NONE,
         false,
         false,
         LINE_PICKUP,
         101,
         {false, true, false, 0, 1, 0}},
        {"the pickup's line on the minimap too",
         true,
         Weapon::NONE,
         true,
         false,
         LINE_PICKUP,
         100 + LINE_FRAMES,
         {false, false, false, 0, 1, 0}},
        {"and then it is gone",
         true,
         Weapon::NONE,
         false,
         false,
         LINE_PICKUP,
         101 + LINE_FRAMES,
         {false, true, false, 0, 0, 0}},
        {"a save's line",
         true,
         Weapon::NONE,
         false,
         false,
         "Saved /home/a/.local/share/raycaster/saves/quick.save",
         101,
         {false, true, false, 0, 1, 0}},
        {"a load's line, to its last frame",
         true,
         Weapon::NONE,
         false,
         false,
         "Loaded quick.save",
         100 + LINE_FRAMES,
         {false, true, false, 0, 1, 0}},
        {"other lines are not shown",
         true,
         Weapon::NONE,
         false,
         false,
         LINE_FREE,
         101,
         {false, true, false, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        HudOptions options;
        options.enabled = c.enabled;
        options.help = {"KEYS", "forward  W"};
        Hud hud(options, {});
        hud.load();
        // The HUD takes no frame number: it reads this global both when it hears a line and when
        // it draws. Setting it twice makes the line's age c.now less 100.
        rc::time = 100;
        if (c.line) hud.heard(c.line);
        rc::time = c.now;
        // Cleared after loading, so that draws_seen counts the calls of this one drawing.
        headless::clear_draws();
        Player player{};
        player.gun = c.gun;
        hud.draw(player, Mechanisms{}, c.minimap, c.help);
        const Seen s = draws_seen();
        EXPECT_EQ(s.pistol, c.seen.pistol);
        EXPECT_EQ(s.crosshair, c.seen.crosshair);
        EXPECT_EQ(s.help, c.seen.help);
        EXPECT_EQ(s.mark_lines, c.seen.mark_lines);
        // Text is many rectangles and their number depends on the letters, so just their presence
        // is compared. The mark's four lines above are compared exactly.
        EXPECT_EQ(s.line_rects > 0, c.seen.line_rects > 0);
        EXPECT_EQ(s.word_rects > 0, c.seen.word_rects > 0);
        hud.unload();
    }
    // The frame count is shared by all tests in the process, so it goes back to zero at the end.
    rc::time = 0;
    headless::reset();
}

// The text comes from the average frame time over at most the last FPS_FRAMES frames. A single
// frame already gives a figure: the counter does not wait for its window to fill.
TEST(Hud, TheCounterAveragesTheLastFramesTimes) {
    HudOptions options;
    options.fps_counter = true;
    Hud hud(options, {});
    hud.count_frame(1.0f / 30.0f);
    EXPECT_STREQ(hud.fps_text(), "30 FPS");
    for (int i = 0; i < FPS_FRAMES; ++i) hud.count_frame(1.0f / 60.0f);
    EXPECT_STREQ(hud.fps_text(), "60 FPS") << "the slow frame has left the average";
    // Half the window is now at 1/30 s and half at 1/60 s. The mean time is 1/40 s, hence 40;
    // averaging the two rates would give 45.
    for (int i = 0; i < FPS_FRAMES / 2; ++i) hud.count_frame(1.0f / 30.0f);
    EXPECT_STREQ(hud.fps_text(), "40 FPS");
}

TEST(HudFont, TextIsRunsOfPixelsAtItsScale) {
    headless::reset();
    draw_text("I-", 10, 20, 3, Color{1, 2, 3, 255});
    // I: its bar, its stem five rows, its bar; -: one bar.
    ASSERT_EQ(headless::draws().size(), 8u);
    // The I's bar starts one font pixel in and is three wide, so at scale 3 it lies at x 13 and is
    // 9 wide.
    const headless::DrawCall& top = headless::draws()[0];
    EXPECT_EQ(top.v[0], 10 + 1 * 3);
    EXPECT_EQ(top.v[1], 20);
    EXPECT_EQ(top.v[2], 3 * 3);
    EXPECT_EQ(top.v[3], 3);
    // The eighth rectangle, after the seven of the I. The dash sits in row 3 of its glyph, so its
    // y is 20 + 9 = 29, and it is five font pixels or 15 wide.
    const headless::DrawCall& dash = headless::draws()[7];
    EXPECT_EQ(dash.v[0], 10 + GLYPH_ADVANCE * 3);
    EXPECT_EQ(dash.v[1], 20 + 3 * 3);
    EXPECT_EQ(dash.v[2], 5 * 3);
    // The gap after the last letter is not counted, hence the 1 taken off before scaling.
    EXPECT_EQ(text_width("I-", 3), (2 * GLYPH_ADVANCE - 1) * 3);
    // Empty text is a case of its own: the formula above would give -3 for it.
    EXPECT_EQ(text_width("", 3), 0);
    headless::reset();
}

namespace {

struct DrawnRect {
    int x, y, w, h;
    ::Color ink;
};

// Keeps the rectangles in the order they were drawn, which lets a test take the last one as the
// end of the text drawn last. Other kinds of call are left out.
std::vector<DrawnRect> rects_drawn() {
    std::vector<DrawnRect> out;
    for (const headless::DrawCall& d : headless::draws()) {
        if (d.kind != DrawKind::RECT) continue;
        out.push_back({static_cast<int>(d.v[0]), static_cast<int>(d.v[1]), static_cast<int>(d.v[2]),
                       static_cast<int>(d.v[3]),
                       ::Color{static_cast<unsigned char>(d.v[4]), static_cast<unsigned char>(d.v[5]),
                               static_cast<unsigned char>(d.v[6]), static_cast<unsigned char>(d.v[7])}});
    }
    return out;
}

// Compares all four channels, alpha included, because the plain struct has no equality operator.
bool same_ink(::Color a, ::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

int rects_inked(const std::vector<DrawnRect>& rects, ::Color ink) {
    int n = 0;
    for (const DrawnRect& r : rects) n += same_ink(r.ink, ink);
    return n;
}

// The key symbol's ring's top bar, where a held key's row starts.
bool ring_at(const std::vector<DrawnRect>& rects, int x, int y, ::Color ink) {
    // The bar lies two pixels below the top of its row, so the row at y 24 is found by a rectangle
    // at y 26. Place, size and colour must all match exactly.
    for (const DrawnRect& r : rects)
        if (r.x == x && r.y == y + 2 && r.w == 16 && r.h == 5 && same_ink(r.ink, ink)) return true;
    return false;
}

// The colours the HUD is expected to use for the two named keys and for the player's line. The
// tests tell the parts of the picture apart by them, so they must differ from one another.
constexpr ::Color INK_GOLD{255, 200, 40, 255};
constexpr ::Color INK_SILVER{200, 204, 216, 255};
constexpr ::Color INK_LINE{255, 224, 96, 255};

// A HUD on or off, drawing into a stand-in emptied for it.
Hud fresh_hud(bool enabled) {
    headless::reset();
    HudOptions options;
    options.enabled = enabled;
    return Hud(options, {});
}

// Bit i of the mask stands for key_names[i]: 1 is gold, 2 is silver and 3 is both. A mask of 0
// still makes a level that has keys, which is not the same as an empty Mechanisms.
Mechanisms level_with_keys(uint32_t held) {
    Mechanisms m;
    m.key_names = {"gold", "silver"};
    m.keys_held = held;
    return m;
}

}  // namespace

// In a level with keys, each key held is drawn top left, in its colour, one
// row after another, HUD or no HUD; over the minimap, and in a level without
// keys, none is.
TEST(Hud, TheKeysHeldInALevelThatHasKeys) {
    struct Case {
        const char* name;
        bool enabled, minimap;
        Mechanisms mech;
        bool gold, silver;  // drawn in the first row or the second
        int silver_row;
    };
    // Rows go to the keys held and not to the keys of the level, so silver alone moves up to row 0
    // and drops to row 1 when gold is held too.
    const Case cases[] = {
        {"none held: nothing", false, false, level_with_keys(0), false, false, 0},
        {"the gold key, HUD off", false, false, level_with_keys(1), true, false, 0},
        {"the silver key alone takes the first row", true, false, level_with_keys(2), false, true, 0},
        {"both, one under the other", false, false, level_with_keys(3), true, true, 1},
        {"not over the minimap", false, true, level_with_keys(3), false, false, 0},
        {"a level without keys", true, false, Mechanisms{}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hud hud = fresh_hud(c.enabled);
        hud.draw(Player{}, c.mech, c.minimap, false);
        const std::vector<DrawnRect> rects = rects_drawn();
        EXPECT_EQ(ring_at(rects, 24, 24, INK_GOLD), c.gold);
        // Counts the colour over the whole picture, so a key that should be absent is not drawn in
        // some other place either.
        EXPECT_EQ(rects_inked(rects, INK_GOLD) > 0, c.gold) << "the gold key's symbol and name";
        // Rows are 28 pixels apart, so row 1 begins at y 52. Where silver is not expected, row 0
        // is searched and must hold no silver ring.
        EXPECT_EQ(ring_at(rects, 24, 24 + 28 * c.silver_row, INK_SILVER), c.silver);
        EXPECT_EQ(rects_inked(rects, INK_SILVER) > 0, c.silver);
        // The window lets the HUD's layer over the view only when it draws.
        if (!c.enabled && !c.minimap) {
            EXPECT_EQ(hud.shows(c.mech, false), c.gold || c.silver);
        }
        hud.unload();
    }
    headless::reset();
}

TEST(Hud, AKeyOfAnotherNameKeepsItsColourAndItsNameIsCut) {
    Hud hud = fresh_hud(false);
    Mechanisms mech;
    mech.key_names = {"a-very-long-key-name-indeed"};
    mech.keys_held = 1;
    hud.draw(Player{}, mech, false, false);
    const std::vector<DrawnRect> first = rects_drawn();
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(first.empty());
    const ::Color ink = first.back().ink;  // the name's last letter, in the key's colour
    EXPECT_TRUE(ring_at(first, 24, 24, ink));
    // The name drawn is its first twelve letters, after the symbol.
    headless::clear_draws();
    // Draws the expected text by itself at the same scale and counts its rectangles, so the test
    // need not know how the font splits each letter.
    draw_text("a-very-long-", 24 + 46, 24 + 3, 2, ink);
    const size_t name_rects = rects_drawn().size();
    // The 7 are the rectangles of the key's symbol. A name cut one letter sooner or later would
    // change the sum.
    EXPECT_EQ(rects_inked(first, ink), static_cast<int>(7 + name_rects));
    headless::clear_draws();
    hud.draw(Player{}, mech, false, false);
    EXPECT_TRUE(ring_at(rects_drawn(), 24, 24, ink)) << "the same colour every time";
    headless::reset();
}

// The lines meant for the player are shown, copied as they were said: the
// HUD's own, or with the HUD off in a level that has keys; the shots'
// outcomes and the game's notes never are.
TEST(Hud, TheGamesLineForThePlayer) {
    const std::string locked = "The door is locked: it needs the gold key.";
    // for_player depends on the text alone and is checked against line_on_screen; shown depends
    // also on the HUD and the level. The third case has them differ: a line for the player that
    // has no place to appear.
    struct Case {
        const char* name;
        bool enabled;
        bool keys;  // the level has keys
        std::string line;
        bool for_player;  // a line the HUD shows at all
        bool shown;
    };
    const Case cases[] = {
        {"a locked door, HUD on", true, false, locked, true, true},
        {"a locked door, HUD off in a level with keys", false, true, locked, true, true},
        {"HUD off, no keys: stdout alone", false, false, locked, true, false},
        {"a secret", true, false, "Found a secret.", true, true},
        {"the pickup's line, as ever", true, false, LINE_PICKUP, true, true},
        {"a warning is the game's own note", true, true, "WARNING: ENTITY TYPE NOT IMPLEMENTED: 7", false,
         false},
        {"an error too", true, true, "ERROR: attempt to fire weapon that has not yet been implemented.",
         false, false},
        {"and a start-up note", true, true, LINE_FREE, false, false},
        {"a shot is a mark, not a line", true, true, LINE_MISSES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hud hud = fresh_hud(c.enabled);
        // No key is held, so no symbols or key names are drawn and the level's having keys is the
        // one thing that varies.
        Mechanisms mech = c.keys ? level_with_keys(0) : Mechanisms{};
        rc::time = 100;
        {
            // Said from a buffer of the moment, as the game's made lines are.
            std::string said = c.line;
            hud.heard(said.c_str());
            // The buffer is overwritten and then destroyed before the drawing, so a HUD that kept
            // the pointer and not the text could not draw the right line.
            said.assign(said.size(), '#');
        }
        // The last frame on which the line may show; the second drawing, one frame later, must
        // have none of it.
        rc::time = 100 + LINE_FRAMES;
        headless::clear_draws();
        hud.draw(Player{}, mech, false, false);
        const std::vector<DrawnRect> got = rects_drawn();
        headless::clear_draws();
        // A reference drawing of the same line at the usual scale. Just the number of its
        // rectangles is used.
        draw_text(c.line.c_str(), WINDOW_WIDTH / 2 - text_width(c.line.c_str(), 3) / 2, 60, 3, INK_LINE);
        const int expected = static_cast<int>(rects_drawn().size());
        // Counted by ink, so the crosshair of an enabled HUD does not disturb the number.
        EXPECT_EQ(rects_inked(got, INK_LINE), c.shown ? expected : 0);
        EXPECT_EQ(line_on_screen(c.line.c_str()), c.for_player);
        rc::time = 101 + LINE_FRAMES;
        headless::clear_draws();
        hud.draw(Player{}, mech, false, false);
        EXPECT_EQ(rects_inked(rects_drawn(), INK_LINE), 0) << "gone after three seconds";
    }
    rc::time = 0;
    headless::reset();
}

TEST(Hud, ALineTooWideForTheWindowIsDrawnSmaller) {
    Hud hud = fresh_hud(true);
    // At 6 font pixels a letter less the last gap, the line is 599 wide: 1797 at scale 3, and 1198
    // at scale 2, which is the size expected below.
    const std::string line(100, 'M');  // 100 letters: 1797 pixels at the usual scale
    rc::time = 5;
    hud.heard(line.c_str());
    hud.draw(Player{}, Mechanisms{}, false, false);
    // Started the wrong way round so that any rectangle narrows them to the line's true edges. If
    // none is drawn, the width comes out negative and the last check fails.
    int left = WINDOW_WIDTH, right = 0;
    for (const DrawnRect& r : rects_drawn()) {
        // Skips the crosshair and whatever else the enabled HUD draws, which would otherwise count
        // towards the edges.
        if (!same_ink(r.ink, INK_LINE)) continue;
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.w);
    }
    EXPECT_GE(left, 0);
    EXPECT_LE(right, WINDOW_WIDTH);
    EXPECT_EQ(right - left, text_width(line.c_str(), 2));
    rc::time = 0;
    headless::reset();
}
