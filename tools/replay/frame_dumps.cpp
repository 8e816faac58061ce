#include "replay/frame_dumps.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replay/output.hpp"

namespace replay {

namespace {

constexpr int MOST_JOBS = 8;

}  // namespace

int available_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// The frame loop's work is about a quarter of a frame dump's, and from three
// cores up a worker that shares a core with it slows it more than it adds
// (measured: on four cores three workers make about a fifth more frames a
// second than four). On two cores a single worker could not keep up with it.
int default_jobs() {
    const int cores = available_cores();
    return std::min(MOST_JOBS, cores >= 3 ? cores - 1 : cores);
}

// Two slots a worker, so that the frame loop fills one while the worker
// deflates the other, and one each for this frame's upload and the last.
FrameDumps::FrameDumps(std::string dir, int width, int height, int jobs)
    : dir_(std::move(dir)), width_(width), height_(height) {
    jobs = std::max(1, jobs);
    slots_.resize(static_cast<size_t>(2 * jobs + 2));
    for (Slot& s : slots_) s.rows.resize(PngEncoder::rows_size(width, height));
    queue_.resize(slots_.size());
    for (int i = 0; i < jobs; ++i) workers_.emplace_back([this] { work(); });
}

FrameDumps::~FrameDumps() {
    finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_cv_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int FrameDumps::take_free_slot(std::unique_lock<std::mutex>& lock) {
    int found = -1;
    freed_.wait(lock, [&] {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].state == SlotState::FREE && static_cast<int>(i) != latest_) {
                found = static_cast<int>(i);
                return true;
            }
        return false;
    });
    slots_[static_cast<size_t>(found)].state = SlotState::FILLED;
    return found;
}

void FrameDumps::uploaded(const Color* pixels, size_t count) {
    if (count != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_ < 0) current_ = take_free_slot(lock);
    Slot& slot = slots_[static_cast<size_t>(current_)];
    lock.unlock();
    // The slot is the frame loop's until it is queued.
    PngEncoder::put_rows(width_, height_, pixels, slot.rows.data());
}

void FrameDumps::dump(uint64_t frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    int s = current_;
    if (s < 0) {
        // No upload in this frame: the last picture again. Workers only read
        // the slot it is in, and it is never handed out while it is the last.
        if (latest_ < 0) return;
        s = take_free_slot(lock);
        slots_[static_cast<size_t>(s)].rows = slots_[static_cast<size_t>(latest_)].rows;
    }
    Slot& slot = slots_[static_cast<size_t>(s)];
    slot.frame = frame;
    slot.state = SlotState::QUEUED;
    queue_[queued_ % queue_.size()] = s;
    ++queued_;
    latest_ = s;
    current_ = -1;
    lock.unlock();
    queued_cv_.notify_one();
}

void FrameDumps::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return done_ == queued_; });
}

bool FrameDumps::failed(std::string& path, int& err) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_) return false;
    path = failed_path_;
    err = failed_errno_;
    return true;
}

// Takes the queued slots in frame order, deflates them at the same time as
// the other workers, and writes each file only once every earlier one is
// written. After a failed write the files that follow are given up: the
// folder then holds the frames before it, each one whole.
void FrameDumps::work() {
    PngEncoder encoder;
    std::string path;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_cv_.wait(lock, [&] { return stopping_ || taken_ < queued_; });
        if (taken_ == queued_) return;
        const uint64_t turn = taken_++;
        Slot& slot = slots_[static_cast<size_t>(queue_[turn % queue_.size()])];
        const bool give_up = failed_;
        lock.unlock();

        const bool encoded = !give_up && encoder.encode(width_, height_, slot.rows.data());
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(slot.frame));
        path.assign(dir_).append(name);

        lock.lock();
        turn_.wait(lock, [&] { return done_ == turn; });
        if (!failed_) {
            bool ok = encoded;
            int err = ENOMEM;  // all the encoder can fail at
            if (ok) {
                // The turn is this worker's until done_ moves on: no other
                // file is written meanwhile.
                lock.unlock();
                ok = write_whole_file(path, encoder.data(), encoder.size());
                err = errno;
                lock.lock();
            }
            if (!ok) {
                failed_ = true;
                failed_path_ = path;
                failed_errno_ = err;
            }
        }
        slot.state = SlotState::FREE;
        ++done_;
        turn_.notify_all();
        freed_.notify_one();
    }
}

}  // namespace replay
