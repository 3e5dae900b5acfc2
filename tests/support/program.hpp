// How the tests start the program under test.
#pragma once

#include <string>
#include <vector>

// Replaces the calling (child) process with the program and `args`. When the
// environment names a wrapper in ZW_TEST_WRAPPER (for instance
// "valgrind -q --error-exitcode=99"), the program runs under it. Core dumps
// are turned off, as some tests end the program with SIGQUIT. SIGPIPE is at
// its default action, whatever the test does with it, unless `sigpipe` says
// to start the program with it ignored. `program`, when given, names another
// build of the program to run in its place.
enum class sigpipe { default_action, ignored };
[[noreturn]] void exec_program(const std::vector<std::string>& args = {},
                               sigpipe pipe = sigpipe::default_action,
                               const char* program = nullptr);

// The program under test, as the build names it.
const char* program_under_test();
// Whether that is the Windows build (run under wine), whose failures have the
// words of Windows' errors and which knows no POSIX terminal.
bool windows_program();

// The words of ZW_TEST_WRAPPER (for instance "valgrind -q" or "wine"), split
// at white space; none when it is not set.
std::vector<std::string> wrapper_words();

// Replaces the calling (child) process with the command `words`, found on
// PATH; exits with 127 when it cannot be started.
[[noreturn]] void exec_command(std::vector<std::string> words);

// Opens /dev/null on any of descriptors 0 to 2 that is closed (a test run with
// no standard input), so that no pipe of a test can take their place.
void keep_standard_fds_open();
