// Runs the built program as a script would: input through a pipe, output and
// error output collected, the exit status returned.
#pragma once

#include "program.hpp"

#include <cstddef>
#include <string>
#include <vector>

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
    // The program wrote more than the cap: it was killed there, and the test
    // fails.
    bool over_cap = false;
};

// What a test keeps of a program's output and error output together, far
// beyond any session's: a program that writes without end is stopped there.
inline constexpr std::size_t capture_cap = std::size_t{64} << 20;

// Descriptors to give the program in place of the pipes, when not -1;
// `in` as `closed`: standard input closed.
struct Redirect {
    static constexpr int closed = -2;
    int in = -1;
    int out = -1;
};

// `input` is written to the program's standard input, which is then closed;
// the program is killed if it has not ended after `timeout_ms`, or once it has
// written more than `cap` bytes, which fails the test. It starts with SIGPIPE
// at its default action unless `on_sigpipe` says otherwise.
Outcome run_program(const std::string& input, const std::vector<std::string>& args = {},
                    int timeout_ms = 10000, Redirect redirect = {},
                    sigpipe on_sigpipe = sigpipe::default_action, std::size_t cap = capture_cap);

// The same with the input written in two parts, the second once the output
// holds `shown` (written before the program waits for more input), so that
// the program reads the parts apart however fast it runs: `first` (at most
// 4 KiB, which a pipe takes in one piece) in one read or more, and `second`
// in later ones.
Outcome run_program_in_two_parts(const std::string& first, const std::string& shown,
                                 const std::string& second);
