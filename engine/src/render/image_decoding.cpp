// Image decoding and its worker pool.
#include "render/image_decoding.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "easel/log.h"
#include "easel/png.h"
#include "render/raster/band_pool.h"

namespace easel::image_decoding {
namespace {

constexpr int kWorkerNice = 10;

// Workers start with the first decoding. At exit the queue is run to its end before the workers
// are joined, so no future handed out is left without its value. They run at a lower priority
// than the main thread: most decodings are asked for ahead of a screen, and on a machine with few
// cores they must not take a tick's time from the frame on screen (a screen that waits for its
// images leaves them the processor anyway).
class DecodePool {
  public:
    static DecodePool& shared() {
        static DecodePool pool(raster::BandPool::defaultThreads());
        return pool;
    }

    std::future<Decoded> submit(std::optional<std::vector<uint8_t>> bytes) {
        std::packaged_task<Decoded()> task(
            [bytes = std::move(bytes)]() mutable { return decode(std::move(bytes)); });
        std::future<Decoded> result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result;
    }

    ~DecodePool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

  private:
    explicit DecodePool(int threads) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }

    void work() {
        lowerPriority();
        while (true) {
            std::packaged_task<Decoded()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and nothing left to run
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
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
    std::deque<std::packaged_task<Decoded()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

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
    if (!texture) texture = Texture::createPlaceholder();
    texture->setName(name);
    return texture;
}

}  // namespace easel::image_decoding
