/*
 * Paints the window in software by replaying a frame's 2D draw calls on a pixel buffer. paint()
 * puts the calls in order and draw() sends each to a fill, a line or a scaled texture, which reach
 * the buffer through blend(), where pixels are clipped and mixed. The buffer and carried_ last
 * from one frame to the next, so paint() must see the frames in order.
 */
#include "replay/window_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace replay {

using headless::DrawCall;
using headless::DrawKind;

namespace {

Color colour_at(const DrawCall& d, int first) {
    return Color{static_cast<unsigned char>(d.v[first]), static_cast<unsigned char>(d.v[first + 1]),
                 static_cast<unsigned char>(d.v[first + 2]), static_cast<unsigned char>(d.v[first + 3])};
}

// Weighted mean of source and destination; adding 127 rounds the division to the nearest. With src
// 200, dst 100 and a 128 it is 38427 / 255, so 150; an a of 255 gives src and 0 gives dst.
unsigned char mix(unsigned char src, unsigned char dst, unsigned a) {
    return static_cast<unsigned char>((src * a + dst * (255u - a) + 127u) / 255u);
}

}  // namespace

void WindowPicture::paint(const std::vector<DrawCall>& draws, size_t presented) {
    presented = std::min(presented, draws.size());
    // The background first: the frame's clear comes before everything else.
    size_t start = 0;
    if (!draws.empty() && draws[0].kind == DrawKind::CLEAR) {
        Color c = colour_at(draws[0], 0);
        c.a = 255;
        std::fill(pixels_.begin(), pixels_.end(), c);
        start = 1;
    }
    for (const DrawCall& d : carried_) draw(d);
    for (size_t i = start; i < presented; ++i) draw(draws[i]);
    // Calls made after the picture was presented show only in the next one. They are copied, as
    // the caller clears its list after painting.
    carried_.assign(draws.begin() + static_cast<std::ptrdiff_t>(presented), draws.end());
}

void WindowPicture::draw(const DrawCall& d) {
    switch (d.kind) {
        case DrawKind::CLEAR: fill(0, 0, width_, height_, colour_at(d, 0)); break;
        case DrawKind::RECT: fill(int(d.v[0]), int(d.v[1]), int(d.v[2]), int(d.v[3]), colour_at(d, 4)); break;
        case DrawKind::LINE: line(int(d.v[0]), int(d.v[1]), int(d.v[2]), int(d.v[3]), colour_at(d, 4)); break;
        // An NPATCH is painted as the frame texture, id 0, stretched over its destination.
        case DrawKind::NPATCH: texture(d, 0); break;
        case DrawKind::TEXTURE: texture(d, static_cast<unsigned>(d.v[4])); break;
    }
}

void WindowPicture::blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color& p = pixels_[size_t(y) * width_ + x];
    p = Color{mix(c.r, p.r, c.a), mix(c.g, p.g, c.a), mix(c.b, p.b, c.a), 255};
}

void WindowPicture::fill(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Clipped before the loops: x -5 and w 10 cover columns 0 to 4. A negative size covers
    // nothing.
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) blend(px, py, c);
}

// One pixel a step along the longer axis, the end point left out, as the
// card's lines leave theirs.
void WindowPicture::line(int x1, int y1, int x2, int y2, Color c) {
    // Equal ends give no steps, so nothing is drawn and the division by steps is not reached. From
    // 0,0 to 4,2 it paints 0,0 then 1,1 then 2,1 then 3,2.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        blend(static_cast<int>(std::lround(x1 + (x2 - x1) * t)),
              static_cast<int>(std::lround(y1 + (y2 - y1) * t)), c);
    }
}

// The texture scaled over the destination, each window pixel taking the
// texel under its centre; id 0 is the frame texture, the last upload.
void WindowPicture::texture(const DrawCall& d, unsigned id) {
    int tw = 0, th = 0;
    const std::vector<Color>* texels = nullptr;
    if (id == 0) {
        const std::vector<Color>& up = headless::last_upload();
        if (up.empty()) return;
        tw = frame_width_;
        th = static_cast<int>(up.size() / static_cast<size_t>(frame_width_));
        texels = &up;
    } else if (!headless::texture_pixels(id, tw, th, texels)) {
        return;
    }
    const Color tint = d.kind == DrawKind::TEXTURE ? colour_at(d, 5) : Color{255, 255, 255, 255};
    const double dx = d.v[0], dy = d.v[1], dw = d.v[2], dh = d.v[3];
    if (dw <= 0 || dh <= 0 || tw <= 0 || th <= 0) return;
    const int x0 = std::max(0, static_cast<int>(dx)), y0 = std::max(0, static_cast<int>(dy));
    const int x1 = std::min(width_, static_cast<int>(dx + dw)),
              y1 = std::min(height_, static_cast<int>(dy + dh));
    for (int y = y0; y < y1; ++y) {
        const int ty = std::min(th - 1, static_cast<int>((y + 0.5 - dy) * th / dh));
        for (int x = x0; x < x1; ++x) {
            // Half a pixel more gives the centre: with 320 texels over 640 pixels from 0, x 1
            // gives 0.75 and texel 0, x 2 gives 1.25 and texel 1.
            const int tx = std::min(tw - 1, static_cast<int>((x + 0.5 - dx) * tw / dw));
            Color t = (*texels)[size_t(ty) * tw + tx];
            t = Color{static_cast<unsigned char>(t.r * tint.r / 255),
                      static_cast<unsigned char>(t.g * tint.g / 255),
                      static_cast<unsigned char>(t.b * tint.b / 255),
                      static_cast<unsigned char>(t.a * tint.a / 255)};
            blend(x, y, t);
        }
    }
}

}  // namespace replay
