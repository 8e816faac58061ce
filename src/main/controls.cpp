#include "controls.hpp"

namespace rc {

void update_player(World&, EntityList&, Player&) {}  // not built yet

}  // namespace rc
