#include "rendering/mechanism_walk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rendering/ray_walk.hpp"

namespace rc {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr ColumnHit NOTHING{MISS, 0, 0.0};

// The door in cell (x, y), or null; a cell outside the grid holds none
// (door_at would read it as a cell of another row).
const Door* door_in(const GridView& map, int64_t x, int64_t y) {
    if (!map.inside(x, y)) return nullptr;
    const int32_t d = map.mech->door_at(x, y, map.width);
    return d < 0 ? nullptr : &map.mech->doors[static_cast<size_t>(d)];
}

// The same for a cell that holds `tile`: only a door's own tile can be one.
const Door* door_showing(const GridView& map, const MechanismFrame& frame, int64_t x, int64_t y,
                         MapCell tile) {
    if (tile < frame.door_tiles_min || tile > frame.door_tiles_max) return nullptr;
    return door_in(map, x, y);
}

// The ray parameter at which a ray from o along r reaches the coordinate at,
// in the form the grid walk takes its boundary distances.
double reach(double at, double o, double r) { return (r > 0 ? at - o : o - at) * std::fabs(1.0 / r); }

// Where a ray meets a door's face: the ray parameter t, and u, how far along
// the face from its own edge. None where the ray runs parallel to the face,
// meets its plane behind the origin, outside the cell or in the open part.
bool door_face(const Door& d, Vec2 og, Vec2 dir, double& t, double& u) {
    const bool along_x = d.axis == DoorAxis::X;
    const double o = along_x ? og.x : og.y, r = along_x ? dir.x : dir.y;
    const double o_face = along_x ? og.y : og.x, r_face = along_x ? dir.y : dir.x;
    const double cell_face = along_x ? d.y : d.x;
    if (r == 0.0) return false;
    t = reach((along_x ? d.x : d.y) + 0.5, o, r);
    if (!(t >= 0.0)) return false;
    const double at = o_face + t * r_face;
    u = at - (cell_face + d.slide * d.open);
    return at >= cell_face && at < cell_face + 1.0 && u >= 0.0 && u < 1.0;
}

// The ray parameters between which a ray is within [lo, lo + 1] on one axis;
// an empty range where it runs parallel outside it.
struct Slab {
    double near, far;
};
Slab slab(double lo, double o, double r) {
    if (r == 0.0) return o >= lo && o < lo + 1.0 ? Slab{-INF, INF} : Slab{INF, -INF};
    return Slab{reach(r > 0 ? lo : lo + 1.0, o, r), reach(r > 0 ? lo + 1.0 : lo, o, r)};
}

// Where a ray enters the unit square from corner c before it leaves the cell
// it is in (at cell_exit): the face's ray parameter, side and u.
bool square_face(Vec2 c, Vec2 og, Vec2 dir, double cell_exit, ColumnHit& out) {
    const Slab sx = slab(c.x, og.x, dir.x), sy = slab(c.y, og.y, dir.y);
    const double t = std::max(sx.near, sy.near), far = std::min(sx.far, sy.far);
    if (!(t >= 0.0 && t <= far && t <= cell_exit)) return false;
    // A tie is a corner: the y face, as the grid walk takes it.
    const int32_t side = sx.near > sy.near ? 0 : 1;
    out.hit.dist = t;
    out.hit.side = side;
    out.hit.hit = true;
    out.wall_x = side == 0 ? og.y + t * dir.y - c.y : og.x + t * dir.x - c.x;
    return true;
}

enum class Meet { PLAIN, PASSED, MET };

// One column's walk: what it walks through and what it has met.
struct ColumnWalk {
    const GridView& map;
    const MechanismFrame& frame;
    Vec2 og, dir;
    RayWalk walk;
    ColumnHit out = NOTHING;
    const Door* passed = nullptr;  // the door whose cell the walk is in, if it passed its face

    // What the ray meets in the walk's cell, which holds `tile`: a door's
    // face or a moving wall (MET, into out), the open part of either
    // (PASSED), or neither is there.
    Meet meet(MapCell tile) {
        passed = door_showing(map, frame, walk.map_x, walk.map_y, tile);
        return passed != nullptr ? meet_door(*passed) : meet_moving();
    }

    Meet meet_moving() {
        const SecretWall* s = frame.moving ? moving_wall_on(*map.mech, walk.map_x, walk.map_y) : nullptr;
        if (s == nullptr) return Meet::PLAIN;
        out = ColumnHit{RaycastHit{0.0, 0, {walk.map_x, walk.map_y}, false}, s->tile, 0.0};
        const double cell_exit = std::min(walk.side_dist_x, walk.side_dist_y);
        if (square_face(s->corner(), og, dir, cell_exit, out)) return Meet::MET;
        out = NOTHING;
        return Meet::PASSED;
    }

    Meet meet_door(const Door& d) {
        double t = 0.0, u = 0.0;
        if (d.wholly_open() || !door_face(d, og, dir, t, u)) return Meet::PASSED;
        out = ColumnHit{RaycastHit{t, d.axis == DoorAxis::X ? 0 : 1, {walk.map_x, walk.map_y}, true}, d.tile,
                        u};
        return Meet::MET;
    }

    // A plain wall's hit; the faces that look into a doorway show its frame.
    // The cell before is a door's when the walk passed its face there, or
    // may be one wholly open, which the walk does not look at.
    ColumnHit plain_hit(RayWalk::Crossing c, const Door* before, int32_t from_x, int32_t from_y) const {
        const RaycastHit hit{c.dist, c.side, {walk.map_x, walk.map_y}, true};
        if (before == nullptr && frame.open_frames) before = door_in(map, from_x, from_y);
        const MapCell tile = before != nullptr && before->jamb != 0 ? before->jamb
                                                                    : map.cells[walk.inside_index(map)];
        return ColumnHit{hit, tile, plain_wall_x(hit, og, dir)};
    }

    ColumnHit run() {
        // The walk never looks at the origin's cell, but a door's face or a
        // moving wall in it may lie ahead all the same.
        // There a wholly open door's cell holds no tile to tell it by.
        if (frame.origin && walk.inside(map)) {
            passed = door_in(map, walk.map_x, walk.map_y);
            if ((passed != nullptr ? meet_door(*passed) : meet_moving()) == Meet::MET) return out;
        }
        for (;;) {
            const Door* before = passed;
            passed = nullptr;
            const int32_t from_x = walk.map_x, from_y = walk.map_y;
            const RayWalk::Crossing c = walk.advance();
            const bool in = walk.inside(map);
            if (!in && walk.leaving(map)) return NOTHING;
            const MapCell tile = in ? map.cells[walk.inside_index(map)] : 0;
            if (tile > 0) {
                const Meet m = meet(tile);
                if (m == Meet::MET) return out;
                if (m == Meet::PLAIN) return plain_hit(c, before, from_x, from_y);
            }
            if (walk.at_limit(c.dist)) return NOTHING;
            ++walk.depth;
        }
    }
};

}  // namespace

double plain_wall_x(const RaycastHit& hit, Vec2 og, Vec2 dir) {
    const double wall_x = hit.side == 0 ? og.y + hit.dist * dir.y : og.x + hit.dist * dir.x;
    return wall_x - std::floor(wall_x);
}

MechanismFrame mechanism_frame(const GridView& map, Vec2 og) {
    MechanismFrame f;
    for (const Door& d : map.mech->doors) {
        if (f.door_tiles_min > f.door_tiles_max) f.door_tiles_min = f.door_tiles_max = d.tile;
        f.door_tiles_min = std::min(f.door_tiles_min, d.tile);
        f.door_tiles_max = std::max(f.door_tiles_max, d.tile);
        f.open_frames = f.open_frames || (d.wholly_open() && d.jamb != 0);
    }
    for (const SecretWall& s : map.mech->secrets) f.moving = f.moving || s.moving();
    const double x = std::floor(og.x), y = std::floor(og.y);
    if (x >= 0.0 && x < map.width && y >= 0.0 && y < map.height) {
        const auto cx = static_cast<int64_t>(x), cy = static_cast<int64_t>(y);
        // A wholly open door there has no face; its frame is open_frames'.
        const Door* d = door_in(map, cx, cy);
        f.origin = (d != nullptr && !d->wholly_open()) ||
                   (f.moving && moving_wall_on(*map.mech, cx, cy) != nullptr);
    }
    return f;
}

bool needs_own_walk(const GridView& map, const MechanismFrame& frame, Vec2 dir, const RaycastHit& hit) {
    if (!hit.hit) return false;
    const int32_t x = hit.map_pos[0], y = hit.map_pos[1];
    if (door_showing(map, frame, x, y, map.at(x, y)) != nullptr) return true;
    if (frame.moving && moving_wall_on(*map.mech, x, y) != nullptr) return true;
    if (!frame.open_frames) return false;
    // The cell the ray left to enter the wall: a door's only where wholly open.
    const int64_t from_x = hit.side == 0 ? int64_t{x} - (dir.x < 0 ? -1 : 1) : x;
    const int64_t from_y = hit.side == 1 ? int64_t{y} - (dir.y < 0 ? -1 : 1) : y;
    const Door* d = door_in(map, from_x, from_y);
    return d != nullptr && d->jamb != 0;
}

ColumnHit walk_column(const GridView& map, const MechanismFrame& frame, Vec2 og, Vec2 dir) {
    return ColumnWalk{map, frame, og, dir, RayWalk(og, dir)}.run();
}

}  // namespace rc
