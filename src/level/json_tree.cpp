#include "level/json_tree.hpp"

#include <algorithm>
#include <vector>

namespace rc {

namespace {

using nlohmann::json;

// The offset where arrays and objects first nest deeper than MAX_JSON_DEPTH,
// or npos: the library's parser takes any depth, but its tree's copying,
// printing and every reader of the values go down them by recursion.
size_t too_deep_at(const std::string& text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

std::string line_at(const std::string& text, size_t offset) {
    const size_t end = std::min(offset, text.size());
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

void put_little_endian(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builds the tree as the library's own builder does, but with the "data"
// lists kept as IDs and the number of values bounded. (The library's
// builder with a callback would do the first, but it looks through a whole
// list for a dropped value after each object in it: a list of millions of
// objects would take hours.)
class TreeBuilder : public nlohmann::json_sax<json> {
public:
    explicit TreeBuilder(json& root) : root_(root) {}

    bool null() override { return put(json(nullptr)); }
    bool boolean(bool v) override { return put(json(v)); }
    bool number_integer(number_integer_t v) override { return put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        if (in_ids() && bad_at_ < 0 && v <= UINT32_MAX) {
            put_little_endian(ids_, v, 4);
            ++items_;
            return true;
        }
        return put(json(v));
    }
    bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
    bool string(string_t& v) override { return put(json(std::move(v))); }
    bool binary(binary_t& v) override { return put(json(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (ids_depth_ < 0 && skipped_ == 0 && !stack_.empty() && stack_.back()->is_object() &&
            key_ == "data") {
            ids_depth_ = static_cast<int>(stack_.size());
            ids_.clear();
            bad_at_ = -1;
            items_ = 0;
            return true;
        }
        return open(json::array());
    }
    bool end_array() override {
        if (skipped_ == 0 && ids_depth_ == static_cast<int>(stack_.size())) {
            ids_depth_ = -1;
            if (bad_at_ < 0) return put(json::binary(std::move(ids_), JSON_TILE_IDS));
            std::vector<uint8_t> where;
            put_little_endian(where, static_cast<uint64_t>(bad_at_), 8);
            put_little_endian(where, static_cast<uint64_t>(items_), 8);
            where.insert(where.end(), bad_text_.begin(), bad_text_.end());
            return put(json::binary(std::move(where), JSON_NOT_TILE_IDS));
        }
        return close();
    }
    bool key(string_t& k) override {
        if (skipped_ > 0) return true;
        key_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error_at_ = position;
        out_of_range_ = e.id == 406;
        return false;
    }

    bool too_many() const { return too_many_; }
    bool out_of_range() const { return out_of_range_; }
    size_t error_at() const { return error_at_; }

private:
    // In a "data" list, outside anything nested in it.
    bool in_ids() const { return ids_depth_ == static_cast<int>(stack_.size()) && skipped_ == 0; }

    // Where the next value goes: the root, the open array's end, or the
    // open object's last key.
    json* place(json&& v) {
        if (stack_.empty()) return &(root_ = std::move(v));
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        return &(top[key_] = std::move(v));
    }
    // A value. In a "data" list anything but an ID (and anything nested in
    // it) is only counted, where the first such stands.
    bool put(json&& v, const char* what = nullptr) {
        if (ids_depth_ >= 0) {
            if (skipped_ == 0) {
                if (bad_at_ < 0) {
                    bad_at_ = items_;
                    bad_text_ = what ? what : v.dump().substr(0, 40);
                }
                ++items_;
            }
            return true;
        }
        if (++values_ > MAX_JSON_VALUES) return (too_many_ = true, false);
        place(std::move(v));
        return true;
    }
    bool open(json&& container) {
        if (ids_depth_ >= 0) {
            put(json(), container.is_array() ? "a list" : "an object");
            ++skipped_;
            return true;
        }
        if (++values_ > MAX_JSON_VALUES) return (too_many_ = true, false);
        stack_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        if (skipped_ > 0) {
            --skipped_;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> stack_;  // the open arrays and objects
    std::string key_;
    int ids_depth_ = -1;  // the depth of the "data" list being read; -1: none
    int skipped_ = 0;     // open arrays and objects within it
    std::vector<uint8_t> ids_;
    int64_t bad_at_ = -1, items_ = 0;
    std::string bad_text_;  // the first value in the list that is no ID, as written (cut short)
    int64_t values_ = 0;
    bool too_many_ = false, out_of_range_ = false;
    size_t error_at_ = 0;
};

}  // namespace

uint64_t json_little_endian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

bool parse_json_tree(const std::string& text, const std::string& name, json& out, std::string& error) {
    const size_t deep = too_deep_at(text);
    if (deep != std::string::npos) {
        error = name + ":" + line_at(text, deep) + ": too deeply nested (arrays and objects more than " +
                std::to_string(MAX_JSON_DEPTH) + " deep)";
        return false;
    }
    TreeBuilder builder(out);
    if (json::sax_parse(text, &builder)) return true;
    out = json();
    if (builder.too_many())
        error = name + ": larger than the limit of " + std::to_string(MAX_JSON_VALUES) +
                " JSON values (besides the layers' tile IDs)";
    else if (builder.out_of_range())
        error = name + ": not readable JSON (a number out of range)";
    else
        error = name + ":" + line_at(text, builder.error_at()) + ": not readable JSON";
    return false;
}

}  // namespace rc
