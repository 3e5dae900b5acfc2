// Reading a file descriptor on POSIX systems.
#include "console/platform.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Waits until the descriptor has input; false when the time ran out.
bool wait_readable(int fd, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&p, 1, timeout_ms);
        if (n >= 0) {
            return n > 0;
        }
        if (errno != EINTR) {
            return true; // let read() report the problem
        }
    }
}

} // namespace

SourceRead read_source(Input& in, char* data, std::size_t size, int timeout_ms, std::size_t& got)
{
    if (timeout_ms >= 0 && !wait_readable(in.fd, timeout_ms)) {
        return SourceRead::timeout;
    }
    for (;;) {
        const ssize_t n = read(in.fd, data, size);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return SourceRead::data;
        }
        if (n == 0) {
            return SourceRead::end;
        }
        if (errno != EINTR) {
            return SourceRead::failed;
        }
    }
}
