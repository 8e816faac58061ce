// The order the sprites are drawn in: farthest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/records.hpp"

namespace rc {

// Farthest first by exact player_dist, a NaN distance counting as infinitely
// far; sprites at equal distances keep their list order. A stable merge sort
// of (distance, list position) pairs in scratch it keeps from frame to
// frame: it allocates only when the list is longer than any list before it.
// When the list is the last call's again (the frame's rebuild of the same
// entities), it starts from the last order instead, which a player moving a
// frame's way leaves almost as it is: an insertion sort that gives up for
// the merge sort once it has moved a few entries a sprite.
class SpriteOrder {
public:
    // Room for lists of n sprites, made before the first frame.
    void reserve(size_t n);
    void sort(SpriteList& sprites);

    struct Entry {
        double key;
        size_t at;  // the sprite's position in the list
    };

private:
    Entry* merge_sort(size_t n);
    bool reorder_last(size_t n);

    std::vector<Entry> scratch_;   // the pairs, then as much room again to merge into
    SpriteList list_;              // the last list, as it came
    std::vector<uint32_t> order_;  // its positions in the order it was given back
};

}  // namespace rc
