// What the terminal's jobs share: the console found at start, its mode, the
// wait for input, and the few calls from one job into another. For the
// console's own files (session.cpp, output.cpp, keys.cpp, entries.cpp) only.
//
// Who reads the input when, on each input model:
//
// - pipe: standard input is one stream of bytes, and the entries' buffer
//   (entries.cpp) holds what is read of it. A number read takes its word
//   from that buffer; getch takes the next byte of the same buffer as a key.
//   So keys and entries come in the order of the stream, and the rest of a
//   line after a number, its line end included, is keys at the menu.
// - edited terminal: the terminal's bytes are held by keys.cpp. getch takes
//   them as keys (in key mode, set before a screen that waits for a key is
//   drawn); at a prompt the line editor (entries.cpp) takes them as the keys
//   of the line (in editing mode) through next_terminal_key, signal keys
//   typed ahead included, and puts the finished line with its line end into
//   the entries' buffer. A later getch takes what is left of that line
//   first, byte by byte, before any key of the terminal; when what is left is
//   only white space and the line end, it is dropped: no key.
// - console lines: keys are the console's key events (keys.cpp); entries are
//   the lines of the console's own line input, put into the entries' buffer
//   (entries.cpp). They share no bytes; what is left of the last line is
//   taken by a later getch as on an edited terminal.
//
// Output is collected (output.cpp); every wait for input writes it out first.
#pragma once

#include "console/key_decoder.hpp"
#include "console/platform.hpp"

#include <string_view>

namespace session {

// session.cpp: the console as found at start; the mode it is put in, changed
// only when it differs; the wait for input, which writes out what is
// collected first. wait_input is false when the time ran out; a continued
// stop ends it (true, `*resumed` set) only when `resumed` is given.
const platform::Console& console();
void switch_mode(platform::Mode mode);
bool wait_input(int timeout_ms, bool* resumed = nullptr);

// output.cpp: writes out what is collected; the text on the screen line since
// its last line end (kept on an edited terminal only); the reader of standard
// output gone while the program waited.
void flush_output();
std::string_view screen_line();
void output_gone();
// A read of the input failed: ends the program through the read failure
// handler.
[[noreturn]] void input_failed();
// Sets the output up once the console is known.
void open_output();

// keys.cpp: the next key of the terminal's bytes, for getch and the line
// editor alike. `resumed` only when `watch_resume` is set.
enum class Next { key, gone, resumed };
Next next_terminal_key(Key& key, bool watch_resume);

// entries.cpp: chooses the source of entries for the console's input model;
// gives getch the next byte of the entries' input when that is the next key
// (on a pipe always, -1 at its end; otherwise what is left of the last line),
// false when the next key comes from the keyboard.
void open_entries();
bool key_from_entries(int& key);

} // namespace session
