#include "hitscan.hpp"

namespace rc {

bool World::ray_hits(Vec2, Vec2, const EntityList&) const { return false; }  // not built yet

void player_attack(World&, EntityList&, Player&, bool) {}  // not built yet

}  // namespace rc
