/*
 * Plays the frame's events as raylib sounds and keeps the level's music streaming. The first
 * level_loaded tries the device and fills ours_; with a device, each level_loaded also refills
 * level_ and the music, and frame_ran then feeds the stream and plays the events, a slot of level_
 * going before the same kind's in ours_. A slot, or the music, counts as loaded only while its
 * file name is non-empty, and unloading, playing and describe all go by that. Without a device
 * nothing is loaded or played.
 */
#include "sound/sound_player.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>

#include "level/level_file.hpp"
#include "os/input_file.hpp"
#include "os/shown.hpp"
#include "sound/placement.hpp"

namespace rc {

namespace {

// The file's extension in lower case, as the audio library tells its formats
// apart (".wav", ".ogg", ...).
std::string file_type(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Only A to Z change, whatever the locale: "Theme.OGG" gives ".ogg".
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Decoded from memory whole, so that nothing but a regular file is opened
// (a FIFO would hold the game).
bool sound_of(const std::string& path, const unsigned char* bytes, size_t size, Sound& out) {
    if (size > static_cast<size_t>(INT_MAX)) return false;
    Wave wave = LoadWaveFromMemory(file_type(path).c_str(), bytes, static_cast<int>(size));
    if (!IsWaveValid(wave)) return false;
    out = LoadSoundFromWave(wave);
    // The sound holds its own copy of the samples, so the wave can go before the result is
    // checked.
    UnloadWave(wave);
    return IsSoundValid(out);
}

// The audio back ends (ALSA's library above all) write lines of their own to
// standard error while they look for a device, a dozen where there is no
// sound card; the game's one line says what matters, so theirs go to
// /dev/null while the device opens.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        // The copy is numbered 3 or above, clear of the standard streams. If it cannot be made,
        // standard error is left as it is, since nothing could bring it back.
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SoundPlayer::SoundPlayer(SoundOptions options) : options_(std::move(options)) {}

SoundPlayer::~SoundPlayer() { stopping(); }

void SoundPlayer::open_device() {
    // Set before the outcome is known, so a disabled or absent device is not tried again at the
    // next level.
    tried_ = true;
    if (!options_.enabled) return;
    {
        // The block ends the silence before the message below, which has to reach the real
        // standard error.
        QuietStderr quiet;
        InitAudioDevice();
    }
    device_ = IsAudioDeviceReady();
    if (!device_) {
        if (options_.report) std::fputs("no audio device: playing on in silence\n", stderr);
        return;
    }
    SetMasterVolume(options_.volume);
    load_ours();
}

void SoundPlayer::load_ours() {
    size_t missing = 0;
    std::string first;
    for (size_t k = 0; k < EVENT_KIND_COUNT; ++k) {
        const std::string name = std::string(event_name(static_cast<EventKind>(k))) + ".wav";
        for (const std::string& folder : options_.folders) {
            const std::string path = (std::filesystem::path(folder) / name).string();
            std::vector<unsigned char> bytes;
            std::string reason;
            if (!read_input_file(path, bytes, reason)) continue;
            if (sound_of(path, bytes.data(), bytes.size(), ours_[k].sound)) ours_[k].file = path;
            // The first folder with a readable file ends the search, even when that file does not
            // decode; the kind then counts as missing.
            break;
        }
        if (ours_[k].file.empty() && missing++ == 0) first = name;
    }
    if (missing > 0 && options_.report)
        std::fprintf(stderr, "%s: not found in %s; %zu of the game's sounds are silent\n", first.c_str(),
                     shown(options_.folders.front()).c_str(), missing);
}

void SoundPlayer::unload_level_sounds() {
    for (Slot& s : level_) {
        if (!s.file.empty()) UnloadSound(s.sound);
        s = Slot{};
    }
    // The stream is stopped and unloaded before music_bytes_ is freed, because it reads from them.
    // The swap gives the memory back, where clear() could keep it.
    if (!music_file_.empty()) {
        StopMusicStream(music_);
        UnloadMusicStream(music_);
    }
    music_ = Music{};
    music_file_.clear();
    std::string().swap(music_bytes_);
}

void SoundPlayer::load_level_sounds(const Game& g) {
    unload_level_sounds();
    if (!g.level) return;
    for (const LevelSoundFile& f : g.level->sounds) {
        const std::optional<EventKind> kind = event_kind(f.name);
        // A name that is no event's is passed over without a word.
        if (!kind) continue;
        Slot& s = level_[static_cast<size_t>(*kind)];
        const auto* bytes = reinterpret_cast<const unsigned char*>(f.bytes.data());
        if (sound_of(f.path, bytes, f.bytes.size(), s.sound))
            s.file = f.path;
        else if (options_.report)
            std::fprintf(stderr, "%s: cannot be decoded; the game's own %s plays instead\n",
                         shown(f.path).c_str(), f.name.c_str());
    }
    const LevelSoundFile& m = g.level->music;
    if (m.path.empty() || m.bytes.size() > static_cast<size_t>(INT_MAX)) return;
    // Our own copy, which has to stay unchanged for as long as the stream plays.
    music_bytes_ = m.bytes;
    music_ = LoadMusicStreamFromMemory(file_type(m.path).c_str(),
                                       reinterpret_cast<const unsigned char*>(music_bytes_.data()),
                                       static_cast<int>(music_bytes_.size()));
    if (!IsMusicValid(music_)) {
        if (options_.report) std::fprintf(stderr, "%s: cannot be decoded; no music\n", shown(m.path).c_str());
        music_ = Music{};
        std::string().swap(music_bytes_);
        return;
    }
    music_file_ = m.path;
    music_.looping = true;
    SetMusicVolume(music_, options_.music_volume);
    PlayMusicStream(music_);
}

void SoundPlayer::level_loaded(const Game& g) {
    if (!tried_) open_device();
    if (device_) load_level_sounds(g);
}

void SoundPlayer::play(const Event& e, const Game& g) {
    const size_t k = static_cast<size_t>(e.kind);
    const Slot& s = !level_[k].file.empty() ? level_[k] : ours_[k];
    if (s.file.empty()) return;
    const Heard h = heard(e, g.player, g.renderer->fog_distance);
    // With a fog distance of 10, an event 4 cells away has volume 0.6, which the master volume
    // then scales; one at 10 or farther is not started.
    if (h.volume <= 0.0f) return;
    SetSoundVolume(s.sound, h.volume);
    SetSoundPan(s.sound, h.pan);
    // One Sound serves each slot, so a second event of the same kind restarts it with the later
    // volume and pan.
    PlaySound(s.sound);
}

void SoundPlayer::frame_ran(const Game& g) {
    if (!device_) return;
    // The stream's buffers are refilled only here, so the music runs dry if frames stop coming.
    if (!music_file_.empty()) UpdateMusicStream(music_);
    for (const Event& e : g.events) play(e, g);
}

// Runs from the destructor too; device_ makes a second call do nothing. The sounds are unloaded
// while the device is still open.
void SoundPlayer::stopping() {
    if (!device_) return;
    unload_level_sounds();
    for (Slot& s : ours_) {
        if (!s.file.empty()) UnloadSound(s.sound);
        s = Slot{};
    }
    CloseAudioDevice();
    device_ = false;
}

void SoundPlayer::toggle_mute() {
    muted_ = !muted_;
    // Through the master volume, so sounds and music run on unheard and come back mid-play.
    if (device_) SetMasterVolume(muted_ ? 0.0f : options_.volume);
}

bool SoundPlayer::describe(const void* buffer, std::string& name, std::string& file) const {
    for (const auto* slots : {&level_, &ours_})
        for (size_t k = 0; k < EVENT_KIND_COUNT; ++k) {
            const Slot& s = (*slots)[k];
            // An empty slot has a null buffer, so without the file test a null argument would
            // match it.
            if (s.file.empty() || s.sound.stream.buffer != buffer) continue;
            name = event_name(static_cast<EventKind>(k));
            file = s.file;
            return true;
        }
    if (music_file_.empty() || music_.stream.buffer != buffer) return false;
    name = "music";
    file = music_file_;
    return true;
}

}  // namespace rc
