/*
 * Looks up images by index with a fallback, and reports the other asset calls through say.
 */
#include "model/assets.hpp"

#include "model/lines.hpp"

namespace rc {

Image* Assets::load_images(const char* const*, int) {
    say(LINE_LOAD_IMAGES);
    return nullptr;
}

bool Assets::assert_loaded() const {
    say(LINE_ASSERT_LOADED);
    return true;
}

void Assets::free() { say(LINE_FREE); }

const Image* Assets::get(const Image* table, int64_t index) const {
    // With table_size 1, index 1 already gives &missing, which lives inside this object.
    if (table != nullptr && index >= 0 && index < table_size) return &table[index];
    return &missing;
}

}  // namespace rc
