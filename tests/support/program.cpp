/*
 * Turns a forked child into the program under test. exec_program sets the core limit and the
 * SIGPIPE action, both of which outlast an exec, puts the wrapper's words before the program's
 * name and arguments, and hands the list to exec_command, which does not return. The remaining
 * functions let a test build such a command itself or prepare its descriptors.
 */
#include "program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <utility>

#ifndef ZW_PROGRAM_CRLF
#define ZW_PROGRAM_CRLF 0
#endif

#ifndef ZW_PROGRAM
#error "ZW_PROGRAM must name the program under test"
#endif

void exec_program(const std::vector<std::string>& args, sigpipe pipe, const char* program)
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // The tests ignore SIGPIPE for their own writes; the program starts as a
    // shell would start it, with the default action.
    signal(SIGPIPE, pipe == sigpipe::ignored ? SIG_IGN : SIG_DFL);
    std::vector<std::string> words = wrapper_words();
    words.emplace_back(program != nullptr ? program : program_under_test());
    words.insert(words.end(), args.begin(), args.end());
    exec_command(std::move(words));
}

const char* program_under_test()
{
    return ZW_PROGRAM;
}

std::vector<std::string> wrapper_words()
{
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("ZW_TEST_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string w; split >> w;) {
            words.push_back(w);
        }
    }
    return words;
}

void exec_command(std::vector<std::string> words)
{
    std::vector<char*> argv;
    // The pointers refer into words, which must stay unchanged until the exec; the extra place is
    // for the closing null pointer execvp needs.
    argv.reserve(words.size() + 1);
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
}

void keep_standard_fds_open()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            open("/dev/null", O_RDWR); // takes the lowest free descriptor: this one
        }
    }
}

bool windows_program()
{
    return ZW_PROGRAM_CRLF != 0;
}
