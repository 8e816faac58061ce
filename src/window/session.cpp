#include "window/session.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "level/digest.hpp"
#include "model/lines.hpp"
#include "os/shown.hpp"
#include "script/script_input.hpp"
#include "script/script_level.hpp"
#include "script/script_save.hpp"
#include "simulation/input.hpp"
#include "sound/sound_player.hpp"
#include "window/keyboard_input.hpp"
#include "window/level_watcher.hpp"

namespace rc {

namespace {

class SessionHooks : public GameHooks {
public:
    SessionHooks(KeyboardInput& keyboard, ScriptInput* script, Recording* recording, double fov,
                 const LoadedLevel* level, SoundPlayer& sound, const Settings& settings)
        : keyboard_(keyboard),
          sound_(sound),
          settings_(settings),
          script_(script),
          recording_(recording),
          fov_(fov),
          // Play from the keyboard reloads a saved level, and a recording of
          // it holds each version; a script plays the versions it names.
          watcher_(script ? nullptr : level, recording != nullptr) {}

    bool failed() const { return failed_; }

    // The save to start from, put in place before the first frame.
    void start_from(const SaveState* save, const std::string& name) {
        start_save_ = save;
        start_name_ = name;
    }

    void before_frame(Game& g) override {
        // The sound is the window's own, whatever plays the frames.
        if (any_pressed(settings_.keys[Action::MUTE])) sound_.toggle_mute();
        if (start_save_) {
            load_save(g, *start_save_, start_name_);
            start_save_ = nullptr;
        }
        if (script_) {
            script_->next_frame(g);
            return;
        }
        // The field of view from the first frame on, as a recording's fov
        // line gives it to a replay. A script played keeps its own.
        if (!started_ && fov_ != DEFAULT_FOV) set_field_of_view(g.player, fov_);
        started_ = true;
        if (g.level != watched_ && watched_ != nullptr) watcher_.watch(g);  // the episode went on
        if (watcher_.poll(g, LevelWatcher::Clock::now()) && recording_) keep_reloaded(*g.level);
        watched_ = g.level;
        if (any_pressed(settings_.keys[Action::SAVE])) quick_save(g);
        if (any_pressed(settings_.keys[Action::LOAD])) quick_load(g);
        keyboard_.next_frame();
    }

    // The frame's line is written once the frame has read everything it reads;
    // a level the episode went on to in this frame is a level line before it.
    void after_frame(Game& g) override {
        if (!recording_ || failed_) return;
        if (g.episode.entered && g.level) keep_reloaded(*g.level);
        g.episode.entered = false;
        if (failed_) return;
        std::string error;
        if (!recording_->write_frame(keyboard_.sample(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            failed_ = true;
        }
    }

    // The level read again, as a level line before the frame that first shows
    // it, and that version kept beside the recording.
    void keep_reloaded(const LoadedLevel& level) {
        std::string error;
        if (!keep_level(level, recording_->file(), error) ||
            !recording_->write_commands(level_line(level, recording_->file()), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            failed_ = true;
        }
    }

    void quick_save(const Game& g) {
        const std::string path = quick_save_path();
        std::string error = "the game cannot be saved: neither XDG_DATA_HOME nor HOME is set";
        if (path.empty() || !write_save(g, path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        say((LINE_SAVED + shown(path)).c_str());
    }

    // The last quick save in place of the run, in its own level (read again
    // where it is not the running one); a save that cannot be read or used
    // is refused in one line and the game goes on.
    void quick_load(Game& g) {
        const std::string path = quick_save_path();
        SaveState save;
        std::string error = "no save to load: neither XDG_DATA_HOME nor HOME is set";
        if (path.empty() || !read_save(path, save, error) || !switch_to_level_of(g, save, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        load_save(g, save, path);
    }

    bool switch_to_level_of(Game& g, const SaveState& save, std::string& error) {
        if (save_of_running_level(g, save)) return true;
        if (save.level_sha256.empty()) {
            error = "the save is of the built-in level, and the game runs another";
            return false;
        }
        auto level = std::make_unique<LoadedLevel>();
        level->keep_bytes = recording_ != nullptr;
        if (!load_save_level(save, shown(quick_save_path()), *level, error) ||
            !save_fits_level(save, level.get(), shown(quick_save_path()), error))
            return false;
        reload_level(g, *level);
        if (recording_) keep_reloaded(*level);
        levels_.push_back(std::move(level));
        return true;
    }

    // A recording holds the load as a load line before the frame that
    // first shows it, and keeps that save beside itself.
    void load_save(Game& g, const SaveState& save, const std::string& path) {
        std::string error;
        if (!apply_save(g, save, shown(path), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        say((LINE_LOADED + shown(path)).c_str());
        if (!recording_) return;
        const std::string sha = sha256_hex(save.text.data(), save.text.size());
        if (!keep_save(path, save.text, sha, recording_->file(), error) ||
            !recording_->write_commands(load_line(path, sha, recording_->file()), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            failed_ = true;
        }
    }

    bool more_frames() override { return !failed_ && (!script_ || script_->more_frames()); }

private:
    KeyboardInput& keyboard_;
    SoundPlayer& sound_;
    const Settings& settings_;
    const SaveState* start_save_ = nullptr;
    std::string start_name_;
    std::vector<std::unique_ptr<LoadedLevel>> levels_;  // the levels loads switched to
    ScriptInput* script_;
    Recording* recording_;
    double fov_;
    LevelWatcher watcher_;
    const LoadedLevel* watched_ = nullptr;  // the level the watcher watched last frame
    bool started_ = false;
    bool failed_ = false;
};

// Sets the game's input source for as long as it lives.
struct InputScope {
    explicit InputScope(InputSource& source) { set_input_source(&source); }
    ~InputScope() { set_input_source(nullptr); }
};

// The game's sounds: in the start folder's assets/, then beside each
// fallback image (beside the program, in the installed data folder).
SoundOptions sound_options(const Settings& settings, const std::vector<std::string>& fallback_images) {
    SoundOptions o;
    o.enabled = settings.sound.enabled;
    o.volume = static_cast<float>(settings.sound.volume);
    o.music_volume = static_cast<float>(settings.sound.music_volume);
    for (const std::string& image : fallback_images)
        o.folders.push_back((std::filesystem::path(image).parent_path() / "sounds").string());
    return o;
}

}  // namespace

std::string quick_save_path() {
    const std::string folder = save_folder();
    return folder.empty() ? std::string() : folder + "/" + QUICK_SAVE;
}

int run_session(const Session& session) {
    const Settings defaults;
    const Settings& settings = session.settings ? *session.settings : defaults;
    KeyboardInput keyboard(session.recording != nullptr, settings);
    // A replay of the recording shows the view the player had.
    std::string error;
    if (session.recording && !session.recording->write_commands(view_commands(settings), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::optional<ScriptInput> script;
    if (session.script) script.emplace(*session.script);

    SoundPlayer sound(sound_options(settings, session.fallback_images));
    SessionHooks hooks(keyboard, script ? &*script : nullptr, session.recording, settings.view.fov,
                       session.level, sound, settings);
    hooks.start_from(session.load, session.load_name);
    InputScope scope(script ? static_cast<InputSource&>(*script) : keyboard);
    StartOptions options;
    options.screen = session.screen;
    options.fallback_images = session.fallback_images;
    options.hud.enabled = settings.view.hud;
    options.hud.fps_counter = settings.view.fps_counter;
    options.hud.help = help_lines(settings);
    options.level = session.level;
    options.target_fps = settings.view.fps;
    options.minimap_fit = settings.view.minimap == ViewSettings::Minimap::FIT;
    options.listener = &sound;
    if (settings.view.resolution == ViewSettings::Resolution::SIZE) options.view = settings.view.size;
    const int status = run_game(&hooks, options);
    if (status != 0 || hooks.failed()) return status == 0 ? 1 : status;
    // Finished: the closing line says that nothing was cut.
    if (session.recording && !session.recording->finish(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace rc
