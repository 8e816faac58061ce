#include "rendering/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "math/convert.hpp"
#include "rendering/fog.hpp"

namespace rc {

namespace {

// Sizes come out of a saturated conversion; |INT32_MIN| saturates as well.
int64_t saturated_abs(int32_t v) {
    return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                    : (v < 0 ? -int64_t{v} : int64_t{v});
}

int64_t divided_size(int64_t base, double division) {
    return division == 0.0 ? base : to_i32(static_cast<double>(base) / division);
}

// The texel arithmetic of the stripes and rows, in an integer type wide
// enough for the sprite and texture sizes at hand.
template <typename Int>
void texel_coordinates(const SpriteScreen& s, int32_t tex_w, int32_t tex_h, int horizon, const int32_t* xs,
                       int n_xs, int64_t* tex_x, int64_t* row_base) {
    for (int k = 0; k < n_xs; ++k) {
        Int num = static_cast<Int>(xs[k] - s.left) * tex_w * 256;
        tex_x[k] = static_cast<int64_t>(num / s.width / 256);
    }
    for (int64_t y = s.draw_start_y; y < s.draw_end_y; ++y) {
        Int d = static_cast<Int>(y - s.z_move) * 256 - Int{horizon} * 256 + static_cast<Int>(s.height) * 128;
        Int tex_y = d * tex_h / s.height / 256;
        row_base[y - s.draw_start_y] = static_cast<int64_t>(tex_y) * tex_w;
    }
}

void draw_sprite(const SpriteScreen& s, const Sprite& sprite, const PreparedTexture& tex, double fog_distance,
                 ViewSize view, Colour* pixels, const double* z_buffer) {
    // Stripes in front of their column's wall; column 0 is never drawn.
    int32_t xs[MAX_VIEW_WIDTH];
    int n_xs = 0;
    const int64_t first = s.draw_start_x < 1 ? 1 : s.draw_start_x;
    const int64_t last_column = view.width - 1;
    for (int64_t stripe = first; stripe < s.draw_end_x && stripe <= last_column; ++stripe)
        if (s.transform.y < z_buffer[stripe]) xs[n_xs++] = static_cast<int32_t>(stripe);
    if (n_xs == 0 || s.draw_start_y >= s.draw_end_y) return;

    int64_t tex_x[MAX_VIEW_WIDTH];
    int64_t row_base[MAX_VIEW_HEIGHT];
    // (stripe - left) and the row term stay below 2^40, so 64 bits hold the
    // products for any texture side below 2^22.
    if (tex.width < (1 << 22) && tex.height < (1 << 22))
        texel_coordinates<int64_t>(s, tex.width, tex.height, view.horizon(), xs, n_xs, tex_x, row_base);
    else
        texel_coordinates<__int128>(s, tex.width, tex.height, view.horizon(), xs, n_xs, tex_x, row_base);

    const float t = fog_factor(sprite.player_dist, fog_distance);
    const uint64_t texel_count = static_cast<uint64_t>(int64_t{tex.width} * tex.height);
    Colour fogged[256];
    FogTable table;
    if (tex.paletted)
        fog_colours(tex.palette, tex.colours, t, fogged);
    else
        table.build(t);

    // Runs of adjacent drawn stripes, and within them segments of stripes
    // that share a texture column: every pixel of a segment in one row is
    // the same texel.
    struct Run {
        int32_t x, n;
    };
    struct Segment {
        int32_t x, n;
        int64_t tex_x;
    };
    Run runs[MAX_VIEW_WIDTH];
    Segment segs[MAX_VIEW_WIDTH];
    int n_runs = 0, n_segs = 0;
    int64_t min_tx = tex_x[0], max_tx = tex_x[0];
    for (int k = 0; k < n_xs; ++k) {
        const bool adjacent = k > 0 && xs[k - 1] + 1 == xs[k];
        if (adjacent)
            ++runs[n_runs - 1].n;
        else
            runs[n_runs++] = Run{xs[k], 1};
        if (adjacent && tex_x[k - 1] == tex_x[k])
            ++segs[n_segs - 1].n;
        else
            segs[n_segs++] = Segment{xs[k], 1, tex_x[k]};
        min_tx = std::min(min_tx, tex_x[k]);
        max_tx = std::max(max_tx, tex_x[k]);
    }

    uint32_t colour[MAX_VIEW_WIDTH];  // per segment, for the current texture row
    uint8_t keep[MAX_VIEW_WIDTH];     // not transparent and inside the texture
    uint8_t opaque[256];
    if (tex.paletted)
        for (int i = 0; i < tex.colours; ++i) opaque[i] = !tex.transparent[i];
    // The segments' texels of one texture row; true when all are drawn.
    auto fetch_row = [&](int64_t base) {
        uint8_t all = 1;
        const bool inside = base + min_tx >= 0 && static_cast<uint64_t>(base + max_tx) < texel_count;
        for (int j = 0; j < n_segs; ++j) {
            const uint64_t idx = static_cast<uint64_t>(base + segs[j].tex_x);
            uint8_t kept = 0;
            Colour c{};
            if (inside || idx < texel_count) {
                if (tex.paletted) {
                    const uint8_t pal = tex.index[idx];
                    kept = opaque[pal];
                    c = fogged[pal];
                } else {
                    const Colour texel = tex.texels[idx];
                    kept = texel.a != 0;
                    c = table.apply(texel);
                }
            }
            std::memcpy(&colour[j], &c, sizeof c);
            keep[j] = kept;
            all &= kept;
        }
        return all != 0;
    };
    auto paint_row = [&](uint32_t* row) {
        for (int j = 0; j < n_segs; ++j) {
            if (!keep[j]) continue;
            uint32_t* p = row + segs[j].x;
            const uint32_t c = colour[j];
            for (int i = 0; i < segs[j].n; ++i) p[i] = c;
        }
    };

    // Rows with the same texture row are the same pixels: an opaque one is
    // painted once and copied; one with transparent texels is painted on
    // every row, since what shows through differs.
    bool all_kept = false;
    bool have_row = false;
    int64_t row_tex_base = 0;
    const uint32_t* painted = nullptr;
    for (int64_t y = s.draw_start_y; y < s.draw_end_y; ++y) {
        const int64_t base = row_base[y - s.draw_start_y];
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + y * view.width);
        if (!have_row || base != row_tex_base) {
            have_row = true;
            row_tex_base = base;
            all_kept = fetch_row(base);
            paint_row(row);
            painted = row;
        } else if (all_kept) {
            for (int r = 0; r < n_runs; ++r)
                std::memcpy(row + runs[r].x, painted + runs[r].x, sizeof(uint32_t) * runs[r].n);
        } else {
            paint_row(row);
        }
    }
}

}  // namespace

SpriteCamera::SpriteCamera(const Player& player, ViewSize view)
    : pos(player.pos), dir(angle_to_cart(player.dir)), plane(player.camera_plane), view(view) {
    inverse_determinant = 1.0 / (plane.x * dir.y - plane.y * dir.x);
}

double SpriteCamera::depth(const Sprite& sprite) const {
    const Vec2 rel_pos = sprite.pos - pos;
    return inverse_determinant * (plane.x * rel_pos.y - rel_pos.x * plane.y);
}

SpriteScreen SpriteCamera::screen(const Sprite& sprite) const {
    SpriteScreen s{};
    const Vec2 rel_pos = sprite.pos - pos;
    s.transform = {inverse_determinant * (rel_pos.x * dir.y - rel_pos.y * dir.x), depth(sprite)};
    // A diverged position or a degenerate camera gives no place on the screen.
    s.visible = std::isfinite(s.transform.x) && std::isfinite(s.transform.y) && s.transform.y != 0.0;
    if (!s.visible) return s;

    s.z_move = to_i32(sprite.z / s.transform.y);
    s.screen_x = to_i32((s.transform.x / s.transform.y + 1.0) * (view.width / 2.0));
    const int64_t base = saturated_abs(to_i32(view.scale() / s.transform.y));

    const int64_t horizon = view.horizon(), last_row = view.height - 1, last_column = view.width - 1;
    s.height = divided_size(base, sprite.uv_scale_division.y);
    s.draw_start_y = s.z_move + (-s.height) / 2 + horizon;
    if (s.draw_start_y < 0) s.draw_start_y = 0;
    s.draw_end_y = s.z_move + s.height / 2 + horizon;
    if (s.draw_end_y > last_row) s.draw_end_y = last_row;

    s.width = divided_size(base, sprite.uv_scale_division.x);
    s.left = s.screen_x + (-s.width) / 2;
    s.draw_start_x = s.left < 0 ? 0 : s.left;
    s.draw_end_x = s.screen_x + s.width / 2;
    if (s.draw_end_x > last_column) s.draw_end_x = last_column;
    return s;
}

SpriteScreen sprite_screen(const Player& player, const Sprite& sprite) {
    return SpriteCamera(player).screen(sprite);
}

void render_sprites(Renderer& renderer, const Player& player, SpriteList& sprites, Colour* pixels,
                    const double* z_buffer) {
    if (sprites.empty()) return;
    for (Sprite* s : sprites) s->player_dist = distance(player.pos, s->pos);
    renderer.sprite_order.sort(sprites);

    const SpriteCamera camera(player, renderer.view);
    for (const Sprite* sprite : sprites) {
        // Behind the camera nothing is drawn: the rest of the screen's
        // arithmetic is not needed there.
        if (!(camera.depth(*sprite) > 0.0)) continue;
        const SpriteScreen s = camera.screen(*sprite);
        if (!s.visible) continue;
        if (s.draw_start_x >= s.draw_end_x || s.draw_start_y >= s.draw_end_y) continue;

        const PreparedTexture& tex = renderer.sprite_texture(static_cast<int64_t>(sprite->texture_index));
        if (!tex.usable) continue;
        draw_sprite(s, *sprite, tex, renderer.fog_distance, renderer.view, pixels, z_buffer);
    }
}

}  // namespace rc
