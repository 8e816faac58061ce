// Pixels and the fixed sizes of the frame buffer, the window and the minimap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace rc {

inline constexpr int SCREEN_WIDTH = 800;  // frame buffer
inline constexpr int SCREEN_HEIGHT = 450;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr int HORIZON = SCREEN_HEIGHT / 2;  // row 225: eye level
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

// The frame buffer: SCREEN_PIXELS pixels, row 0 first.
using FrameBuffer = std::vector<Colour, CacheLineAllocator<Colour>>;

// What the window and the frame buffer are cleared to every frame.
inline constexpr Colour BACKGROUND{24, 24, 24, 255};

}  // namespace rc
