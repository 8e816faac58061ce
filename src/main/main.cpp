#include "main/game.hpp"
#include "main/missing_image.hpp"

// An installed game finds its fallback image in its own data folder as well.
int main() {
    rc::StartOptions options;
    options.data_dir = rc::installed_data_dir();
    return rc::run_game(nullptr, options);
}
