#include "rendering/sprite_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rc {

namespace {

using Entry = SpriteOrder::Entry;

// Runs this short are sorted by insertion before the merging starts.
constexpr size_t RUN = 16;

double sort_key(const Sprite* s) {
    return std::isnan(s->player_dist) ? std::numeric_limits<double>::infinity() : s->player_dist;
}

// Stable: an element moves in front of another only when strictly farther.
template <typename T, typename Key>
void insertion_sort(T* first, T* last, Key key) {
    for (T* i = first + 1; i < last; ++i) {
        const T e = *i;
        const double k = key(e);
        T* j = i;
        for (; j > first && k > key(j[-1]); --j) *j = j[-1];
        *j = e;
    }
}

// Merges [a, a_end) and [b, b_end) into out; on equal keys the left run's
// entry, which came first in the list, goes first.
void merge(const Entry* a, const Entry* a_end, const Entry* b, const Entry* b_end, Entry* out) {
    while (a < a_end && b < b_end) *out++ = b->key > a->key ? *b++ : *a++;
    while (a < a_end) *out++ = *a++;
    while (b < b_end) *out++ = *b++;
}

}  // namespace

void SpriteOrder::reserve(size_t n) {
    if (scratch_.size() < 2 * n) scratch_.resize(2 * n);
}

void SpriteOrder::sort(SpriteList& sprites) {
    const size_t n = sprites.size();
    if (n < 2) return;
    if (n <= RUN) {  // a short list sorts in place, as a run would
        insertion_sort(sprites.data(), sprites.data() + n, sort_key);
        return;
    }
    reserve(n);
    Entry* from = scratch_.data();
    Entry* to = from + n;
    for (size_t i = 0; i < n; ++i) from[i] = Entry{sort_key(sprites[i]), sprites[i]};

    for (size_t i = 0; i < n; i += RUN)
        insertion_sort(from + i, from + std::min(n, i + RUN), [](const Entry& e) { return e.key; });
    for (size_t width = RUN; width < n; width *= 2) {
        for (size_t i = 0; i < n; i += 2 * width) {
            const size_t mid = std::min(n, i + width), end = std::min(n, i + 2 * width);
            merge(from + i, from + mid, from + mid, from + end, to + i);
        }
        std::swap(from, to);
    }
    for (size_t i = 0; i < n; ++i) sprites[i] = from[i].sprite;
}

}  // namespace rc
