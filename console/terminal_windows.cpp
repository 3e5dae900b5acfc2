// The Windows console: input and output modes, key events, clearing the
// screen, and the control events (Ctrl-C, Ctrl-Break, closing the window).
#include "console/console_keys.hpp"
#include "console/platform.hpp"
#include "console/terminal.hpp"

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
bool vt_output = false;
WORD screen_colours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// Mode changes take this lock; once a control event has put the modes back,
// `closing` keeps the main thread from changing them again.
SRWLOCK mode_lock = SRWLOCK_INIT;
bool closing = false;

// From the menu's first key read until a number is read.
bool in_key_mode = false;

// A held key the console reported once with a repeat count.
KeyPress repeated;
int repeats_left = 0;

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

// The reason a write failed, in the words the C library has for it.
std::string write_failure(DWORD error)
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

} // namespace

void platform_open(Input& in)
{
    in.fd = 0;
    in_handle = GetStdHandle(STD_INPUT_HANDLE);
    out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    in_console = GetConsoleMode(in_handle, &saved_in_mode) != 0;
    out_console = GetConsoleMode(out_handle, &saved_out_mode) != 0;
    in.tty = in_console;
    if (out_console) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out_handle, &info) != 0) {
            screen_colours = colours_at_cursor(info);
        }
        vt_output =
            (saved_out_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
            SetConsoleMode(out_handle, saved_out_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
    if (in_console || out_console) {
        std::atexit(restore_console);
        SetConsoleCtrlHandler(on_console_event, TRUE);
    }
}

std::string_view platform_line_end()
{
    return "\r\n";
}

bool write_output(std::string_view data, std::string& why)
{
    DWORD error = 0;
    if (write_handle(out_handle, data, error)) {
        return true;
    }
    why = write_failure(error);
    return false;
}

void write_error(std::string_view data)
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

bool keys_from_console()
{
    return in_console;
}

bool read_console_key(KeyPress& key)
{
    Input& in = console_input();
    key = KeyPress{};
    // The rest of a line a number was read from comes first, byte by byte.
    if (in.pos < in.buf.size()) {
        key.codes[0] = static_cast<unsigned char>(in.buf[in.pos++]);
        key.count = 1;
        return true;
    }
    if (repeats_left > 0) {
        --repeats_left;
        key = repeated;
        return true;
    }
    if (!in_key_mode) {
        set_input_mode(key_read_mode(saved_in_mode));
        in_key_mode = true;
    }
    bool got = false;
    while (!got) {
        INPUT_RECORD record;
        DWORD n = 0;
        if (ReadConsoleInputW(in_handle, &record, 1, &n) == 0) {
            break;
        }
        if (n == 0 || record.EventType != KEY_EVENT) {
            continue;
        }
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        ConsoleKeyEvent event;
        event.down = k.bKeyDown != FALSE;
        event.virtual_key = k.wVirtualKeyCode;
        event.scan_code = k.wVirtualScanCode;
        event.character = static_cast<char16_t>(k.uChar.UnicodeChar);
        event.control = k.dwControlKeyState;
        key = console_key(event);
        got = key.count > 0;
        if (got && k.wRepeatCount > 1) {
            repeated = key;
            repeats_left = k.wRepeatCount - 1;
        }
    }
    return got;
}

void platform_clrscr()
{
    if (!out_console) {
        return;
    }
    if (vt_output) {
        write_text("\x1b[H\x1b[2J");
        return;
    }
    flush_output();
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

void enter_line_mode()
{
    if (in_console) {
        set_input_mode(line_read_mode(saved_in_mode));
        in_key_mode = false;
    }
}

void restore_console()
{
    AcquireSRWLockExclusive(&mode_lock);
    put_modes_back();
    ReleaseSRWLockExclusive(&mode_lock);
}
