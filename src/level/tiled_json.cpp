// The JSON form (.tmj, .json): maps, and tilesets in them or in .tsj files.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "level/json_tree.hpp"
#include "level/layer_data.hpp"
#include "level/tiled_map.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

using nlohmann::json;

// A value and where it stands: the file and the value's JSON path.
struct Node {
    // A reference, not a copy: a Node, and any copy of it, is valid only while the parsed document
    // lives.
    const json& v;
    std::string file;
    std::string path;

    Where at() const { return file + ":" + (path.empty() ? "/" : path); }
    // An absent key, or a lookup in something that is not an object, gives a null value instead of
    // a failure, so lookups can be chained. The path still grows: an absent width in the first
    // layer is reported at /layers/0/width.
    Node operator[](const char* key) const {
        static const json absent;
        const auto it = v.is_object() ? v.find(key) : v.end();
        return Node{it == v.end() ? absent : *it, file, path + "/" + key};
    }
    Node item(size_t i) const { return Node{v[i], file, path + "/" + std::to_string(i)}; }
    bool fail(const std::string& what, std::string& error) const {
        error = at() + ": " + what;
        return false;
    }
};

// Absent and null both give the fallback. A number held as a float is refused even when it is
// whole.
bool integer(const Node& n, int64_t fallback, int64_t& out, std::string& error) {
    out = fallback;
    if (n.v.is_null()) return true;
    if (n.v.is_number_integer()) {
        // An unsigned value above 2^40 is swapped for 2^41, which the range test below refuses.
        // Converted directly, 2^64 - 1 would turn into -1 and pass as a valid number.
        const int64_t v = n.v.is_number_unsigned() && n.v.get<uint64_t>() > (uint64_t{1} << 40)
                              ? (int64_t{1} << 41)
                              : n.v.get<int64_t>();
        if (v >= -(int64_t{1} << 40) && v <= (int64_t{1} << 40)) {
            out = v;
            return true;
        }
    }
    return n.fail("not a whole number", error);
}

// An absent number reads as 0. No range is tested here; object positions and sprite sizes are
// tested when the level is built.
bool real(const Node& n, double& out, std::string& error) {
    out = 0;
    if (n.v.is_null()) return true;
    if (!n.v.is_number()) return n.fail("not a number", error);
    out = n.v.get<double>();
    return true;
}

// An absent value and one of another type both give "", so callers need only one test for empty.
std::string text(const Node& n) { return n.v.is_string() ? n.v.get<std::string>() : std::string(); }

bool read_properties(const Node& n, Properties& out, std::string& error) {
    const Node props = n["properties"];
    if (props.v.is_null()) return true;
    if (!props.v.is_array()) return props.fail("properties must be a list", error);
    for (size_t i = 0; i < props.v.size(); ++i) {
        const Node p = props.item(i);
        const Node value = p["value"];
        // Values are kept as text whatever their JSON type: true becomes "true" and 30 becomes
        // "30", the forms that the typed property readers parse. Null becomes empty text.
        std::string v = value.v.is_string() ? value.v.get<std::string>()
                        : value.v.is_null() ? ""
                                            : value.v.dump();
        std::string type = text(p["type"]);
        // A property without a type counts as a string. If a name occurs twice, the later one
        // replaces the earlier.
        out[text(p["name"])] = Property{type.empty() ? "string" : type, v, value.at()};
    }
    return true;
}

bool read_image(const Node& n, const Node& image, TileImage& out, std::string& error) {
    const std::string source = text(image);
    if (source.empty()) return image.fail("an image needs a source", error);
    // Resolved against the file that holds the tileset, so an external tileset in another folder
    // names its images relative to itself, not to the map.
    out.path = resolve_path(n.file, source);
    out.where = image.at();
    return true;
}

// Handles both kinds of tileset: one image cut into a sheet, or one image for each tile. The tiles
// list is read for both, since a sheet's tiles may carry properties.
bool read_tileset_tiles(const Node& ts, Tileset& out, std::string& error) {
    out.where = ts.at();
    const Node image = ts["image"];
    if (!image.v.is_null()) {
        TileImage whole;
        if (!read_image(ts, image, whole, error)) return false;
        SheetLayout l;
        std::string why;
        // The fallbacks carry meaning for cut_sheet: -1 for columns or tilecount means not given,
        // to be worked out from the image, while 0 for a tile or image size is refused there.
        if (!integer(ts["tilewidth"], 0, l.tile_w, error) || !integer(ts["tileheight"], 0, l.tile_h, error) ||
            !integer(ts["margin"], 0, l.margin, error) || !integer(ts["spacing"], 0, l.spacing, error) ||
            !integer(ts["imagewidth"], 0, l.image_w, error) ||
            !integer(ts["imageheight"], 0, l.image_h, error) ||
            !integer(ts["columns"], -1, l.columns, error) || !integer(ts["tilecount"], -1, l.count, error))
            return false;
        if (!cut_sheet(whole, l, out, why)) return ts.fail(why, error);
    }
    const bool sheet = !ts["image"].v.is_null();
    const Node tiles = ts["tiles"];
    if (tiles.v.is_null()) return true;
    if (!tiles.v.is_array()) return tiles.fail("tiles must be a list", error);
    for (size_t i = 0; i < tiles.v.size(); ++i) {
        const Node tile = tiles.item(i);
        int64_t id;
        if (!integer(tile["id"], -1, id, error)) return false;
        // The ID is bounded before it is used as a key, and an absent one arrives as -1 and fails
        // here too.
        if (id < 0 || id >= MAX_TILES) return tile.fail("a tile needs an id from 0 to 32766", error);
        if (!tile["properties"].v.is_null() && !read_properties(tile, out.tile_properties[id], error))
            return false;
        // A tile of a sheet takes its image from the sheet.
        if (sheet || tile["image"].v.is_null()) continue;
        if (!read_image(tile, tile["image"], out.tiles[id], error)) return false;
    }
    return true;
}

// A "data" list the parser kept as IDs (IdLists).
bool read_id_list(const Node& data, size_t count, MapLayer& out, std::string& error) {
    // The blob has two layouts. With subtype JSON_TILE_IDS it is four little-endian bytes per ID,
    // so 400 bytes are 100 tiles. Otherwise it records a bad item: eight bytes for its index,
    // eight for the number of items in the list, then the item's text. A wrong count is reported
    // before a bad item.
    const json::binary_t& b = data.v.get_binary();
    const bool ids = b.subtype() == JSON_TILE_IDS;
    const size_t items = ids ? b.size() / 4 : static_cast<size_t>(json_little_endian(b.data() + 8, 8));
    if (items != count)
        return data.fail(items < count ? "the layer's data holds fewer tiles than the layer"
                                       : "the layer's data holds more tiles than the layer",
                         error);
    out.places.data = data.at();
    out.places.items = true;  // the library keeps no lines: a cell is named by its path
    if (!ids) {
        const size_t bad = static_cast<size_t>(json_little_endian(b.data(), 8));
        const std::string value(b.begin() + 16, b.end());
        // The binary value has no elements to index, so the bad item's path is put together by
        // hand, as in /layers/0/data/7.
        return Node{data.v, data.file, data.path + "/" + std::to_string(bad)}.fail(
            cell_name(bad, out.width) + " holds " + shown(value) + ", which is not a global tile ID", error);
    }
    out.gids.resize(count);
    for (size_t i = 0; i < count; ++i)
        out.gids[i] = static_cast<uint32_t>(json_little_endian(b.data() + 4 * i, 4));
    return true;
}

// Runs through MapLayer::decode, after read_layers has matched the layer's size to the map's. Data
// may be a binary ID list, a plain list or base64 text, and each form must yield exactly count
// IDs.
bool read_layer_data(const Node& layer, MapLayer& out, std::string& error) {
    const Node data = layer["data"];
    if (!layer["chunks"].v.is_null())
        return layer.fail("an infinite map's chunks are not read; make the map fixed-size", error);
    const size_t count = static_cast<size_t>(out.width * out.height);
    std::string why;
    if (data.v.is_binary()) return read_id_list(data, count, out, error);
    if (data.v.is_array()) {
        if (data.v.size() != count)
            return data.fail(data.v.size() < count ? "the layer's data holds fewer tiles than the layer"
                                                   : "the layer's data holds more tiles than the layer",
                             error);
        out.gids.resize(count);
        out.places.data = data.at();
        out.places.items = true;  // the library keeps no lines: a cell is named by its path
        for (size_t i = 0; i < count; ++i) {
            const json& g = data.v[i];
            // Negative numbers and floats are not unsigned in the library, so this refuses them
            // along with anything above 32 bits, before the cast below could cut a value short.
            // The dump is limited to 40 characters to keep the fault short.
            if (!g.is_number_unsigned() || g.get<uint64_t>() > UINT32_MAX)
                return data.item(i).fail(cell_name(i, out.width) + " holds " + shown(g.dump().substr(0, 40)) +
                                             ", which is not a global tile ID",
                                         error);
            out.gids[i] = static_cast<uint32_t>(g.get<uint64_t>());
        }
        return true;
    }
    if (!data.v.is_string()) return data.fail("the layer has no data", error);
    const std::string encoding = text(layer["encoding"]);
    if (encoding != "base64")
        return layer.fail("unknown encoding '" + encoding + "' (base64 or a list)", error);
    out.places.data = data.at();
    std::vector<uint8_t> bytes;
    // decode_ids runs only if the base64 was good, so why holds the reason of whichever step
    // failed first.
    if (!decode_base64(data.v.get_ref<const std::string&>(), bytes, why) ||
        !decode_ids(bytes, text(layer["compression"]), count, out.gids, why))
        return data.fail(why, error);
    return true;
}

bool read_objects(const Node& group, MapLayer& out, std::string& error) {
    const Node objects = group["objects"];
    if (objects.v.is_null()) return true;
    if (!objects.v.is_array()) return objects.fail("objects must be a list", error);
    for (size_t i = 0; i < objects.v.size(); ++i) {
        const Node o = objects.item(i);
        MapObject m;
        m.where = o.at();
        m.type = text(o["type"]);
        // The object's type may stand under either key; "class" is read only when "type" is absent
        // or empty.
        if (m.type.empty()) m.type = text(o["class"]);
        int64_t gid;
        if (!real(o["x"], m.x, error) || !real(o["y"], m.y, error) || !real(o["width"], m.w, error) ||
            !real(o["height"], m.h, error) || !integer(o["gid"], 0, gid, error) ||
            !read_properties(o, m.properties, error))
            return false;
        // integer lets through values up to 2^40 either way, so the 32-bit range is tested before
        // narrowing. An object without a gid gets 0, which read_entity later refuses for a sprite.
        if (gid < 0 || gid > UINT32_MAX) return o["gid"].fail("not a global tile ID", error);
        m.gid = static_cast<uint32_t>(gid);
        out.objects.push_back(std::move(m));
    }
    return true;
}

// Flattens the layer tree: a group adds no entry of its own, and its children join map.layers in
// document order. Layers of other kinds are passed over. The depth limit bounds the recursion on a
// deeply nested file.
bool read_layers(const Node& parent, TiledMap& map, std::string& error, int depth = 0) {
    const Node layers = parent["layers"];
    if (layers.v.is_null()) return true;
    if (!layers.v.is_array()) return layers.fail("layers must be a list", error);
    for (size_t i = 0; i < layers.v.size(); ++i) {
        const Node n = layers.item(i);
        const std::string kind = text(n["type"]);
        if (kind == "group") {
            if (depth >= MAX_GROUP_DEPTH) return n.fail("groups nested deeper than 64", error);
            if (!read_layers(n, map, error, depth + 1)) return false;
        } else if (kind == "tilelayer" || kind == "objectgroup") {
            MapLayer l;
            l.tiles = kind == "tilelayer";
            l.name = text(n["name"]);
            l.where = n.at();
            if (l.tiles) {
                if (!integer(n["width"], 0, l.width, error) || !integer(n["height"], 0, l.height, error))
                    return false;
                // The map's sides were range-checked before this, so equality also bounds the cell
                // count that read_layer_data later allocates for.
                if (l.width != map.width || l.height != map.height)
                    return n.fail("the layer is " + std::to_string(l.width) + " x " +
                                      std::to_string(l.height) + ", the map " + std::to_string(map.width) +
                                      " x " + std::to_string(map.height),
                                  error);
                // Decoding is put off so that only the walls layer pays for it; bad data in
                // another tile layer raises no fault. The captured Node still refers into the
                // parsed document, so this must run before read_tmj returns.
                l.decode = [n](MapLayer& self, std::string& e) { return read_layer_data(n, self, e); };
            } else if (!read_objects(n, l, error)) {
                return false;
            }
            map.layers.push_back(std::move(l));
        }
    }
    return true;
}

}  // namespace

// Does not touch out.firstgid: that number belongs to the map that names the tileset, and
// read_external_tileset keeps it.
bool read_tsj(const std::string& text_in, const std::string& name, Tileset& out, std::string& error) {
    json doc;
    if (!parse_json_tree(text_in, name, doc, error)) return false;
    const Node root{doc, name, ""};
    if (!doc.is_object()) return root.fail("not a tileset", error);
    return read_tileset_tiles(root, out, error);
}

bool read_tmj(const std::string& text_in, const std::string& name, const ReadFile& read, TiledMap& out,
              std::string& error) {
    json doc;
    if (!parse_json_tree(text_in, name, doc, error)) return false;
    const Node m{doc, name, ""};
    if (!doc.is_object() || text(m["type"]) != "map") return m.fail("not a map", error);
    // Cleared only once the document has proved to be a map, so an earlier failure leaves out as
    // it was.
    out = TiledMap{};
    out.path = name;
    out.where = m.at();
    const std::string orientation = text(m["orientation"]);
    if (orientation != "orthogonal")
        return m["orientation"].fail("only orthogonal maps are read, not '" + orientation + "'", error);
    if (m["infinite"].v.is_boolean() && m["infinite"].v.get<bool>())
        return m["infinite"].fail("an infinite map is not read; make the map fixed-size", error);
    if (!integer(m["width"], 0, out.width, error) || !integer(m["height"], 0, out.height, error) ||
        !integer(m["tilewidth"], 0, out.tile_width, error) ||
        !integer(m["tileheight"], 0, out.tile_height, error))
        return false;
    // Must come before the layers are read, since their sizes are accepted by comparison with
    // these.
    if (out.width < 1 || out.height < 1 || out.width > MAX_LEVEL_SIDE || out.height > MAX_LEVEL_SIDE)
        return m.fail("the map is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                          " cells; a level is 1 x 1 to 4096 x 4096",
                      error);
    if (!read_properties(m, out.properties, error)) return false;
    const Node tilesets = m["tilesets"];
    if (!tilesets.v.is_null() && !tilesets.v.is_array())
        return tilesets.fail("tilesets must be a list", error);
    for (size_t i = 0; tilesets.v.is_array() && i < tilesets.v.size(); ++i) {
        const Node ts = tilesets.item(i);
        Tileset t;
        if (!integer(ts["firstgid"], 0, t.firstgid, error)) return false;
        const std::string source = text(ts["source"]);
        // A source makes the tileset external; without one, its tiles are read from the map
        // itself. An absent firstgid stays 0 here and is refused when the tile table is built.
        if (!(source.empty() ? read_tileset_tiles(ts, t, error)
                             : read_external_tileset(source, ts.at(), name, read, t, error)))
            return false;
        out.tilesets.push_back(std::move(t));
    }
    // The walls are decoded here, while doc is still alive. decode_walls_layer then drops every
    // deferred decoder, so none can outlive the document it points into.
    return read_layers(m, out, error) && decode_walls_layer(out, error);
}

}  // namespace rc
