// The console on Windows: input and output modes, key events and line input,
// clearing the screen, and the control events (Ctrl-C, Ctrl-Break, closing
// the window).
#include "console/platform.hpp"
#include "console/windows_modes.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HANDLE in_handle = INVALID_HANDLE_VALUE;
HANDLE out_handle = INVALID_HANDLE_VALUE;
DWORD saved_in_mode = 0;
DWORD saved_out_mode = 0;
bool in_console = false;
bool out_console = false;
WORD screen_colours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// Mode changes take this lock; once a control event has put the modes back,
// `closing` keeps the main thread from changing them again.
SRWLOCK mode_lock = SRWLOCK_INIT;
bool closing = false;
// The error of the last read that failed.
DWORD read_error = 0;

void set_input_mode(DWORD mode)
{
    AcquireSRWLockExclusive(&mode_lock);
    if (!closing) {
        SetConsoleMode(in_handle, mode);
    }
    ReleaseSRWLockExclusive(&mode_lock);
}

void put_modes_back()
{
    if (in_console) {
        SetConsoleMode(in_handle, saved_in_mode);
    }
    if (out_console) {
        SetConsoleMode(out_handle, saved_out_mode);
    }
}

// Ctrl-C or Ctrl-Break at a prompt, Ctrl-Break at the menu, the window
// closed, the session ending: the modes go back, and the default handling
// that follows ends the program.
BOOL WINAPI on_console_event(DWORD /*event*/)
{
    AcquireSRWLockExclusive(&mode_lock);
    closing = true;
    put_modes_back();
    ReleaseSRWLockExclusive(&mode_lock);
    return FALSE;
}

// The reason a read or write failed, in the words the C library has for it.
std::string error_words(DWORD error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return std::strerror(EPIPE);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_INVALID_HANDLE: return std::strerror(EBADF);
    default: return std::strerror(EIO);
    }
}

bool write_handle(HANDLE h, std::string_view data, DWORD& error)
{
    while (!data.empty()) {
        const DWORD chunk = data.size() < 65536 ? static_cast<DWORD>(data.size()) : 65536;
        DWORD n = 0;
        if (WriteFile(h, data.data(), chunk, &n, nullptr) == 0) {
            error = GetLastError();
            return false;
        }
        data.remove_prefix(n);
    }
    return true;
}

// The colours of the cell under the cursor, which the cleared screen takes.
WORD colours_at_cursor(const CONSOLE_SCREEN_BUFFER_INFO& info)
{
    WORD cell = 0;
    DWORD n = 0;
    if (ReadConsoleOutputAttribute(out_handle, &cell, 1, info.dwCursorPosition, &n) != 0 &&
        n == 1) {
        return cell;
    }
    return info.wAttributes;
}

// Waits until a pipe has bytes (or an error that ReadFile reports); false
// when the time ran out. A console or file is waited for as an object.
bool wait_readable(int timeout_ms)
{
    if (GetFileType(in_handle) != FILE_TYPE_PIPE) {
        const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
        return WaitForSingleObject(in_handle, wait) != WAIT_TIMEOUT;
    }
    if (timeout_ms < 0) {
        return true; // ReadFile blocks
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(in_handle, nullptr, 0, nullptr, &available, nullptr) == 0 ||
            available > 0) {
            return true;
        }
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(1);
    }
}

} // namespace

platform::Console platform::open()
{
    in_handle = GetStdHandle(STD_INPUT_HANDLE);
    out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    in_console = GetConsoleMode(in_handle, &saved_in_mode) != 0;
    out_console = GetConsoleMode(out_handle, &saved_out_mode) != 0;
    Console found;
    found.input = in_console ? InputModel::console_lines : InputModel::pipe;
    found.output_to_console = out_console;
    found.line_end = "\r\n";
    if (out_console) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out_handle, &info) != 0) {
            screen_colours = colours_at_cursor(info);
        }
        if ((saved_out_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
            SetConsoleMode(out_handle, saved_out_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
            found.clear_codes = "\x1b[H\x1b[2J";
        }
    }
    if (in_console || out_console) {
        std::atexit(restore);
        SetConsoleCtrlHandler(on_console_event, TRUE);
    }
    return found;
}

void platform::set_mode(Mode mode)
{
    if (!in_console) {
        return;
    }
    switch (mode) {
    case Mode::keys:
    case Mode::editing: set_input_mode(key_read_mode(saved_in_mode)); break;
    case Mode::lines: set_input_mode(line_read_mode(saved_in_mode)); break;
    case Mode::found: set_input_mode(saved_in_mode); break;
    }
}

// Number entry is the console's own line input, which acts on Ctrl-C and
// Ctrl-Break itself; the program edits no line here.
void platform::signal_key(SignalKey /*key*/) {}

void platform::restore()
{
    AcquireSRWLockExclusive(&mode_lock);
    put_modes_back();
    ReleaseSRWLockExclusive(&mode_lock);
}

platform::Wait platform::wait_input(int timeout_ms)
{
    if (in_handle == INVALID_HANDLE_VALUE) {
        return Wait::ready; // the read reports it
    }
    return wait_readable(timeout_ms) ? Wait::ready : Wait::timeout;
}

platform::Got platform::read_bytes(char* data, std::size_t size, std::size_t& got)
{
    DWORD n = 0;
    const DWORD want = size < 65536 ? static_cast<DWORD>(size) : 65536;
    if (ReadFile(in_handle, data, want, &n, nullptr) == 0) {
        // The writer of a pipe closing is its end of input.
        read_error = GetLastError();
        return read_error == ERROR_BROKEN_PIPE ? Got::end : Got::failed;
    }
    if (n == 0) {
        return Got::end;
    }
    got = n;
    return Got::data;
}

std::string platform::read_failure()
{
    return error_words(read_error);
}

platform::Got platform::read_event(KeyEvent& event)
{
    for (;;) {
        INPUT_RECORD record;
        DWORD n = 0;
        if (ReadConsoleInputW(in_handle, &record, 1, &n) == 0) {
            read_error = GetLastError();
            return Got::failed;
        }
        if (n == 0 || record.EventType != KEY_EVENT) {
            continue;
        }
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        event.down = k.bKeyDown != FALSE;
        event.repeat = k.wRepeatCount;
        event.virtual_key = k.wVirtualKeyCode;
        event.scan_code = k.wVirtualScanCode;
        event.character = static_cast<char16_t>(k.uChar.UnicodeChar);
        event.control = k.dwControlKeyState;
        return Got::data;
    }
}

platform::Got platform::read_line(std::u16string& line)
{
    for (;;) {
        char16_t wide[1024];
        DWORD n = 0;
        if (ReadConsoleW(in_handle, wide, sizeof wide / sizeof wide[0], &n, nullptr) == 0) {
            read_error = GetLastError();
            return read_error == ERROR_OPERATION_ABORTED ? Got::end : Got::failed;
        }
        if (n == 0) {
            // Ctrl-C or Ctrl-Break ended the read: the control handler is
            // taking the program down. Should it not, the line is read again.
            Sleep(100);
            continue;
        }
        line.assign(wide, n);
        return Got::data;
    }
}

bool platform::write_output(std::string_view data, std::string& why)
{
    DWORD error = 0;
    if (write_handle(out_handle, data, error)) {
        return true;
    }
    why = error_words(error);
    return false;
}

void platform::write_echo(std::string_view /*data*/)
{
    // The console's own line input echoes.
}

void platform::write_error(std::string_view data)
{
    // The error output has the same line ends as standard output.
    std::string text;
    for (const char ch : data) {
        if (ch == '\n') {
            text.push_back('\r');
        }
        text.push_back(ch);
    }
    DWORD error = 0;
    write_handle(GetStdHandle(STD_ERROR_HANDLE), text, error);
}

void platform::clear_screen()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_handle, &info) == 0) {
        return;
    }
    const COORD home{0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD n = 0;
    FillConsoleOutputCharacterA(out_handle, ' ', cells, home, &n);
    FillConsoleOutputAttribute(out_handle, screen_colours, cells, home, &n);
    SetConsoleCursorPosition(out_handle, home);
}

// No page holds the Windows console.
void platform::tell_design(char /*section*/, const double* /*entries*/, std::size_t /*entry_count*/,
                           const double* /*values*/, std::size_t /*value_count*/)
{
}
