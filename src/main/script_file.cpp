#include "main/script_file.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace rc {

namespace {

bool read_all(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return !in.bad();
}

}  // namespace

bool load_script(const std::string& path, replay::Script& out, std::string& error) {
    std::string text;
    if (!read_all(path, text)) {
        error = path + ":0: cannot read the script";
        return false;
    }
    return replay::parse_script(text, path, out, error);
}

}  // namespace rc
