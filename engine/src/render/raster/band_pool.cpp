// The band pool: one job at a time, bands handed out under a mutex (a job has a handful of
// bands, each thousands of pixels, so the lock is not what costs).
#include "render/raster/band_pool.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace easel::raster {

BandPool::BandPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int BandPool::defaultThreads() {
    int cores = int(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    return std::clamp(cores, 1, 8);
}

void BandPool::run(int count, const std::function<void(int)>& band) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) band(i);
        return;
    }
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        job_ = &band;
        count_ = count, next_ = 0, finished_ = 0;
        generation = ++generation_;
    }
    // As many workers as there are bands besides the caller's: a job of two bands (a damaged
    // box) wakes one thread, not the whole pool. A worker not yet waiting sees the new
    // generation before it waits, and bands nobody takes the caller draws itself.
    if (count >= threads()) {
        wake_.notify_all();
    } else {
        for (int i = 1; i < count; ++i) wake_.notify_one();
    }
    takeBands(generation);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ == count_; });
    job_ = nullptr;
}

int BandPool::bandsFor(const PixelBox& box) const {
    constexpr int64_t kPixelsPerBand = 65536;
    return int(std::clamp<int64_t>(box.area() / kPixelsPerBand, 1, threads()));
}

void BandPool::runRows(int bands, const PixelBox& box,
                       const std::function<void(const PixelBox&)>& band) {
    const int64_t height = box.y1 - box.y0;
    run(bands, [&](int i) {
        band({box.x0, box.y0 + int(height * i / bands), box.x1,
              box.y0 + int(height * (i + 1) / bands)});
    });
}

void BandPool::takeBands(uint64_t generation) {
    std::unique_lock lock(mutex_);
    while (generation_ == generation && next_ < count_) {
        const int i = next_++;
        const std::function<void(int)>* job = job_;
        lock.unlock();
        (*job)(i);
        lock.lock();
        if (++finished_ == count_) done_.notify_one();
    }
}

void BandPool::work() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        takeBands(seen);
    }
}

}  // namespace easel::raster
