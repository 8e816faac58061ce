// The window as the player saw it, painted from a frame's draw calls: the
// background, the 3D view scaled up, the minimap, the HUD, the collision
// step's boxes. Painted in software, so close to what the graphics card
// shows, not bit for bit (its lines and blending round their own way).
#pragma once

#include <vector>

#include <raylib.h>

#include "headless/headless.hpp"

namespace replay {

class WindowPicture {
public:
    // The frame texture (the last upload) is frame_width pixels wide.
    WindowPicture(int width, int height, int frame_width)
        : width_(width), height_(height), frame_width_(frame_width), pixels_(size_t(width) * height) {}

    // Paints the frame just run: its draws up to the frame's EndDrawing,
    // after the last frame's draws that came later (they are drawn into the
    // next picture, above its background).
    void paint(const std::vector<headless::DrawCall>& draws, size_t presented);
    const std::vector<Color>& pixels() const { return pixels_; }

private:
    void draw(const headless::DrawCall& d);
    void fill(int x, int y, int w, int h, Color c);
    void line(int x1, int y1, int x2, int y2, Color c);
    void texture(const headless::DrawCall& d, unsigned id);
    void blend(int x, int y, Color c);

    int width_, height_, frame_width_;
    std::vector<Color> pixels_;
    std::vector<headless::DrawCall> carried_;
};

}  // namespace replay
