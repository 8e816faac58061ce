// The TMX form (XML): maps, and tilesets in them or in .tsx files.
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "level/layer_data.hpp"
#include "level/tiled_map.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

// The lines of one XML text, to name where a node stands.
struct XmlFile {
    std::string name;
    // Held by reference, so the caller's text must outlive the XmlFile: line_of scans it after the
    // parse, and the layers' decode calls come back to it later still.
    const std::string& text;
    pugi::xml_document doc;
    // Where each line ends, found once: a map names thousands of objects, each
    // with its line, in a text of millions of bytes.
    mutable std::vector<size_t> line_ends = {};

    // The node's line from 1; 0 where the parser kept no offset.
    int64_t line_of(const pugi::xml_node& n) const {
        const ptrdiff_t offset = n.offset_debug();
        if (offset < 0) return 0;
        // An empty list means the text has not been scanned yet; the first lookup fills it and
        // later ones reuse it.
        if (line_ends.empty()) {
            for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
                line_ends.push_back(i);
            // The closing npos keeps the list non-empty for a text without line breaks, so that
            // text is not scanned again, and it gives lower_bound an end for the last line.
            line_ends.push_back(std::string::npos);
        }
        return std::lower_bound(line_ends.begin(), line_ends.end(), static_cast<size_t>(offset)) -
               line_ends.begin() + 1;
    }
    Where at(const pugi::xml_node& n) const {
        const int64_t line = line_of(n);
        return line > 0 ? name + ":" + std::to_string(line) : name;
    }
    // The result is false every time, so a caller can set the error and leave in one return
    // statement.
    bool fail(const pugi::xml_node& n, const std::string& what, std::string& error) const {
        error = at(n) + ": " + what;
        return false;
    }
};

// Must succeed before any node of f.doc is used. A fault is placed by counting the line breaks
// ahead of the parser's offset, since there may be no node to ask for its line.
bool parse(XmlFile& f, std::string& error) {
    const pugi::xml_parse_result r = f.doc.load_buffer(f.text.data(), f.text.size(), pugi::parse_default);
    if (r) return true;
    const size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), f.text.size());
    error = f.name + ":" +
            std::to_string(1 +
                           std::count(f.text.begin(), f.text.begin() + static_cast<ptrdiff_t>(end), '\n')) +
            ": not readable XML (" + r.description() + ")";
    return false;
}

// A whole-number attribute; absent gives the default.
bool integer(const XmlFile& f, const pugi::xml_node& n, const char* name, int64_t fallback, int64_t& out,
             std::string& error) {
    const pugi::xml_attribute a = n.attribute(name);
    // Set before any check, so out has a value on every path; callers pass variables they have not
    // initialised.
    out = fallback;
    if (!a) return true;
    const char* s = a.value();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    // An attribute that is present but empty is refused rather than given the fallback, and so is
    // trailing text such as "12px". The limit of 2^40 either way is still wider than 32 bits, so a
    // caller that narrows the value needs its own range check.
    if (*s == '\0' || *end != '\0' || errno == ERANGE || v < -(int64_t{1} << 40) || v > (int64_t{1} << 40))
        return f.fail(n, std::string("attribute '") + name + "' is not a whole number", error);
    out = v;
    return true;
}

// An absent attribute gives 0, so an object without width and height has no size. An empty value
// or one with trailing text is refused.
bool real(const XmlFile& f, const pugi::xml_node& n, const char* name, double& out, std::string& error) {
    const pugi::xml_attribute a = n.attribute(name);
    out = 0;
    if (!a) return true;
    char* end = nullptr;
    out = std::strtod(a.value(), &end);
    if (*a.value() == '\0' || *end != '\0')
        return f.fail(n, std::string("attribute '") + name + "' is not a number", error);
    return true;
}

// Adds to out without clearing it; of two properties with one name the later wins. A node without
// a properties element adds nothing.
void read_properties(const XmlFile& f, const pugi::xml_node& n, Properties& out) {
    for (pugi::xml_node p : n.child("properties").children("property")) {
        // Tiled writes a string of several lines as the element's text instead of a value
        // attribute, so the text stands in when the attribute is absent.
        Property prop{p.attribute("type") ? p.attribute("type").value() : "string",
                      p.attribute("value") ? p.attribute("value").value() : p.text().get(), f.at(p)};
        out[p.attribute("name").value()] = prop;
    }
}

bool read_image(const XmlFile& f, const pugi::xml_node& image, TileImage& out, std::string& error) {
    const char* source = image.attribute("source").value();
    if (*source == '\0')
        return f.fail(image, "an image needs a source (images held in the map are not read)", error);
    // Resolved against the file being read: an image named in a .tsx file is found from that
    // file's folder, not from the map's.
    out.path = resolve_path(f.name, source);
    out.where = f.at(image);
    return true;
}

// A tileset's tiles: one image cut into tiles, or an image a tile.
bool read_tileset_tiles(const XmlFile& f, const pugi::xml_node& ts, Tileset& out, std::string& error) {
    out.where = f.at(ts);
    const pugi::xml_node image = ts.child("image");
    if (image) {
        TileImage whole;
        if (!read_image(f, image, whole, error)) return false;
        SheetLayout l;
        std::string why;
        if (!integer(f, ts, "tilewidth", 0, l.tile_w, error) ||
            !integer(f, ts, "tileheight", 0, l.tile_h, error) ||
            !integer(f, ts, "margin", 0, l.margin, error) ||
            !integer(f, ts, "spacing", 0, l.spacing, error) ||
            !integer(f, image, "width", 0, l.image_w, error) ||
            !integer(f, image, "height", 0, l.image_h, error) ||
            !integer(f, ts, "columns", -1, l.columns, error) ||
            !integer(f, ts, "tilecount", -1, l.count, error))
            return false;
        // cut_sheet knows no lines, so its reason is placed at the tileset's element here.
        if (!cut_sheet(whole, l, out, why)) return f.fail(ts, why, error);
    }
    for (pugi::xml_node tile : ts.children("tile")) {
        int64_t id;
        // The default of -1 makes a missing id fail the range check below.
        if (!integer(f, tile, "id", -1, id, error)) return false;
        if (id < 0 || id >= MAX_TILES) return f.fail(tile, "a tile needs an id from 0 to 32766", error);
        // The child is tested first because indexing the map would create an empty entry for a
        // tile without properties. Tiles of a sheet get their properties here too, before their
        // images are skipped.
        if (tile.child("properties")) read_properties(f, tile, out.tile_properties[id]);
        const pugi::xml_node img = tile.child("image");
        // A tile of a sheet takes its image from the sheet; elsewhere a tile
        // with no image of its own names no texture.
        if (image || !img) continue;
        if (!read_image(f, img, out.tiles[id], error)) return false;
    }
    return true;
}

// A layer's data as <tile> elements, each its cell's line.
bool read_tile_elements(const XmlFile& f, const pugi::xml_node& data, MapLayer& out, size_t count,
                        std::string& error) {
    // Follows the line reached so far, starting from the line of the data element.
    int64_t line = out.places.first_line;
    for (pugi::xml_node t : data.children("tile")) {
        const size_t cell = out.gids.size();
        // Tested before the cell is stored, so gids does not grow past count however many elements
        // follow.
        if (cell == count) return f.fail(t, "the layer's data holds more tiles than the layer", error);
        for (const int64_t at = f.line_of(t); line < at; ++line)
            out.places.breaks.push_back(static_cast<uint32_t>(cell));
        const char* gid = t.attribute("gid").value();
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(gid, &end, 10);
        // strtoull would skip leading spaces and accept a minus sign, wrapping the value round, so
        // the first character must be a digit.
        if (*gid != '\0' && (*end != '\0' || *gid < '0' || *gid > '9'))
            return f.fail(
                t, cell_name(cell, out.width) + " holds \"" + shown(gid) + "\", which is not a tile ID",
                error);
        if (errno == ERANGE || v > UINT32_MAX)
            return f.fail(t, cell_name(cell, out.width) + " holds a tile ID larger than 32 bits", error);
        out.gids.push_back(static_cast<uint32_t>(v));  // no gid: an empty cell
    }
    if (out.gids.size() != count)
        return f.fail(data, "the layer's data holds fewer tiles than the layer", error);
    return true;
}

// Runs through the layer's decode, after read_layers has matched the layer's size to the map's. It
// expects out.gids and the breaks to be empty.
bool read_layer_data(const XmlFile& f, const pugi::xml_node& layer, MapLayer& out, std::string& error) {
    const pugi::xml_node data = layer.child("data");
    if (!data) return f.fail(layer, "the layer has no data", error);
    if (data.child("chunk"))
        return f.fail(data, "an infinite map's chunks are not read; make the map fixed-size", error);
    // Both sides are at most 4096 by now, so the product is at most 16777216 and cannot overflow.
    const size_t count = static_cast<size_t>(out.width * out.height);
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    out.places.data = f.at(data);
    out.places.file = f.name;
    out.places.first_line = f.line_of(data);
    std::string why;
    if (encoding == "csv") {
        // Lines are counted from where the text starts, which may be after
        // the line of <data> when its attributes take more than one.
        const pugi::xml_node text = data.first_child();
        if (text.type() == pugi::node_pcdata && f.line_of(text) > 0) out.places.first_line = f.line_of(text);
        if (decode_csv(data.text().get(), static_cast<size_t>(out.width), count, out.gids, why,
                       &out.places.breaks))
            return true;
        error = out.places.file + ":" +
                std::to_string(out.places.first_line + static_cast<int64_t>(out.places.breaks.size())) +
                ": " + why;
        return false;
    }
    out.places.first_line = 0;  // base64 has no lines of its own: the cells are named
    if (encoding == "base64") {
        std::vector<uint8_t> bytes;
        // Two steps share one reason: the text becomes bytes, then the bytes, decompressed as
        // named, become gids. The first to fail leaves why for the message, and fail makes the
        // result false.
        return (decode_base64(data.text().get(), bytes, why) &&
                decode_ids(bytes, compression, count, out.gids, why)) ||
               f.fail(data, why, error);
    }
    if (encoding.empty()) {
        // Set again after being cleared above, because tile elements do have lines and
        // read_tile_elements counts on from here.
        out.places.first_line = f.line_of(data);
        return read_tile_elements(f, data, out, count, error);
    }
    return f.fail(data, "unknown encoding '" + encoding + "' (csv or base64)", error);
}

bool read_objects(const XmlFile& f, const pugi::xml_node& group, MapLayer& out, std::string& error) {
    for (pugi::xml_node o : group.children("object")) {
        MapObject m;
        m.where = f.at(o);
        // A type attribute wins whenever it is present, even if empty; class is read only in its
        // absence.
        m.type = o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value();
        int64_t gid;
        if (!real(f, o, "x", m.x, error) || !real(f, o, "y", m.y, error) ||
            !real(f, o, "width", m.w, error) || !real(f, o, "height", m.h, error) ||
            !integer(f, o, "gid", 0, gid, error))
            return false;
        // integer lets values up to 2^40 through, so the cast below needs this check. The full 32
        // bits are allowed because Tiled keeps flip flags in the top ones: 2147483649 is tile 1
        // flipped horizontally.
        if (gid < 0 || gid > UINT32_MAX) return f.fail(o, "the object's gid is not a global tile ID", error);
        m.gid = static_cast<uint32_t>(gid);
        read_properties(f, o, m.properties);
        out.objects.push_back(std::move(m));
    }
    return true;
}

// Flattens groups into one list in document order, which matters because the walls layer is chosen
// by position when none has its name. Elements of other kinds, such as image layers, are passed
// over.
bool read_layers(const XmlFile& f, const pugi::xml_node& parent, TiledMap& map, std::string& error,
                 int depth = 0) {
    for (pugi::xml_node n : parent.children()) {
        const std::string kind = n.name();
        if (kind == "group") {
            // A group directly in the map is met at depth 0, so 64 levels pass and the 65th is
            // refused. This bounds the recursion on a deeply nested file.
            if (depth >= MAX_GROUP_DEPTH) return f.fail(n, "groups nested deeper than 64", error);
            if (!read_layers(f, n, map, error, depth + 1)) return false;
        } else if (kind == "layer" || kind == "objectgroup") {
            MapLayer l;
            l.tiles = kind == "layer";
            l.name = n.attribute("name").value();
            l.where = f.at(n);
            if (l.tiles) {
                if (!integer(f, n, "width", 0, l.width, error) ||
                    !integer(f, n, "height", 0, l.height, error))
                    return false;
                // A missing width or height reads as 0 and is refused here too, since the map's
                // sides are at least 1.
                if (l.width != map.width || l.height != map.height)
                    return f.fail(n,
                                  "the layer is " + std::to_string(l.width) + " x " +
                                      std::to_string(l.height) + ", the map " + std::to_string(map.width) +
                                      " x " + std::to_string(map.height),
                                  error);
                // Captures f by reference and n as a handle into f's document, so it may run only
                // while f lives. The layer comes in as an argument because l is moved into the
                // list below.
                l.decode = [&f, n](MapLayer& self, std::string& e) { return read_layer_data(f, n, self, e); };
            } else if (!read_objects(f, n, l, error)) {
                return false;
            }
            map.layers.push_back(std::move(l));
        }
    }
    return true;
}

bool read_tileset(const XmlFile& f, const pugi::xml_node& n, const ReadFile& read, Tileset& out,
                  std::string& error) {
    // Read from the map's element even when the tiles are in another file, as the tileset file
    // does not hold it.
    if (!integer(f, n, "firstgid", 0, out.firstgid, error)) return false;
    const char* source = n.attribute("source").value();
    if (*source == '\0') return read_tileset_tiles(f, n, out, error);
    return read_external_tileset(source, f.at(n), f.name, read, out, error);
}

}  // namespace

bool read_tsx(const std::string& text, const std::string& name, Tileset& out, std::string& error) {
    XmlFile f{name, text, {}};
    if (!parse(f, error)) return false;
    const pugi::xml_node root = f.doc.child("tileset");
    if (!root) return f.fail(f.doc.first_child(), "not a tileset", error);
    // Goes straight to the tiles, so a source attribute on the root of a tileset file is not
    // followed to a further file.
    return read_tileset_tiles(f, root, out, error);
}

bool read_tmx(const std::string& text, const std::string& name, const ReadFile& read, TiledMap& out,
              std::string& error) {
    XmlFile f{name, text, {}};
    if (!parse(f, error)) return false;
    const pugi::xml_node m = f.doc.child("map");
    if (!m) return f.fail(f.doc.first_child(), "not a map", error);
    // Clears what the caller passed in, but only once the text has proved to be a map; an earlier
    // fault leaves out untouched.
    out = TiledMap{};
    out.path = name;
    out.where = f.at(m);
    const std::string orientation = m.attribute("orientation").value();
    if (orientation != "orthogonal")
        return f.fail(m, "only orthogonal maps are read, not '" + orientation + "'", error);
    if (std::string(m.attribute("infinite").value()) == "1")
        return f.fail(m, "an infinite map is not read; make the map fixed-size", error);
    if (!integer(f, m, "width", 0, out.width, error) || !integer(f, m, "height", 0, out.height, error) ||
        !integer(f, m, "tilewidth", 0, out.tile_width, error) ||
        !integer(f, m, "tileheight", 0, out.tile_height, error))
        return false;
    // Must come before the layers are read: they are compared with this size, and the cell count
    // relies on its limit.
    if (out.width < 1 || out.height < 1 || out.width > MAX_LEVEL_SIDE || out.height > MAX_LEVEL_SIDE)
        return f.fail(m,
                      "the map is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                          " cells; a level is 1 x 1 to 4096 x 4096",
                      error);
    read_properties(f, m, out.properties);
    for (pugi::xml_node ts : m.children("tileset")) {
        Tileset t;
        if (!read_tileset(f, ts, read, t, error)) return false;
        out.tilesets.push_back(std::move(t));
    }
    // Decoding waits until all layers are listed, since the choice of walls layer looks at the
    // whole list, and it has to happen before f goes out of scope.
    return read_layers(f, m, out, error) && decode_walls_layer(out, error);
}

}  // namespace rc
