// Writing a whole file so that nothing already at its name is written
// through: the bytes go to a new file beside it, made exclusively (never
// opened through a link, never another file of that name), which is then
// renamed over the name. A link there is replaced, not its target; a file
// there (a hard link of some other file included) is replaced, not emptied.
#pragma once

#include <cstddef>
#include <string>

namespace rc {

// False with errno set where the file cannot be made, written or renamed;
// no temporary file is left behind.
bool write_file_replacing(const std::string& path, const void* data, size_t n);

// A new, empty file put in path's place at once, open for writing (for an
// output written as it goes); -1 with errno set.
int create_replacing(const std::string& path);

}  // namespace rc
