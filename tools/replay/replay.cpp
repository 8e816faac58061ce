#include "replay/replay.hpp"

#include <cerrno>
#include <cstdio>

#include "game/game.hpp"
#include "headless/headless.hpp"
#include "replay/trace.hpp"
#include "script/playback.hpp"

namespace replay {

namespace {

class ReplayHooks : public rc::GameHooks {
public:
    ReplayHooks(const Script& script, const Options& options, WriteCheck& check)
        : script_(script), options_(options), check_(check) {}

    void before_frame(rc::Game& g) override {
        headless::clear_draws();
        for (const Command& c : commands_before(script_, index_)) rc::apply_command(c, g);
    }

    void after_frame(rc::Game& g) override {
        uint64_t frame = ++index_;
        if (options_.trace) {
            line_.clear();
            format_trace_line(line_, frame, g, headless::draws());
            line_ += '\n';
            if (!write_line(options_.trace, line_)) check_.fail(options_.trace_name, errno);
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
        path_.assign(options_.frames_dir).append(name);  // in the room of the last frame's path
        if (check_.ok() && !png_.write(path_, rc::SCREEN_WIDTH, rc::SCREEN_HEIGHT, px.data()))
            check_.fail(path_, errno);
    }

    const Script& script_;
    const Options& options_;
    WriteCheck& check_;
    size_t index_ = 0;
    std::string line_;
    std::string path_;
    PngWriter png_;
};

}  // namespace

int run_replay(const Script& script, const Options& options) {
    headless::reset();
    WriteCheck own_check;
    WriteCheck& check = options.check ? *options.check : own_check;
    size_t next = 0;
    headless::set_frame_source([&script, &check, next](headless::FrameInput& in) mutable {
        if (next >= script.frames.size() || !check.ok()) return false;
        const FrameLine& f = script.frames[next++];
        in.dt = f.dt;
        key_codes(f.keys, in.keys);
        return true;
    });
    ReplayHooks hooks(script, options, check);
    int status = rc::run_game(&hooks, rc::StartOptions{true, options.avx2});
    if (options.trace && std::fflush(options.trace) != 0) check.fail(options.trace_name, errno);
    headless::reset();
    return check.ok() ? status : 1;
}

}  // namespace replay
