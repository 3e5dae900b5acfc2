/*
 * Runs the program on a pseudo-terminal in a forked child and lets a test type to it, collect what
 * it shows and watch its settings and state. The constructor prepares the terminal before the fork
 * and then keeps the master side, plus a pipe end for input or output that is redirected. The
 * waiting methods poll against a deadline and mostly take output meanwhile, so that a full
 * terminal does not hold the program. finish() reaps the child and clears both pids, which leaves
 * the destructor only descriptors to close.
 */
#include "pty_session.hpp"

#include "program.hpp"
#include "wait.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The pseudo-terminal takes the screen codes of an xterm, and the program is
// told so, whatever terminal (or none) started the tests; a test may still set
// TERM otherwise for the programs it starts.
class XtermEnvironment : public testing::Environment {
  public:
    void SetUp() override { setenv("TERM", "xterm", 1); }
};
// GoogleTest takes ownership of the environment and runs SetUp before the first test, so a child
// forked by a test inherits the variable.
testing::Environment* const xterm = testing::AddGlobalTestEnvironment(new XtermEnvironment);

} // namespace

namespace {

// The shell's part: run the program as the foreground job in a process group of
// its own, tell its pid, and end as it ended.
[[noreturn]] void run_as_job(int report_fd, sigpipe pipe, const char* program)
{
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        // Taking the terminal from the background needs SIGTTOU ignored.
        ::signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        ::signal(SIGTTOU, SIG_DFL);
        exec_program({}, pipe, program);
    }
    // Set here as well as in the child, so that the group exists whichever runs first: the child
    // needs it for tcsetpgrp, and the test may send signals as soon as it has the pid.
    setpgid(job, job);
    if (write(report_fd, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) {
        _exit(126);
    }
    close(report_fd);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    // Ends by the job's own signal, so that the wait status finish() returns names it. The default
    // action comes first, since the signal may have been inherited as ignored and raise would then
    // do nothing.
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

} // namespace

PtySession::PtySession(const PtyOptions& options)
{
    int report[2] = {-1, -1};
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    // Only the channels the options ask for are made; the others stay at -1, which the child's
    // closing loop passes over. A socket pair fills out_pipe like a pipe does: end 0 for the test,
    // end 1 for the program.
    if ((options.job_control && pipe(report) != 0) ||
        (!options.input_on_terminal && pipe(in_pipe) != 0) ||
        (!options.output_on_terminal && !options.output_on_socket && pipe(out_pipe) != 0) ||
        (!options.output_on_terminal && options.output_on_socket &&
         socketpair(AF_UNIX, SOCK_STREAM, 0, out_pipe) != 0)) {
        return;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
        return;
    }
    if (!options.echoctl) {
        termios t{};
        tcgetattr(master_, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        tcsetattr(master_, TCSANOW, &t);
    }
    // Read before the program exists: once it runs, it may switch the mode
    // at any moment.
    {
        termios t{};
        tcgetattr(slave, &t);
        t.c_iflag |= options.input_flags;
        // wait_mode takes a cleared ISIG for the key-read mode, so with isig off the terminal
        // counts as raw from the start.
        t.c_lflag = options.isig ? t.c_lflag | ISIG : t.c_lflag & ~static_cast<tcflag_t>(ISIG);
        if (options.interrupt_char >= 0) {
            t.c_cc[VINTR] = static_cast<cc_t>(options.interrupt_char);
        }
        tcsetattr(slave, TCSANOW, &t);
    }
    // Taken after the options are applied, so that settings_at_start() is what the program found
    // and should be compared with.
    tcgetattr(master_, &start_);
    // Filled before the fork, so that the program's very first write to the terminal already has
    // to wait.
    if (options.output_held) {
        hold_output();
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        // Makes the terminal the controlling one of a new session and puts it on descriptors 0 to
        // 2, so the redirections below have to come after it.
        login_tty(slave);
        if (!options.input_on_terminal) {
            dup2(in_pipe[0], STDIN_FILENO);
        }
        if (!options.output_on_terminal) {
            dup2(out_pipe[1], STDOUT_FILENO);
        }
        if (!options.error_file.empty()) {
            const int err = open(options.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            close(err);
        }
        // An inherited write end of the input pipe would keep the program from ever seeing the end
        // of its input. report[1] is left out because run_as_job still writes the pid there;
        // descriptors 0 to 2 are spared as the program's own.
        for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], report[0]}) {
            if (fd > STDERR_FILENO) {
                close(fd);
            }
        }
        for (const int sig : options.ignored_signals) {
            ::signal(sig, SIG_IGN);
        }
        // exec_program sets SIGPIPE afresh, which would undo the loop above for that signal, so
        // the choice is passed on to it.
        const sigpipe pipe =
            std::find(options.ignored_signals.begin(), options.ignored_signals.end(), SIGPIPE) !=
                    options.ignored_signals.end()
                ? sigpipe::ignored
                : sigpipe::default_action;
        if (options.job_control) {
            run_as_job(report[1], pipe, options.program);
        }
        if (options.script != nullptr) {
            // This branch goes straight to exec_command, so the core limit that exec_program would
            // set is set here.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            // bash takes the word after the command as $0, so "$@" begins with what follows it.
            // With the wrapper "valgrind -q", $1 is valgrind, $2 is -q and $3 is the program.
            std::vector<std::string> words = {"bash", "-c", options.script, "bash"};
            for (std::string& w : wrapper_words()) {
                words.push_back(std::move(w));
            }
            words.emplace_back(options.program != nullptr ? options.program : program_under_test());
            exec_command(std::move(words));
        }
        exec_program({}, pipe, options.program);
    }
    // While the test held the slave open, the master could not report that the program's side is
    // gone.
    close(slave);
    in_ = master_;
    out_fd_ = master_;
    if (!options.input_on_terminal) {
        close(in_pipe[0]);
        in_ = in_pipe[1];
    }
    if (!options.output_on_terminal) {
        close(out_pipe[1]);
        out_fd_ = out_pipe[0];
    }
    program_ = pid_;
    if (options.job_control) {
        close(report[1]);
        // Waits until run_as_job has set up the group and sent the pid. The test's own write end
        // is closed first, as it would keep this read from ever meeting the end of the pipe.
        if (read(report[0], &program_, sizeof program_) != static_cast<ssize_t>(sizeof program_)) {
            program_ = -1;
        }
        close(report[0]);
    }
}

PtySession::~PtySession()
{
    // Under job control the program is the shell's child in a group of its own, so killing the
    // shell would not end it. It goes first, while the shell is still there.
    if (program_ > 0 && program_ != pid_) {
        kill(program_, SIGKILL);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // in_ and out_fd_ may be the same descriptor as master_; closing only those that differ closes
    // each once.
    if (in_ >= 0 && in_ != master_) {
        close(in_);
    }
    if (out_fd_ >= 0 && out_fd_ != master_) {
        close(out_fd_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

bool PtySession::drain(int timeout_ms)
{
    // poll() passes over a negative descriptor, so once out_fd_ is -1 this sleeps for timeout_ms
    // and the waiting loops do not spin.
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) {
        return false;
    }
    char chunk[4096];
    const ssize_t n = read(out_fd_, chunk, sizeof chunk);
    if (n > 0) {
        out_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // The master is kept open even at its end, since settings() still reads through it.
    if (n == 0 && out_fd_ != master_) {
        close(out_fd_); // the output pipe is at its end; poll() now only waits
        out_fd_ = -1;
    }
    return false;
}

bool PtySession::wait_for(const std::string& text, std::size_t times, int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    while (count(out_, text) < times) {
        if (deadline.ms_left() == 0) {
            return false;
        }
        drain(deadline.ms_left());
    }
    return true;
}

void PtySession::hold_output()
{
    // Written on the program's side of the terminal, where its output goes.
    const int side = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (side < 0) {
        return;
    }
    const std::string dots(4096, '.');
    // O_NONBLOCK makes the write fail once the terminal is full, which ends the loop instead of
    // blocking the test. The dots stay queued and come out ahead of the program's next text.
    while (write(side, dots.data(), dots.size()) > 0) {
    }
    close(side);
}

bool PtySession::wait_mode(bool raw, int timeout_ms, bool take_output)
{
    const Deadline deadline(timeout_ms);
    for (;;) {
        // The key read turns the signal keys off; a prompt keeps them on.
        const bool is_raw = (settings().c_lflag & ISIG) == 0;
        if (is_raw == raw) {
            return true;
        }
        if (deadline.ms_left() == 0) {
            return false;
        }
        if (take_output) {
            drain(5);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

bool PtySession::wait_stopped(int timeout_ms, bool take_output)
{
    const Deadline deadline(timeout_ms);
    while (state() != 'T') {
        if (deadline.ms_left() == 0) {
            return false;
        }
        if (take_output) {
            drain(10);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

bool PtySession::wait_writing(int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    // Grace period for a kernel whose wchan is empty or "0": after a second of nothing else the
    // answer is taken as true. One real name sets named and rules this out, and then only a pipe
    // channel or the deadline ends the wait.
    const Deadline shown(1000);
    bool named = false; // the wait channel was ever shown by name
    for (;;) {
        std::ifstream wchan("/proc/" + std::to_string(program_) + "/wchan");
        std::string where;
        std::getline(wchan, where);
        if (where.find("pipe") != std::string::npos) {
            return true;
        }
        named = named || (!where.empty() && where != "0");
        if (!named && shown.ms_left() == 0) {
            return true; // this kernel does not tell: the write has had a while
        }
        if (deadline.ms_left() == 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PtySession::wait_terminal(const std::string& text, std::size_t times, int timeout_ms)
{
    const Deadline deadline(timeout_ms);
    while (count(terminal_, text) < times) {
        if (deadline.ms_left() == 0) {
            return false;
        }
        // Waits at most 10 ms at a time, so that the output pipe below is emptied regularly and
        // the program is not held by it.
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, std::min(deadline.ms_left(), 10)) > 0) {
            char chunk[4096];
            const ssize_t n = read(master_, chunk, sizeof chunk);
            if (n > 0) {
                terminal_.append(chunk, static_cast<std::size_t>(n));
            }
        }
        // With out_fd_ on the terminal, drain would take the same bytes into out_ and they would
        // be missing from terminal_.
        if (out_fd_ != master_ && out_fd_ >= 0) {
            drain(0);
        }
    }
    return true;
}

void PtySession::send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Writes when the input has room and otherwise takes output. It gives up when a write fails, or
// when no output comes and the program is a zombie, as a direct child remains until finish() reaps
// it.
void PtySession::send_taking_output(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd p{in_, POLLOUT, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0) {
            // POLLOUT promises some room, not room for all the bytes, and in_ is a blocking
            // descriptor, so the pieces are kept small: 600 bytes go as 256, 256 and 88 when each
            // is taken whole.
            const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 256);
            const ssize_t n = write(in_, bytes.data() + done, piece);
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        } else if (!drain(10) && state() == 'Z') {
            return; // the program has ended
        }
    }
}

void PtySession::signal(int sig)
{
    kill(program_, sig);
}

void PtySession::close_output()
{
    if (out_fd_ >= 0 && out_fd_ != master_) {
        close(out_fd_);
    }
    // out_ keeps what the pipe gave, so later counts run over that and the terminal's text
    // together.
    out_fd_ = master_;
}

char PtySession::state() const
{
    std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
    std::string text;
    std::getline(stat, text);
    // pid (name) state ...: the name may hold spaces, the last ')' ends it.
    const std::size_t end = text.rfind(')');
    // The state stands two places after the last ')': in "42 (a) b) S 1" that is at index 8, so
    // index 10 gives 'S'. A missing or short line gives '?'.
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

int PtySession::finish(int timeout_ms)
{
    // drain is handed over so that output can be taken during the wait; a program held in a write
    // could not end.
    const int status = wait_for_exit(pid_, timeout_ms, [this](int ms) { drain(ms); });
    if (status != -1) {
        // Once reaped, the pid may be given to another process, which the destructor must not
        // kill.
        pid_ = -1;
        program_ = -1;
        // What the program wrote last may reach the test's side of the
        // terminal only after the program has ended: take it until the
        // terminal reports its end (or nothing more comes for a while).
        for (std::size_t before = out_.size() + 1; out_fd_ >= 0 && out_.size() != before;) {
            // before starts one above the size, so at least one drain runs. With 10 bytes held and
            // 5 arriving, the sizes 10 and 15 differ and it goes on; a drain that adds nothing
            // ends it.
            before = out_.size();
            drain(100);
        }
    }
    return status;
}

termios PtySession::settings() const
{
    // On Linux the master reports the settings of the program's side, so mode changes are seen
    // here although the slave is closed in the test.
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void await_menu(PtySession& pty, std::size_t n)
{
    // The result is not needed, because the exact count is checked next: for n = 2, both one menu
    // and three fail. An ASSERT leaves only this function, so the caller goes on after a failure.
    pty.wait_for(last_menu_line, n);
    ASSERT_EQ(count(pty.output(), last_menu_line), n) << testing::PrintToString(pty.output());
    ASSERT_TRUE(pty.wait_mode(true));
}

void await_lowpass_prompt(PtySession& pty)
{
    pty.send("d");
    ASSERT_TRUE(pty.wait_for("fg[Hz] = "));
    ASSERT_TRUE(pty.wait_mode(false));
}
