// The floor pass: the textured floor and its mirror, the ceiling.
#pragma once

#include "main/model/frame.hpp"
#include "main/model/records.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// Textured floor below the horizon and its mirror image above; writes every
// pixel when the fallback image has texels to fetch.
void raycast_floors(const Renderer& renderer, const Player& player, Colour* pixels);

}  // namespace rc
