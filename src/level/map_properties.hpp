// What the readers of a map's level share: one-line faults, and the typed
// values of its properties.
#pragma once

#include <string>

#include "level/tiled_map.hpp"

namespace rc {

// error = "WHERE: what"; false.
bool level_fault(std::string& error, const Where& where, const std::string& what);

// A float property's value (an int reads as one too), or the default.
bool number_property(const Properties& props, const char* name, double fallback, double& out,
                     std::string& error);
// A bool property's value, or the default.
bool bool_property(const Properties& props, const char* name, bool fallback, bool& out, std::string& error);
// A string property's value (a file's too), or the default; present, it must not be empty.
bool string_property(const Properties& props, const char* name, const std::string& fallback, std::string& out,
                     std::string& error);

// Whether global tile ID gid names a tile with an image.
bool names_tile(const std::vector<TileImage>& tiles, int64_t gid);

// A tile object as an entity of the type: its tile as its sprite, centred on
// the object, its size as its body's.
bool read_entity(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                 EntityType type, Entity& out, std::string& error);

}  // namespace rc
