/*
 * Keeps prepared textures for up to four recently used images in one static cache, keyed by pixel
 * address and size. A lookup either returns the matching slot, rebuilt first if its palette no
 * longer fits the pixels, or overwrites the least recently used one. The returned reference points
 * into a slot, so a later call for another image can replace what it shows.
 */
#include "texture_cache.hpp"

#include <cstring>

namespace rc {

namespace {

// Paletted textures keep texel indices well inside 32 bits for the kernels.
constexpr int64_t MAX_PALETTED_TEXELS = int64_t{1} << 24;
constexpr int SLOTS = 4;

uint32_t bits(Colour c) {
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

struct Slot {
    const void* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t last_use = 0;
    std::vector<Colour> snapshot;  // the pixels the palette was built from
    PreparedTexture tex;
};

struct Cache {
    Slot slots[SLOTS];
    uint64_t clock = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

void build_palette(PreparedTexture& t, int64_t n) {
    // Open addressing over the 32-bit colour; 512 buckets for at most 256 colours.
    constexpr int BUCKETS = 512;
    uint32_t keys[BUCKETS];
    int16_t slot_of[BUCKETS];
    std::memset(slot_of, 0xff, sizeof slot_of);

    t.index.resize(static_cast<size_t>(n));
    t.colours = 0;
    t.paletted = true;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t key = bits(t.texels[i]);
        // The shift by 23 leaves the top nine bits, 0 to 511, one value per bucket. At most 256
        // buckets are ever taken, so probing always ends at a match or a gap.
        uint32_t h = (key * 2654435761u) >> 23;
        while (slot_of[h] >= 0 && keys[h] != key) h = (h + 1) & (BUCKETS - 1);
        if (slot_of[h] < 0) {
            if (t.colours == 256) {
                t.paletted = false;
                t.colours = 0;
                return;
            }
            keys[h] = key;
            slot_of[h] = static_cast<int16_t>(t.colours);
            t.palette[t.colours] = t.texels[i];
            t.transparent[t.colours] = t.texels[i].a == 0;
            ++t.colours;
        }
        t.index[static_cast<size_t>(i)] = static_cast<uint8_t>(slot_of[h]);
    }
}

void prepare(Slot& s, const Image& img) {
    PreparedTexture& t = s.tex;
    s.data = img.data;
    s.width = img.width;
    s.height = img.height;
    t.texels = static_cast<const Colour*>(img.data);
    t.width = img.width;
    t.height = img.height;
    // The slot may still hold an earlier image's palette; clearing the flag here keeps the early
    // return below from leaving it in force.
    t.paletted = false;
    t.colours = 0;
    int64_t n = int64_t{img.width} * int64_t{img.height};
    t.usable = img.data != nullptr && img.width > 0 && img.height > 0;
    s.snapshot.clear();
    if (!t.usable || n > MAX_PALETTED_TEXELS) return;
    build_palette(t, n);
    if (t.paletted) s.snapshot.assign(t.texels, t.texels + n);
}

// Only a palette depends on the pixels; without one the texels are read
// straight from the image.
bool unchanged(const Slot& s, const Image& img) {
    if (s.data != img.data || s.width != img.width || s.height != img.height) return false;
    if (!s.tex.paletted) return true;
    // Compares the whole image, so pixels rewritten in place are noticed, at a cost on each hit
    // that grows with the image.
    return std::memcmp(s.snapshot.data(), img.data, s.snapshot.size() * sizeof(Colour)) == 0;
}

}  // namespace

const PreparedTexture& prepare_texture(const Image& img) {
    Cache& c = cache();
    ++c.clock;
    Slot* victim = &c.slots[0];
    for (Slot& s : c.slots) {
        if (s.data == img.data && s.width == img.width && s.height == img.height) {
            if (!unchanged(s, img)) prepare(s, img);
            s.last_use = c.clock;
            return s.tex;
        }
        // Unused slots have last_use 0 and the clock's first value is 1, so they fill first. With
        // uses 5, 0, 0, 0 the second slot is chosen, as ties keep the earlier one.
        if (s.last_use < victim->last_use) victim = &s;
    }
    prepare(*victim, img);
    victim->last_use = c.clock;
    return victim->tex;
}

}  // namespace rc
