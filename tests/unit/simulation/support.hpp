// Helpers shared by the simulation tests: small worlds, scripted input and
// the red obstacle rectangles the collision step draws.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless.hpp"
#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"

namespace simtest {

using rc::Vec2;

// A world with every cell open and no occupied cells.
inline rc::World open_world() {
    rc::World w{};
    std::fill(w.map_for_writing().begin(), w.map_for_writing().end(), 0);
    return w;
}

inline void put(rc::World& w, int x, int y, rc::MapCell v = 3) { w.set(x, y, v); }

inline rc::Entity entity(rc::EntityType type, Vec2 pos, Vec2 scale = {1.0, 1.0}) {
    return rc::Entity{rc::new_sprite(0, 0.0, {1.0, 1.0}), pos, type, rc::new_body(scale.x, scale.y), false};
}

inline rc::Player player_at(Vec2 pos, float dir = 0.0f, rc::Weapon gun = rc::Weapon::NONE) {
    rc::Player p{};
    p.pos = pos;
    p.body = rc::new_body(0.2, 0.2);
    p.camera_plane = {0.0, 0.66};
    p.dir = dir;
    p.dir_vel = 0.0f;
    p.gun = gun;
    return p;
}

// Makes the graphics calls answer as in a frame of time dt with `keys` held,
// after a frame with `before` held; forgets earlier draws.
inline void frame_input(float dt, std::vector<int> keys = {}, std::vector<int> before = {}) {
    headless::reset();
    headless::set_input({dt, std::move(keys)}, {dt, std::move(before)});
}

using Box = std::array<int, 4>;

// The rectangles drawn so far; every one must be the pure red of the obstacles.
inline std::vector<Box> red_rects() {
    std::vector<Box> out;
    for (const headless::DrawCall& d : headless::draws()) {
        if (d.kind != headless::DrawKind::RECT) continue;
        EXPECT_EQ(d.v[4], 255);
        EXPECT_EQ(d.v[5], 0);
        EXPECT_EQ(d.v[6], 0);
        EXPECT_EQ(d.v[7], 255);
        out.push_back({int(d.v[0]), int(d.v[1]), int(d.v[2]), int(d.v[3])});
    }
    return out;
}

// What fn wrote to standard output.
inline std::string stdout_of(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

}  // namespace simtest
