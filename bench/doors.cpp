// Frames of a level with 100 doors, a quarter of them sliding, against the
// same level with those doors as plain walls of the door's tile: the columns that meet a door
// walk again on their own, and the goal is that this costs at most 1.3 x.
#include <memory>
#include <string>

#include "bench.hpp"
#include "model/state.hpp"
#include "rendering/sprite_order.hpp"

namespace bench {

namespace {

using namespace rc;

constexpr int SIDE = 64, ROOM = 8;  // rooms of 8 x 8 cells, walls on every 8th row and column
constexpr int DOORS = 100;
constexpr MapCell DOOR_TILE = 4, JAMB_TILE = 3;
constexpr int TILES = 4;

// The rooms' walls, of tiles 1 to 3 in turn, and a door in the middle of
// each wall between two rooms, the first 100 of them in cell order (every
// other one with a frame of its own); the doors as doors or as walls.
World rooms(bool doors) {
    World w;
    w.resize(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            if (x % ROOM == 0 || y % ROOM == 0 || x == SIDE - 1 || y == SIDE - 1)
                w.set(x, y, static_cast<MapCell>(1 + (x / ROOM + y / ROOM) % 3));
    int n = 0;
    for (int y = 0; y < SIDE && n < DOORS; ++y)
        for (int x = 0; x < SIDE && n < DOORS; ++x) {
            const bool across_x = x % ROOM == 0 && y % ROOM == ROOM / 2 && x > 0 && x < SIDE - 1;
            const bool across_y = y % ROOM == 0 && x % ROOM == ROOM / 2 && y > 0 && y < SIDE - 1;
            if (!across_x && !across_y) continue;
            w.set(x, y, DOOR_TILE);
            if (doors) {
                Door d;
                d.x = x, d.y = y, d.tile = DOOR_TILE, d.jamb = n % 2 == 0 ? JAMB_TILE : 0;
                d.axis = across_x ? DoorAxis::X : DoorAxis::Y;
                d.slide = n % 3 == 0 ? 1 : -1;
                w.mech.doors.push_back(d);
            }
            ++n;
        }
    return w;
}

// A quarter of the doors slide, each a 64th of the way a frame, from shut to
// all but open and back to shut.
void slide(World& w, uint32_t frame) {
    for (size_t i = 0; i < w.mech.doors.size(); i += 4) {
        Door& d = w.mech.doors[i];
        const uint32_t at = (frame + static_cast<uint32_t>(i)) % 64;
        d.open = at / 64.0;
        d.phase = at == 0 ? DoorPhase::CLOSED : DoorPhase::OPENING;
    }
}

struct Pose {
    const char* name;
    Vec2 pos;
    float dir;
};

// In rooms, facing doors near and far, along the rows of doors and across them.
const Pose POSES[] = {
    {"facing_door", {26.5, 28.5}, 0.0f},
    {"door_near", {31.2, 28.5}, 0.0f},
    {"along_doors", {4.5, 28.5}, 0.0f},
    {"down_doors", {28.5, 4.5}, 1.5707964f},
    {"diagonal", {20.5, 20.5}, 0.7853982f},
    {"corner", {9.5, 9.5}, 0.3f},
    {"across_diagonal", {44.5, 12.5}, 2.3561945f},
    {"in_doorway", {32.2, 28.5}, 3.1415927f},
};

// The level's tiles, every one textured as a level's tiles are: the
// fallback image each.
struct Tiles {
    Image table[TILES];
    Assets assets;
    std::unique_ptr<Renderer> renderer;

    explicit Tiles(const Game& g) : assets(g.assets) {
        for (Image& i : table) i = assets.missing;
        assets.world_textures = assets.sprite_textures = table;
        assets.table_size = TILES;
        renderer = std::make_unique<Renderer>(assets, KernelSet::AVX512);
        renderer->view = g.renderer->view;
    }
};

void BM_Doors(benchmark::State& state, const Pose& pose, bool doors) {
    Run r;
    Game& g = *r.game;
    const Tiles tiles(g);
    World world = rooms(doors);
    Player player = g.player;
    player.pos = pose.pos;
    player.dir = pose.dir;
    const Vec2 f = angle_to_cart(pose.dir);
    player.camera_plane = {-f.y * 0.66, f.x * 0.66};
    SpriteList none;
    uint32_t frame = 0;
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        if (doors) slide(world, frame++);
        render_view(*tiles.renderer, player, world.grid(), none, draw_floor_and_ceiling, r.pixels(),
                    g.z_buffer.data());
    });
}

}  // namespace

void register_doors() {
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("doors/" + n, [&p](benchmark::State& s) { BM_Doors(s, p, true); });
        add("doors_as_walls/" + n, [&p](benchmark::State& s) { BM_Doors(s, p, false); });
    }
}

}  // namespace bench
