// robust-script-gen SEED FRAMES: writes a randomized replay script to standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "robust/script_gen.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: robust-script-gen SEED FRAMES\n");
        return 2;
    }
    char* end = nullptr;
    robust::GenOptions options;
    options.seed = std::strtoull(argv[1], &end, 10);
    // strtoull leaves end at the first character it did not read, so "" and "12x" both fail. The
    // first result is saved before end is used again for FRAMES.
    bool ok = *argv[1] && !*end;
    options.frames = std::strtoull(argv[2], &end, 10);
    ok = ok && *argv[2] && !*end;
    if (!ok) {
        std::fprintf(stderr, "robust-script-gen: SEED and FRAMES must be whole numbers\n");
        return 2;
    }
    std::string script;
    robust::generate_script(options, script);
    // The script is built whole in memory, then written in one go; a short write gives status 1.
    return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
