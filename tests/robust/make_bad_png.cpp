// The table of odd fallback images for shell tests:
//   robust-bad-png list                  one line per case: "loads" or "fails", a tab, the name
//   robust-bad-png fault NAME            the fault a failing case is named with
//   robust-bad-png write NAME PATH       writes the case's file ("absent" removes PATH, "a folder",
//                                        "a FIFO", "a socket", "a link to a device" make one there)
//   robust-bad-png equivalent NAME PATH  the 8-bit RGBA file of the same pixels (status 3: none)
#include <cstdio>
#include <filesystem>
#include <string>

#include "robust/bad_png.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: robust-bad-png list | fault NAME | write NAME PATH | equivalent NAME PATH\n");
    return 2;
}

bool save(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "list" && argc == 2) {
        for (const badpng::Case& c : badpng::cases())
            std::printf("%s\t%s\n", c.loads ? "loads" : "fails", c.name);
        return 0;
    }
    if (argc < 3) return usage();
    const badpng::Case* c = badpng::find_case(argv[2]);
    if (!c) {
        std::fprintf(stderr, "robust-bad-png: no case named '%s'\n", argv[2]);
        return 2;
    }
    if (cmd == "fault" && argc == 3) {
        if (!c->fault) return 3;
        std::printf("%s\n", c->fault);
        return 0;
    }
    if (argc != 4) return usage();
    std::string path = argv[3], bytes;
    if (cmd == "write") {
        if (badpng::case_is_special(c->name)) return badpng::make_special_case(c->name, path) ? 0 : 1;
        if (!badpng::case_bytes(c->name, bytes)) {
            std::remove(path.c_str());
            return 0;
        }
    } else if (cmd == "equivalent") {
        if (!badpng::equivalent_rgba_bytes(c->name, bytes)) return 3;
    } else {
        return usage();
    }
    if (!save(path, bytes)) {
        std::fprintf(stderr, "robust-bad-png: cannot write '%s'\n", path.c_str());
        return 1;
    }
    return 0;
}
