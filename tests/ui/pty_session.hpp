// The program on a pseudo-terminal, for what only a terminal shows: echo,
// screen clearing, and the terminal's settings before and after.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>

class PtySession {
  public:
    PtySession(); // starts the program on a new terminal in its default line mode
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Waits up to timeout_ms until the program has written `text` `times`
    // times in all; false when it has not.
    bool wait_for(const std::string& text, std::size_t times = 1, int timeout_ms = 5000);
    // Waits until the terminal is (raw = true) or is not in the key-read mode.
    bool wait_mode(bool raw, int timeout_ms = 5000);
    void send(const std::string& bytes);
    void signal(int sig);
    // Waits for the program to end; its wait status, or -1 after a timeout.
    int finish(int timeout_ms = 5000);

    const std::string& output() const { return out_; }
    termios settings() const; // the terminal's settings now
    const termios& settings_at_start() const { return start_; }

  private:
    void drain(int timeout_ms);

    int master_ = -1;
    pid_t pid_ = -1;
    std::string out_;
    termios start_{};
};

// How often `what` occurs in `text`.
std::size_t count(const std::string& text, const std::string& what);

// Whether two sets of terminal settings are the same in every field that matters.
bool same_settings(const termios& a, const termios& b);
