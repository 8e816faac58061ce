/*
 * Redirects a child's standard streams to files, so neither side can block on a full pipe however
 * much is written. run_process keeps those files in a TempDir of its own, waits for the child to
 * end, and only then reads them back.
 */
#include "support/run_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& dir,
                          const std::string& stdin_text) {
    TempDir io;
    std::string in_path = io.write("stdin", stdin_text);
    std::string out_path = io.file("stdout");
    std::string err_path = io.file("stderr");

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The streams are opened before chdir, so their paths resolve from the parent's folder.
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // No PATH search is made, and a relative program path resolves against dir. If execv
        // fails, the caller sees status 127.
        execv(args[0], args.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ProcessResult r;
    // A child killed by signal 11 gives 139.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

TempDir::TempDir() {
    // mkdtemp fills in the X's in place, so tmpl then holds the real name.
    std::string tmpl = (fs::temp_directory_path() / "raycaster-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::string p = file(name);
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

void TempDir::add_assets() const {
    fs::create_directories(file("assets"));
    fs::copy_file(std::string(RAYCASTER_SOURCE_DIR) + "/assets/missing.png", file("assets/missing.png"),
                  fs::copy_options::overwrite_existing);
    fs::create_directories(file("assets/weapons"));
    fs::copy_file(std::string(RAYCASTER_SOURCE_DIR) + "/assets/weapons/pistol.png",
                  file("assets/weapons/pistol.png"), fs::copy_options::overwrite_existing);
}

std::string TempDir::add_lone_replay_tool() const {
    fs::create_directories(file("bin"));
    fs::copy_file(RAYCASTER_REPLAY, file("bin/raycaster-replay"), fs::copy_options::overwrite_existing);
    return file("bin/raycaster-replay");
}

// A file that can't be opened reads as empty text.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "a\n\nb\n" gives "a", "", "b": the final newline adds no empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
