#include "game/hud.hpp"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/hud_font.hpp"
#include "level/png_image.hpp"
#include "model/frame.hpp"
#include "model/state.hpp"
#include "os/input_file.hpp"

namespace rc {

namespace {

constexpr Color WHITE_INK{255, 255, 255, 255};
constexpr Color BLACK_INK{0, 0, 0, 255};
constexpr Color HIT_INK{255, 48, 48, 255};
constexpr Color MISS_INK{210, 210, 210, 255};
constexpr Color LINE_INK{255, 224, 96, 255};
constexpr Color FPS_INK{96, 255, 96, 255};
constexpr Color HELP_SHADE{0, 0, 0, 176};
constexpr int CX = WINDOW_WIDTH / 2;
constexpr int CY = WINDOW_HEIGHT / 2;
constexpr int PISTOL_SCALE = 6;  // of the 64 x 64 image, like the view's own pixels, only larger
constexpr int PISTOL_KICK = 24;  // pixels down the frame after a shot
constexpr int TEXT_SCALE = 3;
constexpr int LINE_Y = 60;
constexpr int KEYS_X = 24, KEYS_Y = 24;  // the first held key's corner, top left
constexpr int KEY_ROW = 28;              // pixels from one key's row to the next
constexpr int KEY_COLUMN = 240;          // and from one column of them to the next
constexpr int KEY_NAME_CHARS = 12;       // of a key's name, drawn beside it
constexpr int KEY_SCALE = 2;

// The colours a key's name may call for; any other name takes one of them
// by the bytes of its name, so that it keeps its colour from run to run.
struct KeyInk {
    const char* name;
    Color ink;
};
constexpr KeyInk KEY_INKS[] = {
    {"gold", {255, 200, 40, 255}},   {"yellow", {255, 240, 64, 255}}, {"silver", {200, 204, 216, 255}},
    {"red", {232, 48, 40, 255}},     {"blue", {64, 112, 255, 255}},   {"green", {48, 200, 72, 255}},
    {"white", {245, 245, 245, 255}}, {"copper", {200, 112, 56, 255}}, {"purple", {168, 72, 216, 255}},
};

Color key_ink(const std::string& name) {
    for (const KeyInk& k : KEY_INKS)
        if (name == k.name) return k.ink;
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return KEY_INKS[hash % (sizeof KEY_INKS / sizeof KEY_INKS[0])].ink;
}

// A key lying on its side, its corner at (x, y): a square ring, a shaft and
// two teeth, over a shadow two pixels below right.
void draw_key_symbol(int x, int y, Color ink) {
    constexpr int PARTS[][4] = {
        {0, 2, 16, 5},  {0, 13, 16, 5}, {0, 7, 5, 6}, {11, 7, 5, 6},  // the ring
        {16, 8, 20, 4},                                               // the shaft
        {28, 12, 3, 5}, {33, 12, 3, 5},                               // the teeth
    };
    for (int pass = 0; pass < 2; ++pass) {
        const int o = pass == 0 ? 2 : 0;
        for (const auto& p : PARTS)
            DrawRectangle(x + p[0] + o, y + p[1] + o, p[2], p[3], pass ? ink : BLACK_INK);
    }
}

}  // namespace

bool line_on_screen(const char* line) {
    if (std::strcmp(line, LINE_PICKUP) == 0) return true;
    if (std::strcmp(line, LINE_HITS) == 0 || std::strcmp(line, LINE_MISSES) == 0) return false;
    for (const char* note : {"TODO:", "WARNING:", "ERROR:"})
        if (std::strncmp(line, note, std::strlen(note)) == 0) return false;
    return line[0] != '\0';
}

void Hud::set_enabled(bool on) {
    options_.enabled = on;
    load();
}

void Hud::load() {
    if (!options_.enabled || looked_) return;
    looked_ = true;
    std::vector<std::string> places{PISTOL_IMAGE_PATH};
    for (const std::string& image : fallback_images_)
        places.push_back((std::filesystem::path(image).parent_path() / "weapons" / "pistol.png").string());
    for (const std::string& place : places) {
        // Read here and decoded from memory, so that nothing but a regular
        // file is opened (a FIFO there would hold the game).
        std::vector<unsigned char> file;
        std::string reason;
        Image img{};
        if (!read_input_file(place, file, reason) ||
            !decode_png(file.data(), file.size(), decoder_size_fault, img, reason))
            continue;
        pistol_ = LoadTextureFromImage(img);
        UnloadImage(img);
        have_pistol_ = true;
        return;
    }
    std::fprintf(stderr, "%s: not found; the HUD shows no pistol\n", PISTOL_IMAGE_PATH);
}

void Hud::unload() {
    if (have_pistol_) UnloadTexture(pistol_);
    have_pistol_ = false;
}

void Hud::heard(const char* line) {
    if (std::strcmp(line, LINE_HITS) == 0 || std::strcmp(line, LINE_MISSES) == 0) {
        shot_at_ = time;
        shot_hit_ = std::strcmp(line, LINE_HITS) == 0;
    } else if (line_on_screen(line)) {
        line_at_ = time;
        std::snprintf(line_, sizeof line_, "%s", line);
    }
}

void Hud::count_frame(float dt) {
    if (!options_.fps_counter) return;
    // A ring of the last 30 times: the 31st frame overwrites slot 0. Until it is full, n covers
    // only the slots written.
    times_[static_cast<size_t>(counted_ % FPS_FRAMES)] = dt;
    ++counted_;
    const int n = counted_ < FPS_FRAMES ? counted_ : FPS_FRAMES;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += times_[static_cast<size_t>(i)];
    // Frames over total time: 30 frames of 0.02 s sum to 0.6 and give 50. A zero sum shows 0
    // instead of dividing by it.
    const long fps = sum > 0.0 ? std::lround(n / sum) : 0;
    std::snprintf(fps_text_, sizeof fps_text_, "%ld FPS", fps);
}

bool Hud::line_showing(const Mechanisms& mech) const {
    return (options_.enabled || !mech.key_names.empty()) && line_[0] != '\0' &&
           time - line_at_ <= LINE_FRAMES;
}

bool Hud::shows(const Mechanisms& mech, bool help) const {
    const bool keys = !mech.key_names.empty() && mech.keys_held != 0;
    return options_.enabled || options_.fps_counter || help || keys || line_showing(mech);
}

void Hud::draw(const Player& player, const Mechanisms& mech, bool minimap, bool help) {
    if (options_.enabled && !minimap) {
        if (player.gun == Weapon::PISTOL) draw_pistol();
        draw_crosshair();
        draw_shot_mark();
    }
    if (!minimap) draw_keys(mech);
    if (line_showing(mech)) draw_line();
    if (options_.fps_counter) draw_fps();
    if (help) draw_help();
}

// Centred near the top; a line too wide for the window's letters is drawn smaller.
void Hud::draw_line() const {
    int scale = TEXT_SCALE;
    while (scale > 1 && text_width(line_, scale) > WINDOW_WIDTH - 2 * KEYS_X) --scale;
    draw_shadowed(line_, CX - text_width(line_, scale) / 2, LINE_Y, scale, LINE_INK);
}

// Each key held, in the order of the level's key names: its symbol in its
// colour and its name, a column down the left, a second beside it when full.
void Hud::draw_keys(const Mechanisms& mech) const {
    const int rows = (WINDOW_HEIGHT - 2 * KEYS_Y) / KEY_ROW;
    int shown = 0;
    for (size_t i = 0; i < mech.key_names.size() && i < 32; ++i) {
        if ((mech.keys_held & (uint32_t{1} << i)) == 0) continue;
        const int x = KEYS_X + shown / rows * KEY_COLUMN;
        const int y = KEYS_Y + shown % rows * KEY_ROW;
        const Color ink = key_ink(mech.key_names[i]);
        draw_key_symbol(x, y, ink);
        char name[KEY_NAME_CHARS + 1];
        std::snprintf(name, sizeof name, "%s", mech.key_names[i].c_str());
        draw_shadowed(name, x + 46, y + 3, KEY_SCALE, ink);
        ++shown;
    }
}

// A plus of two-pixel bars with a gap at the centre, outlined in black.
void Hud::draw_crosshair() const {
    const int arm = 10, gap = 4, w = 2;
    // The black pass, one pixel larger on every side, must come first so that the white leaves a
    // rim: the left bar spans x 785 to 796 in black, 786 to 795 in white.
    for (int pass = 0; pass < 2; ++pass) {
        const int o = pass == 0 ? 1 : 0;
        const Color ink = pass == 0 ? BLACK_INK : WHITE_INK;
        DrawRectangle(CX - gap - arm - o, CY - w / 2 - o, arm + 2 * o, w + 2 * o, ink);
        DrawRectangle(CX + gap - o, CY - w / 2 - o, arm + 2 * o, w + 2 * o, ink);
        DrawRectangle(CX - w / 2 - o, CY - gap - arm - o, w + 2 * o, arm + 2 * o, ink);
        DrawRectangle(CX - w / 2 - o, CY + gap - o, w + 2 * o, arm + 2 * o, ink);
    }
}

void Hud::draw_pistol() const {
    if (!have_pistol_) return;
    const int w = pistol_.width * PISTOL_SCALE;
    const int h = pistol_.height * PISTOL_SCALE;
    // Without the zero test, the first frames of a run, with time at most 3, would look like a
    // fresh shot. A 64 x 64 image is drawn 384 pixels high from y 516, or from 540 while kicked,
    // its last 24 rows below the window.
    const bool kicked = shot_at_ != 0 && time - shot_at_ <= 3;
    const Rectangle source{0, 0, static_cast<float>(pistol_.width), static_cast<float>(pistol_.height)};
    const Rectangle dest{static_cast<float>(CX - w / 2),
                         static_cast<float>(WINDOW_HEIGHT - h + (kicked ? PISTOL_KICK : 0)),
                         static_cast<float>(w), static_cast<float>(h)};
    DrawTexturePro(pistol_, source, dest, Vector2{0, 0}, 0.0f, WHITE_INK);
}

// A hit: a red cross around the crosshair and the word; a miss: the word.
void Hud::draw_shot_mark() const {
    if (shot_at_ == 0 || time - shot_at_ > SHOT_MARK_FRAMES) return;
    const char* word = shot_hit_ ? "HIT" : "MISS";
    const Color ink = shot_hit_ ? HIT_INK : MISS_INK;
    if (shot_hit_) {
        for (int s : {-1, 1}) {
            DrawLine(CX - 18, CY - 18 * s, CX - 8, CY - 8 * s, ink);
            DrawLine(CX + 8, CY + 8 * s, CX + 18, CY + 18 * s, ink);
        }
    }
    draw_shadowed(word, CX - text_width(word, 2) / 2, CY + 26, 2, ink);
}

void Hud::draw_fps() const {
    // Placed from its measured width, so a longer number grows to the left.
    draw_shadowed(fps_text_, WINDOW_WIDTH - 16 - text_width(fps_text_, TEXT_SCALE), 16, TEXT_SCALE, FPS_INK);
}

void Hud::draw_help() const {
    // A line takes 7 * 3 + 9 = 30 pixels, so three lines make a panel 130 high, its text starting
    // 20 below the top.
    const int line_h = GLYPH_HEIGHT * TEXT_SCALE + 9;
    const int h = static_cast<int>(options_.help.size()) * line_h + 40;
    DrawRectangle(100, CY - h / 2, WINDOW_WIDTH - 200, h, HELP_SHADE);
    int y = CY - h / 2 + 20;
    for (const std::string& line : options_.help) {
        draw_text(line.c_str(), 140, y, TEXT_SCALE, WHITE_INK);
        y += line_h;
    }
}

}  // namespace rc
