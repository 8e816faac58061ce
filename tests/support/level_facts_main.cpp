// level-facts ORIGINAL.tmx MAP REPLAY_TOOL WORK_DIR: plays MAP (the original
// or an export of it) in the replay tool and holds it to what ORIGINAL says,
// for the shell tests; one line a fault on standard error, exit 1 on any.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "support/level_facts.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: level-facts ORIGINAL.tmx MAP REPLAY_TOOL WORK_DIR\n");
        return 2;
    }
    try {
        const testsupport::MapFacts facts = testsupport::read_map_facts(argv[1]);
        const auto faults = testsupport::check_level_facts(facts, argv[2], argv[3],
                                                           std::filesystem::current_path().string(), argv[4]);
        for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
        return faults.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level-facts: %s\n", e.what());
        return 1;
    }
}
