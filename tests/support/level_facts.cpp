/*
 * Holds a level file against what the game makes of it. read_map_facts searches the map's XML as
 * plain text and fills a MapFacts; check_level_facts then has the replay tool play two short
 * scripts and compares the traces, the printed output and one saved frame with those facts.
 * Differences are collected as messages in one vector that the checks share, so a single run can
 * report several. Files that cannot be read throw instead.
 */
#include "support/level_facts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <stb/stb_image.h>

#include "support/json.hpp"
#include "support/run_process.hpp"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Reads in binary, so the text holds the file's bytes unchanged, line ends included.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The attribute name="..." of one tag's text, or "" where it has none.
std::string attribute(const std::string& tag, const std::string& name) {
    for (size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
        // White space must stand before the name, or a search for width would stop inside
        // tilewidth.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        // Steps over the name, the equals sign and the opening quote: the value of id starts 4
        // characters after the i.
        const size_t from = at + name.size() + 2;
        return tag.substr(from, tag.find('"', from) - from);
    }
    return "";
}

// A missing or empty attribute gives otherwise, while text that does not start with a number makes
// std::stod throw.
double number(const std::string& tag, const std::string& name, double otherwise = 0) {
    const std::string v = attribute(tag, name);
    return v.empty() ? otherwise : std::stod(v);
}

// Every tag <name ...> (or <name>) of the text: where it starts, and its text.
std::vector<std::pair<size_t, std::string>> tags(const std::string& text, const std::string& name) {
    std::vector<std::pair<size_t, std::string>> out;
    for (size_t at = text.find("<" + name); at != std::string::npos; at = text.find("<" + name, at + 1)) {
        // This character shows whether the name ends here, so that tile does not match a tileset
        // tag, nor object an objectgroup tag. At the very end of the text it is the string's
        // closing null, which is refused.
        const char after = text[at + 1 + name.size()];
        if (!std::isspace(static_cast<unsigned char>(after)) && after != '>' && after != '/') continue;
        out.push_back({at, text.substr(at, text.find('>', at) + 1 - at)});
    }
    return out;
}

// Every <tile id> with its <image source>, as global IDs from firstgid, and
// the tiles whose bool property door is true.
void read_tiles(const std::string& text, int firstgid, const fs::path& folder, MapFacts& f) {
    std::map<int, std::string>& out = f.tiles;
    for (const auto& [at, tile] : tags(text, "tile")) {
        const std::string body = text.substr(at, text.find("</tile>", at) - at);
        for (const auto& [p, property] : tags(body, "property"))
            if (attribute(property, "name") == "door" && attribute(property, "value") == "true")
                f.door_tiles.insert(firstgid + std::stoi(attribute(tile, "id")));
        const size_t image = text.find("<image", at);
        // An image that starts after the next closing tile tag belongs to a later tile.
        if (image == std::string::npos || text.find("</tile>", at) < image) continue;
        const std::string image_tag = text.substr(image, text.find('>', image) + 1 - image);
        // Cells hold global IDs, so the tile's own id is moved up by firstgid: id 4 in a set that
        // starts at 1 is cell value 5. The image path is relative to the folder of the file that
        // holds the tileset.
        out[firstgid + std::stoi(attribute(tile, "id"))] =
            (folder / attribute(image_tag, "source")).lexically_normal().string();
    }
}

struct Colour {
    int r, g, b, a;
};

// Pixels lie row by row from the top, four bytes each. at does not check its range, so x and y
// must be inside the picture.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Colour at(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Colour{p[0], p[1], p[2], p[3]};
    }
};

Picture picture(const std::string& path) {
    Picture p;
    int n = 0;
    // The 4 asks for RGBA whatever the file holds, which at depends on; n only receives the file's
    // own channel count. The buffer is copied and then given back to stb.
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (!data) throw std::runtime_error(path + ": not an image");
    p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

// A texel blended towards white by t, as distance fog is, give or take the
// last step's rounding.
bool fogged_as(Colour seen, Colour texel, double t) {
    auto near = [t](int s, int c) {
        // With a texel value of 100 and t = 0.25 the blend is 138.75, so 138, 139 and 140 pass.
        const double v = std::min(255.0, (c / 255.0 + t * (1.0 - c / 255.0)) * 255.0);
        return std::fabs(s - v) <= 1.5;
    };
    return near(seen.r, texel.r) && near(seen.g, texel.g) && near(seen.b, texel.b);
}

// The four ways along the grid, with the pose that faces each.
struct Way {
    const char* name;
    int dx, dy;
    // The last three numbers of a pose command: the angle, then the camera plane's x and y, which
    // are 0.66 sin and -0.66 cos of that angle.
    const char* dir_and_plane;
};
// The order matters: way_to_a_wall returns the first of these that will do.
constexpr Way WAYS[] = {{"east", 1, 0, "0 0 -0.66"},
                        {"west", -1, 0, "3.1415927 0 0.66"},
                        {"south", 0, 1, "1.5707964 0.66 0"},
                        {"north", 0, -1, "4.712389 -0.66 0"}};

// From the centre of cell (cx, cy), the first way with a wall between 2 and
// 12 cells off and no object on the cells between: the way, and how many
// cells off the wall is.
std::pair<const Way*, int> way_to_a_wall(const MapFacts& f, int cx, int cy) {
    std::set<std::pair<int, int>> taken;
    for (const MapObject& o : f.objects) {
        if (o.type == "player") continue;
        // A tile object's x is its left edge and its y its bottom edge, hence plus half the width
        // but minus half the height. With 64-pixel tiles, a 64 by 64 object at (128, 192) has its
        // centre at (2.5, 2.5), in cell (2, 2).
        taken.insert({static_cast<int>(std::floor((o.x + o.w / 2) / f.tile_w)),
                      static_cast<int>(std::floor((o.y - o.h / 2) / f.tile_h))});
    }
    for (const Way& w : WAYS) {
        for (int k = 1; k <= 12; ++k) {
            const int x = cx + w.dx * k, y = cy + w.dy * k;
            if (taken.count({x, y})) break;
            if (!f.wall(x, y)) continue;
            // A wall in the very next cell, or one reported outside the map, ends this way and the
            // next is tried.
            if (k >= 2 && x >= 0 && y >= 0 && x < f.width && y < f.height) return {&w, k};
            break;
        }
    }
    return {nullptr, 0};
}

struct Run {
    ProcessResult result;
    std::vector<Json> frames;
};

// Plays script in the tool and parses its trace, one Json a line. The work folder must exist. An
// unreadable trace or a line that is not strict JSON throws; the exit status is left for the
// caller to check.
Run replay(const std::string& tool, const std::string& map, const std::string& assets_dir,
           const std::string& work, const std::string& name, const std::string& script, bool frames) {
    const std::string script_path = (fs::path(work) / (name + ".script")).string();
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the tool opens it.
    std::ofstream(script_path) << script;
    const std::string trace = (fs::path(work) / (name + ".jsonl")).string();
    std::vector<std::string> args{tool, "--level", map, "--trace", trace};
    if (frames) {
        args.push_back("--frames");
        args.push_back((fs::path(work) / (name + "-frames")).string());
    }
    args.push_back(script_path);
    Run r;
    r.result = run_process(args, assets_dir);
    std::istringstream lines(text_of(trace));
    for (std::string line; std::getline(lines, line);) r.frames.push_back(parse_json(line));
    return r;
}

std::string where(const MapFacts& f, const std::string& what) { return f.path + ": " + what; }

std::string cell_name(int x, int y) {
    char s[32];
    std::snprintf(s, sizeof s, "(%d, %d)", x, y);
    return s;
}

void check_start(const MapFacts& f, const Run& r, std::vector<std::string>& faults) {
    const Json& first = r.frames.at(0);
    const Json& pos = first["player"]["pos"];
    for (const MapObject& o : f.objects) {
        if (o.type != "player") continue;
        // The player's x and y are taken as the point itself, with no half sizes added as for the
        // other objects. The comparison is exact, so the trace must give the position with enough
        // digits to read back the same double.
        if (pos[0].num != o.x / f.tile_w || pos[1].num != o.y / f.tile_h)
            faults.push_back(where(f, "the player starts at (" + std::to_string(pos[0].num) + ", " +
                                          std::to_string(pos[1].num) + "), not where its object is"));
    }
    // Each object but the player and the exits is an entity, in the file's
    // order, whose centre is the tile object's (which stands on its
    // bottom-left corner); frames of no time move none of them.
    const Json& entities = first["entities"];
    // Counts entities, not objects: it stays put when the player or an exit is passed over.
    size_t i = 0;
    for (const MapObject& o : f.objects) {
        if (o.type == "player" || o.type == "exit") continue;
        if (i >= entities.size()) {
            faults.push_back(where(f, "fewer entities than objects"));
            return;
        }
        const Json& e = entities[i++];
        // An object type not named here is expected to be a follower, type 2.
        const int type = o.type == "decoration" ? 0 : o.type == "pickup" ? 1 : o.type == "key" ? 3 : 2;
        const double x = (o.x + o.w / 2) / f.tile_w, y = (o.y - o.h / 2) / f.tile_h;
        if (static_cast<int>(e["type"].num) != type || e["pos"][0].num != x || e["pos"][1].num != y)
            faults.push_back(where(f, "entity " + std::to_string(i - 1) + " (" + o.type + ") is not at (" +
                                          std::to_string(x) + ", " + std::to_string(y) + ")"));
    }
    if (i != entities.size()) faults.push_back(where(f, "more entities than objects"));
}

void check_minimap(const MapFacts& f, const Run& r, std::vector<std::string>& faults) {
    const double px = r.frames.at(0)["player"]["pos"][0].num, py = r.frames.at(0)["player"]["pos"][1].num;
    // The largest whole number of pixels a cell can have with the map still inside 1600 by 900,
    // but at least 8. A 30 by 30 map gets min(53, 30) = 30.
    const int scale = std::max(std::min(1600 / f.width, 900 / f.height), 8);
    auto origin = [scale](int cells, double at, int window) -> long {
        const long extent = static_cast<long>(cells) * scale;
        // A map that fits is centred: 30 cells of 30 pixels leave (1600 - 900) / 2 = 350 on the
        // left. A larger one is shifted to put the player mid-window, then clamped so that no gap
        // opens at its ends. At 300 cells of 8 pixels, a player at 150 gives -400 and one at 10
        // gives 0.
        if (extent <= window) return (window - extent) / 2;
        return static_cast<long>(
            std::clamp(window / 2.0 - at * scale, static_cast<double>(window - extent), 0.0));
    };
    const long ox = origin(f.width, px, 1600), oy = origin(f.height, py, 900);
    std::set<std::pair<int, int>> drawn;
    // Looks at the second frame, the one after RIGHT_ALT was pressed. An entry holds the kind,
    // then x, y, width and height, then four colour values, by which wall cells are told from
    // other rectangles.
    for (const Json& d : r.frames.at(1)["draws"].arr) {
        if (d[0].str != "rect" || d[5].num != 200 || d[6].num != 200 || d[7].num != 200 || d[8].num != 100)
            continue;
        const long x = static_cast<long>(d[1].num) - ox, y = static_cast<long>(d[2].num) - oy;
        // The remainder is 0 for negative multiples too, so cells scrolled off the left or top
        // pass this test.
        if (d[3].num != scale || d[4].num != scale || x % scale != 0 || y % scale != 0) {
            faults.push_back(where(f, "a minimap cell drawn off the grid of cells"));
            continue;
        }
        drawn.insert({static_cast<int>(x / scale), static_cast<int>(y / scale)});
    }
    int seen = 0, missing = 0;
    std::string first_missing;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Only a cell wholly inside the window has to be drawn; one cut by the edge may be
            // there or not.
            const bool inside = ox + long{x} * scale >= 0 && ox + long{x + 1} * scale <= 1600 &&
                                oy + long{y} * scale >= 0 && oy + long{y + 1} * scale <= 900;
            const bool is_drawn = drawn.count({x, y}) != 0;
            if (f.door(x, y)) {  // a door is drawn as a door, not as a wall
                if (is_drawn)
                    faults.push_back(
                        where(f, "the minimap draws door cell " + cell_name(x, y) + " as a wall"));
                continue;
            }
            if (is_drawn && f.at(x, y) <= 0)
                faults.push_back(where(f, "the minimap draws open cell (" + std::to_string(x) + ", " +
                                              std::to_string(y) + ") as a wall"));
            // missing goes up only when the tests before it hold, so it counts the missing cells
            // while the first one gives its name.
            if (inside && f.at(x, y) > 0 && !is_drawn && missing++ == 0) first_missing = cell_name(x, y);
            seen += inside && is_drawn;
        }
    if (missing > 0)
        faults.push_back(where(f, "the minimap leaves out " + std::to_string(missing) +
                                      " wall cells, the first " + first_missing));
    if (seen == 0) faults.push_back(where(f, "the minimap draws no wall at all"));
}

void check_walk_and_view(const MapFacts& f, const std::string& tool, const std::string& map,
                         const std::string& assets_dir, const std::string& work,
                         std::vector<std::string>& faults) {
    int cx = 0, cy = 0;
    for (const MapObject& o : f.objects)
        if (o.type == "player") {
            cx = static_cast<int>(std::floor(o.x / f.tile_w));
            cy = static_cast<int>(std::floor(o.y / f.tile_h));
        }
    const auto [way, k] = way_to_a_wall(f, cx, cy);
    if (!way) {
        faults.push_back(
            where(f, "no wall 2 to 12 cells from the player's cell along the grid (the test needs one)"));
        return;
    }
    const int wx = cx + way->dx * k, wy = cy + way->dy * k;
    std::ostringstream script;
    // Starts from the middle of the player's cell, looking along the grid. This frame holds no
    // key, so the view can be measured before the walk.
    script << "pose " << cx + 0.5 << ' ' << cy + 0.5 << ' ' << way->dir_and_plane << "\nframe 0.016666668\n";
    for (int i = 0; i < 240; ++i) script << "frame 0.016666668 W\n";
    // The shot reads the grid too.
    script << "gun 1\nframe 0.016666668 SPACE\n";
    const Run r = replay(tool, map, assets_dir, work, "walk", script.str(), true);
    // One frame standing, 240 walking and one shooting make 242.
    if (r.result.status != 0 || r.frames.size() != 242) {
        faults.push_back(where(
            f, "the walk did not run: status " + std::to_string(r.result.status) + ", " + r.result.err));
        return;
    }
    if (r.result.out.find("Raycast") == std::string::npos)
        faults.push_back(where(f, "the shot made no line"));

    // Against the wall's face, less half the 0.2 hitbox, short of it by at
    // most about one frame's step at full speed.
    const double face = way->dx > 0 ? wx : way->dx < 0 ? wx + 1 : way->dy > 0 ? wy : wy + 1;
    // Index 0 is the standing frame, so 240 is the last one with W held, just before the shot.
    const Json& end = r.frames.at(240)["player"]["pos"];
    const double along = way->dx != 0 ? end[0].num : end[1].num;
    // The sign makes the gap positive on the near side for every way. Going east to a face at 10
    // and stopping at 9.9 gives 0.1; going west to a face at 4 and stopping at 4.1 gives 0.1 as
    // well.
    const double gap = (face - along) * (way->dx + way->dy);
    if (!(gap >= 0.1 - 1e-9 && gap <= 0.1 + 0.15))
        faults.push_back(where(f, std::string("the walk ") + way->name + " into wall cell (" +
                                      std::to_string(wx) + ", " + std::to_string(wy) + ") ends " +
                                      std::to_string(gap) + " from its face"));

    // Frame 1: the centre column looks straight at the face k - 1/2 cells
    // off (a door's face k off, through the middle of its cell), so the wall
    // stands 450 / d rows tall about the horizon, each of its pixels a texel
    // of the middle columns of the cell's tile, fogged.
    const double d = f.door(wx, wy) ? k : k - 0.5;
    const Picture frame = picture((fs::path(work) / "walk-frames" / "frame-000001.png").string());
    const auto tile = f.tiles.find(f.at(wx, wy));
    if (tile == f.tiles.end()) {
        faults.push_back(where(f, "wall cell's tile has no image"));
        return;
    }
    const Picture texture = picture(tile->second);
    // The share of white in the blend, growing evenly with distance: 2.5 cells off with a fog of
    // 10 gives 0.25.
    const double t = d / f.fog;
    // Tries six columns around the middle, 29 to 34 in a texture 64 wide, at every height. The
    // texture must be at least six wide, as Picture::at does not check.
    auto wall_texel = [&](Colour seen) {
        for (int tx = texture.w / 2 - 3; tx <= texture.w / 2 + 2; ++tx)
            for (int ty = 0; ty < texture.h; ++ty)
                if (fogged_as(seen, texture.at(tx, ty), t)) return true;
        return false;
    };
    // Grows the span up and down from the middle row for as long as the next pixel could be the
    // wall's.
    int top = frame.h / 2, bottom = frame.h / 2;
    while (top > 0 && wall_texel(frame.at(frame.w / 2, top - 1))) --top;
    while (bottom < frame.h - 1 && wall_texel(frame.at(frame.w / 2, bottom + 1))) ++bottom;
    // For 900 rows and d = 2.5 the wall is 360 tall, so half is 180 and the span should be rows
    // 270 to 629, give or take 3. As k is at least 2, d is at least 1.5 and both ends are on the
    // picture.
    const double half = frame.h / d / 2;
    if (std::fabs(frame.h / 2 - top - half) > 3 || std::fabs(bottom + 1 - frame.h / 2 - half) > 3)
        faults.push_back(
            where(f, std::string("looking ") + way->name + " at wall cell (" + std::to_string(wx) + ", " +
                         std::to_string(wy) + ") " + std::to_string(d) +
                         " cells off, the centre column shows its texels on rows " + std::to_string(top) +
                         " to " + std::to_string(bottom) + ", not about " +
                         std::to_string(frame.h / 2 - half) + " to " + std::to_string(frame.h / 2 + half)));
}

}  // namespace

MapFacts read_map_facts(const std::string& tmx_path) {
    MapFacts f;
    f.path = tmx_path;
    const std::string text = text_of(tmx_path);
    const fs::path folder = fs::path(tmx_path).parent_path();
    const auto maps = tags(text, "map");
    if (maps.empty()) throw std::runtime_error(tmx_path + ": no <map>");
    const std::string& map_tag = maps.front().second;
    f.width = static_cast<int>(number(map_tag, "width"));
    f.height = static_cast<int>(number(map_tag, "height"));
    f.tile_w = static_cast<int>(number(map_tag, "tilewidth"));
    f.tile_h = static_cast<int>(number(map_tag, "tileheight"));
    // Takes a property named fog from anywhere in the map's text; with several, the last one
    // counts.
    for (const auto& [at, property] : tags(text, "property"))
        if (attribute(property, "name") == "fog") f.fog = std::stod(attribute(property, "value"));

    for (const auto& [at, tag] : tags(text, "tileset")) {
        const int firstgid = static_cast<int>(number(tag, "firstgid"));
        const std::string source = attribute(tag, "source");
        // A tileset without a source is written out inside the map, so only its own stretch of
        // text is searched.
        if (source.empty()) {
            read_tiles(text.substr(at, text.find("</tileset>", at) - at), firstgid, folder, f);
        } else {
            const fs::path tsx = folder / source;
            read_tiles(text_of(tsx.string()), firstgid, tsx.parent_path(), f);
        }
    }

    // The tag must be spelled exactly like this, and only the first such layer is read.
    const std::string csv_open = "<data encoding=\"csv\">";
    const size_t csv_at = text.find(csv_open);
    if (csv_at == std::string::npos) throw std::runtime_error(tmx_path + ": no CSV layer");
    const size_t csv_from = csv_at + csv_open.size();
    std::istringstream csv(text.substr(csv_from, text.find("</data>", csv_from) - csv_from));
    // std::stoi skips leading white space, so the line breaks between rows do no harm. A piece
    // with no number in it throws.
    for (std::string cell; std::getline(csv, cell, ',');) f.cells.push_back(std::stoi(cell));
    if (f.cells.size() != static_cast<size_t>(f.width) * f.height)
        throw std::runtime_error(tmx_path + ": the walls layer is not the map's size");

    for (const auto& [at, tag] : tags(text, "object")) {
        MapObject o{attribute(tag, "type"), static_cast<int>(number(tag, "gid")),
                    number(tag, "x"),       number(tag, "y"),
                    number(tag, "width"),   number(tag, "height")};
        f.objects.push_back(o);
    }
    return f;
}

// The facts and the level the tool plays come in separately, so they may be from different files,
// but both must describe the same level.
std::vector<std::string> check_level_facts(const MapFacts& facts, const std::string& run_map,
                                           const std::string& replay_tool, const std::string& assets_dir,
                                           const std::string& work_dir) {
    std::vector<std::string> faults;
    fs::create_directories(work_dir);
    // Both frames last no time, so what the trace shows is still the starting state. No pictures
    // are asked for, as the checks on this run read only the trace.
    const Run still = replay(replay_tool, run_map, assets_dir, work_dir, "minimap",
                             "frame 0 RIGHT_ALT\nframe 0\n", false);
    // The next two checks index frames 0 and 1, so a short or failed run must end here.
    if (still.result.status != 0 || still.frames.size() != 2) {
        faults.push_back(where(facts, "the replay did not run: " + still.result.err));
        return faults;
    }
    check_start(facts, still, faults);
    check_minimap(facts, still, faults);
    check_walk_and_view(facts, replay_tool, run_map, assets_dir, work_dir, faults);
    return faults;
}

}  // namespace testsupport
