// Image decoding and its worker pool.
#include "render/image_decoding.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "easel/log.h"
#include "easel/png.h"
#include "render/raster/band_pool.h"

namespace easel::image_decoding {
namespace {

constexpr int kWorkerNice = 10;

// Workers start with the first decoding. At exit the queue is run to its end before the workers
// are joined, so no decoding handed out is left undone. They run at a lower priority than the
// main thread: most decodings are asked for ahead of a screen, and on a machine with few cores
// they must not take a tick's time from the frame on screen.
//
// Each image is decoded once, by whoever takes it first: a worker that reaches it in the queue,
// or the thread that asks for its pixels before any worker has, which then decodes it itself. A
// screen that needs an image now so never waits behind the images queued for later screens, nor
// for a worker that the frame on screen keeps from running.
class DecodePool {
  public:
    // Initialisation of a function's static is thread-safe, so simultaneous first callers share
    // one pool.
    static DecodePool& shared() {
        static DecodePool pool(raster::BandPool::defaultThreads());
        return pool;
    }

    std::future<Decoded> submit(std::optional<std::vector<uint8_t>> bytes) {
        auto job = std::make_shared<Job>();
        job->bytes = std::move(bytes);
        std::future<Decoded> byWorker = job->result.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(job);
        }
        wake_.notify_one();
        // Runs on the thread that asks for the pixels, when it asks.
        return std::async(std::launch::deferred,
                          [job, byWorker = std::move(byWorker)]() mutable -> Decoded {
                              if (job->take()) return decode(std::move(job->bytes));
                              return byWorker.get();
                          });
    }

    ~DecodePool() {
        {
            // Setting the flag under the mutex keeps a worker from missing it between testing the
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

  private:
    // One image's decoding, shared by the queue and the future handed out.
    struct Job {
        std::atomic<bool> taken{false};
        std::optional<std::vector<uint8_t>> bytes;  // read only by the one that took the job
        std::promise<Decoded> result;               // set when a worker decoded it
        // True for the first caller only.
        bool take() { return !taken.exchange(true); }
    };

    explicit DecodePool(int threads) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }

    void work() {
        lowerPriority();
        while (true) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and nothing left to run
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            if (job->take()) job->result.set_value(decode(std::move(job->bytes)));
        }
    }

    // Linux keeps a nice value per thread; elsewhere the call may lower the whole process, so
    // the workers keep the main thread's priority there.
    static void lowerPriority() {
#ifdef __linux__
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kWorkerNice);
#endif
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

// Three outcomes: not found; found with an image; found without one, where `error` holds the
// decoder's reason.
Decoded decode(std::optional<std::vector<uint8_t>> bytes) {
    Decoded decoded;
    decoded.found = bytes.has_value();
    if (bytes) decoded.image = decodePngPremultiplied(*bytes, &decoded.error);
    return decoded;
}

std::future<Decoded> decodeOnWorker(std::optional<std::vector<uint8_t>> bytes) {
    return DecodePool::shared().submit(std::move(bytes));
}

Ptr<Texture> textureOf(const std::string& name, Decoded decoded, Log& log) {
    Ptr<Texture> texture;
    if (!decoded.found) {
        log.print("missing asset: %s", name.c_str());
    } else if (decoded.image) {
        texture = Texture::create(decoded.image->width, decoded.image->height,
                                  std::move(decoded.image->rgba));
    } else {
        log.print("missing asset: %s (cannot decode: %s)", name.c_str(), decoded.error.c_str());
    }
    // Tests the pointer, not the decoding, so a null from Texture::create would also end as a
    // placeholder. Callers thus get a texture in every case.
    if (!texture) texture = Texture::createPlaceholder();
    texture->setName(name);
    return texture;
}

}  // namespace easel::image_decoding
