#include "entities.hpp"

namespace rc {

void update_entities(EntityList&, Player&) {}  // not built yet

}  // namespace rc
