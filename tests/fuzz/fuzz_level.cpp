// libFuzzer target for the level reader. The first byte chooses the form (odd:
// JSON, even: TMX), the rest is the map. Every input must end in one of two
// ways: it is refused with a single line "fuzz.tmx:..." or "fuzz.tmj:...",
// or it is accepted as a level whose every cell, entity and tile lies within
// what the game can hold. Anything else aborts, which the fuzzer reports with
// the input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "level/level_file.hpp"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_level: %s: %s\n", what, detail.c_str());
    std::abort();
}

void check_level(const rc::LevelData& d) {
    if (d.width < 1 || d.height < 1 || d.width > rc::MAX_LEVEL_SIDE || d.height > rc::MAX_LEVEL_SIDE)
        broken("a size out of range", std::to_string(d.width) + " x " + std::to_string(d.height));
    if (!d.cells || d.cells->size() != static_cast<size_t>(d.width) * static_cast<size_t>(d.height))
        broken("cells do not fill the grid", std::to_string(d.cells ? d.cells->size() : 0));
    const auto names_tile = [&](int64_t gid) {
        return gid >= 1 && gid <= static_cast<int64_t>(d.tiles.size()) && !d.tiles[gid - 1].path.empty();
    };
    for (rc::MapCell c : *d.cells)
        if (c < 0 || (c > 0 && !names_tile(c))) broken("a cell names no tile", std::to_string(c));
    for (const rc::Entity& e : d.entities) {
        if (!names_tile(static_cast<int64_t>(e.sprite.texture_index) + 1))
            broken("a sprite names no tile", "");
        if (!std::isfinite(e.pos.x) || !std::isfinite(e.pos.y)) broken("an entity off every number line", "");
    }
    if (d.floor != 0 && !names_tile(d.floor)) broken("the floor names no tile", std::to_string(d.floor));
    if (!(d.fog > 0) || !std::isfinite(d.fog)) broken("a fog distance of no use", std::to_string(d.fog));
    if (!std::isfinite(d.player.pos.x) || !std::isfinite(d.player.pos.y))
        broken("the player off every number line", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool json = data[0] & 1;
    const std::string name = json ? "fuzz.tmj" : "fuzz.tmx";
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    rc::LevelData level;
    std::string error;
    if (!rc::parse_level_text(text, name, json, level, error)) {
        if (error.find('\n') != std::string::npos) broken("an error of more than one line", error);
        if (error.empty()) broken("a refusal that says nothing", "");
        return 0;
    }
    check_level(level);
    return 0;
}
