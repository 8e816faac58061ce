#include "level/level_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <raylib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>

#include "level/digest.hpp"
#include "level/png_image.hpp"
#include "math/pow2.hpp"
#include "os/input_file.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

// The comparison is case-sensitive, and any other ending makes load_level read the map as TMX.
bool is_json_name(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".tmj" || ext == ".json" || ext == ".tsj";
}

bool parse_map(const std::string& text, const std::string& name, bool json, const ReadFile& read,
               LevelData& out, std::string& error) {
    TiledMap map;
    // The level is built from the map only if reading it succeeded, so the error is the first one
    // met.
    return (json ? read_tmj(text, name, read, map, error) : read_tmx(text, name, read, map, error)) &&
           level_of_map(map, out, error);
}

// A level's images are held to sides of MAX_IMAGE_SIDE and 2^26 pixels.
std::string level_image_size_fault(const PngHeader& h) {
    if (h.width <= MAX_IMAGE_SIDE && h.height <= MAX_IMAGE_SIDE &&
        uint64_t{h.width} * h.height <= (uint64_t{1} << 26))
        return "";
    return "the image is " + std::to_string(h.width) + " x " + std::to_string(h.height) +
           ", larger than the limit of " + std::to_string(MAX_IMAGE_SIDE) + " pixels a side and 2^26 pixels";
}

// Reads a whole regular file of at most MAX_LEVEL_FILE_BYTES; false with
// the reason alone, and opened false where the file could not be opened.
bool read_whole(const std::string& path, std::string& out, std::string& why, bool& opened) {
    const int fd = open_input_file(path, why);
    opened = fd >= 0;
    if (!opened) return false;
    out.clear();
    // Read into room of the file's size, not grown by doubling as it comes.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(std::min(static_cast<size_t>(st.st_size), MAX_LEVEL_FILE_BYTES));
    bool ok = true;
    char buf[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (out.size() + static_cast<size_t>(n) > MAX_LEVEL_FILE_BYTES) {
            why = "the file is larger than " + std::to_string(MAX_LEVEL_FILE_BYTES >> 20) + " MB";
            ok = false;
        } else {
            out.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// Reads one of the level's files and notes it, with its SHA-256 (and its
// bytes, where the level is to be kept), the first time it is read; false
// with the reason alone.
bool note_file(LoadedLevel& level, const std::string& path, std::string& out, std::string& why,
               bool& opened) {
    if (!read_whole(path, out, why, opened)) return false;
    if (std::find(level.files.begin(), level.files.end(), path) != level.files.end()) return true;
    level.files.push_back(path);
    level.file_digests.push_back(sha256_hex(out.data(), out.size()));
    if (level.keep_bytes) level.file_bytes.push_back(out);
    return true;
}

// As note_file, with error "PATH: why".
bool read_file_of(LoadedLevel& level, const std::string& path, std::string& out, std::string& error) {
    std::string why;
    bool opened = false;
    if (note_file(level, path, out, why, opened)) return true;
    error = shown(path) + ": " + why;
    return false;
}

// The level's own digest: its files' digests and paths from the map's
// folder, one line each, in the order read (the map first).
std::string digest_of(const LoadedLevel& level) {
    const std::filesystem::path folder = std::filesystem::path(level.path).parent_path();
    std::string lines;
    // Paths are taken relative to the map's folder and written with forward slashes, so the digest
    // stays the same when the whole level is moved elsewhere.
    for (size_t i = 0; i < level.files.size(); ++i)
        lines += level.file_digests[i] + " " +
                 std::filesystem::path(level.files[i]).lexically_relative(folder).generic_string() + "\n";
    return sha256_hex(lines.data(), lines.size());
}

// Decoded once a file, to 8-bit RGBA.
bool decode_image(LoadedLevel& level, const std::string& path, Image& out, std::string& error) {
    std::string bytes;
    if (!read_file_of(level, path, bytes, error)) return false;
    if (decode_png(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), level_image_size_fault,
                   out, error))
        return true;
    error = path + ": " + error;
    return false;
}

std::string tile_named(size_t index, const TileImage& t) {
    // The list of tiles starts at index 0 and global tile IDs at 1, hence the added one.
    return " (global tile ID " + std::to_string(index + 1) + ", named at " + t.where + ")";
}

bool load_images(LoadedLevel& level, std::string& error) {
    std::map<std::string, Image> files;
    std::set<const void*> shared;  // the decoded files that whole tiles use
    bool ok = true;
    const std::vector<TileImage>& tiles = level.data.tiles;
    level.images.assign(tiles.size(), Image{});
    for (size_t i = 0; ok && i < tiles.size(); ++i) {
        const TileImage& t = tiles[i];
        if (t.path.empty()) continue;
        auto it = files.find(t.path);
        if (it == files.end()) {
            Image img{};
            if (!decode_image(level, t.path, img, error)) {
                error += tile_named(i, t);
                ok = false;
                break;
            }
            it = files.emplace(t.path, img).first;
        }
        const Image& whole = it->second;
        if (t.cut &&
            (t.x < 0 || t.y < 0 || t.x + int64_t{t.w} > whole.width || t.y + int64_t{t.h} > whole.height)) {
            error = t.path + ": the image is " + std::to_string(whole.width) + " x " +
                    std::to_string(whole.height) + ", too small for its tileset's tiles" + tile_named(i, t);
            ok = false;
            break;
        }
        // A whole file's tiles share its one decoded image (the renderer
        // prepares it once too); a sheet's tiles are cut from it.
        Image tile = t.cut
                         ? ImageFromImage(whole, Rectangle{static_cast<float>(t.x), static_cast<float>(t.y),
                                                           static_cast<float>(t.w), static_cast<float>(t.h)})
                         : whole;
        if (!t.cut) shared.insert(whole.data);
        level.images[i] = tile;
        if (tile.data == nullptr) {
            error = t.path + ": cannot cut the tile from the image" + tile_named(i, t);
            ok = false;
        } else if (!is_power_of_two(tile.height)) {
            error = t.path + ": a texture's height must be a power of two, not " +
                    std::to_string(tile.height) + tile_named(i, t);
            ok = false;
        }
    }
    for (auto& [path, img] : files)
        if (shared.count(img.data) == 0) UnloadImage(img);
    if (ok && level.data.floor > 0) {
        const Image& floor = level.images[static_cast<size_t>(level.data.floor - 1)];
        if (!is_power_of_two(floor.width)) {
            error = tiles[static_cast<size_t>(level.data.floor - 1)].path +
                    ": the floor's width must be a power of two, not " + std::to_string(floor.width);
            ok = false;
        }
    }
    return ok;
}

bool begins(const std::string& bytes, size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
}

bool wav_or_ogg(const std::string& b) {
    return (begins(b, 0, "RIFF") && begins(b, 8, "WAVE")) || begins(b, 0, "OggS");
}

// An MPEG audio frame's sync: eleven bits set.
bool mpeg_frame(const std::string& b) {
    return b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFF && (static_cast<uint8_t>(b[1]) & 0xE0) == 0xE0;
}

// A ProTracker module's signature at byte 1080: M.K. and its kin, or NCHN / NNCH.
bool mod_signature(const std::string& b) {
    if (b.size() < 1084) return false;
    const std::string sig = b.substr(1080, 4);
    for (const char* known : {"M.K.", "M!K!", "FLT4", "FLT8", "CD81", "OKTA"})
        if (sig == known) return true;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return (digit(sig[0]) && sig.compare(1, 3, "CHN") == 0) ||
           (digit(sig[0]) && digit(sig[1]) && sig.compare(2, 2, "CH") == 0);
}

bool music_file(const std::string& b) {
    return begins(b, 0, "OggS") || begins(b, 0, "ID3") || mpeg_frame(b) ||
           begins(b, 0, "Extended Module: ") || mod_signature(b);
}

// Each sound and the music the map names, read with the level's files and
// checked by their first bytes.
bool read_sound_files(LoadedLevel& level, std::string& error) {
    auto read_one = [&](const NamedFile& named, LevelSoundFile& out) {
        out.name = named.name;
        out.path = resolve_path(level.path, named.path);
        if (!read_file_of(level, out.path, out.bytes, error)) {
            error += " (property at " + named.where + ")";
            return false;
        }
        const bool music = named.name == "music";
        if (music ? music_file(out.bytes) : wav_or_ogg(out.bytes)) return true;
        error = shown(out.path) + (music ? ": not an OGG, MP3, XM or MOD file" : ": not a WAV or OGG file") +
                " (property at " + named.where + ")";
        return false;
    };
    level.sounds.resize(level.data.sounds.size());
    for (size_t i = 0; i < level.sounds.size(); ++i)
        if (!read_one(level.data.sounds[i], level.sounds[i])) return false;
    return level.data.music.path.empty() || read_one(level.data.music, level.music);
}

// The map, its tilesets and its images. The map's text is dropped once
// parsed, before its images are decoded.
bool load_level_files(const std::string& path, LoadedLevel& out, std::string& error) {
    out.clear();
    out.path = path;
    std::string text;
    if (!read_file_of(out, path, text, error)) return false;
    const ReadFile read = [&](const std::string& p, std::string& t, std::string& why) {
        bool opened = false;
        if (note_file(out, p, t, why, opened)) return true;
        if (!opened) why = "cannot open: " + why;
        return false;
    };
    if (!parse_map(text, path, is_json_name(path), read, out.data, error)) return false;
    std::string().swap(text);
    if (!load_images(out, error) || !read_sound_files(out, error)) return false;
    out.digest = digest_of(out);
    return true;
}

}  // namespace

LoadedLevel::~LoadedLevel() { clear(); }

void LoadedLevel::clear() {
    std::set<const void*> freed;  // tiles of one whole file share its pixels
    for (Image& img : images)
        if (img.data && freed.insert(img.data).second) UnloadImage(img);
    images.clear();
    path.clear();
    data = LevelData{};
    files.clear();
    file_digests.clear();
    file_bytes.clear();
    sounds.clear();
    music = LevelSoundFile{};
    digest.clear();
}

bool read_level_file(const std::string& path, std::string& out, std::string& error) {
    std::string why;
    bool opened = false;
    if (read_whole(path, out, why, opened)) return true;
    error = shown(path) + ": " + why;
    return false;
}

bool load_level(const std::string& path, LoadedLevel& out, std::string& error) {
    try {
        return load_level_files(path, out, error);
    } catch (const std::bad_alloc&) {
        out.clear();
        error = shown(path) + ": not enough memory to load the level";
        return false;
    }
}

bool parse_level_text(const std::string& text, const std::string& name, bool json, LevelData& out,
                      std::string& error) {
    const ReadFile none = [](const std::string&, std::string&, std::string& why) {
        why = "not read here";
        return false;
    };
    return parse_map(text, name, json, none, out, error);
}

}  // namespace rc
