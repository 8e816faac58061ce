// The frame dumps, made off the frame loop: each uploaded picture is copied
// into a free slot, and a small pool of worker threads deflates the slots
// into PNG files and writes them whole, in frame order. The game itself stays
// on the one thread that runs it; only this output uses the others.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <raylib.h>

namespace replay {

// The cores this process may run on (as taskset sets them), at least 1.
int available_cores();

// The pool's size when the command line names none: a worker a core, one
// fewer from three cores up (the frame loop keeps one busy), at most 8.
int default_jobs();

class FrameDumps {
public:
    // Pictures of width x height go to dir/frame-NNNNNN.png; jobs workers.
    FrameDumps(std::string dir, int width, int height, int jobs);
    ~FrameDumps();
    FrameDumps(const FrameDumps&) = delete;
    FrameDumps& operator=(const FrameDumps&) = delete;

    // The picture uploaded in the frame being run (count pixels), copied.
    void uploaded(const Color* pixels, size_t count);
    // Queues the frame's file: the picture last uploaded, in this frame or
    // an earlier one (none before the first upload). Waits for a free slot
    // while every slot is queued.
    void dump(uint64_t frame);
    // Waits until every queued file is written or given up after a failure.
    void finish();
    // The first failed write, once a worker has met one: the file and errno.
    bool failed(std::string& path, int& err);

private:
    enum class SlotState { FREE, FILLED, QUEUED };
    struct Slot {
        std::vector<unsigned char> rows;  // as the encoder takes them
        uint64_t frame = 0;
        SlotState state = SlotState::FREE;
    };

    int take_free_slot(std::unique_lock<std::mutex>& lock);
    void work();

    const std::string dir_;
    const int width_, height_;
    std::vector<Slot> slots_;
    std::vector<int> queue_;  // a ring of slot numbers in frame order
    uint64_t queued_ = 0;     // files queued so far
    uint64_t taken_ = 0;      // of those, taken by a worker
    uint64_t done_ = 0;       // of those, written or given up, in order
    int current_ = -1;        // the slot of this frame's upload
    int latest_ = -1;         // the slot of the last picture uploaded
    bool stopping_ = false;
    bool failed_ = false;
    std::string failed_path_;
    int failed_errno_ = 0;
    std::mutex mutex_;
    // Each waits for one thing, so that a change wakes only the threads it
    // concerns: a woken thread that finds nothing to do still takes a core
    // from the frame loop.
    std::condition_variable queued_cv_;  // workers, for a file to make
    std::condition_variable turn_;       // workers, for their turn to write
    std::condition_variable freed_;      // the frame loop, for a slot or the end
    std::vector<std::thread> workers_;
};

}  // namespace replay
