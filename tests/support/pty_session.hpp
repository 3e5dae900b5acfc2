// The program on a pseudo-terminal, for what only a terminal shows: echo,
// screen clearing, and the terminal's settings before and after.
#pragma once

#include "text.hpp"

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

struct PtyOptions {
    // A small shell holds the terminal and runs the program as its foreground
    // job, so that the program can be stopped and continued.
    bool job_control = false;
    // Standard input or output on a pipe instead of the terminal: send() then
    // writes to the input pipe, output() collects the output pipe.
    bool input_on_terminal = true;
    bool output_on_terminal = true;
    // Signals the program starts with ignored, as under nohup.
    std::vector<int> ignored_signals;
    // Another build of the program to run, when not null.
    const char* program = nullptr;
    // The terminal shows control characters as ^C (stty echoctl).
    bool echoctl = true;
    // The terminal's output full when the program starts (hold_output).
    bool output_held = false;
    // Standard output on a socket in place of the pipe (output_on_terminal false).
    bool output_on_socket = false;
    // The error output into this file, when not empty, instead of the terminal.
    std::string error_file;
    // Input flags set on the terminal before the program starts (IUCLC, IGNCR).
    tcflag_t input_flags = 0;
    // The terminal's signal keys (stty isig), set on or off explicitly.
    bool isig = true;
    // The terminal's interrupt character (stty intr), when not -1.
    int interrupt_char = -1;
    // A bash command that runs the program, as "$@" (for instance
    // "\"$@\"; echo done"), when not null: bash is then what runs on the
    // terminal, the program one process of its group.
    const char* script = nullptr;
};

class PtySession {
  public:
    // Starts the program on a new terminal in its default line mode.
    explicit PtySession(const PtyOptions& options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Waits up to timeout_ms until the program has written `text` `times`
    // times in all; false when it has not.
    bool wait_for(const std::string& text, std::size_t times = 1, int timeout_ms = 5000);
    // Waits until the terminal is (raw = true) or is not in the key-read mode,
    // told apart by the signal keys, which only the key read turns off.
    // Without take_output the output is left where it is, so that a program
    // held by a full terminal stays held.
    bool wait_mode(bool raw, int timeout_ms = 5000, bool take_output = true);
    // Fills the terminal's output with dots, so that the program's next
    // write waits until the test takes its output again.
    void hold_output();
    // Waits until the program is stopped (state 'T'), taking its output
    // unless told not to.
    bool wait_stopped(int timeout_ms = 5000, bool take_output = true);
    // Waits until the program waits to write into a full pipe (as its kernel
    // wait channel says; after a short while where that cannot be read).
    bool wait_writing(int timeout_ms = 5000);
    void send(const std::string& bytes);
    // The same for more than the terminal holds: its output is taken while
    // the bytes go in, so that the program's echo of them never holds it.
    void send_taking_output(const std::string& bytes);
    void signal(int sig); // to the program itself, not to the shell
    // Closes the test's end of the output pipe, as a reader that goes away;
    // output() then collects the terminal, where the error output goes.
    void close_output();
    // The program's state letter from /proc ('S' waiting, 'T' stopped, ...).
    char state() const;
    // Waits for the program to end; its wait status, or -1 after a timeout.
    int finish(int timeout_ms = 5000);

    const std::string& output() const { return out_; }
    // With the output not on the terminal: waits up to timeout_ms until the
    // terminal has shown `text` `times` times in all, and what it showed.
    bool wait_terminal(const std::string& text, std::size_t times = 1, int timeout_ms = 5000);
    const std::string& terminal_output() const { return terminal_; }
    termios settings() const; // the terminal's settings now
    const termios& settings_at_start() const { return start_; }

  private:
    bool drain(int timeout_ms); // whether it took any output

    int master_ = -1;
    int in_ = -1;        // where send() writes: the terminal or the input pipe
    int out_fd_ = -1;    // what output() collects: the terminal or the output pipe
    pid_t pid_ = -1;     // the process on the terminal: the program, or the shell
    pid_t program_ = -1; // the program
    std::string out_;
    std::string terminal_; // what the terminal showed, when output() is not it
    termios start_{};
};

// Whether two sets of terminal settings are the same in every field that matters.
bool same_settings(const termios& a, const termios& b);

// The screen-clearing codes, and the menu's last line as the terminal shows it.
inline const std::string clear = "\x1b[H\x1b[2J";
inline const std::string last_menu_line = "k - koniec programu\r\n";

// Waits for the menu to be drawn for the n-th time and the key read to begin.
void await_menu(PtySession& pty, std::size_t n);

// Opens the low-pass dialog and waits for its first prompt, in line mode.
void await_lowpass_prompt(PtySession& pty);
