// The floor of a piped session: writes a given output with one write() per
// line, and after each prompt, which is what flushing at every line end and
// before every read costs, with no work between the writes. It drains its
// standard input as the program would, so the feeding side sees the same.
//
//   floor OUTPUT_FILE < input > /dev/null

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

bool write_all(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(STDOUT_FILENO, data.data(), data.size());
        if (n < 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: floor OUTPUT_FILE < input\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string_view text;
    if (size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        text = std::string_view(static_cast<const char*>(map), size);
    }
    char chunk[4096];
    while (read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
    }
    // A prompt ends in "] = " and is flushed before the read that follows it.
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::size_t prompt = text.substr(0, end).find("] = ");
        if (prompt != std::string_view::npos) {
            end = prompt + 4;
        }
        if (!write_all(text.substr(0, end))) {
            return 1;
        }
        text.remove_prefix(end);
    }
    return 0;
}
