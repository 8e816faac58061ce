// The sound player on the stand-in's audio device: what it opens, says and
// plays for the settings it is given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game.hpp"
#include "headless/headless.hpp"
#include "sound/sound_player.hpp"

using namespace rc;

namespace {

// Starts the built-in level without a window on the headless audio device, hands the sound player
// one shot, and records what it did. run_with makes that record for one set of options, and the
// test compares it with the expected one, row by row. The record is read before stop_game, because
// the device must be closed once the run ends.
struct Heard {
    std::string err;
    size_t played = 0;
    bool device = false;
    // Stays at -1 if the game does not start. The rows all expect 0 or more, so a failed start
    // cannot pass.
    float master = -1.0f;
};

// A run of the built-in level with the player firing once, as the frame's
// events give it; `during` acts on the player while the run is on.
template <typename F>
Heard run_with(const SoundOptions& options, bool refuse_device, F during) {
    headless::reset();
    if (refuse_device) headless::refuse_audio_device();
    // Declared before the game, which is given its address as listener, so it is destroyed after
    // the game.
    SoundPlayer sound(options);
    StartOptions start;
    start.window = false;
    start.listener = &sound;
    Heard h;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Game> g = start_game(start);
    if (g) {
        g->events.add(EventKind::SHOT);
        // The shot is handed over here directly, before `during` acts. Muting therefore shows in
        // the master volume, while the count of sounds played stays 1.
        sound.frame_ran(*g);
        during(sound);
        h.device = headless::audio_device_open();
        h.master = headless::master_volume();
        h.played = headless::sounds_played().size();
        stop_game(*g);
    }
    h.err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(headless::audio_device_open());  // closed again with the run
    // Keeps a refused device or a changed volume from reaching the next test.
    headless::reset();
    return h;
}

SoundOptions with(bool enabled, float volume, std::vector<std::string> folders = {"assets/sounds"}) {
    SoundOptions o;
    o.enabled = enabled;
    o.volume = volume;
    o.folders = std::move(folders);
    return o;
}

}  // namespace

TEST(SoundPlayer, TheSettingsAndTheDeviceDecideWhatIsHeard) {
    const auto nothing = [](SoundPlayer&) {};
    const auto mute = [](SoundPlayer& s) { s.toggle_mute(); };
    const auto mute_twice = [](SoundPlayer& s) {
        s.toggle_mute();
        s.toggle_mute();
    };
    struct Case {
        const char* name;
        SoundOptions options;
        bool refuse;
        // A plain function pointer is enough because the lambdas above capture nothing.
        void (*during)(SoundPlayer&);
        Heard expected;
    };
    // Rows without a device expect the untouched master volume of 1, not the 0.8 asked for. With
    // the sounds missing, the device still opens and takes the volume, but nothing plays.
    const Case cases[] = {
        {"the defaults: the shot plays at the volume", with(true, 0.8f), false, nothing, {"", 1, true, 0.8f}},
        {"another volume", with(true, 0.25f), false, nothing, {"", 1, true, 0.25f}},
        {"muted: everything at volume 0", with(true, 0.8f), false, mute, {"", 1, true, 0.0f}},
        {"muted and back", with(true, 0.8f), false, mute_twice, {"", 1, true, 0.8f}},
        {"sound off: no device is asked for", with(false, 0.8f), false, nothing, {"", 0, false, 1.0f}},
        {"no device: one line, and silence",
         with(true, 0.8f),
         true,
         nothing,
         {"no audio device: playing on in silence\n", 0, false, 1.0f}},
        {"no sounds where they are looked for: one line",
         with(true, 0.8f, {"nowhere/sounds"}),
         false,
         nothing,
         {"shot.wav: not found in nowhere/sounds; 17 of the game's sounds are silent\n", 0, true, 0.8f}},
    };
    for (const Case& c : cases) {
        const Heard h = run_with(c.options, c.refuse, c.during);
        EXPECT_EQ(h.err, c.expected.err) << c.name;
        EXPECT_EQ(h.played, c.expected.played) << c.name;
        EXPECT_EQ(h.device, c.expected.device) << c.name;
        EXPECT_EQ(h.master, c.expected.master) << c.name;
    }
}
