// The frame's events as sounds, through the audio library: our own sounds
// (or the level's own in their place), placed by distance and direction,
// and the level's music in a loop. It only plays; nothing flows back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <raylib.h>

#include "game/game.hpp"
#include "model/events.hpp"

namespace rc {

struct SoundOptions {
    bool enabled = true;        // false: no audio device is opened at all
    float volume = 0.8f;        // every sound and the music, 0 to 1
    float music_volume = 0.5f;  // the music, under volume
    // Where our own sounds are looked for, NAME.wav in the first folder that
    // has it.
    std::vector<std::string> folders = {"assets/sounds"};
    // Whether a sound that cannot be loaded and a missing audio device are
    // said on standard error (the game) or kept quiet (the replay tool).
    bool report = true;
};

class SoundPlayer : public RunListener {
public:
    explicit SoundPlayer(SoundOptions options);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The device and our sounds at the first level; the level's own sounds
    // and music at each.
    void level_loaded(const Game& game) override;
    void frame_ran(const Game& game) override;
    void stopping() override;

    void toggle_mute();
    bool muted() const { return muted_; }

    // The sound (an event's name, or "music") whose stream has this buffer,
    // and the file it was read from; false for none of ours.
    bool describe(const void* buffer, std::string& name, std::string& file) const;

private:
    struct Slot {
        Sound sound{};
        std::string file;  // empty: nothing loaded
    };

    void open_device();
    void load_ours();
    void load_level_sounds(const Game& game);
    void unload_level_sounds();
    void play(const Event& event, const Game& game);

    SoundOptions options_;
    bool tried_ = false;
    bool device_ = false;
    bool muted_ = false;
    std::array<Slot, EVENT_KIND_COUNT> ours_;
    std::array<Slot, EVENT_KIND_COUNT> level_;
    Music music_{};
    std::string music_file_;   // empty: no music
    std::string music_bytes_;  // the stream reads from it while it plays
};

}  // namespace rc
