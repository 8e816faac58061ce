/*
 * Steps a run from one level to the next and draws the screens between them. A press noted by
 * wait_on_end_screen sets going_on; run_frame then calls go_on before the next frame is drawn, and
 * that records the finished level and enters the next or turns to the totals. The state shared
 * between these steps is g.episode, with the running world's ended flag. Counts are read from the
 * live world, so they must be taken before a new level is built over it.
 */
#include "game/episode.hpp"

#include <cstdio>
#include <memory>

#include "game/game.hpp"
#include "game/hud_font.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

constexpr int TITLE_SCALE = 6, TEXT_SCALE = 4;
constexpr int LINE_GAP = 14;
// Alpha 200 of 255 darkens the last frame but leaves it faintly visible behind the text.
constexpr Color PANEL{0, 0, 0, 200};
constexpr Color TITLE_INK{255, 210, 80, 255};
constexpr Color TEXT_INK{235, 235, 235, 255};

// The running level's counts; its name too where asked (the end screen
// draws the name from the level itself, so that a frame copies no string).
LevelResult result_of(const Game& g, bool with_name) {
    const Mechanisms& m = g.world.mech;
    LevelResult r;
    // With the built-in level there is no LoadedLevel, so the name stays empty and par stays 0,
    // which draw_result takes as no par.
    if (g.level) {
        if (with_name) r.name = g.level->data.name;
        r.par = g.level->data.par;
    }
    r.seconds = m.seconds;
    r.secrets_found = m.secrets_found;
    r.secrets_total = static_cast<int32_t>(m.secrets.size());
    r.items_taken = m.items_taken;
    r.items_total = m.items_total;
    r.kills = m.kills;
    r.kills_total = m.kills_total;
    return r;
}

// Reads the map and starts it; false, with its line on standard error, when
// it cannot be read.
bool enter_file(Game& g, const std::string& path) {
    auto next = std::make_unique<LoadedLevel>();
    next->keep_bytes = g.level && g.level->keep_bytes;  // kept where a recording keeps the levels
    std::string error;
    // A failed read returns before anything in g changes, so the running level stays in place.
    if (!load_level(path, *next, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // enter_level stores the address of *next in g.level; moving the unique_ptr afterwards keeps
    // that address, so the pointer stays good.
    enter_level(g, *next);
    g.own_level = std::move(next);  // the level left behind is freed once the new one is in
    g.episode.entered = true;
    return true;
}

// "1:05": minutes and seconds, the seconds rounded down.
void clock_text(double seconds, char* out, size_t n) {
    // 65.9 seconds becomes 65 and prints 1:05; zero or less prints 0:00. There is no hours field,
    // so 3725 prints 62:05.
    const long whole = seconds > 0.0 ? static_cast<long>(seconds) : 0;
    std::snprintf(out, n, "%ld:%02ld", whole / 60, whole % 60);
}

void centred(const char* text, int y, int scale, Color ink) {
    draw_text(text, (WINDOW_WIDTH - text_width(text, scale)) / 2, y, scale, ink);
}

// The lines of one level's result, from y down; returns the next y.
int draw_result(const LevelResult& r, int y) {
    char time[32], par[32], line[128];
    clock_text(r.seconds, time, sizeof time);
    if (r.par > 0.0) {
        clock_text(r.par, par, sizeof par);
        std::snprintf(line, sizeof line, "TIME %s   PAR %s", time, par);
    } else {
        std::snprintf(line, sizeof line, "TIME %s", time);
    }
    centred(line, y, TEXT_SCALE, TEXT_INK);
    y += GLYPH_HEIGHT * TEXT_SCALE + LINE_GAP;
    const int n = std::snprintf(line, sizeof line, "SECRETS %d OF %d   ITEMS %d OF %d", r.secrets_found,
                                r.secrets_total, r.items_taken, r.items_total);
    // Kills only where there was anyone to fight.
    if (r.kills_total > 0 && n > 0 && static_cast<size_t>(n) < sizeof line)
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "   KILLS %d OF %d", r.kills,
                      r.kills_total);
    centred(line, y, TEXT_SCALE, TEXT_INK);
    return y + GLYPH_HEIGHT * TEXT_SCALE + LINE_GAP;
}

LevelResult totals_of(const std::vector<LevelResult>& done) {
    LevelResult t;
    for (const LevelResult& r : done) {
        t.seconds += r.seconds;
        // A level without a par adds 0, so the totals show a par as soon as one level has one.
        t.par += r.par;
        t.secrets_found += r.secrets_found;
        t.secrets_total += r.secrets_total;
        t.items_taken += r.items_taken;
        t.items_total += r.items_total;
        t.kills += r.kills;
        t.kills_total += r.kills_total;
    }
    return t;
}

}  // namespace

bool end_screen_up(const Game& g) { return g.world.mech.ended || g.episode.totals; }

void wait_on_end_screen(Game& g) {
    if (key_pressed(KEY_SPACE) || key_pressed(KEY_E)) g.episode.going_on = true;
}

void go_on(Game& g) {
    Episode& e = g.episode;
    // Cleared first, so that one press makes one step.
    e.going_on = false;
    if (e.totals) {
        e.totals = false;
        e.done.clear();
        if (!enter_file(g, e.first)) e.totals = true;
        return;
    }
    // Recorded before enter_file, which rebuilds the world these counts come from.
    e.done.push_back(result_of(g, true));
    // A copy, because enter_file may free the level that holds the name.
    const std::string next = g.level ? g.level->data.next : std::string();
    // An empty name marks the last level; a map that cannot be read ends the episode the same way.
    if (next.empty() || !enter_file(g, next)) e.totals = true;
}

void go_on_into(Game& g, LoadedLevel& next) {
    Episode& e = g.episode;
    e.going_on = false;
    if (e.totals) {
        e.totals = false;
        e.done.clear();
    } else {
        e.done.push_back(result_of(g, true));
    }
    // The caller keeps ownership of next: own_level is not touched, and next must outlive its use
    // as the running level.
    enter_level(g, next);
    e.entered = true;
}

void draw_end_screen(const Game& g) {
    const Episode& e = g.episode;
    DrawRectangle(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, PANEL);
    int y = 260;
    if (e.totals) {
        centred("EPISODE COMPLETE", y, TITLE_SCALE, TITLE_INK);
        y += GLYPH_HEIGHT * TITLE_SCALE + 2 * LINE_GAP;
        char line[64];
        std::snprintf(line, sizeof line, "%zu LEVELS", e.done.size());
        centred(line, y, TEXT_SCALE, TEXT_INK);
        y = draw_result(totals_of(e.done), y + GLYPH_HEIGHT * TEXT_SCALE + LINE_GAP);
    } else {
        const LevelResult r = result_of(g, false);
        centred(g.level ? g.level->data.name.c_str() : "", y, TITLE_SCALE, TITLE_INK);
        y += GLYPH_HEIGHT * TITLE_SCALE + LINE_GAP;
        centred("COMPLETE", y, TEXT_SCALE, TITLE_INK);
        y = draw_result(r, y + GLYPH_HEIGHT * TEXT_SCALE + 2 * LINE_GAP);
    }
    centred("PRESS FIRE OR USE", y + 2 * LINE_GAP, TEXT_SCALE, TEXT_INK);
}

}  // namespace rc
