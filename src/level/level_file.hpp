// A level read from a map file: the level's data, the image of every tile,
// and the files it was made from.
#pragma once

#include <string>
#include <vector>

#include "level/tiled_map.hpp"
#include "model/assets.hpp"  // the Image record

namespace rc {

// A sound or the music a level has of its own, as read.
struct LevelSoundFile {
    std::string name;  // the event's name, or "music"
    std::string path;
    std::string bytes;
};

struct LoadedLevel {
    std::string path;  // the map file, as named
    LevelData data;
    // Tile g's image is images[g - 1], 8-bit RGBA; a global ID between
    // tilesets has an image with no pixels. The tiles of one whole file share
    // its pixels.
    std::vector<Image> images;
    std::vector<std::string> files;         // the map, its tilesets and images, each once, as read
    std::vector<std::string> file_digests;  // each file's SHA-256, hex
    // The level's SHA-256: of its files' digests and their paths from the
    // map's folder, so any change of any file, or of where one lies, changes it.
    std::string digest;
    std::vector<LevelSoundFile> sounds;   // sound_NAME's files, in place of the game's own
    LevelSoundFile music;                 // path empty: none
    bool keep_bytes = false;              // set before loading: keep each file's bytes
    std::vector<std::string> file_bytes;  // each file as read, where kept

    LoadedLevel() = default;
    LoadedLevel(const LoadedLevel&) = delete;
    LoadedLevel& operator=(const LoadedLevel&) = delete;
    ~LoadedLevel();
    // Frees the images and forgets everything but keep_bytes.
    void clear();
};

// The largest file a level reads (a map, a tileset or an image).
inline constexpr size_t MAX_LEVEL_FILE_BYTES = size_t{256} << 20;

// Reads a whole regular file of at most MAX_LEVEL_FILE_BYTES; a FIFO, a
// device or a folder is refused without waiting on it. On a fault, error is
// "PATH: why".
bool read_level_file(const std::string& path, std::string& out, std::string& error);

// Reads the map (TMX or JSON by its extension: .tmj and .json are JSON), its
// tilesets and every tile's image. On a fault, error is one line:
// "FILE:LINE: what is wrong", or the image and why.
bool load_level(const std::string& path, LoadedLevel& out, std::string& error);

// The level of a map's text alone, with no file read (tilesets must be in
// the map); for the fuzz target.
bool parse_level_text(const std::string& text, const std::string& name, bool json, LevelData& out,
                      std::string& error);

}  // namespace rc
