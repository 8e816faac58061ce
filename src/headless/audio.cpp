// Our stand-in for the graphics library's audio: a device that opens (or is
// refused), sounds and music that are only remembered, and a list of every
// sound started with its volume and pan.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "headless/headless.hpp"

namespace headless {

namespace {

// Room for the sounds of many frames, so that recording one allocates nothing.
constexpr size_t SOUNDS_RESERVED = 1024;

// Settings of one loaded stream. A play copies them into its record, so a volume set afterwards
// leaves earlier records as they were.
struct Voice {
    float volume = 1.0f;
    float pan = 0.0f;
};

struct Audio {
    Audio() { played.reserve(SOUNDS_RESERVED); }
    // Read by InitAudioDevice alone; it stays set until reset_audio.
    bool refuse = false;
    bool open = false;
    float master = 1.0f;
    // Starts at 1 so that no buffer address is null, which IsSoundValid and IsMusicValid take for
    // a failed load.
    uintptr_t next_id = 1;
    // An entry lives from load to unload. A handle without one is ignored by the setters and the
    // play calls.
    std::map<const void*, Voice> voices;  // by the stream's buffer
    std::vector<PlayedSound> played;
};

Audio& audio() {
    static Audio a;
    return a;
}

// A stand-in buffer: a distinct address that nothing reads through.
rAudioBuffer* new_buffer() {
    // Id 1 gives address 16, id 2 gives 32. Ids start over after reset_audio, so a handle kept
    // across it can match a newer stream.
    auto* id = reinterpret_cast<rAudioBuffer*>(audio().next_id * 16);
    ++audio().next_id;
    audio().voices[id] = Voice{};
    return id;
}

// The length is tested before the bytes are read: "WAVE" at 8 needs 12 bytes, so a file of 11
// fails without a read past its end.
bool starts_with(const unsigned char* data, int size, const char* magic, int at = 0) {
    const int n = static_cast<int>(std::strlen(magic));
    return size >= at + n && std::memcmp(data + at, magic, static_cast<size_t>(n)) == 0;
}

}  // namespace

const std::vector<PlayedSound>& sounds_played() { return audio().played; }
void clear_sounds_played() { audio().played.clear(); }
void refuse_audio_device() { audio().refuse = true; }
bool audio_device_open() { return audio().open; }
float master_volume() { return audio().master; }
void reset_audio() { audio() = Audio{}; }

}  // namespace headless

using headless::audio;

void InitAudioDevice(void) {
    headless::log_call("InitAudioDevice");
    if (audio().refuse) {
        std::fputs("WARNING: AUDIO: Failed to initialize playback device\n", stdout);
        return;
    }
    audio().open = true;
}

bool IsAudioDeviceReady(void) { return audio().open; }

void CloseAudioDevice(void) {
    headless::log_call("CloseAudioDevice");
    // The voices and the list of plays outlive the device. PlaySound looks for a voice and does
    // not ask whether the device is open.
    audio().open = false;
}

// Kept apart from the recorded volumes, which are not scaled by it.
void SetMasterVolume(float volume) { audio().master = volume; }

// A wave of the file's channels and rate; the samples are not decoded.
Wave LoadWaveFromMemory(const char* fileType, const unsigned char* fileData, int dataSize) {
    Wave w{};
    const bool wav = fileType && std::strcmp(fileType, ".wav") == 0 &&
                     headless::starts_with(fileData, dataSize, "RIFF") &&
                     headless::starts_with(fileData, dataSize, "WAVE", 8);
    const bool ogg = fileType && std::strcmp(fileType, ".ogg") == 0 &&
                     headless::starts_with(fileData, dataSize, "OggS");
    // The zeroed wave has null data, so IsWaveValid turns it down and LoadSoundFromWave gives an
    // invalid sound.
    if (!wav && !ogg) return w;
    // The byte count stands in for a frame count; it is above zero here, since the marks matched.
    w.frameCount = static_cast<unsigned>(dataSize);
    w.sampleRate = 22050;
    w.sampleSize = 16;
    w.channels = 1;
    // One byte makes the pointer non-null and gives UnloadWave something to free. No samples may
    // be read through it.
    w.data = std::malloc(1);
    return w;
}

bool IsWaveValid(Wave wave) { return wave.data != nullptr && wave.frameCount > 0; }
void UnloadWave(Wave wave) { std::free(wave.data); }

Sound LoadSoundFromWave(Wave wave) {
    Sound s{};
    // Sounds load only while the device is open, so InitAudioDevice has to come first.
    if (!audio().open || !IsWaveValid(wave)) return s;
    s.stream.buffer = headless::new_buffer();
    s.stream.sampleRate = wave.sampleRate;
    s.stream.sampleSize = wave.sampleSize;
    s.stream.channels = wave.channels;
    s.frameCount = wave.frameCount;
    return s;
}

bool IsSoundValid(Sound sound) { return sound.stream.buffer != nullptr; }
// Erasing an unknown or null buffer does nothing, so an invalid sound may be unloaded too.
void UnloadSound(Sound sound) { audio().voices.erase(sound.stream.buffer); }

void SetSoundVolume(Sound sound, float volume) {
    auto it = audio().voices.find(sound.stream.buffer);
    if (it != audio().voices.end()) it->second.volume = volume;
}

void SetSoundPan(Sound sound, float pan) {
    auto it = audio().voices.find(sound.stream.buffer);
    if (it != audio().voices.end()) it->second.pan = pan;
}

void PlaySound(Sound sound) {
    auto it = audio().voices.find(sound.stream.buffer);
    if (it == audio().voices.end()) return;
    // The first field tells music (true) from a sound (false). The buffer address identifies the
    // stream and remains in the record after an unload.
    audio().played.push_back({false, it->first, it->second.volume, it->second.pan});
}

Music LoadMusicStreamFromMemory(const char* fileType, const unsigned char* data, int dataSize) {
    Music m{};
    // Unlike a wave, music is not checked for its format's marks: non-empty data with any type
    // name is accepted.
    if (!audio().open || fileType == nullptr || data == nullptr || dataSize <= 0) return m;
    m.stream.buffer = headless::new_buffer();
    m.frameCount = static_cast<unsigned>(dataSize);
    m.looping = true;
    return m;
}

bool IsMusicValid(Music music) { return music.stream.buffer != nullptr; }
void UnloadMusicStream(Music music) { audio().voices.erase(music.stream.buffer); }

void PlayMusicStream(Music music) {
    auto it = audio().voices.find(music.stream.buffer);
    if (it == audio().voices.end()) return;
    audio().played.push_back({true, it->first, it->second.volume, it->second.pan});
}

void StopMusicStream(Music) {}
void UpdateMusicStream(Music) {}

void SetMusicVolume(Music music, float volume) {
    auto it = audio().voices.find(music.stream.buffer);
    if (it != audio().voices.end()) it->second.volume = volume;
}
