#include "replay.hpp"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "../../src/headless/headless.hpp"
#include "../../src/main/game.hpp"
#include "trace.hpp"

namespace replay {

namespace {

void apply(const Command& c, rc::Game& g) {
    switch (c.kind) {
        case Command::Kind::POSE:
            g.player.pos = {c.pose.x, c.pose.y};
            g.player.dir = c.pose.dir;
            g.player.camera_plane = {c.pose.plane_x, c.pose.plane_y};
            g.player.body.vel = {0.0, 0.0};
            g.player.dir_vel = 0.0f;
            break;
        case Command::Kind::SPAWN: {
            const Spawn& s = c.spawn;
            g.entities.push_back(rc::Entity{rc::new_sprite(s.texture, 0.0, {s.uv_x, s.uv_y}),
                                            {s.x, s.y},
                                            static_cast<rc::EntityType>(s.type),
                                            rc::new_body(s.w, s.h),
                                            false});
            break;
        }
        case Command::Kind::GUN: g.player.gun = static_cast<rc::Weapon>(c.gun); break;
        case Command::Kind::FLOORS: rc::draw_floor_and_ceiling = c.floors; break;
        case Command::Kind::CELL: g.world.map[rc::cell_index(c.cell.x, c.cell.y)] = c.cell.value; break;
    }
}

class ReplayHooks : public rc::GameHooks {
public:
    ReplayHooks(const Script& script, const Options& options) : script_(script), options_(options) {}

    void before_frame(rc::Game& g) override {
        headless::clear_draws();
        for (const Command& c : script_.frames[index_].before) apply(c, g);
    }

    void after_frame(rc::Game& g) override {
        uint64_t frame = ++index_;
        if (options_.trace) {
            line_.clear();
            format_trace_line(line_, frame, g, headless::draws());
            line_ += '\n';
            std::fwrite(line_.data(), 1, line_.size(), options_.trace);
        }
        if (!options_.frames_dir.empty()) dump_frame(frame);
        headless::clear_draws();
    }

private:
    void dump_frame(uint64_t frame) {
        const auto& px = headless::last_upload();
        if (px.size() != static_cast<size_t>(rc::SCREEN_PIXELS)) return;
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frame));
        std::string path = options_.frames_dir + name;
        stbi_write_png(path.c_str(), rc::SCREEN_WIDTH, rc::SCREEN_HEIGHT, 4, px.data(),
                       rc::SCREEN_WIDTH * 4);
    }

    const Script& script_;
    const Options& options_;
    size_t index_ = 0;
    std::string line_;
};

}  // namespace

int run_replay(const Script& script, const Options& options) {
    headless::reset();
    size_t next = 0;
    headless::set_frame_source([&script, next](headless::FrameInput& in) mutable {
        if (next >= script.frames.size()) return false;
        const FrameLine& f = script.frames[next++];
        in.dt = f.dt;
        in.keys = f.keys;
        return true;
    });
    ReplayHooks hooks(script, options);
    int status = rc::run_game(&hooks);
    if (options.trace) std::fflush(options.trace);
    headless::reset();
    return status;
}

}  // namespace replay
