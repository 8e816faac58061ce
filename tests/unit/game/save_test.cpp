// Saved games: every number comes back to the same bits, each part of the
// run comes back whole, and a save that is damaged or foreign is refused in
// one line that says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "game/game.hpp"
#include "game/save.hpp"
#include "headless/headless.hpp"
#include "model/state.hpp"

namespace rc {
namespace {

// Compares storage, not value: == would take -0.0 for 0.0 and would call a NaN unequal to itself,
// so it could neither catch a lost sign nor confirm a kept payload.
template <typename T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The exponent bits are all ones, so the payload must be nonzero, or the result is infinity, and
// must fit the 52 bits below them, or it spills into the exponent. Bit 51 marks a quiet NaN:
// payload 1 leaves it clear, 0x8000000000001 sets it.
double nan_with_payload(uint64_t payload) {
    const uint64_t bits = 0x7ff0000000000000ull | payload;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The same for a float, with 23 payload bits and bit 22 as the quiet mark: 3 leaves it clear,
// 0x400001 sets it.
float float_nan_with_payload(uint32_t payload) {
    const uint32_t bits = 0x7f800000u | payload;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Runs each test on a freshly started game without a window. Tests change that game in place and
// go through save text in memory; "t.save" is just the name that error messages begin with.
class Saves : public testing::Test {
protected:
    // Standard output is captured so that start-up lines stay out of the test log. The fatal
    // assertion keeps the test body from running on a null game.
    void SetUp() override {
        headless::reset();
        StartOptions start;
        start.window = false;
        testing::internal::CaptureStdout();
        game = start_game(start);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(game);
    }
    // GoogleTest calls this even when SetUp failed fatally, hence the null check before the game
    // is stopped.
    void TearDown() override {
        testing::internal::CaptureStdout();
        if (game) stop_game(*game);
        testing::internal::GetCapturedStdout();
        headless::reset();
    }

    // Reads the save into a separate state and leaves the game as it was, so a test can compare
    // the two. A refused save is reported as a failure with its message, but the test goes on.
    SaveState round_trip() {
        SaveState s;
        std::string error;
        EXPECT_TRUE(parse_save(save_text(*game), "t.save", s, error)) << error;
        return s;
    }

    std::unique_ptr<Game> game;
};

TEST_F(Saves, EveryDoubleAndFloatComesBackToTheSameBits) {
    // Values that a decimal or rounding format would lose: both zeros, a fraction with no finite
    // binary form, the smallest denormal, the largest magnitude, infinities, and NaNs of both
    // signs.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0 / 3.0,
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              nan_with_payload(1),
                              -nan_with_payload(0x8000000000001ull)};
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            float_nan_with_payload(3),
                            -float_nan_with_payload(0x400001)};
    // Nine doubles by eight floats make 72 round trips. No frame runs in between, so nothing
    // computes with the values before they are saved.
    for (const double d : doubles) {
        for (const float f : floats) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(f));
            // The values are spread over the player, its body, an entity and the level's
            // mechanisms, so each of these parts has to keep the bits.
            game->player.pos = {d, -d};
            game->player.body.acc = {d, 1.0};
            game->player.dir = f;
            game->player.dir_vel = -f;
            game->entities[0].sprite.player_dist = d;
            game->world.mech.seconds = d;
            const SaveState s = round_trip();
            EXPECT_TRUE(same_bits(s.player.pos.x, d) && same_bits(s.player.pos.y, -d));
            EXPECT_TRUE(same_bits(s.player.body.acc.x, d));
            EXPECT_TRUE(same_bits(s.player.dir, f) && same_bits(s.player.dir_vel, -f));
            EXPECT_TRUE(same_bits(s.entities[0].sprite.player_dist, d));
            EXPECT_TRUE(same_bits(s.mech.seconds, d));
        }
    }
}

TEST_F(Saves, EachPartComesBackWhole) {
    game->player.gun = Weapon::PISTOL;
    game->player.body.collides = false;
    game->entities[1].dead = true;
    game->entities[1].key = 7;
    game->entities[1].type = EntityType::KEY;
    // The largest 64-bit unsigned number: it would not survive a trip through a signed integer or
    // a double.
    game->entities[1].sprite.texture_index = 18446744073709551615ull;
    game->world.set(3, 4, -5);
    game->world.set(29, 29, 32767);
    game->world.mech.keys_held = 0xffffffffu;
    game->world.mech.items_taken = -3;
    game->world.mech.ended = true;
    time = 12345678901234ull;
    draw_minimap = true;
    draw_floor_and_ceiling = false;
    const SaveState s = round_trip();
    EXPECT_EQ(s.level_path, "");
    EXPECT_EQ(s.time, 12345678901234ull);
    EXPECT_TRUE(s.draw_minimap);
    EXPECT_FALSE(s.draw_floor_and_ceiling);
    EXPECT_EQ(s.player.gun, Weapon::PISTOL);
    EXPECT_FALSE(s.player.body.collides);
    ASSERT_EQ(s.entities.size(), game->entities.size());
    EXPECT_TRUE(s.entities[1].dead);
    EXPECT_EQ(s.entities[1].key, 7);
    EXPECT_EQ(s.entities[1].type, EntityType::KEY);
    EXPECT_EQ(s.entities[1].sprite.texture_index, 18446744073709551615ull);
    // Only cells that differ from the level are saved, as row * 30 + column: (3, 4) is 4 * 30 + 3
    // = 123 and (29, 29) is 899, in rising order.
    const std::vector<std::pair<int64_t, MapCell>> cells = {{4 * 30 + 3, -5}, {29 * 30 + 29, 32767}};
    EXPECT_EQ(s.cells, cells);
    EXPECT_EQ(s.mech.keys_held, 0xffffffffu);
    EXPECT_EQ(s.mech.items_taken, -3);
    EXPECT_TRUE(s.mech.ended);

    // Put back into a run started afresh: the same save again.
    const std::string text = save_text(*game);
    // Some of the globals, the grid and the player are moved off the saved values first, so that
    // applying the save has something to restore.
    time = 0;
    draw_minimap = false;
    game->world.set(3, 4, 1);
    game->player.gun = Weapon::NONE;
    std::string error;
    ASSERT_TRUE(apply_save(*game, s, "t.save", error)) << error;
    // Comparing whole texts covers whatever the save writes, without naming each field.
    EXPECT_EQ(save_text(*game), text);
    EXPECT_EQ(game->world.at(3, 4), -5);
}

TEST_F(Saves, ADamagedOrForeignSaveIsRefusedInOneLine) {
    const std::string good = save_text(*game);
    // Changes the first match in a copy of the good save. Text that is not found fails the test,
    // so a change in the format cannot leave a case running on an undamaged save.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    // The error is only the start of the expected message, so a case may leave out the line number
    // or the details after it.
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Numbers must be spelled as the writer spells them, not merely have the same value: 0x1.8p+1
    // is 1.5 * 2 = 3, yet both "3" and "0x1.80p+1" are refused. The float case has more digits
    // than a float can hold.
    const Case cases[] = {
        {"empty", "", "t.save: not a save of this game"},
        {"a settings file", "[keys]\nsave = [\"F5\"]\n", "t.save: not a save of this game"},
        {"a newer version", replaced("version 1\n", "version 2\n"),
         "t.save: a save of version 2, this game reads 1"},
        {"no version", replaced("version 1\n", "version x\n"),
         "t.save: damaged: line 2: version: expected a whole number"},
        {"cut short", good.substr(0, good.size() / 2), "t.save: damaged: line "},
        {"no end", replaced("end\n", ""), "t.save: damaged: cut short after line"},
        {"more after the end", good + "time 3\n", "t.save: damaged: line "},
        {"a field missing", replaced("draw_minimap 0\n", ""),
         "t.save: damaged: line 5: expected draw_minimap"},
        {"a rounded double", replaced("player.pos 0x1.8p+1", "player.pos 3"),
         "t.save: damaged: line 7: player.pos: not an exact double: 3"},
        {"a double with a digit more", replaced("player.pos 0x1.8p+1", "player.pos 0x1.80p+1"),
         "t.save: damaged: line 7: player.pos: not an exact double: 0x1.80p+1"},
        {"a double for a float", replaced("player.dir 0x1.921fb6p+1", "player.dir 0x1.921fb54442d18p+1"),
         "t.save: damaged: line 14: player.dir: not an exact float"},
        {"one value for two", replaced("player.pos 0x1.8p+1 ", "player.pos "),
         "t.save: damaged: line 7: player.pos: expected 2 values"},
        {"a bool of 2", replaced("player.body.simulated 1", "player.body.simulated 2"),
         "t.save: damaged: line 8: player.body.simulated: expected 0 or 1"},
        {"more entities than lines", replaced("entities 2\n", "entities 3\n"), "t.save: damaged: line "},
        {"a cell of 40000", replaced("cells 0\n", "cells 1\ncell 5 40000\n"), "t.save: damaged: line "},
        {"a level of no SHA-256", replaced("level builtin", "level 12 maps/a.tmx"),
         "t.save: damaged: line 3: level: expected 'builtin' or SHA256 PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveState s;
        std::string error;
        EXPECT_FALSE(parse_save(c.text, "t.save", s, error));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Read whole, but not of this run's level or grid.
    SaveState s;
    std::string error;
    // The grid has 30 * 30 cells, numbered 0 to 899. Parsing does not check the number against a
    // grid, so 900 is read and then refused when the save is applied.
    ASSERT_TRUE(parse_save(replaced("cells 0\n", "cells 1\ncell 900 1\n"), "t.save", s, error)) << error;
    EXPECT_FALSE(apply_save(*game, s, "t.save", error));
    EXPECT_EQ(error, "t.save: damaged: cell 900 is outside the level");
    // The door record is well formed, but this run's level has no doors, as its own "doors 0"
    // shows.
    ASSERT_TRUE(parse_save(replaced("doors 0\n", "doors 1\ndoor 1 1 0 0x0p+0 0x0p+0\n"), "t.save", s, error));
    EXPECT_FALSE(save_fits_level(s, nullptr, "t.save", error));
    EXPECT_EQ(error, "t.save: damaged: its doors are not the level's");
    // 64 hexadecimal digits have the form of a SHA-256, so the level line parses; the refusal
    // comes from the game running the built-in level.
    const std::string sha(64, 'a');
    ASSERT_TRUE(parse_save(replaced("level builtin", "level " + sha + " a.tmx"), "t.save", s, error));
    EXPECT_FALSE(apply_save(*game, s, "t.save", error));
    EXPECT_EQ(error, "t.save: a save of another level than the one the game runs");
}

}  // namespace
}  // namespace rc
