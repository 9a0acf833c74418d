// A forked child process for crash tests: the child runs a piece of work and may report that it
// reached a point of interest; the parent then kills it with SIGKILL, as a power cut or a crash
// would, and looks at what it left behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace easel::test {

class ForkedChild {
  public:
    // The child gets a `ready` call that tells the parent, then waits to be killed.
    using Work = std::function<void(const std::function<void()>& ready)>;

    explicit ForkedChild(const Work& work) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const auto ready = [fd = fds[1]] {
                const char byte = 'r';
                if (::write(fd, &byte, 1) != 1) ::_exit(4);
                for (;;) ::pause();
            };
            work(ready);
            ::_exit(3);  // finished without reaching the point of interest
        }
        ::close(fds[1]);
        readyFd_ = fds[0];
    }
    ~ForkedChild() { kill(); }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    // Blocks until the child called ready(); false if it ended first.
    bool waitReady() {
        char byte = 0;
        return pid_ > 0 && ::read(readyFd_, &byte, 1) == 1;
    }
    // Kills the child with SIGKILL and reaps it; true if the kill is what ended it.
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
        if (readyFd_ >= 0) ::close(readyFd_);
        readyFd_ = -1;
        return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
    }

  private:
    pid_t pid_ = -1;
    int readyFd_ = -1;
    int status_ = 0;
};

}  // namespace easel::test
