// Writes the game's own sounds, one a kind of event, as FOLDER/NAME.wav
// (16-bit PCM, mono, 22050 Hz): noise bursts, chimes, rumbles and groans
// made from plain arithmetic, so that every build writes the same bytes.
//   make-sounds [FOLDER]   (default assets/sounds)
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;

// sin(2 pi phase) to within about 0.2 percent (Bhaskara's rational form), so
// that no library function decides a sample.
double sine(double phase) {
    phase -= static_cast<double>(static_cast<int64_t>(phase));
    if (phase < 0) phase += 1.0;
    const double t = phase < 0.5 ? phase * 2.0 : (phase - 0.5) * 2.0;
    const double s = 16.0 * t * (1.0 - t) / (5.0 - 4.0 * t * (1.0 - t));
    return phase < 0.5 ? s : -s;
}

double saw(double phase) {
    phase -= static_cast<double>(static_cast<int64_t>(phase));
    return 2.0 * phase - 1.0;
}

double square(double phase) {
    phase -= static_cast<double>(static_cast<int64_t>(phase));
    return phase < 0.5 ? 1.0 : -1.0;
}

enum class Wave { SINE, SAW, SQUARE };

class Synth {
public:
    explicit Synth(double seconds) : samples_(static_cast<size_t>(seconds * RATE), 0.0) {}

    // A tone gliding from f0 to f1 Hz, with a linear attack and a decay by
    // `decay` a second (0.01: to a hundredth in a second).
    void tone(double start, double length, double f0, double f1, Wave w, double amp, double attack,
              double decay, double vibrato = 0.0) {
        double phase = 0.0;
        double env = 1.0;
        const double fall = per_sample(decay);
        for_span(start, length, [&](size_t i, double t) {
            const double f = f0 + (f1 - f0) * (t / length) + vibrato * sine(t * 6.0);
            phase += f / RATE;
            const double rise = attack > 0 && t < attack ? t / attack : 1.0;
            const double v = w == Wave::SINE ? sine(phase) : w == Wave::SAW ? saw(phase) : square(phase);
            samples_[i] += amp * rise * env * v;
            env *= fall;
        });
    }

    // White noise through a one-pole low-pass (0..1: how much of each new
    // sample passes), decaying as tone's does.
    void noise(double start, double length, double amp, double attack, double decay, double pass) {
        double env = 1.0, low = 0.0;
        const double fall = per_sample(decay);
        for_span(start, length, [&](size_t i, double t) {
            seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
            const double white = static_cast<double>(seed_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 -
                                 1.0;
            low += pass * (white - low);
            const double rise = attack > 0 && t < attack ? t / attack : 1.0;
            samples_[i] += amp * rise * env * low;
            env *= fall;
        });
    }

    // Scaled so that the loudest sample is `peak` of full scale, each end
    // faded over 5 ms so that nothing clicks.
    std::vector<int16_t> pcm(double peak) const {
        double most = 1e-9;
        for (double s : samples_) most = s > most ? s : -s > most ? -s : most;
        std::vector<int16_t> out(samples_.size());
        const size_t fade = RATE / 200;
        for (size_t i = 0; i < samples_.size(); ++i) {
            double g = 1.0;
            if (i < fade) g = static_cast<double>(i) / fade;
            if (samples_.size() - i < fade) g = static_cast<double>(samples_.size() - i) / fade;
            out[i] = static_cast<int16_t>(samples_[i] / most * peak * g * 32767.0);
        }
        return out;
    }

private:
    // The factor a sample that falls to `decay` in a second: decay^(1/RATE),
    // found by Newton's method so that no library power is needed.
    static double per_sample(double decay) {
        if (decay >= 1.0) return 1.0;
        double x = 1.0;
        for (int n = 0; n < 60; ++n) {
            double p = 1.0;
            for (int k = 0; k < RATE; ++k) p *= x;  // x^RATE
            const double dp = p / x * RATE;
            const double next = x - (p - decay) / dp;
            if (next == x) break;
            x = next;
        }
        return x;
    }

    template <typename F>
    void for_span(double start, double length, F f) {
        const size_t first = static_cast<size_t>(start * RATE);
        const size_t count = static_cast<size_t>(length * RATE);
        for (size_t n = 0; n < count && first + n < samples_.size(); ++n)
            f(first + n, static_cast<double>(n) / RATE);
    }

    std::vector<double> samples_;
    uint64_t seed_ = 0x2545F4914F6CDD1DULL;
};

// One layer of a sound: a tone (f0 gliding to f1 Hz, `shape` its vibrato in
// Hz) or a noise (`shape` its low-pass), as Synth::tone and Synth::noise take
// them.
struct Layer {
    bool noise;
    double start, length, f0, f1;
    Wave wave;
    double amp, attack, decay, shape;
};

struct Recipe {
    const char* name;
    double seconds;
    double peak;
    std::vector<Layer> layers;
};

constexpr Wave SINE = Wave::SINE, SAW = Wave::SAW, SQUARE = Wave::SQUARE;

// Noise from start for length: amp, attack, decay, low-pass.
Layer hiss(double start, double length, double amp, double attack, double decay, double pass) {
    return Layer{true, start, length, 0.0, 0.0, SINE, amp, attack, decay, pass};
}

Layer note(double start, double length, double f0, double f1, Wave w, double amp, double attack, double decay,
           double vibrato = 0.0) {
    return Layer{false, start, length, f0, f1, w, amp, attack, decay, vibrato};
}

// A heavy slab sliding: a low rumble under a grinding hiss, and for a
// closing door the slam at its end.
std::vector<Layer> slide(bool closing) {
    std::vector<Layer> l{hiss(0.0, 0.9, 1.0, 0.1, 0.3, 0.03), note(0.0, 0.9, 55.0, 65.0, SAW, 0.3, 0.1, 0.4),
                         hiss(0.0, 0.9, 0.15, 0.2, 0.3, 0.3)};
    if (closing) {
        l.push_back(hiss(0.75, 0.15, 1.5, 0.0, 0.0001, 0.08));
        l.push_back(note(0.75, 0.15, 90.0, 40.0, SINE, 1.2, 0.0, 0.001));
    }
    return l;
}

// Every sound, in the order of the game's events.
std::vector<Recipe> recipes() {
    return {
        // The crack of a noise burst dying fast, over a falling thump.
        {"shot",
         0.35,
         0.9,
         {hiss(0.0, 0.35, 1.0, 0.0, 0.00005, 0.55), note(0.0, 0.12, 140, 50, SINE, 0.8, 0, 0.0001)}},
        // The dry double click of an empty chamber.
        {"no_ammo",
         0.12,
         0.6,
         {hiss(0.0, 0.02, 1.0, 0.0, 0.00001, 0.9), note(0.0, 0.03, 2400, 1800, SQUARE, 0.3, 0, 0.0001),
          hiss(0.06, 0.02, 0.6, 0.0, 0.00001, 0.9)}},
        // The click of the catch, then a rising two-note chime.
        {"weapon",
         0.5,
         0.8,
         {hiss(0.0, 0.03, 0.6, 0.0, 0.00001, 0.8), note(0.03, 0.2, 660, 660, SINE, 0.7, 0.005, 0.01),
          note(0.17, 0.33, 990, 990, SINE, 0.7, 0.005, 0.01)}},
        // Three bright rising notes.
        {"key",
         0.5,
         0.8,
         {note(0.0, 0.15, 880, 880, SINE, 0.6, 0.004, 0.02),
          note(0.1, 0.15, 1175, 1175, SINE, 0.6, 0.004, 0.02),
          note(0.2, 0.3, 1568, 1568, SINE, 0.6, 0.004, 0.02)}},
        // A soft rising sweep with its octave.
        {"health",
         0.4,
         0.8,
         {note(0.0, 0.4, 400, 800, SINE, 0.7, 0.02, 0.05), note(0.0, 0.4, 800, 1600, SINE, 0.2, 0.02, 0.05)}},
        // A metallic double clack.
        {"ammo",
         0.25,
         0.7,
         {hiss(0.0, 0.04, 1.0, 0.0, 0.00001, 0.95), note(0.0, 0.05, 3000, 2500, SINE, 0.3, 0, 0.0001),
          hiss(0.1, 0.05, 1.0, 0.0, 0.00001, 0.95), note(0.1, 0.06, 2600, 2200, SINE, 0.3, 0, 0.0001)}},
        {"door_open", 0.9, 0.85, slide(false)},
        {"door_close", 0.9, 0.85, slide(true)},
        // The handle's rattle and a low two-note buzz.
        {"door_locked",
         0.45,
         0.7,
         {note(0.0, 0.18, 110, 110, SQUARE, 0.6, 0.005, 0.3),
          note(0.22, 0.22, 92, 92, SQUARE, 0.6, 0.005, 0.3), hiss(0.0, 0.05, 0.5, 0.0, 0.0001, 0.2)}},
        // A long grinding rumble that wavers.
        {"secret",
         1.4,
         0.85,
         {hiss(0.0, 1.4, 1.0, 0.15, 0.5, 0.02), note(0.0, 1.4, 40, 48, SAW, 0.4, 0.2, 0.6, 4.0),
          hiss(0.0, 1.4, 0.2, 0.3, 0.5, 0.5)}},
        // A rising four-note fanfare.
        {"exit",
         0.9,
         0.7,
         {note(0.0, 0.16, 523, 523, SQUARE, 0.3, 0.005, 0.1),
          note(0.12, 0.16, 659, 659, SQUARE, 0.3, 0.005, 0.1),
          note(0.24, 0.16, 784, 784, SQUARE, 0.3, 0.005, 0.1),
          note(0.36, 0.54, 1046, 1046, SQUARE, 0.3, 0.005, 0.1)}},
        // A wavering growl.
        {"enemy_sight",
         0.6,
         0.85,
         {note(0.0, 0.6, 90, 140, SAW, 0.8, 0.05, 0.2, 12.0), hiss(0.0, 0.6, 0.4, 0.05, 0.2, 0.2)}},
        // A shorter, brighter shot.
        {"enemy_shot",
         0.25,
         0.85,
         {hiss(0.0, 0.25, 1.0, 0.0, 0.00002, 0.7), note(0.0, 0.08, 220, 90, SINE, 0.5, 0, 0.0001)}},
        // A falling squeal.
        {"enemy_pain", 0.3, 0.8, {note(0.0, 0.3, 600, 300, SAW, 0.8, 0.01, 0.05, 20.0)}},
        // A long falling groan.
        {"enemy_death",
         1.0,
         0.85,
         {note(0.0, 1.0, 300, 60, SAW, 0.8, 0.02, 0.1, 8.0), hiss(0.0, 1.0, 0.3, 0.02, 0.1, 0.3)}},
        // A short grunt.
        {"player_hurt",
         0.25,
         0.85,
         {note(0.0, 0.25, 160, 100, SAW, 0.9, 0.01, 0.02, 6.0), hiss(0.0, 0.1, 0.3, 0.0, 0.001, 0.3)}},
        // A long falling cry.
        {"player_dead",
         1.5,
         0.85,
         {note(0.0, 1.5, 220, 45, SAW, 0.9, 0.02, 0.2, 5.0), hiss(0.0, 0.3, 0.5, 0.0, 0.01, 0.2)}},
    };
}

std::vector<int16_t> render(const Recipe& r) {
    Synth s(r.seconds);
    for (const Layer& l : r.layers) {
        if (l.noise)
            s.noise(l.start, l.length, l.amp, l.attack, l.decay, l.shape);
        else
            s.tone(l.start, l.length, l.f0, l.f1, l.wave, l.amp, l.attack, l.decay, l.shape);
    }
    return s.pcm(r.peak);
}

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

std::string wav(const std::vector<int16_t>& pcm) {
    const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + data);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, RATE);
    put32(out, RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, data);
    for (int16_t s : pcm) put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fputs("usage: make-sounds [FOLDER]\n", stderr);
        return 2;
    }
    const std::string folder = argc > 1 ? argv[1] : "assets/sounds";
    for (const Recipe& r : recipes()) {
        const std::string path = folder + "/" + r.name + ".wav";
        const std::string bytes = wav(render(r));
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const int err = errno;
        if ((f && std::fclose(f) != 0) || !ok) {
            std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), std::strerror(err ? err : errno));
            return 1;
        }
    }
    return 0;
}
