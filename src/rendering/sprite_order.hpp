// The order the sprites are drawn in: farthest first.
#pragma once

#include <cstddef>
#include <vector>

#include "model/records.hpp"

namespace rc {

// Farthest first by exact player_dist, a NaN distance counting as infinitely
// far; sprites at equal distances keep their list order. A stable merge sort
// of (distance, sprite) pairs in scratch it keeps from frame to frame: it
// allocates only when the list is longer than any list before it.
class SpriteOrder {
public:
    // Room for lists of n sprites, made before the first frame.
    void reserve(size_t n);
    void sort(SpriteList& sprites);

    struct Entry {
        double key;
        Sprite* sprite;
    };

private:
    std::vector<Entry> scratch_;  // the pairs, then as much room again to merge into
};

}  // namespace rc
