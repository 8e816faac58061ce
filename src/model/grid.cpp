#include "model/grid.hpp"

#include <stdexcept>
#include <string>

namespace rc {

void World::resize(int32_t w, int32_t h) {
    if (w < 0 || h < 0) throw std::length_error("a grid of " + std::to_string(w) + " x " + std::to_string(h));
    width = w;
    height = h;
    cells_ = std::make_shared<std::vector<MapCell>>(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    own_cells_ = true;
    std::vector<MapCell>().swap(shot_cells);
    occupancy.valid = false;
}

void World::use_cells(int32_t w, int32_t h, SharedCells cells) {
    const size_t want = w < 0 || h < 0 ? 0 : static_cast<size_t>(w) * static_cast<size_t>(h);
    if (w < 0 || h < 0 || !cells || cells->size() != want)
        throw std::length_error("a grid of " + std::to_string(w) + " x " + std::to_string(h) + " given " +
                                std::to_string(cells ? cells->size() : 0) + " cells");
    width = w;
    height = h;
    cells_ = std::move(cells);
    own_cells_ = false;
    std::vector<MapCell>().swap(shot_cells);
    occupancy.valid = false;
}

std::vector<MapCell>& World::map_for_writing() {
    // A copied world shares its cells too: whoever writes first copies them.
    if (!own_cells_ || cells_.use_count() > 1) {
        cells_ = std::make_shared<std::vector<MapCell>>(*cells_);
        own_cells_ = true;
    }
    // Made here as a vector that is not const, so it may be written.
    return const_cast<std::vector<MapCell>&>(*cells_);
}

}  // namespace rc
