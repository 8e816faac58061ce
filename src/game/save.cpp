/*
 * Turns a running game into a text of lines, mostly a name and a value each, and such a text back
 * into a game. Saving goes through save_text, which has a Writer put down each part in a fixed
 * order, and write_save, which puts the result on disk. Loading goes in two steps: parse_save
 * takes the text apart into a SaveState without touching the game, and apply_save lays that state
 * over a freshly built level. Doors, secret walls, enemies and cells are saved as differences
 * from, or states of, what the level itself builds, so a save is of use only with the level it
 * names. The write and read functions must keep the same names in the same order, and a change to
 * either side needs the same change to the other.
 */
#include "game/save.hpp"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "level/level.hpp"
#include "model/state.hpp"
#include "os/input_file.hpp"
#include "os/output_file.hpp"
#include "os/shown.hpp"
#include "simulation/occupancy.hpp"

namespace rc {

namespace {

// ---- Numbers, each written so that it reads back to the same bits ----

// A finite double as its exact hexadecimal value; anything else (an
// infinity, a NaN with its payload) as its bit pattern.
std::string exact(double v) {
    char buf[48];
    if (std::isfinite(v)) {
        // %a writes the binary value without rounding, so 1.5 comes out as 0x1.8p+0 and strtod
        // gives back the same bits. Negative zero keeps its sign.
        std::snprintf(buf, sizeof buf, "%a", v);
    } else {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::snprintf(buf, sizeof buf, "bits:%016" PRIx64, bits);
    }
    return buf;
}

// A finite float widens to double without loss, so it shares the double's text. An infinity or a
// NaN takes its own 32-bit pattern, eight digits instead of sixteen, and read_float tells that
// form by its length.
std::string exact(float v) {
    if (std::isfinite(v)) return exact(static_cast<double>(v));
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[24];
    std::snprintf(buf, sizeof buf, "bits:%08" PRIx32, bits);
    return buf;
}

std::string vec(Vec2 v) { return exact(v.x) + " " + exact(v.y); }

// '%', and the bytes that would end a line, as %XX.
std::string escaped(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '\n' || c == '\r') {
            // Room for the percent sign, two digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// ---- The writer: one function a part ----

class Writer {
public:
    void field(const std::string& name, const std::string& value) { text_ += name + " " + value + "\n"; }
    // The std::string around the literal matters: a bare const char* converts to bool before it
    // converts to std::string, so this overload would call itself without end.
    void field(const std::string& name, bool v) { field(name, std::string(v ? "1" : "0")); }
    // Callers pass int64_t{...} or uint64_t{...} to pick an overload. A plain int32_t would fit
    // the bool, int64_t and uint64_t versions equally well, and the call would not compile.
    void field(const std::string& name, int64_t v) { field(name, std::to_string(v)); }
    void field(const std::string& name, uint64_t v) { field(name, std::to_string(v)); }
    void line(const std::string& text) { text_ += text + "\n"; }
    // Gives a reference that can be changed, so that save_text can move the finished text out
    // instead of copying it.
    std::string& text() { return text_; }

private:
    std::string text_;
};

// A null level stands for the built-in one. For a map file the digest comes before the path, so
// that the reader can split at the first space and take the rest as the path, spaces included.
void write_level(Writer& w, const Game& g) {
    if (g.level == nullptr)
        w.line("level builtin");
    else
        w.field("level", g.level->digest + " " + escaped(g.level->path));
}

// These three are globals of the program and not members of Game, which is why no Game is passed
// in; apply_save sets them again.
void write_frame_state(Writer& w) {
    w.field("time", uint64_t{time});
    w.field("draw_minimap", draw_minimap);
    w.field("draw_floor_and_ceiling", draw_floor_and_ceiling);
}

// The prefix p tells whose body it is, such as player.body.vel, so a line that has slipped from
// one body to the other fails the reader's name check.
void write_body(Writer& w, const std::string& p, const Body& b) {
    w.field(p + ".simulated", b.simulated);
    w.field(p + ".collides", b.collides);
    w.field(p + ".vel", vec(b.vel));
    w.field(p + ".acc", vec(b.acc));
    w.field(p + ".scale", vec(b.scale));
}

void write_player(Writer& w, const Player& p) {
    w.field("player.pos", vec(p.pos));
    write_body(w, "player.body", p.body);
    w.field("player.camera_plane", vec(p.camera_plane));
    w.field("player.dir", exact(p.dir));
    w.field("player.dir_vel", exact(p.dir_vel));
    // The enum goes through int32_t to int64_t, so the file holds its number: renumbering Weapon
    // changes what an existing save means. The same goes for the entity's type, a door's phase and
    // an enemy's state.
    w.field("player.gun", int64_t{static_cast<int32_t>(p.gun)});
}

void write_entity(Writer& w, const Entity& e) {
    w.field("entity.sprite.texture_index", uint64_t{e.sprite.texture_index});
    w.field("entity.sprite.uv_scale_division", vec(e.sprite.uv_scale_division));
    w.field("entity.sprite.z", exact(e.sprite.z));
    w.field("entity.sprite.pos", vec(e.sprite.pos));
    w.field("entity.sprite.player_dist", exact(e.sprite.player_dist));
    w.field("entity.pos", vec(e.pos));
    w.field("entity.type", int64_t{static_cast<int32_t>(e.type)});
    write_body(w, "entity.body", e.body);
    w.field("entity.dead", e.dead);
    w.field("entity.key", int64_t{e.key});
}

void write_entities(Writer& w, const EntityList& entities) {
    // The count goes first because nothing marks the end of the list; read_entities reads exactly
    // that many.
    w.field("entities", uint64_t{entities.size()});
    for (const Entity& e : entities) write_entity(w, e);
}

// A door is five words: x, y, phase, open and wait. Its cell is written only so that
// in_level_cells can match it with the level's own door; other properties, such as its axis, are
// not saved and come from the level.
void write_mechanisms(Writer& w, const Mechanisms& m) {
    w.field("doors", uint64_t{m.doors.size()});
    for (const Door& d : m.doors)
        w.field("door", std::to_string(d.x) + " " + std::to_string(d.y) + " " +
                            std::to_string(static_cast<int>(d.phase)) + " " + exact(d.open) + " " +
                            exact(d.wait));
    w.field("secrets", uint64_t{m.secrets.size()});
    for (const SecretWall& s : m.secrets)
        w.field("secret", std::to_string(s.x) + " " + std::to_string(s.y) + " " + exact(s.moved) + " " +
                              exact(s.distance) + " " + (s.found ? "1" : "0"));
    w.field("keys_held", uint64_t{m.keys_held});
    w.field("secrets_found", int64_t{m.secrets_found});
    w.field("items_taken", int64_t{m.items_taken});
    w.field("items_total", int64_t{m.items_total});
    w.field("seconds", exact(m.seconds));
    w.field("ended", m.ended);
    w.field("kills", int64_t{m.kills});
}

// What of a fight changes as it is fought; the enemies' own properties come
// with the level.
void write_fight(Writer& w, const Fight& f, const Rng& rng) {
    w.field("rng", std::to_string(rng.s[0]) + " " + std::to_string(rng.s[1]) + " " +
                       std::to_string(rng.s[2]) + " " + std::to_string(rng.s[3]));
    w.field("health", int64_t{f.health});
    w.field("ammo", int64_t{f.ammo});
    w.field("flash", exact(f.flash));
    w.field("dead", f.dead);
    w.field("dead_for", exact(f.dead_for));
    w.field("enemies", uint64_t{f.enemies.size()});
    // Eight words an enemy, as read_enemy expects: six single values and then the goal, which vec
    // writes as two. No position or identity is among them, so an enemy is matched with the
    // level's by its place in the list.
    for (const Enemy& e : f.enemies)
        w.field("enemy", std::to_string(e.health) + " " + std::to_string(static_cast<int>(e.state)) + " " +
                             (e.sees ? "1" : "0") + " " + exact(e.look_in) + " " + exact(e.shot_in) + " " +
                             exact(e.pose_for) + " " + vec(e.goal));
}

// The level's cells as it starts: a map file's as read, the built-in
// level's as it builds them.
const std::vector<MapCell>& own_cells(const Game& g, World& scratch) {
    if (g.level) return *g.level->data.cells;
    Player p{};
    EntityList e;
    SpriteList s;
    build_level(scratch, p, e, s);
    return scratch.map();
}

// Writes only the cells that differ from the level's start, as index and value, so a level with
// two changed cells gives "cells 2" and two lines. They are gathered first because the count must
// come before them.
void write_cells(Writer& w, const Game& g) {
    World scratch;
    const std::vector<MapCell>& own = own_cells(g, scratch);
    const std::vector<MapCell>& now = g.world.map();
    std::vector<size_t> changed;
    for (size_t i = 0; i < now.size(); ++i)
        if (i >= own.size() || own[i] != now[i]) changed.push_back(i);
    w.field("cells", uint64_t{changed.size()});
    for (const size_t i : changed) w.field("cell", std::to_string(i) + " " + std::to_string(now[i]));
}

// ---- The reader: one function a part, each the writer's mirror ----

struct Damaged {
    std::string what;
};

// Holds only a view of the text, and the lines and words it hands out are views too, so the text
// must outlive them all.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ >= text_.size(); }
    // The number of lines read so far, which is also the number, counted from 1, of the line read
    // last. That is why fail names the right line when called after next_line.
    size_t line_no() const { return line_no_; }

    // The next line, without its newline.
    std::string_view next_line() {
        // Each line must end in a newline, the last one included. A text cut between two lines is
        // caught here, and one cut in the middle of a line by the check below.
        if (at_end()) throw Damaged{"cut short after line " + std::to_string(line_no_)};
        const size_t nl = text_.find('\n', pos_);
        if (nl == std::string_view::npos)
            throw Damaged{"line " + std::to_string(line_no_ + 1) + " has no end"};
        std::string_view line = text_.substr(pos_, nl - pos_);
        pos_ = nl + 1;
        ++line_no_;
        return line;
    }

    // The next line, which must be "NAME VALUE": its value.
    std::string_view field(const std::string& name) {
        const std::string_view line = next_line();
        // The length is tested first, so that line[name.size()] is within the line. The space is
        // needed too: without that test, asking for "door" would also accept a line starting with
        // "doors".
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ' ')
            fail("expected " + name);
        return line.substr(name.size() + 1);
    }

    // The value's words, exactly n of them, each one space apart.
    std::vector<std::string_view> words(const std::string& name, size_t n) {
        const std::string_view v = field(name);
        std::vector<std::string_view> out;
        size_t start = 0;
        // Two spaces in a row make an empty word: "1  2" splits into three, so it fails where two
        // are expected. An empty value gives one empty word, not none.
        while (true) {
            const size_t sp = v.find(' ', start);
            out.push_back(
                v.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start));
            if (sp == std::string_view::npos) break;
            start = sp + 1;
        }
        if (out.size() != n) fail(name + ": expected " + std::to_string(n) + " values");
        return out;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Damaged{"line " + std::to_string(line_no_) + ": " + what};
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t line_no_ = 0;
};

// A double as exact() writes it, and only so: written again it must be the
// very same text, so that a changed digit or a rounded value is caught.
double read_double(Reader& r, std::string_view w, const std::string& name) {
    // A copy, because strtod needs a terminating null and a view into the save has none.
    const std::string text(w);
    double v = 0.0;
    // 21 is the five characters of "bits:" and sixteen digits. Text of another length falls
    // through to strtod and is refused by the comparison below.
    if (text.starts_with("bits:") && text.size() == 21) {
        char* end = nullptr;
        const uint64_t bits = std::strtoull(text.c_str() + 5, &end, 16);
        std::memcpy(&v, &bits, sizeof v);
    } else {
        v = std::strtod(text.c_str(), nullptr);
    }
    // This one comparison does the work of all the syntax checks. "1.5" is refused because 1.5 is
    // written 0x1.8p+0, "inf" because an infinity is written as bits, and an empty word because it
    // reads as zero, which is not written as nothing.
    if (exact(v) != text) r.fail(name + ": not an exact double: " + shown(text));
    return v;
}

float read_float(Reader& r, std::string_view w, const std::string& name) {
    const std::string text(w);
    float v = 0.0f;
    if (text.starts_with("bits:") && text.size() == 13) {
        char* end = nullptr;
        const auto bits = static_cast<uint32_t>(std::strtoul(text.c_str() + 5, &end, 16));
        std::memcpy(&v, &bits, sizeof v);
    } else {
        // Parsed straight to float and then compared, so a value with more precision than a float
        // holds is refused and not rounded: 0x1.999999999999ap-4 would come back as 0x1.99999ap-4.
        v = std::strtof(text.c_str(), nullptr);
    }
    if (exact(v) != text) r.fail(name + ": not an exact float: " + shown(text));
    return v;
}

// A whole number from lo to hi, in plain decimal digits.
int64_t read_int(Reader& r, std::string_view w, const std::string& name, int64_t lo, int64_t hi) {
    const std::string text(w);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Comparing with to_string leaves one spelling for each number, so "+5", "007", "-0" and a
    // leading space are refused. errno is cleared beforehand because strtoll sets it on overflow
    // but does not reset it on success.
    if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi || std::to_string(v) != text)
        r.fail(name + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

uint64_t read_u64(Reader& r, std::string_view w, const std::string& name) {
    const std::string text(w);
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // strtoull takes "-1" and wraps it to 18446744073709551615 without an error; the comparison
    // with the text is what refuses it.
    if (text.empty() || *end != '\0' || errno != 0 || std::to_string(v) != text)
        r.fail(name + ": expected a whole number, 0 or more");
    return v;
}

bool read_bool(Reader& r, std::string_view w, const std::string& name) {
    if (w != "0" && w != "1") r.fail(name + ": expected 0 or 1");
    return w == "1";
}

double field_double(Reader& r, const std::string& name) { return read_double(r, r.field(name), name); }
float field_float(Reader& r, const std::string& name) { return read_float(r, r.field(name), name); }
bool field_bool(Reader& r, const std::string& name) { return read_bool(r, r.field(name), name); }
int64_t field_int(Reader& r, const std::string& name, int64_t lo, int64_t hi) {
    return read_int(r, r.field(name), name, lo, hi);
}
Vec2 field_vec(Reader& r, const std::string& name) {
    // Both words are split off before either is read, and the order of x and y is that of vec.
    const auto w = r.words(name, 2);
    return Vec2{read_double(r, w[0], name), read_double(r, w[1], name)};
}
// A count of the lines that follow: no more than the text could hold.
size_t field_count(Reader& r, const std::string& name) {
    const uint64_t n = read_u64(r, r.field(name), name);
    // Bounds a count before anything is read by it. The lists are grown an element at a time and
    // not reserved from n, so a count that is too high ends in next_line's "cut short" or a wrong
    // name, not in a huge allocation.
    if (n > MAX_SAVE_BYTES) r.fail(name + ": more than a save can hold");
    return static_cast<size_t>(n);
}

// Undoes escaped, and is a little wider than it: digits of either case and any byte are taken, so
// %41 gives A.
std::string unescaped(Reader& r, std::string_view w) {
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != '%') {
            out += w[i];
            continue;
        }
        // Both digits must lie inside the text: in "%4" at the end, i + 2 equals the size and the
        // path is refused. isxdigit needs the cast because a negative char is outside what it
        // accepts.
        if (i + 2 >= w.size() || !std::isxdigit(static_cast<unsigned char>(w[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(w[i + 2])))
            r.fail("level: '%' in the path must be followed by two hexadecimal digits");
        out += static_cast<char>(std::strtol(std::string(w.substr(i + 1, 2)).c_str(), nullptr, 16));
        // Steps over the two digits; the loop's own ++i steps over the percent sign.
        i += 2;
    }
    return out;
}

void read_level(Reader& r, SaveState& s) {
    const std::string_view v = r.field("level");
    // Leaves level_sha256 empty, and that emptiness is how load_save_level and
    // save_of_running_level know the built-in level.
    if (v == "builtin") return;
    const size_t sp = v.find(' ');
    const std::string_view sha = v.substr(0, sp);
    const bool hex = sha.size() == 64 && sha.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    // With no space, substr gives the whole value as sha, so sp is tested as well; sp + 1 >=
    // v.size() refuses an empty path. The digest must be 64 lower-case hexadecimal digits, since
    // it is later compared as text.
    if (!hex || sp == std::string_view::npos || sp + 1 >= v.size())
        r.fail("level: expected 'builtin' or SHA256 PATH");
    s.level_sha256 = std::string(sha);
    s.level_path = unescaped(r, v.substr(sp + 1));
}

// Fills s and not the globals, so that a save found damaged further on has changed nothing in the
// running game.
void read_frame_state(Reader& r, SaveState& s) {
    s.time = read_u64(r, r.field("time"), "time");
    s.draw_minimap = field_bool(r, "draw_minimap");
    s.draw_floor_and_ceiling = field_bool(r, "draw_floor_and_ceiling");
}

Body read_body(Reader& r, const std::string& p) {
    Body b{};
    b.simulated = field_bool(r, p + ".simulated");
    b.collides = field_bool(r, p + ".collides");
    b.vel = field_vec(r, p + ".vel");
    b.acc = field_vec(r, p + ".acc");
    b.scale = field_vec(r, p + ".scale");
    return b;
}

constexpr int64_t I32_MIN = INT32_MIN, I32_MAX = INT32_MAX;

void read_player(Reader& r, Player& p) {
    p.pos = field_vec(r, "player.pos");
    p.body = read_body(r, "player.body");
    p.camera_plane = field_vec(r, "player.camera_plane");
    p.dir = field_float(r, "player.dir");
    p.dir_vel = field_float(r, "player.dir_vel");
    p.gun = static_cast<Weapon>(field_int(r, "player.gun", I32_MIN, I32_MAX));
}

Entity read_entity(Reader& r) {
    Entity e{};
    e.sprite.texture_index = read_u64(r, r.field("entity.sprite.texture_index"),
                                      "entity.sprite.texture_index");
    e.sprite.uv_scale_division = field_vec(r, "entity.sprite.uv_scale_division");
    e.sprite.z = field_double(r, "entity.sprite.z");
    e.sprite.pos = field_vec(r, "entity.sprite.pos");
    e.sprite.player_dist = field_double(r, "entity.sprite.player_dist");
    e.pos = field_vec(r, "entity.pos");
    e.type = static_cast<EntityType>(field_int(r, "entity.type", I32_MIN, I32_MAX));
    e.body = read_body(r, "entity.body");
    e.dead = field_bool(r, "entity.dead");
    e.key = static_cast<int32_t>(field_int(r, "entity.key", I32_MIN, I32_MAX));
    return e;
}

void read_entities(Reader& r, EntityList& entities) {
    const size_t n = field_count(r, "entities");
    for (size_t i = 0; i < n; ++i) entities.push_back(read_entity(r));
}

// Sets just the saved part of a door. The result serves to carry state to apply_mechanisms, which
// copies it onto the level's door, and is not a whole door by itself.
Door read_door(Reader& r) {
    const auto w = r.words("door", 5);
    Door d;
    d.x = static_cast<int32_t>(read_int(r, w[0], "door", I32_MIN, I32_MAX));
    d.y = static_cast<int32_t>(read_int(r, w[1], "door", I32_MIN, I32_MAX));
    d.phase = static_cast<DoorPhase>(read_int(r, w[2], "door's phase", 0, 3));
    d.open = read_double(r, w[3], "door's open");
    d.wait = read_double(r, w[4], "door's wait");
    return d;
}

SecretWall read_secret(Reader& r) {
    const auto w = r.words("secret", 5);
    SecretWall s;
    s.x = static_cast<int32_t>(read_int(r, w[0], "secret", I32_MIN, I32_MAX));
    s.y = static_cast<int32_t>(read_int(r, w[1], "secret", I32_MIN, I32_MAX));
    s.moved = read_double(r, w[2], "secret's moved");
    s.distance = read_double(r, w[3], "secret's distance");
    s.found = read_bool(r, w[4], "secret's found");
    return s;
}

void read_mechanisms(Reader& r, Mechanisms& m) {
    const size_t doors = field_count(r, "doors");
    for (size_t i = 0; i < doors; ++i) m.doors.push_back(read_door(r));
    const size_t secrets = field_count(r, "secrets");
    for (size_t i = 0; i < secrets; ++i) m.secrets.push_back(read_secret(r));
    // The upper bound is that of the 32-bit mask, one bit a key, so the cast loses nothing.
    m.keys_held = static_cast<uint32_t>(field_int(r, "keys_held", 0, UINT32_MAX));
    m.secrets_found = static_cast<int32_t>(field_int(r, "secrets_found", I32_MIN, I32_MAX));
    m.items_taken = static_cast<int32_t>(field_int(r, "items_taken", I32_MIN, I32_MAX));
    m.items_total = static_cast<int32_t>(field_int(r, "items_total", I32_MIN, I32_MAX));
    m.seconds = field_double(r, "seconds");
    m.ended = field_bool(r, "ended");
    m.kills = static_cast<int32_t>(field_int(r, "kills", I32_MIN, I32_MAX));
}

Enemy read_enemy(Reader& r) {
    const auto w = r.words("enemy", 8);
    Enemy e;
    e.health = static_cast<int32_t>(read_int(r, w[0], "enemy's health", I32_MIN, I32_MAX));
    e.state = static_cast<EnemyState>(read_int(r, w[1], "enemy's state", 0, 4));
    e.sees = read_bool(r, w[2], "enemy's sight");
    e.look_in = read_double(r, w[3], "enemy's look_in");
    e.shot_in = read_double(r, w[4], "enemy's shot_in");
    e.pose_for = read_double(r, w[5], "enemy's pose_for");
    e.goal = Vec2{read_double(r, w[6], "enemy's goal"), read_double(r, w[7], "enemy's goal")};
    return e;
}

void read_fight(Reader& r, Fight& f, Rng& rng) {
    const auto w = r.words("rng", 4);
    // Four 64-bit words over their whole range, hence read_u64: read_int stops at INT64_MAX and
    // would refuse half of the states.
    for (size_t i = 0; i < 4; ++i) rng.s[i] = read_u64(r, w[i], "rng");
    f.health = static_cast<int32_t>(field_int(r, "health", I32_MIN, I32_MAX));
    f.ammo = static_cast<int32_t>(field_int(r, "ammo", I32_MIN, I32_MAX));
    f.flash = field_double(r, "flash");
    f.dead = field_bool(r, "dead");
    f.dead_for = field_double(r, "dead_for");
    const size_t enemies = field_count(r, "enemies");
    for (size_t i = 0; i < enemies; ++i) f.enemies.push_back(read_enemy(r));
}

void read_cells(Reader& r, SaveState& s) {
    const size_t n = field_count(r, "cells");
    for (size_t i = 0; i < n; ++i) {
        const auto w = r.words("cell", 2);
        // Only a negative index is refused here. The upper bound depends on the level, which the
        // parser does not know, so apply_cells tests it.
        const int64_t index = read_int(r, w[0], "cell", 0, INT64_MAX);
        s.cells.emplace_back(index, static_cast<MapCell>(read_int(r, w[1], "cell's value", -32768, 32767)));
    }
}

// The first two lines: whose save, and which version.
bool read_header(Reader& r, const std::string& name, std::string& error) {
    // An empty text gives an empty mark and so "not a save of this game", where next_line would
    // have called it cut short.
    const std::string_view mark = r.at_end() ? std::string_view() : r.next_line();
    if (mark != SAVE_MARK) {
        error = name + ": not a save of this game";
        return false;
    }
    const std::string_view v = r.field("version");
    const std::string text(v);
    char* end = nullptr;
    const long version = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') r.fail("version: expected a whole number");
    if (version != SAVE_FORMAT) {
        error = name + ": a save of version " + text + ", this game reads " + std::to_string(SAVE_FORMAT);
        return false;
    }
    return true;
}

}  // namespace

std::string save_text(const Game& g) {
    Writer w;
    w.line(std::string(SAVE_MARK));
    w.field("version", int64_t{SAVE_FORMAT});
    write_level(w, g);
    write_frame_state(w);
    write_player(w, g.player);
    write_entities(w, g.entities);
    write_mechanisms(w, g.world.mech);
    write_fight(w, g.world.fight, g.world.rng);
    write_cells(w, g);
    w.line("end");
    // text() returns a reference, so without the move the whole text would be copied. The writer
    // is not used afterwards.
    return std::move(w.text());
}

// On false, out is an empty SaveState: it is reset before reading, and again when damage is found
// after some parts were filled in. The name is put into messages as given, so a caller passes it
// ready to be shown.
bool parse_save(std::string_view text, const std::string& name, SaveState& out, std::string& error) {
    out = SaveState{};
    Reader r(text);
    try {
        if (!read_header(r, name, error)) return false;
        read_level(r, out);
        read_frame_state(r, out);
        read_player(r, out.player);
        read_entities(r, out.entities);
        read_mechanisms(r, out.mech);
        read_fight(r, out.fight, out.rng);
        read_cells(r, out);
        if (r.next_line() != "end") r.fail("expected end");
        // "end" must be the very last line; anything after it, even a blank line, makes the save
        // damaged.
        if (!r.at_end()) r.fail("more after the end");
    } catch (const Damaged& d) {
        error = name + ": damaged: " + d.what;
        out = SaveState{};
        return false;
    }
    return true;
}

bool read_save(const std::string& path, SaveState& out, std::string& error) {
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!read_input_file(path, bytes, reason, MAX_SAVE_BYTES)) {
        error = shown(path) + ": " + reason;
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parse_save(text, shown(path), out, error)) return false;
    // Has to follow the parse, because parse_save begins by replacing out with an empty state.
    out.text = text;
    return true;
}

bool write_save(const Game& g, const std::string& path, std::string& error) {
    // The whole text is made before the disk is touched.
    const std::string text = save_text(g);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent path and needs no folder made; ec then stays clear and
    // the write goes ahead.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = shown(path) + ": cannot make its folder: " + ec.message();
        return false;
    }
    if (!write_file_replacing(path, text.data(), text.size())) {
        error = shown(path) + ": cannot write the save: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool load_save_level(const SaveState& s, const std::string& name, LoadedLevel& out, std::string& error) {
    // The built-in level has no file to load: out is left as it is and the result is true.
    if (s.level_sha256.empty()) return true;
    if (!load_level(s.level_path, out, error)) {
        error = name + ": its level cannot be read: " + error;
        return false;
    }
    // The path alone is not enough, since the file there may have changed since the save. The
    // saved cell indices and lists of doors only make sense against the same bytes, so a mismatch
    // clears the level just loaded.
    if (out.digest != s.level_sha256) {
        error = shown(s.level_path) + ": not the version of the level that " + name + " was saved in";
        out.clear();
        return false;
    }
    return true;
}

bool save_of_running_level(const Game& g, const SaveState& s) {
    return g.level == nullptr ? s.level_sha256.empty() : s.level_sha256 == g.level->digest;
}

namespace {

// Whether the saved doors (or secret walls) are the level's own, each in its cell.
template <typename T>
bool in_level_cells(const std::vector<T>& level, const std::vector<T>& saved, const std::string& what,
                    std::string& out) {
    if (level.size() != saved.size()) {
        out = "its " + what + "s are not the level's";
        return false;
    }
    // Compared by place in the list, so the same doors in another order are refused too.
    // apply_mechanisms relies on this when it copies saved door i onto level door i.
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i].x != saved[i].x || level[i].y != saved[i].y) {
            out = what + " " + std::to_string(i) + " is not in the level's cell";
            return false;
        }
    return true;
}

// The saved states of the level's own doors and secret walls, the keys and the counts.
bool apply_mechanisms(Mechanisms& m, const Mechanisms& saved, std::string& what) {
    // Both lists are checked before anything is copied, so on false m is unchanged and the loops
    // below can index saved by m's sizes.
    if (!in_level_cells(m.doors, saved.doors, "door", what) ||
        !in_level_cells(m.secrets, saved.secrets, "secret wall", what))
        return false;
    for (size_t i = 0; i < m.doors.size(); ++i) {
        m.doors[i].phase = saved.doors[i].phase;
        m.doors[i].open = saved.doors[i].open;
        m.doors[i].wait = saved.doors[i].wait;
    }
    for (size_t i = 0; i < m.secrets.size(); ++i) {
        m.secrets[i].moved = saved.secrets[i].moved;
        m.secrets[i].distance = saved.secrets[i].distance;
        m.secrets[i].found = saved.secrets[i].found;
    }
    m.keys_held = saved.keys_held;
    m.secrets_found = saved.secrets_found;
    m.items_taken = saved.items_taken;
    m.items_total = saved.items_total;
    m.seconds = saved.seconds;
    m.ended = saved.ended;
    m.kills = saved.kills;
    return true;
}

// The saved state of the level's own enemies, the player's health and
// rounds, and the generator.
bool apply_fight(World& world, const Fight& saved, const Rng& rng, std::string& what) {
    Fight& f = world.fight;
    // Equal counts are what makes the indexing below valid. The enemies' other properties are left
    // as the level set them.
    if (f.enemies.size() != saved.enemies.size()) {
        what = "the save has " + std::to_string(saved.enemies.size()) + " enemies, the level " +
               std::to_string(f.enemies.size());
        return false;
    }
    for (size_t i = 0; i < f.enemies.size(); ++i) {
        Enemy& e = f.enemies[i];
        const Enemy& s = saved.enemies[i];
        e.health = s.health;
        e.state = s.state;
        e.sees = s.sees;
        e.look_in = s.look_in;
        e.shot_in = s.shot_in;
        e.pose_for = s.pose_for;
        e.goal = s.goal;
    }
    f.health = saved.health;
    f.ammo = saved.ammo;
    f.flash = saved.flash;
    f.dead = saved.dead;
    f.dead_for = saved.dead_for;
    world.rng = rng;
    return true;
}

bool apply_cells(World& world, const SaveState& s, std::string& what) {
    for (const auto& [index, value] : s.cells) {
        // Only the upper end needs a test, as read_cells refuses negative indices. Cells before a
        // bad one have already been written when this returns false, so callers must throw the
        // world away or build it again.
        if (index >= world.cells()) {
            what = "cell " + std::to_string(index) + " is outside the level";
            return false;
        }
        world.map_for_writing()[static_cast<size_t>(index)] = value;
    }
    return true;
}

// A null level picks the built-in one, the same convention as Game's own level pointer.
void build_of(const LoadedLevel* level, World& world, Player& player, EntityList& entities,
              SpriteList& sprites) {
    if (level)
        build_level(level->data, world, player, entities, sprites);
    else
        build_level(world, player, entities, sprites);
}

void build_running_level(Game& g) { build_of(g.level, g.world, g.player, g.entities, g.sprites_to_render); }

}  // namespace

// A trial run of apply_save's checks on a world of its own, dropped at the end, so that a caller
// can learn whether a save fits without disturbing a running game. It does not compare digests:
// the caller passes the level that belongs to the save.
bool save_fits_level(const SaveState& s, const LoadedLevel* level, const std::string& name,
                     std::string& error) {
    World world;
    Player player{};
    EntityList entities;
    SpriteList sprites;
    build_of(level, world, player, entities, sprites);
    std::string what;
    if (!apply_mechanisms(world.mech, s.mech, what) || !apply_fight(world, s.fight, s.rng, what) ||
        !apply_cells(world, s, what)) {
        error = name + ": damaged: " + what;
        return false;
    }
    return true;
}

bool apply_save(Game& g, const SaveState& s, const std::string& name, std::string& error) {
    if (!save_of_running_level(g, s)) {
        error = name + ": a save of another level than the one the game runs";
        return false;
    }
    // The level must be back at its start first: the save lists only the cells that differ from
    // the start, so cells changed since then in the running game would otherwise keep their
    // present values.
    build_running_level(g);
    std::string what;
    if (!apply_mechanisms(g.world.mech, s.mech, what) || !apply_fight(g.world, s.fight, s.rng, what) ||
        !apply_cells(g.world, s, what)) {
        // Some state may already have been copied, so the level is built again. After a failure
        // here the game stands at the level's start and not where it was before the call; a
        // refusal for another level, above, leaves it untouched.
        build_running_level(g);
        error = name + ": damaged: " + what;
        return false;
    }
    // Replaces the player and entities that building the level has just made. Entities are taken
    // whole from the save, unlike doors and enemies, so those removed during play stay removed.
    g.player = s.player;
    g.entities = s.entities;
    time = s.time;
    draw_minimap = s.draw_minimap;
    draw_floor_and_ceiling = s.draw_floor_and_ceiling;
    // The occupancy as the saved frame left it, made afresh.
    g.world.occupancy = OccupancyMemory{};
    // Comes after the saved entities and player are in place, since the occupied cells are worked
    // out from them, and with the old memory dropped, so nothing of the earlier game carries over.
    reserve_occupancy(g.world, g.entities.size());
    update_world_occupied_cells(g.world, g.entities, g.player);
    g.sprites_to_render.reserve(g.entities.size());
    // g.renderer is followed without a test, so a game must have its renderer before a save is
    // applied.
    g.renderer->sprite_order.reserve(g.entities.size());
    return true;
}

std::string save_folder() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME unset and HOME as
    // /home/user, the folder is /home/user/.local/share/raycaster/saves; with neither, the result
    // is empty and the caller has to handle that. The folder is not made here but by write_save.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] != '\0') return std::string(data) + "/raycaster/saves";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/raycaster/saves";
    return "";
}

}  // namespace rc
