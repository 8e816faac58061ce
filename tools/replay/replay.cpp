/*
 * Drives the game's own loop from a script, frame by frame, and records what each frame did. A
 * frame source hands the loop each line's time step and keys, ReplayHooks readies the game before
 * the frame and writes sounds, trace and pictures after it, and run_replay turns the outcome into
 * an exit status. Failed writes meet in one WriteCheck, which the frame source looks at before it
 * gives another frame. A refused save ends the run by another way, through more_frames().
 */
#include "replay/replay.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "game/game.hpp"
#include "headless/headless.hpp"
#include "model/lines.hpp"
#include "replay/frame_dumps.hpp"
#include "replay/sound_lines.hpp"
#include "replay/trace.hpp"
#include "replay/window_picture.hpp"
#include "script/script_input.hpp"
#include "simulation/input.hpp"
#include "sound/sound_player.hpp"

namespace replay {

namespace {

class ReplayHooks : public rc::GameHooks {
public:
    ReplayHooks(rc::ScriptInput& input, const Options& options, WriteCheck& check, rc::SoundPlayer& sounds)
        : input_(input), options_(options), check_(check), sounds_(sounds) {
        const int jobs = options_.jobs > 0 ? options_.jobs : default_jobs();
        if (!options_.window_dir.empty()) {
            window_ = std::make_unique<FrameDumps>(options_.window_dir, rc::WINDOW_WIDTH, rc::WINDOW_HEIGHT,
                                                   jobs);
            picture_ = std::make_unique<WindowPicture>(rc::WINDOW_WIDTH, rc::WINDOW_HEIGHT,
                                                       options_.size.width);
            headless::keep_uploads(true);  // the picture scales the last one up
        }
        if (options_.frames_dir.empty()) return;
        dumps_ = std::make_unique<FrameDumps>(options_.frames_dir, options_.size.width, options_.size.height,
                                              jobs);
        // The sink captures this, so the hooks must not be destroyed while an upload can still
        // come.
        headless::set_upload_sink([this](const Color* px, size_t n) { dumps_->uploaded(px, n); });
    }

    void before_frame(rc::Game& g) override {
        headless::clear_draws();
        if (options_.load && !loaded_) load(g);
        input_.next_frame(g);
        if (!input_.failure().empty()) check_.fail_with(input_.failure());
    }

    bool more_frames() override { return refused_.empty(); }
    const std::string& refused() const { return refused_; }

    void after_frame(rc::Game& g) override {
        // Counted up before use: a plain run numbers its frames from 1, and a save made at time
        // 500 gives 501 to the first frame after it.
        uint64_t frame = ++index_;
        if (options_.sounds) {
            line_.clear();
            for (const headless::PlayedSound& played : headless::sounds_played())
                format_sound_line(line_, frame, played, sounds_);
            if (!line_.empty() && !write_line(options_.sounds, line_))
                check_.fail(options_.sounds_name, errno);
        }
        // Emptied whether or not a list is written, so that a frame lists only what was played
        // since the frame before.
        headless::clear_sounds_played();
        if (options_.trace) {
            line_.clear();
            format_trace_line(line_, frame, g, headless::draws());
            line_ += '\n';
            if (!write_line(options_.trace, line_)) check_.fail(options_.trace_name, errno);
        }
        if (dumps_) {
            // No new dump starts once a failure is kept. The workers may finish a dump later, so
            // the question after every frame can bring up an earlier frame's failure.
            if (check_.ok()) dumps_->dump(frame);
            keep_failure(*dumps_);
        }
        if (window_) {
            // Painted even when no dump follows, since the picture carries calls over from one
            // frame to the next. It must come before clear_draws(), which empties the list it
            // reads.
            picture_->paint(headless::draws(), headless::draws_presented());
            window_->uploaded(picture_->pixels().data(), picture_->pixels().size());
            if (check_.ok()) window_->dump(frame);
            keep_failure(*window_);
        }
        headless::clear_draws();
    }

    // Waits for the frame dumps still being written.
    void finish() {
        for (FrameDumps* d : {dumps_.get(), window_.get()}) {
            if (!d) continue;
            d->finish();
            keep_failure(*d);
        }
    }

private:
    // The save in place of the level's start; the trace's frames go on from
    // the frame it was made after.
    void load(rc::Game& g) {
        // Set before the attempt, so a refused save is not tried again.
        loaded_ = true;
        if (!rc::apply_save(g, *options_.load, options_.load_name, refused_)) return;
        index_ = options_.load->time;
        rc::print_line((rc::LINE_LOADED + options_.load_name).c_str());
    }

    void keep_failure(FrameDumps& d) {
        std::string path;
        int err = 0;
        if (d.failed(path, err)) check_.fail(path, err);
    }

    rc::ScriptInput& input_;
    const Options& options_;
    WriteCheck& check_;
    rc::SoundPlayer& sounds_;
    size_t index_ = 0;
    bool loaded_ = false;
    std::string refused_;  // why the save does not fit its level
    std::string line_;
    std::unique_ptr<FrameDumps> dumps_;
    std::unique_ptr<FrameDumps> window_;
    std::unique_ptr<WindowPicture> picture_;
};

}  // namespace

int run_replay(const Script& script, const Options& options) {
    headless::reset();
    headless::keep_uploads(false);  // the frame dumps take their own copy
    WriteCheck own_check;
    WriteCheck& check = options.check ? *options.check : own_check;
    size_t next = 0;
    // The lambda's own copy of next is the position in the script, which is why it is mutable; the
    // local stays 0. False means no more frames, at the script's end or after the first failure.
    headless::set_frame_source([&script, &check, next](headless::FrameInput& in) mutable {
        if (next >= script.frames.size() || !check.ok()) return false;
        const FrameLine& f = script.frames[next++];
        in.dt = f.dt;
        key_codes(f.keys, in.keys);
        return true;
    });
    // The frames' keys and amounts reach the game as the window's --play
    // gives them; the stand-in's own keys follow the same lines.
    rc::ScriptInput input(script);
    rc::set_input_source(&input);
    // The game's sounds from the start folder, played on the stand-in's
    // device, which lists them; faults in them are the game's to say.
    rc::SoundOptions sound_options;
    sound_options.report = false;
    rc::SoundPlayer sounds(sound_options);
    ReplayHooks hooks(input, options, check, sounds);
    rc::StartOptions start{true, options.kernels};
    start.level = options.level;
    start.fallback_images = options.fallback_images;
    start.listener = &sounds;
    start.view = options.size;
    int status = rc::run_game(&hooks, start);
    // Dumps still being written can fail here, so this must come before the check decides the
    // status.
    hooks.finish();
    if (!hooks.refused().empty()) {
        std::fprintf(stderr, "%s\n", hooks.refused().c_str());
        status = 2;
    }
    rc::set_input_source(nullptr);
    if (options.trace && std::fflush(options.trace) != 0) check.fail(options.trace_name, errno);
    headless::reset();
    // A failed write wins over the game's status, and over the 2 for a refused save.
    return check.ok() ? status : 1;
}

}  // namespace replay
