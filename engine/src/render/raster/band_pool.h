// A small pool of worker threads that draws the rows of one quad in horizontal bands. The caller
// draws a band too and returns only when every band is done, so drawing stays immediate: what a
// call drew can be read as soon as it returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "easel/types.h"

namespace easel::raster {

using easel::PixelBox;

class BandPool {
  public:
    // threads counts the caller: 1 makes no worker and runs every job on the caller.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    [[nodiscard]] int threads() const { return int(workers_.size()) + 1; }

    // How many bands a box's pixels are worth, from 1 to threads(): a band pays for waking a
    // thread (and for setting up again whatever it draws) only over many pixels.
    [[nodiscard]] int bandsFor(const PixelBox& box) const;

    // Calls band(i) for every i in 0 … count − 1, spread over the caller and the workers, and
    // returns when all calls have returned. Bands must touch disjoint pixels.
    void run(int count, const std::function<void(int)>& band);

    // Splits the box into `bands` horizontal bands of nearly equal height and calls band(box of
    // the band) for each, as run() does.
    void runRows(int bands, const PixelBox& box, const std::function<void(const PixelBox&)>& band);

    // The number of cores this process may run on, at most 8: the default size of a pool.
    static int defaultThreads();

  private:
    void work();
    void takeBands(uint64_t generation);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    uint64_t generation_ = 0;  // one per run; workers wake when it moves
    int count_ = 0, next_ = 0, finished_ = 0;
    bool stopping_ = false;
};

}  // namespace easel::raster
