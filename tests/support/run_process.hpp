// Runs a program with arguments in a folder, feeding it text on standard input
// and collecting its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& dir,
                          const std::string& stdin_text = "");

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes text to a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    // Copies the repository's assets/missing.png into assets/ of the folder.
    void add_assets() const;
    // Copies the replay tool into bin/ of the folder, where no fallback image
    // is beside it or in a data folder, so that it finds none but the start
    // folder's; returns its path.
    std::string add_lone_replay_tool() const;

private:
    std::string path_;
};

std::string read_file(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);

}  // namespace testsupport
