// The game's own sounds: what the generator makes is what is committed, one
// a kind of event, each a short 16-bit PCM WAV that sounds like its event.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/events.hpp"
#include "support/run_process.hpp"

using namespace rc;

namespace {

const std::string COMMITTED = std::string(RAYCASTER_SOURCE_DIR) + "/assets/sounds/";

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

struct Pcm {
    uint32_t channels, rate, bits;
    std::vector<int16_t> samples;
};

// The canonical 44-byte header our generator writes, then the samples.
Pcm read_wav(const std::string& b) {
    Pcm p{};
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0 || le(b, 20, 2) != 1)
        return p;
    p.channels = le(b, 22, 2);
    p.rate = le(b, 24, 4);
    p.bits = le(b, 34, 2);
    const uint32_t size = le(b, 40, 4);
    if (size + 44 != b.size()) return p;
    p.samples.resize(size / 2);
    std::memcpy(p.samples.data(), b.data() + 44, size);
    return p;
}

double mean_square(const Pcm& p, double from, double to) {
    const size_t a = static_cast<size_t>(from * p.rate), z = static_cast<size_t>(to * p.rate);
    double sum = 0;
    for (size_t i = a; i < z && i < p.samples.size(); ++i) sum += double(p.samples[i]) * p.samples[i];
    return sum / static_cast<double>(z - a);
}

// Sign changes a second: twice a pure tone's frequency.
double crossings(const Pcm& p, double from, double to) {
    const size_t a = static_cast<size_t>(from * p.rate), z = static_cast<size_t>(to * p.rate);
    int n = 0;
    for (size_t i = a + 1; i < z; ++i) n += (p.samples[i - 1] < 0) != (p.samples[i] < 0);
    return n / (to - from);
}

}  // namespace

TEST(Sounds, TheCommittedSoundsAreWhatOurGeneratorMakes) {
    testsupport::TempDir dir;
    auto r = testsupport::run_process({RAYCASTER_MAKE_SOUNDS, dir.path()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    size_t committed = 0;
    for (const auto& f : std::filesystem::directory_iterator(COMMITTED)) committed += f.is_regular_file();
    EXPECT_EQ(committed, EVENT_KIND_COUNT);
    for (size_t k = 0; k < EVENT_KIND_COUNT; ++k) {
        const std::string name = std::string(event_name(static_cast<EventKind>(k))) + ".wav";
        const std::string made = testsupport::read_file(dir.file(name));
        EXPECT_EQ(made, testsupport::read_file(COMMITTED + name)) << name;
        const Pcm p = read_wav(made);
        EXPECT_EQ(p.channels, 1u) << name;
        EXPECT_EQ(p.rate, 22050u) << name;
        EXPECT_EQ(p.bits, 16u) << name;
        // Short, and heard: no longer than a second and a half, loud enough.
        EXPECT_GT(p.samples.size(), 0u) << name;
        EXPECT_LE(p.samples.size(), 22050u * 3 / 2) << name;
        EXPECT_GT(mean_square(p, 0.0, static_cast<double>(p.samples.size()) / p.rate), 1e6) << name;
    }
}

TEST(Sounds, EachSoundsLikeItsEvent) {
    const Pcm shot = read_wav(testsupport::read_file(COMMITTED + "shot.wav"));
    // A burst that dies away fast: its first 50 ms many times its last 100.
    EXPECT_GT(mean_square(shot, 0.0, 0.05), 20 * mean_square(shot, 0.25, 0.35));
    // Noise, not a tone: it crosses zero thousands of times a second.
    EXPECT_GT(crossings(shot, 0.0, 0.05), 2000.0);

    // Two notes, the second higher: 660 Hz, then 990 Hz.
    const Pcm weapon = read_wav(testsupport::read_file(COMMITTED + "weapon.wav"));
    EXPECT_NEAR(crossings(weapon, 0.06, 0.16), 2 * 660.0, 60.0);
    EXPECT_NEAR(crossings(weapon, 0.22, 0.40), 2 * 990.0, 60.0);

    // A door's slide is a low rumble, the closing one ends in a slam.
    const Pcm open = read_wav(testsupport::read_file(COMMITTED + "door_open.wav"));
    const Pcm close = read_wav(testsupport::read_file(COMMITTED + "door_close.wav"));
    EXPECT_LT(crossings(open, 0.2, 0.6), crossings(shot, 0.0, 0.05) / 3);
    EXPECT_GT(mean_square(close, 0.75, 0.85), 2 * mean_square(open, 0.75, 0.85));
}
