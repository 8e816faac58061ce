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

struct Seen {
    bool pistol = false, crosshair = false, help = false;
    int mark_lines = 0;
    int line_rects = 0;  // the pickup's line, near the top
    int word_rects = 0;  // HIT or MISS, below the crosshair
};

Seen draws_seen() {
    Seen s;
    for (const headless::DrawCall& d : headless::draws()) {
        if (d.kind == DrawKind::TEXTURE) s.pistol = true;
        if (d.kind == DrawKind::LINE) ++s.mark_lines;
        if (d.kind != DrawKind::RECT) continue;
        if (d.v[0] == WINDOW_WIDTH / 2 - 15 && d.v[1] == WINDOW_HEIGHT / 2 - 2) s.crosshair = true;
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
        rc::time = 100;
        if (c.line) hud.heard(c.line);
        rc::time = c.now;
        headless::clear_draws();
        Player player{};
        player.gun = c.gun;
        hud.draw(player, c.minimap, c.help);
        const Seen s = draws_seen();
        EXPECT_EQ(s.pistol, c.seen.pistol);
        EXPECT_EQ(s.crosshair, c.seen.crosshair);
        EXPECT_EQ(s.help, c.seen.help);
        EXPECT_EQ(s.mark_lines, c.seen.mark_lines);
        EXPECT_EQ(s.line_rects > 0, c.seen.line_rects > 0);
        EXPECT_EQ(s.word_rects > 0, c.seen.word_rects > 0);
        hud.unload();
    }
    rc::time = 0;
    headless::reset();
}

TEST(Hud, TheCounterAveragesTheLastFramesTimes) {
    HudOptions options;
    options.fps_counter = true;
    Hud hud(options, {});
    hud.count_frame(1.0f / 30.0f);
    EXPECT_STREQ(hud.fps_text(), "30 FPS");
    for (int i = 0; i < FPS_FRAMES; ++i) hud.count_frame(1.0f / 60.0f);
    EXPECT_STREQ(hud.fps_text(), "60 FPS") << "the slow frame has left the average";
    for (int i = 0; i < FPS_FRAMES / 2; ++i) hud.count_frame(1.0f / 30.0f);
    EXPECT_STREQ(hud.fps_text(), "40 FPS");
}

TEST(HudFont, TextIsRunsOfPixelsAtItsScale) {
    headless::reset();
    draw_text("I-", 10, 20, 3, Color{1, 2, 3, 255});
    // I: its bar, its stem five rows, its bar; -: one bar.
    ASSERT_EQ(headless::draws().size(), 8u);
    const headless::DrawCall& top = headless::draws()[0];
    EXPECT_EQ(top.v[0], 10 + 1 * 3);
    EXPECT_EQ(top.v[1], 20);
    EXPECT_EQ(top.v[2], 3 * 3);
    EXPECT_EQ(top.v[3], 3);
    const headless::DrawCall& dash = headless::draws()[7];
    EXPECT_EQ(dash.v[0], 10 + GLYPH_ADVANCE * 3);
    EXPECT_EQ(dash.v[1], 20 + 3 * 3);
    EXPECT_EQ(dash.v[2], 5 * 3);
    EXPECT_EQ(text_width("I-", 3), (2 * GLYPH_ADVANCE - 1) * 3);
    EXPECT_EQ(text_width("", 3), 0);
    headless::reset();
}
