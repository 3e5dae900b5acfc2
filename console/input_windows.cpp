// Reading standard input on Windows: the console in its line mode, or the
// bytes of a pipe or file.
#include "console/console_keys.hpp"
#include "console/platform.hpp"

#include <windows.h>

#include <io.h>

#include <cstring>
#include <string>

namespace {

HANDLE handle_of(const Input& in)
{
    // The C library hands the handle out as an integer.
    return reinterpret_cast<HANDLE>(_get_osfhandle(in.fd)); // NOLINT(performance-no-int-to-ptr)
}

bool is_console(HANDLE h)
{
    DWORD mode = 0;
    return GetConsoleMode(h, &mode) != 0;
}

// Waits until the handle has something to read; false when the time ran out.
// A pipe is asked for its byte count; a console or file is waited for.
bool wait_readable(HANDLE h, int timeout_ms)
{
    if (GetFileType(h) != FILE_TYPE_PIPE) {
        return WaitForSingleObject(h, static_cast<DWORD>(timeout_ms)) != WAIT_TIMEOUT;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) {
            return true; // data, or an error that ReadFile reports
        }
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(1);
    }
}

// What a console line gave beyond what the caller had room for, and whether
// it ended in Ctrl-Z: the next read is then the end of input.
std::string line_rest;
bool end_after_rest = false;

SourceRead read_console_line(HANDLE h, char* data, std::size_t size, std::size_t& got)
{
    while (line_rest.empty()) {
        if (end_after_rest) {
            end_after_rest = false;
            return SourceRead::end;
        }
        char16_t wide[1024];
        DWORD n = 0;
        if (ReadConsoleW(h, wide, sizeof wide / sizeof wide[0], &n, nullptr) == 0) {
            return GetLastError() == ERROR_OPERATION_ABORTED ? SourceRead::end : SourceRead::failed;
        }
        if (n == 0) {
            // Ctrl-C or Ctrl-Break ended the read: the control handler is
            // taking the program down. Should it not, the line is read again.
            Sleep(100);
            continue;
        }
        const ConsoleLine line = console_line(std::u16string_view(wide, n));
        line_rest = line.text;
        end_after_rest = line.ends_input;
    }
    got = line_rest.size() < size ? line_rest.size() : size;
    std::memcpy(data, line_rest.data(), got);
    line_rest.erase(0, got);
    return SourceRead::data;
}

} // namespace

SourceRead read_source(Input& in, char* data, std::size_t size, int timeout_ms, std::size_t& got)
{
    const HANDLE h = handle_of(in);
    if (h == INVALID_HANDLE_VALUE) {
        return SourceRead::failed;
    }
    const bool console = is_console(h);
    if (timeout_ms >= 0 && (!console || line_rest.empty()) && !wait_readable(h, timeout_ms)) {
        return SourceRead::timeout;
    }
    if (console) {
        return read_console_line(h, data, size, got);
    }
    DWORD n = 0;
    const DWORD want = size < 65536 ? static_cast<DWORD>(size) : 65536;
    if (ReadFile(h, data, want, &n, nullptr) == 0) {
        // The writer of a pipe closing is its end of input.
        return GetLastError() == ERROR_BROKEN_PIPE ? SourceRead::end : SourceRead::failed;
    }
    if (n == 0) {
        return SourceRead::end;
    }
    got = n;
    return SourceRead::data;
}
