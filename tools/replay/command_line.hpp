// The replay tool's command line, checked whole (script included) before any
// output file is opened, so a refused command line touches no file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "model/frame.hpp"
#include "rendering/kernels.hpp"

namespace replay {

struct CommandLine {
    std::string trace_path;   // empty: no trace
    std::string sounds_path;  // empty: no list of the sounds played
    std::string frames_dir;   // empty: no frame dumps
    std::string window_dir;   // empty: no pictures of the window
    std::string script_path;  // "-": standard input
    bool help = false;        // --help: the usage, and nothing else
    int jobs = 0;             // workers for the frame dumps; 0: default_jobs()
    std::string level_path;   // empty: the built-in level
    std::string load_path;    // --load: the save the run starts from; empty: none
    // --kernels: the widest the processor has, up to these (they draw the
    // same pixels; the choice is for tests and measurements).
    rc::KernelSet kernels = rc::KernelSet::AVX512;
    // --size: the 3D view's size for the frames and the window pictures (it
    // changes no step of the simulation).
    rc::ViewSize size = rc::DEFAULT_VIEW;
};

// The most workers --jobs may ask for.
inline constexpr int MOST_JOBS = 64;

// Reads the options and the script's name. On a fault, error holds what is
// wrong and false is returned.
bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error);

// Checks the outputs against the inputs and the file system without touching
// either: an output that is the script or the fallback image, a file a frame
// dump would overwrite, a trace that is a folder or cannot be written, a
// frames path that is not a folder or cannot be examined or written into.
// `frames` is the script's number of frame lines; `inputs` are the other
// files the run reads (every file of its levels), which no output may be
// nor replace: compared as files (device and inode), so a second name or a
// link is caught too. On a fault, error holds "PATH: what is wrong".
// saves: the files the script's save commands write, checked as the trace is.
bool check_outputs(const CommandLine& cl, size_t frames, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& saves, std::string& error);

// Makes the frames and window folders and opens the trace and the sounds
// (null when not asked for), unbuffered so that each line goes out in one
// write. On a fault, error holds "PATH: what is wrong".
bool open_outputs(const CommandLine& cl, std::FILE*& trace, std::FILE*& sounds, std::string& error);

}  // namespace replay
