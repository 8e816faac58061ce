/*
 * Writes one frame's state as a single JSON object, appending piece by piece to the caller's
 * string. format_trace_line sets the order of the members and leaves out doors, secrets, keys,
 * fight and level where the level has none, while small helpers write each kind of value. The
 * optional parts begin with their own comma, so they can only follow a member already written.
 */
#include "replay/trace.hpp"

#include "model/state.hpp"
#include "simulation/mechanisms.hpp"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace replay {

namespace {

// True when it wrote the value, and the caller must then stop. JSON has no number for these, so
// they go out as strings.
bool append_non_finite(std::string& out, double v) {
    if (std::isnan(v))
        out += "\"NaN\"";
    else if (std::isinf(v))
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    else
        return false;
    return true;
}

void append_vec(std::string& out, rc::Vec2 v) {
    out += '[';
    append_double(out, v.x);
    out += ',';
    append_double(out, v.y);
    out += ']';
}

void append_bool(std::string& out, bool b) { out += b ? "true" : "false"; }

void append_u64(std::string& out, uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, v);
    out += buf;
}

void append_i64(std::string& out, int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, v);
    out += buf;
}

const char* draw_name(headless::DrawKind k) {
    // No default, so a compiler can warn of a kind that has no name here; a value outside the
    // enumeration gets the question mark.
    switch (k) {
        case headless::DrawKind::CLEAR: return "clear";
        case headless::DrawKind::NPATCH: return "npatch";
        case headless::DrawKind::RECT: return "rect";
        case headless::DrawKind::LINE: return "line";
        case headless::DrawKind::TEXTURE: return "texture";
    }
    return "?";
}

// The shortest text that reads back as the same value: a third of the work
// of printf's %.17g, and easier to read. Whole numbers below 1e17 stay whole
// numbers in the text, as %.17g wrote them (the draw calls' integer
// arguments are such numbers): 50000000, not 5e+07.
template <typename T>
std::to_chars_result shortest(char* first, char* last, T v) {
    // Fixed form is asked for because plain to_chars takes the shorter of the two: 100000 would
    // come out as 1e+05. From 1e17 up the plain form is used, so 1e17 is 1e+17 and not a row of
    // zeros.
    if (std::fabs(v) < T(1e17) && v == std::trunc(v))
        return std::to_chars(first, last, v, std::chars_format::fixed);
    return std::to_chars(first, last, v);
}

}  // namespace

void append_double(std::string& out, double v) {
    if (append_non_finite(out, v)) return;
    char buf[32];
    const std::to_chars_result r = shortest(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A reader may take a float through a double first (a JSON reader does), and
// for a few floats the shortest text then rounds twice to the neighbouring
// float; those are written with nine digits, which always read back.
void append_float(std::string& out, float v) {
    if (append_non_finite(out, v)) return;
    char buf[48];
    std::to_chars_result r = shortest(buf, buf + sizeof buf, v);
    // Repeats what such a reader does: text to double, then double to float. If that misses v, the
    // nine digits replace the text in buf.
    double through_double = 0.0;
    std::from_chars(buf, r.ptr, through_double);
    if (static_cast<float>(through_double) != v)
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    out.append(buf, r.ptr);
}

namespace {

// The level's doors, secret walls, keys and counts, each only where the
// level has what it describes.
void append_mechanisms(std::string& out, const rc::Mechanisms& m) {
    // Each list starts with a comma because the object already has members. A level with doors
    // writes the list in every frame, even when nothing moves; one without them has no such member
    // at all.
    if (!m.doors.empty()) {
        out += ",\"doors\":[";
        for (size_t i = 0; i < m.doors.size(); ++i) {
            const rc::Door& d = m.doors[i];
            if (i) out += ',';
            out += "{\"cell\":[";
            append_i64(out, d.x);
            out += ',';
            append_i64(out, d.y);
            out += "],\"phase\":";
            append_i64(out, static_cast<int>(d.phase));
            out += ",\"open\":";
            append_double(out, d.open);
            out += ",\"wait\":";
            append_double(out, d.wait);
            out += '}';
        }
        out += ']';
    }
    if (!m.secrets.empty()) {
        out += ",\"secrets\":[";
        for (size_t i = 0; i < m.secrets.size(); ++i) {
            const rc::SecretWall& s = m.secrets[i];
            if (i) out += ',';
            out += "{\"at\":";
            append_vec(out, s.corner());
            out += ",\"found\":";
            append_bool(out, s.found);
            out += '}';
        }
        out += ']';
    }
    // The test is on the names the level has, not on the keys held, so a player with none gets an
    // empty list.
    if (!m.key_names.empty()) {
        out += ",\"keys\":[";
        // The index cannot tell where a comma goes, since keys not held are skipped. With three
        // names and keys_held 6 the first name is passed over, and the second must come without a
        // comma.
        bool first = true;
        for (size_t i = 0; i < m.key_names.size(); ++i) {
            // Bit i of keys_held stands for key_names[i], so i must stay below 32, the width of
            // the shifted value.
            if (!(m.keys_held & (uint32_t{1} << i))) continue;
            if (!first) out += ',';
            first = false;
            out += '"';
            out += m.key_names[i];  // letters, digits, spaces, - and _ only: the level reader sees to it
            out += '"';
        }
        out += ']';
    }
}

const char* state_name(rc::EnemyState s) {
    switch (s) {
        case rc::EnemyState::WAIT: return "wait";
        case rc::EnemyState::CHASE: return "chase";
        case rc::EnemyState::ATTACK: return "attack";
        case rc::EnemyState::PAIN: return "pain";
        case rc::EnemyState::DEAD: return "dead";
    }
    return "?";
}

// The player's health, its rounds where they count, and every enemy's
// health and state: only in a level that has any of them.
void append_fight(std::string& out, const rc::Fight& f) {
    if (!f.present) return;
    out += ",\"health\":";
    append_i64(out, f.health);
    if (f.counts_ammo()) {
        out += ",\"ammo\":";
        append_i64(out, f.ammo);
    }
    // A fight without enemies has no enemies member, rather than an empty list.
    if (f.enemies.empty()) return;
    out += ",\"enemies\":[";
    for (size_t i = 0; i < f.enemies.size(); ++i) {
        if (i) out += ',';
        out += "{\"entity\":";
        append_u64(out, f.enemies[i].entity);
        out += ",\"health\":";
        append_i64(out, f.enemies[i].health);
        out += ",\"state\":\"";
        out += state_name(f.enemies[i].state);
        out += "\"}";
    }
    out += ']';
}

}  // namespace

void format_trace_line(std::string& out, uint64_t frame, const rc::Game& g,
                       const std::vector<headless::DrawCall>& draws) {
    const rc::Player& p = g.player;
    out += "{\"frame\":";
    append_u64(out, frame);
    out += ",\"time\":";
    // The time and draw_minimap are globals, not members of g, so the line shows their values at
    // the moment of the call.
    append_u64(out, rc::time);
    out += ",\"player\":{\"pos\":";
    append_vec(out, p.pos);
    out += ",\"vel\":";
    append_vec(out, p.body.vel);
    out += ",\"dir\":";
    append_float(out, p.dir);
    out += ",\"dir_vel\":";
    append_float(out, p.dir_vel);
    out += ",\"camera_plane\":";
    append_vec(out, p.camera_plane);
    out += ",\"gun\":";
    append_i64(out, static_cast<int32_t>(p.gun));
    out += "},\"draw_minimap\":";
    append_bool(out, rc::draw_minimap);
    out += ",\"entities\":[";
    for (size_t i = 0; i < g.entities.size(); ++i) {
        const rc::Entity& e = g.entities[i];
        if (i) out += ',';
        out += "{\"type\":";
        append_i64(out, static_cast<int32_t>(e.type));
        out += ",\"pos\":";
        append_vec(out, e.pos);
        out += ",\"vel\":";
        append_vec(out, e.body.vel);
        out += ",\"z\":";
        append_double(out, e.sprite.z);
        out += ",\"dead\":";
        append_bool(out, e.dead);
        out += ",\"collides\":";
        append_bool(out, e.body.collides);
        out += ",\"simulated\":";
        append_bool(out, e.body.simulated);
        out += '}';
    }
    out += "],\"occupied_cells\":[";
    for (size_t i = 0; i < g.world.occupied_cells.size(); ++i) {
        if (i) out += ',';
        append_u64(out, g.world.occupied_cells[i]);
    }
    out += ']';
    append_mechanisms(out, g.world.mech);
    append_fight(out, g.world.fight);
    // Kills alone are enough for a level member: a level without mechanisms still gets it when
    // kills_total is above 0, and only then are kills listed in it.
    if (rc::has_mechanisms(g.world.mech) || g.world.mech.kills_total > 0) {
        const rc::Mechanisms& m = g.world.mech;
        out += ",\"level\":{\"seconds\":";
        append_double(out, m.seconds);
        out += ",\"secrets_found\":";
        append_i64(out, m.secrets_found);
        out += ",\"items_taken\":";
        append_i64(out, m.items_taken);
        if (m.kills_total > 0) {
            out += ",\"kills\":";
            append_i64(out, m.kills);
        }
        out += ",\"ended\":";
        append_bool(out, m.ended);
        out += '}';
    }
    out += ",\"draws\":[";
    for (size_t i = 0; i < draws.size(); ++i) {
        const headless::DrawCall& d = draws[i];
        if (i) out += ',';
        out += "[\"";
        out += draw_name(d.kind);
        out += '"';
        // Only the first n values of v belong to the call; a rectangle at 10, 20 of size 30 by 40
        // starts as ["rect",10,20,30,40 and its colour follows.
        for (int k = 0; k < d.n; ++k) {
            out += ',';
            append_double(out, d.v[k]);
        }
        out += ']';
    }
    out += "]}";
}

}  // namespace replay
