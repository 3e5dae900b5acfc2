// Runs the built program as a script would: input through a pipe, output and
// error output collected, the exit status returned.
#pragma once

#include "program.hpp"

#include <string>
#include <vector>

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
};

// Descriptors to give the program in place of the pipes, when not -1.
struct Redirect {
    int in = -1;
    int out = -1;
};

// `input` is written to the program's standard input, which is then closed;
// the program is killed if it has not ended after `timeout_ms`. It starts with
// SIGPIPE at its default action unless `on_sigpipe` says otherwise.
Outcome run_program(const std::string& input, const std::vector<std::string>& args = {},
                    int timeout_ms = 10000, Redirect redirect = {},
                    sigpipe on_sigpipe = sigpipe::default_action);
