#include "easel/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/utc_stamp.h"

namespace easel {
namespace {

std::string holderText(const std::string& owner) {
    return "process " + std::to_string(::getpid()) + " (" + owner + ", since " +
           utcStamp("%Y-%m-%d %H:%M:%S UTC") + ")";
}

// What the holder wrote into the lock file, or a plain description when it cannot be read.
std::string readHolder(int fd) {
    char text[256] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string holder = n > 0 ? std::string(text, size_t(n)) : "";
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0')) holder.pop_back();
    return holder.empty() ? "another process" : holder;
}

}  // namespace

std::optional<DirectoryLock> DirectoryLock::acquire(const std::string& lockFile,
                                                    const std::string& owner, std::string& holder,
                                                    std::string& problem) {
    holder.clear();
    problem.clear();
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = "cannot open " + lockFile + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            holder = readHolder(fd);
        else
            problem = "cannot lock " + lockFile + ": " + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    // Only the holder writes the file, and only while it holds the lock.
    const std::string text = holderText(owner) + "\n";
    // The lock holds even when its description cannot be written.
    (void)(::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) >= 0);
    return DirectoryLock(fd);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace easel
