// GCC 12's own AVX-512 headers leave a vector undefined on purpose before
// filling it, and warn about it (clang knows neither the warning nor the fault).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The floor pass's AVX-512 kernel: the same values as floor_rows_portable in
// floor_kernel.cpp. The eight rows' chains sit in one vector per axis. The
// texel indices of sixteen columns are turned so that each vector holds one
// row's; their palette bytes are read one at a time (plain loads beat the
// gathers on the processors measured), and the bytes become the row's fogged
// colours by a permutation of the palette held in registers: a row's sixteen
// pixels are then one store to the floor and one to the ceiling. The three
// steps run a block apart, each on what the step before it finished a block
// ago, so that the loads never wait for the stores just made.
#include "rendering/floor_rows.hpp"

// Left out where RAYCASTER_NO_AVX512 is set (see kernels.cpp).
#if defined(__x86_64__) && !defined(RAYCASTER_NO_AVX512)
#include <immintrin.h>

#include <cstring>

#define RC_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
// The steps of a block must be one function for their loads and stores to
// overlap: the compiler left to itself keeps some apart.
#define RC_AVX512_INLINE \
    __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"), always_inline)) inline

namespace rc {

namespace {

constexpr int L = FLOOR_LANES;
constexpr int SPAN = 16;                    // columns a block
constexpr int COVERS = SPAN / FLOOR_BLOCK;  // cover blocks a block
constexpr int MOST_COLOURS = 32;            // two vectors of a fogged palette

struct Chains {
    __m512d px, py, sx, sy;
};

// What every block of the lanes' rows needs.
struct Rows {
    const PreparedTexture& tex;
    const int32_t* hidden;
    int32_t p;       // the last lane's row pair
    int stride;      // the frame's width
    uint32_t* f[L];  // the floor rows and their ceiling mirrors
    uint32_t* m[L];
    const int32_t* fogs[L];
};

// Where a block's pixels go, and the rows' fogged palettes.
struct Out {
    ptrdiff_t stride;
    uint32_t* f[L];
    uint32_t* m[L];
    const int32_t* fogs[L];
};

// In texels (POW2) v is x * side; GENERAL then takes x back exactly.
template <FloorAxis A, bool POW2>
RC_AVX512_INLINE __m256i texels(__m512d v, __m512d side, __m512d inverse, __m256i mask) {
    if constexpr (A == FloorAxis::NON_NEGATIVE) {
        return _mm256_and_si256(_mm512_cvttpd_epi32(v), mask);
    } else if constexpr (A == FloorAxis::NEGATIVE) {
        return _mm256_and_si256(_mm512_cvttpd_epi32(_mm512_roundscale_pd(v, _MM_FROUND_TO_NEG_INF)), mask);
    } else {
        const __m512d x = POW2 ? _mm512_mul_pd(v, inverse) : v;
        const __m512d fraction = _mm512_sub_pd(x, _mm512_roundscale_pd(x, _MM_FROUND_TO_NEG_INF));
        return _mm256_and_si256(_mm512_cvttpd_epi32(_mm512_mul_pd(fraction, side)), mask);
    }
}

// Eight vectors of two columns' eight rows each (columns k and k + 8)
// turned into eight rows of sixteen columns: an 8 x 8 turn in each half.
RC_AVX512_INLINE void rows_of(__m512i z[L]) {
    __m512i a[L], b[L];
#pragma GCC unroll 8
    for (int i = 0; i < L; i += 2) {
        a[i] = _mm512_unpacklo_epi32(z[i], z[i + 1]);
        a[i + 1] = _mm512_unpackhi_epi32(z[i], z[i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < L; i += 4)
#pragma GCC unroll 8
        for (int j = 0; j < 2; ++j) {
            b[i + 2 * j] = _mm512_unpacklo_epi64(a[i + j], a[i + j + 2]);
            b[i + 2 * j + 1] = _mm512_unpackhi_epi64(a[i + j], a[i + j + 2]);
        }
    const __m512i low = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i high = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
#pragma GCC unroll 8
    for (int r = 0; r < L / 2; ++r) {
        z[r] = _mm512_permutex2var_epi64(b[r], low, b[r + 4]);
        z[r + 4] = _mm512_permutex2var_epi64(b[r], high, b[r + 4]);
    }
}

template <bool POW2>
struct Sides {
    __m512d w, h, iw, ih;
    __m256i wm, hm, wv;
    __m128i shift;

    RC_AVX512 explicit Sides(const PreparedTexture& tex)
        : w(_mm512_set1_pd(tex.width)),
          h(_mm512_set1_pd(tex.height)),
          iw(_mm512_set1_pd(1.0 / tex.width)),  // exact for powers of two
          ih(_mm512_set1_pd(1.0 / tex.height)),
          wm(_mm256_set1_epi32(tex.width - 1)),
          hm(_mm256_set1_epi32(tex.height - 1)),
          wv(_mm256_set1_epi32(tex.width)),
          shift(_mm_cvtsi32_si128(POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0)) {}
};

// The texel indices of a block's first n columns, row by row; the columns
// after them index texel 0. LINES (power-of-two sides only) makes them
// indices into the lines' table instead: by rows they are the texture's, by
// columns the texel column times the height plus the row.
template <FloorAxis AX, FloorAxis AY, bool POW2, int N, bool LINES>
RC_AVX512_INLINE void block_indices(Chains& c, const Sides<POW2>& s, const __m128i (&line_shifts)[2],
                                    uint32_t (*out)[SPAN]) {
    __m256i idx[SPAN];
#pragma GCC unroll 16
    for (int j = 0; j < SPAN; ++j) {
        if (j >= N) {
            idx[j] = _mm256_setzero_si256();
            continue;
        }
        const __m256i tx = texels<AX, POW2>(c.px, s.w, s.iw, s.wm);
        const __m256i ty = texels<AY, POW2>(c.py, s.h, s.ih, s.hm);
        if constexpr (LINES)
            idx[j] = _mm256_or_si256(_mm256_sll_epi32(ty, line_shifts[0]),
                                     _mm256_sll_epi32(tx, line_shifts[1]));
        else
            idx[j] = POW2 ? _mm256_or_si256(_mm256_sll_epi32(ty, s.shift), tx)
                          : _mm256_add_epi32(_mm256_mullo_epi32(ty, s.wv), tx);
        c.px = _mm512_add_pd(c.px, c.sx);
        c.py = _mm512_add_pd(c.py, c.sy);
    }
    __m512i z[L];
#pragma GCC unroll 8
    for (int k = 0; k < L; ++k) z[k] = _mm512_inserti64x4(_mm512_castsi256_si512(idx[k]), idx[k + L], 1);
    rows_of(z);
#pragma GCC unroll 8
    for (int r = 0; r < L; ++r) _mm512_store_si512(out[r], z[r]);
}

// The chains past n columns that are not drawn.
template <int N>
RC_AVX512_INLINE void skip(Chains& c) {
#pragma GCC unroll 16
    for (int j = 0; j < N; ++j) {
        c.px = _mm512_add_pd(c.px, c.sx);
        c.py = _mm512_add_pd(c.py, c.sy);
    }
}

// The palette bytes of a block's texel indices, two columns a load.
RC_AVX512_INLINE void block_bytes(const uint8_t* index, const uint32_t (*idx)[SPAN], uint8_t (*out)[SPAN]) {
#pragma GCC unroll 8
    for (int r = 0; r < L; ++r)
#pragma GCC unroll 8
        for (int j = 0; j < SPAN; j += 2) {
            uint64_t pair;
            std::memcpy(&pair, &idx[r][j], sizeof pair);
            const uint16_t both = static_cast<uint16_t>(index[static_cast<uint32_t>(pair)] | index[pair >> 32]
                                                                                                 << 8);
            std::memcpy(&out[r][j], &both, sizeof both);
        }
}

// Row r's colours of a block from its sixteen palette bytes and the row's
// fogged palette: the first n columns, to the floor and the ceiling. With
// SEQUENCE the rows are consecutive and their palettes lie one after
// another, so that every address is an offset from the first row's.
// The bytes come one to a lane of 32 bits.
template <int COLOURS, bool SEQUENCE, bool MASKED>
RC_AVX512_INLINE void row_pixels(const Out& out, int r, __m512i i, int x, __mmask16 keep) {
    const int32_t* fog = SEQUENCE ? out.fogs[0] + 256 * r : out.fogs[r];
    uint32_t* f = (SEQUENCE ? out.f[0] + r * out.stride : out.f[r]) + x;
    uint32_t* m = (SEQUENCE ? out.m[0] - r * out.stride : out.m[r]) + x;
    const __m512i v = COLOURS <= 16 ? _mm512_permutexvar_epi32(i, _mm512_loadu_si512(fog))
                                    : _mm512_permutex2var_epi32(_mm512_loadu_si512(fog), i,
                                                                _mm512_loadu_si512(fog + 16));
    if constexpr (MASKED) {
        _mm512_mask_storeu_epi32(f, keep, v);
        _mm512_mask_storeu_epi32(m, keep, v);
    } else {
        _mm512_storeu_si512(f, v);
        _mm512_storeu_si512(m, v);
    }
}

// A block's colours from its palette bytes.
template <int COLOURS, bool SEQUENCE, bool MASKED>
RC_AVX512_INLINE void block_pixels(const Out& out, const uint8_t (*bytes)[SPAN], int x, __mmask16 keep) {
#pragma GCC unroll 8
    for (int r = 0; r < L; ++r)
        row_pixels<COLOURS, SEQUENCE, MASKED>(
            out, r, _mm512_cvtepu8_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes[r]))), x,
            keep);
}

// Near the eye a block of a row meets few texture lines (rows or columns of
// the texture) along the axis the view crosses most slowly: the line each
// pixel lies on is its key, its texel along the line its place. The chains
// move one way, so a block's keys are its first pixel's and the next ones
// that way, `lines` of them at most: a run of consecutive lines, which the
// texture's doubled tables hold as at most LINES_BYTES in a row. A byte
// permutation of each pair of vectors of the run fetches every pixel of a
// block's row on it at once.
struct Lines {
    const uint8_t* table;  // the texture's by_rows or by_columns
    __m128i shifts[2];     // of the texel row and column in a table index
    __m512i table_mask;    // the texels of the texture less one
    __m512i run_texels;    // the texels of `lines` lines
    int32_t last_key;      // the lines of the texture less one
    int32_t back;          // from the first key to the run's lowest: 0, or lines - 1
    int line_bits;         // log2 of a line's length
    int lines;             // 0: read a pixel at a time
    int pairs;             // the run's pairs of vectors: 1, 2, 4 or 8
};

// A block's colours by lines. A pixel off the run (which the bound on
// `lines` rules out) is read on its own.
template <int PAIRS, int COLOURS, bool SEQUENCE, bool MASKED>
RC_AVX512_INLINE void block_lines(const Lines& ln, const Out& out, const uint32_t (*idx)[SPAN], int x,
                                  __mmask16 keep) {
#pragma GCC unroll 8
    for (int r = 0; r < L; ++r) {
        // Each index is its line times the line's length plus its place on
        // the line: the run's lines are consecutive, wrapping round the
        // texture's, so an index less the run's first one (wrapped) is the
        // pixel's byte in the run.
        const __m512i v = _mm512_load_si512(idx[r]);
        const int32_t first = _mm_cvtsi128_si32(_mm512_castsi512_si128(v));
        const int32_t low = ((first >> ln.line_bits) - ln.back) & ln.last_key;
        const __m512i in_run = _mm512_and_si512(_mm512_sub_epi32(v, _mm512_set1_epi32(low << ln.line_bits)),
                                                ln.table_mask);
        const __mmask16 met = static_cast<__mmask16>(_mm512_cmplt_epu32_mask(in_run, ln.run_texels) |
                                                     static_cast<__mmask16>(~keep));
        // The byte of the run each pixel takes: its pair of vectors (the
        // bits from 7 up), and the byte in the pair (the low byte of its
        // lane, which the permutation reads to the lane's low byte, the
        // other three bytes zeroed).
        constexpr __mmask64 LOW_BYTES = 0x1111111111111111;
        const uint8_t* run = ln.table + (static_cast<size_t>(low) << ln.line_bits);
        __m512i bytes = _mm512_maskz_permutex2var_epi8(LOW_BYTES, _mm512_loadu_si512(run), in_run,
                                                       _mm512_loadu_si512(run + 64));
        if constexpr (PAIRS > 1) {
            const __m512i pair = _mm512_srli_epi32(in_run, 7);
#pragma GCC unroll 8
            for (int j = 1; j < PAIRS; ++j) {
                const __m512i part = _mm512_maskz_permutex2var_epi8(LOW_BYTES,
                                                                    _mm512_loadu_si512(run + 128 * j), in_run,
                                                                    _mm512_loadu_si512(run + 128 * j + 64));
                bytes = _mm512_mask_mov_epi32(bytes, _mm512_cmpeq_epi32_mask(pair, _mm512_set1_epi32(j)),
                                              part);
            }
        }
        if (met != 0xffff) {
            alignas(64) uint32_t b[SPAN];
            _mm512_store_si512(b, bytes);
            for (uint32_t left = ~static_cast<uint32_t>(met) & 0xffff; left; left &= left - 1) {
                const int lane = __builtin_ctz(left);
                b[lane] = ln.table[idx[r][lane]];
            }
            bytes = _mm512_load_si512(b);
        }
        row_pixels<COLOURS, SEQUENCE, MASKED>(out, r, bytes, x, keep);
    }
}

// The same for a block of n columns at x, the run's pairs of vectors a
// template argument.
template <int COLOURS, bool SEQUENCE, bool MASKED>
RC_AVX512_INLINE void block_by_pairs(const Lines& ln, const Out& out, const uint32_t (*idx)[SPAN], int x,
                                     __mmask16 keep) {
    switch (ln.pairs) {
        case 1: return block_lines<1, COLOURS, SEQUENCE, MASKED>(ln, out, idx, x, keep);
        case 2: return block_lines<2, COLOURS, SEQUENCE, MASKED>(ln, out, idx, x, keep);
        case 4: return block_lines<4, COLOURS, SEQUENCE, MASKED>(ln, out, idx, x, keep);
        default: return block_lines<8, COLOURS, SEQUENCE, MASKED>(ln, out, idx, x, keep);
    }
}

template <int COLOURS, bool SEQUENCE>
RC_AVX512_INLINE void block_by_lines(const Lines& ln, const Out& out, const uint32_t (*idx)[SPAN], int n,
                                     int x) {
    // Masked stores are slow on some processors: only the last block of a
    // stretch may need one.
    if (n == SPAN) return block_by_pairs<COLOURS, SEQUENCE, false>(ln, out, idx, x, 0xffff);
    block_by_pairs<COLOURS, SEQUENCE, true>(ln, out, idx, x, static_cast<__mmask16>((1u << n) - 1));
}

// Whether the walls leave any of a block's cover blocks to the floor.
inline bool shown(const Rows& rows, int first, int count) {
    bool any = false;
#pragma GCC unroll 4
    for (int k = 0; k < count; ++k) any = any || rows.hidden[first + k] <= rows.p;
    return any;
}

// Cover blocks begin to end of the lanes' rows, SPAN columns a block (the
// last may be shorter).
// Block k's texel indices (the first n columns of it), or only the chains
// past it where it is not drawn.
template <FloorAxis AX, FloorAxis AY, bool POW2, bool LINES = false>
RC_AVX512_INLINE void block_step(Chains& c, const Sides<POW2>& s, const __m128i (&line_shifts)[2], bool drawn,
                                 int n, uint32_t (*to)[SPAN]) {
    if (drawn) {
        switch (n) {
            case 4: return block_indices<AX, AY, POW2, 4, LINES>(c, s, line_shifts, to);
            case 8: return block_indices<AX, AY, POW2, 8, LINES>(c, s, line_shifts, to);
            case 12: return block_indices<AX, AY, POW2, 12, LINES>(c, s, line_shifts, to);
            default: return block_indices<AX, AY, POW2, 16, LINES>(c, s, line_shifts, to);
        }
    }
    switch (n) {
        case 4: return skip<4>(c);
        case 8: return skip<8>(c);
        case 12: return skip<12>(c);
        default: return skip<16>(c);
    }
}

// Cover blocks begin to end of the lanes' rows, SPAN columns a block (the
// last may be shorter). A mask of 64 bits says which blocks are drawn: a
// longer stretch (a view wider than 1024 columns) goes 64 blocks at a time.
template <FloorAxis AX, FloorAxis AY, bool POW2, int COLOURS, bool SEQUENCE>
RC_AVX512 void stretch_avx512(Chains& chains, const Rows& rows, const Lines& ln, int begin, int end) {
    constexpr int MOST = 64 * COVERS;
    if (end - begin > MOST) {
        for (int b = begin; b < end; b += MOST)
            stretch_avx512<AX, AY, POW2, COLOURS, SEQUENCE>(chains, rows, ln, b, std::min(b + MOST, end));
        return;
    }
    Chains c = chains;  // a copy the stores cannot alias, so that it stays in registers
    const Sides<POW2> s(rows.tex);
    const uint8_t* index = rows.tex.index.data();
    const int blocks = (end - begin + COVERS - 1) / COVERS;
    // Copies for the same reason.
    Out out;
    out.stride = rows.stride;
#pragma GCC unroll 8
    for (int r = 0; r < L; ++r) {
        out.f[r] = rows.f[r];
        out.m[r] = rows.m[r];
        out.fogs[r] = rows.fogs[r];
    }
    auto covers = [&](int k) { return std::min(COVERS, end - begin - k * COVERS); };
    // Bit k: block k is drawn.
    uint64_t drawn = 0;
    for (int k = 0; k < blocks; ++k) drawn |= uint64_t{shown(rows, begin + k * COVERS, covers(k))} << k;
    const int full = (end - begin) / COVERS;  // blocks of SPAN columns
    auto columns = [&](int k) { return k < full ? SPAN : covers(k) * FLOOR_BLOCK; };
    alignas(64) uint32_t idx[2][L][SPAN];
    // The lines for textures of up to 16 colours only: each case is
    // compiled for every stretch.
    if constexpr (POW2 && COLOURS <= 16) {
        if (ln.lines > 0) {
            // Block k + 1's indices, block k's pixels.
            for (int k = -1; k < blocks; ++k) {
                if (k + 1 < blocks)
                    block_step<AX, AY, POW2, true>(c, s, ln.shifts, drawn >> (k + 1) & 1, columns(k + 1),
                                                   idx[(k + 1) & 1]);
                if (k >= 0 && (drawn >> k & 1))
                    block_by_lines<COLOURS, SEQUENCE>(ln, out, idx[k & 1], columns(k),
                                                      (begin + k * COVERS) * FLOOR_BLOCK);
            }
            chains = c;
            return;
        }
    }
    alignas(64) uint8_t bytes[2][L][SPAN];
    // Block k + 1's indices, block k's bytes, block k - 1's pixels.
    for (int k = -1; k <= blocks; ++k) {
        if (k + 1 < blocks)
            block_step<AX, AY, POW2>(c, s, ln.shifts, drawn >> (k + 1) & 1, columns(k + 1), idx[(k + 1) & 1]);
        if (k >= 0 && k < blocks && (drawn >> k & 1)) block_bytes(index, idx[k & 1], bytes[k & 1]);
        const int last = k - 1;
        if (last >= 0 && (drawn >> last & 1)) {
            const int n = columns(last), x = (begin + last * COVERS) * FLOOR_BLOCK;
            if (n == SPAN)
                block_pixels<COLOURS, SEQUENCE, false>(out, bytes[last & 1], x, 0);
            else
                block_pixels<COLOURS, SEQUENCE, true>(out, bytes[last & 1], x,
                                                      static_cast<__mmask16>((1u << n) - 1));
        }
    }
    chains = c;
}

RC_AVX512_INLINE __m512d lanes_of(const FloorLanes& lanes, bool y, bool step, double k) {
    alignas(64) double v[L];
    for (int l = 0; l < L; ++l) {
        const FloorRow& r = *lanes.rows[l];
        const Vec2 a = step ? r.step : r.pos;
        v[l] = (y ? a.y : a.x) * k;
    }
    return _mm512_load_pd(v);
}

// The lines the lanes' rows take, keyed along the axis their steps cross
// most slowly. Sixteen columns span 15 steps: at most floor(15 s) + 2 texels
// along an axis whose step is s texels (rounding widens it by far less than
// the margin; a texel column that wraps to 0 just below a cell edge may fall
// off the run, and is read on its own).
RC_AVX512 Lines lines_of(const FloorLanes& lanes, const PreparedTexture& tex) {
    Lines ln{};
    if (tex.by_rows.empty()) return ln;
    double sx = 0.0, sy = 0.0;
    for (int l = 0; l < L; ++l) {
        sx = std::max(sx, std::fabs(lanes.rows[l]->step.x) * tex.width);
        sy = std::max(sy, std::fabs(lanes.rows[l]->step.y) * tex.height);
    }
    const bool across_x = sx < sy;                             // the texel column changes least: key on it
    const int32_t length = across_x ? tex.height : tex.width;  // of a line
    // A step of 0 keeps one point, and with it one line.
    const double least = std::min(sx, sy);
    const double span = (SPAN - 1) * least * (1.0 + 1e-6) + 1e-6;
    if (!(span < LINES_BYTES)) return ln;  // NaN too
    const int lines = least == 0.0 ? 1 : static_cast<int>(span) + 2;
    if (lines * length > LINES_BYTES) return ln;
    ln.lines = lines;
    ln.pairs = 1;
    while (ln.pairs * 128 < lines * length) ln.pairs *= 2;
    const double way = across_x ? lanes.rows[0]->step.x : lanes.rows[0]->step.y;
    ln.back = way < 0.0 ? lines - 1 : 0;
    const int wb = __builtin_ctz(static_cast<unsigned>(tex.width));
    const int hb = __builtin_ctz(static_cast<unsigned>(tex.height));
    ln.table = across_x ? tex.by_columns.data() : tex.by_rows.data();
    ln.last_key = across_x ? tex.width - 1 : tex.height - 1;
    ln.line_bits = across_x ? hb : wb;
    ln.shifts[0] = _mm_cvtsi32_si128(across_x ? 0 : wb);  // the texel row's
    ln.shifts[1] = _mm_cvtsi32_si128(across_x ? hb : 0);  // the texel column's
    ln.table_mask = _mm512_set1_epi32(tex.width * tex.height - 1);
    ln.run_texels = _mm512_set1_epi32(lines << ln.line_bits);
    return ln;
}

template <bool POW2, int COLOURS, bool SEQUENCE>
RC_AVX512 void rows_avx512(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                           Colour* pixels) {
    const double kx = POW2 ? tex.width : 1.0;
    const double ky = POW2 ? tex.height : 1.0;
    Chains c{lanes_of(lanes, false, false, kx), lanes_of(lanes, true, false, ky),
             lanes_of(lanes, false, true, kx), lanes_of(lanes, true, true, ky)};
    Rows rows{tex, cover.hidden, lanes.rows[L - 1]->y - lanes.view.horizon(), lanes.view.width, {}, {}, {}};
    for (int l = 0; l < L; ++l) {
        rows.f[l] = reinterpret_cast<uint32_t*>(floor_row(pixels, lanes.view, lanes.rows[l]->y));
        rows.m[l] = reinterpret_cast<uint32_t*>(ceiling_row(pixels, lanes.view, lanes.rows[l]->y));
        rows.fogs[l] = reinterpret_cast<const int32_t*>(lanes.fogged[l]);
    }
    const Lines ln = lines_of(lanes, tex);
    const FloorPlan plan = plan_floor_rows(lanes, tex, visible_blocks(lanes, cover));
    for (int i = 0; i < plan.count; ++i) {
        run_stretch(plan.stretches[i], [&]<FloorAxis AX, FloorAxis AY>(int begin, int end) {
            if constexpr (POW2 || (AX == FloorAxis::GENERAL && AY == FloorAxis::GENERAL))
                stretch_avx512<AX, AY, POW2, COLOURS, SEQUENCE>(c, rows, ln, begin, end);
        });
    }
}

// The kernel for a texture's sides and colours and the lanes' rows.
template <bool POW2, int COLOURS>
void rows_of_lanes(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                   Colour* pixels) {
    if (lanes_in_sequence(lanes))
        rows_avx512<POW2, COLOURS, true>(lanes, tex, cover, pixels);
    else
        rows_avx512<POW2, COLOURS, false>(lanes, tex, cover, pixels);
}

}  // namespace

void floor_rows_avx512(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                       Colour* pixels) {
    // A fogged palette of more colours than two vectors hold is read a pixel
    // at a time, as the AVX2 kernel does.
    if (tex.colours > MOST_COLOURS) return floor_rows_avx2(lanes, tex, cover, pixels);
    const bool pow2 = is_power_of_two(tex.width) && is_power_of_two(tex.height);
    const bool few = tex.colours <= 16;
    if (pow2 && few)
        rows_of_lanes<true, 16>(lanes, tex, cover, pixels);
    else if (pow2)
        rows_of_lanes<true, 32>(lanes, tex, cover, pixels);
    else if (few)
        rows_of_lanes<false, 16>(lanes, tex, cover, pixels);
    else
        rows_of_lanes<false, 32>(lanes, tex, cover, pixels);
}

}  // namespace rc

#endif
