#include "rendering/sprite_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rc {

namespace {

using Entry = SpriteOrder::Entry;

// Runs this short are sorted by insertion before the merging starts.
constexpr size_t RUN = 16;

// The insertion sort from the last order gives up past this many moves a
// sprite: a list far from its last order goes to the merge sort.
constexpr size_t MOVES_PER_SPRITE = 8;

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

// The stable order as a strict one: farther first, at equal keys the
// earlier list position.
bool before(const Entry& a, const Entry& b) { return a.key > b.key || (a.key == b.key && a.at < b.at); }

}  // namespace

void SpriteOrder::reserve(size_t n) {
    if (scratch_.size() < 2 * n) scratch_.resize(2 * n);
    list_.reserve(n);
    order_.reserve(n);
}

// The pairs in list order, sorted; the result is in one half of the scratch.
Entry* SpriteOrder::merge_sort(size_t n) {
    Entry* from = scratch_.data();
    Entry* to = from + n;
    for (size_t i = 0; i < n; ++i) from[i] = Entry{sort_key(list_[i]), i};
    for (size_t i = 0; i < n; i += RUN)
        insertion_sort(from + i, from + std::min(n, i + RUN), [](const Entry& e) { return e.key; });
    for (size_t width = RUN; width < n; width *= 2) {
        for (size_t i = 0; i < n; i += 2 * width) {
            const size_t mid = std::min(n, i + width), end = std::min(n, i + 2 * width);
            merge(from + i, from + mid, from + mid, from + end, to + i);
        }
        std::swap(from, to);
    }
    return from;
}

// The pairs in the last order, sorted by insertion into the first half of
// the scratch; false once that has cost too many moves.
bool SpriteOrder::reorder_last(size_t n) {
    Entry* e = scratch_.data();
    for (size_t i = 0; i < n; ++i) e[i] = Entry{sort_key(list_[order_[i]]), order_[i]};
    size_t budget = MOVES_PER_SPRITE * n;
    for (size_t i = 1; i < n; ++i) {
        const Entry x = e[i];
        size_t j = i;
        for (; j > 0 && before(x, e[j - 1]); --j) {
            if (budget-- == 0) return false;
            e[j] = e[j - 1];
        }
        e[j] = x;
    }
    return true;
}

void SpriteOrder::sort(SpriteList& sprites) {
    const size_t n = sprites.size();
    if (n < 2) return;
    if (n <= RUN) {  // a short list sorts in place, as a run would
        insertion_sort(sprites.data(), sprites.data() + n, sort_key);
        return;
    }
    reserve(n);
    const bool same_list = order_.size() == n && std::equal(sprites.begin(), sprites.end(), list_.begin());
    if (!same_list) list_.assign(sprites.begin(), sprites.end());
    const Entry* sorted = same_list && reorder_last(n) ? scratch_.data() : merge_sort(n);
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        sprites[i] = list_[sorted[i].at];
        order_[i] = static_cast<uint32_t>(sorted[i].at);
    }
}

}  // namespace rc
