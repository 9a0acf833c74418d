// One process at a time owns a directory: an advisory lock (flock) on a lock file in it, held
// for as long as the DirectoryLock lives and released by the kernel when the process ends, even
// by a kill. The file names its holder, so that a second process can say who has it.
#pragma once

#include <optional>
#include <string>

namespace easel {

class DirectoryLock {
  public:
    // Takes the lock on `lockFile` (created if missing) for `owner` (a short description, such
    // as "dabble --headless"). Nothing when another process holds it: `holder` then says which
    // ("process 4242 (dabble --headless, since 2027-01-04 16:40:02 UTC)"). Nothing, with an
    // empty `holder` and the reason in `problem`, when no lock can be had at all (a directory
    // that cannot be written, where there is then nothing to protect either).
    static std::optional<DirectoryLock> acquire(const std::string& lockFile,
                                                const std::string& owner, std::string& holder,
                                                std::string& problem);

    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

  private:
    explicit DirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace easel
