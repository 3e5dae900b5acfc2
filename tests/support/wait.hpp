// Waiting with a time limit, for the tests that watch a running program.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>

// The milliseconds left until a deadline, never below 0.
class Deadline {
  public:
    explicit Deadline(int timeout_ms)
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms))
    {
    }
    int ms_left() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end_ - std::chrono::steady_clock::now())
                              .count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

  private:
    std::chrono::steady_clock::time_point end_;
};

// Waits up to timeout_ms for the child `pid` to end, calling `drain(ms)` to
// take its output for up to ms milliseconds between looks; the wait status,
// or -1 when the child has not ended in time.
template <typename Drain> int wait_for_exit(pid_t pid, int timeout_ms, Drain drain)
{
    const Deadline deadline(timeout_ms);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        if (deadline.ms_left() == 0) {
            return -1;
        }
        drain(10);
    }
}
