// Pixels, the view's size and the fixed sizes of the window and the minimap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace rc {

// The view's size when nothing else is asked for.
inline constexpr int SCREEN_WIDTH = 800;
inline constexpr int SCREEN_HEIGHT = 450;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr int HORIZON = SCREEN_HEIGHT / 2;  // row 225: eye level

// The largest and smallest views the renderer draws; its per-column and
// per-row scratch is sized for the largest.
inline constexpr int MAX_VIEW_WIDTH = 7680;
inline constexpr int MAX_VIEW_HEIGHT = 4320;
inline constexpr int MIN_VIEW_WIDTH = 160;
inline constexpr int MIN_VIEW_HEIGHT = 90;

// The size of the 3D view in pixels, which a run chooses. The camera plane
// spans the width whatever it is; the vertical scale (a wall one cell away
// is this many rows tall) keeps the 800 x 450 view's proportions, so that
// every size of that shape shows the same picture, finer or coarser, and
// other shapes show more or less above and below.
struct ViewSize {
    int width = SCREEN_WIDTH;
    int height = SCREEN_HEIGHT;

    constexpr int pixels() const { return width * height; }
    constexpr int horizon() const { return height / 2; }  // eye level
    constexpr double scale() const { return width * (static_cast<double>(SCREEN_HEIGHT) / SCREEN_WIDTH); }
    constexpr bool operator==(const ViewSize&) const = default;
};
inline constexpr ViewSize DEFAULT_VIEW{};
// Whether the renderer draws a view of this size.
constexpr bool view_size_ok(ViewSize v) {
    return v.width >= MIN_VIEW_WIDTH && v.width <= MAX_VIEW_WIDTH && v.height >= MIN_VIEW_HEIGHT &&
           v.height <= MAX_VIEW_HEIGHT;
}
inline constexpr int WINDOW_WIDTH = 1600;
inline constexpr int WINDOW_HEIGHT = 900;

// The built-in minimap's scale, which the collision step's obstacle boxes
// share unless they are placed over another minimap's cells.
inline constexpr int PIXELS_PER_CELL = 50;

// Where a top-down drawing puts the map's cells in the window: pixels a cell
// and the window position of cell (0, 0)'s corner. By default the built-in
// minimap's.
struct CellPlacement {
    int32_t scale = PIXELS_PER_CELL;
    int64_t origin_x = 0;
    int64_t origin_y = 0;
};

struct Colour {
    uint8_t r, g, b, a;
};
static_assert(sizeof(Colour) == 4, "Colour must match the 32-bit RGBA pixel format");

inline bool operator==(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Storage that starts on a cache line: the renderers write the frame in
// whole lines, and a line that straddles two costs two.
template <typename T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t LINE{64};
    CacheLineAllocator() = default;
    template <typename U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), LINE)); }
    void deallocate(T* p, size_t) { ::operator delete(p, LINE); }
    bool operator==(const CacheLineAllocator&) const = default;
};

// The frame buffer: the view's pixels, row 0 first.
using FrameBuffer = std::vector<Colour, CacheLineAllocator<Colour>>;

// What the window and the frame buffer are cleared to every frame.
inline constexpr Colour BACKGROUND{24, 24, 24, 255};

}  // namespace rc
