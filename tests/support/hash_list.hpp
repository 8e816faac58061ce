// The lists of expected hashes kept beside golden frames and recordings:
// "NAME HASH [MORE]" a line (MORE: what else the list says of NAME), '#' comments and blank lines skipped;
// the hashes are 64-bit FNV-1a, in sixteen hex digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Hashed {
    std::string name;
    std::string hash;
    std::string more;  // empty when the line says no more
};

inline std::vector<Hashed> read_hash_list(const std::string& path) {
    std::vector<Hashed> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Hashed h;
        words >> h.name >> h.hash >> h.more;
        out.push_back(h);
    }
    return out;
}

inline std::string fnv1a_hex(const unsigned char* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace testsupport
