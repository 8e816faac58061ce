/*
 * Checks image lookup with its fallback, the empty result of the loader, the numbering of map
 * cells, and that the committed PNG files equal what the generator programs write. The last test
 * runs those programs as child processes and compares whole files.
 */
#include <gtest/gtest.h>

#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"
#include "support/run_process.hpp"

using namespace rc;

TEST(Assets, GetGivesTheFirstImageOfAPresentTableAndMissingOtherwise) {
    Image table[1]{};
    Assets a{};
    a.world_textures = table;
    struct Case {
        const Image* table;
        int64_t index;
        const Image* expected;
    };
    // Results are compared by address. Index 0 of a present table gives its own first image; the
    // other indices, and a null table, give the address of a.missing.
    const Case cases[] = {
        {table, 0, &table[0]},    {table, 1, &a.missing},
        {table, -1, &a.missing},  {nullptr, 0, &a.missing},  // an absent table is never read through
        {nullptr, 2, &a.missing}, {nullptr, 3, &a.missing},
    };
    for (const Case& c : cases) EXPECT_EQ(a.get(c.table, c.index), c.expected) << c.index;
}

TEST(Assets, LoadImagesSuppliesNoTable) {
    Assets a{};
    testing::internal::CaptureStdout();
    // A null table is an accepted outcome here: assert_loaded still returns true afterwards.
    // Standard output is captured around both calls to keep their messages out of the test log.
    EXPECT_EQ(a.load_images(nullptr, 0), nullptr);
    EXPECT_TRUE(a.assert_loaded());
    testing::internal::GetCapturedStdout();
}

TEST(Assets, CellIndexIsRowMajor) {
    // The index is y * size + x, so 5 * 30 + 1 = 151.
    EXPECT_EQ(cell_index(1, 5, MAP_SIZE), 151);
    EXPECT_EQ(cell_index(3, 6, MAP_SIZE), 183);
    EXPECT_EQ(cell_index(29, 29, MAP_SIZE), 899);
    EXPECT_EQ(cell_index(0, 1, MAP_SIZE), 30);
}

TEST(Assets, TheCommittedImagesAreWhatOurGeneratorsMake) {
    struct Case {
        const char* generator;
        const char* asset;
    };
    const Case cases[] = {{RAYCASTER_MAKE_MISSING_PNG, "assets/missing.png"},
                          {RAYCASTER_MAKE_PISTOL_PNG, "assets/weapons/pistol.png"}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        std::string made = dir.file("made.png");
        auto r = testsupport::run_process({c.generator, made}, dir.path());
        // Stops here if the generator failed, since there would be no valid output to compare.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testsupport::read_file(made),
                  testsupport::read_file(std::string(RAYCASTER_SOURCE_DIR) + "/" + c.asset))
            << c.asset;
    }
}
