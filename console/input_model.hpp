// The input models: where keys and entries come from, each in one file that
// gives both, chosen once when the console is known (console.cpp). For the
// console's own files.
//
// Who reads the input when, on each input model:
//
// - pipe (input_pipe.cpp): standard input is one stream of bytes in one
//   buffer. A number read takes its word from that buffer; getch takes the
//   next byte of the same buffer as a key. So keys and entries come in the
//   order of the stream, and the rest of a line after a number, its line end
//   included, is keys at the menu.
// - edited terminal (input_terminal.cpp): the terminal's bytes are held in
//   one buffer. getch takes them as keys (in key mode, set before a screen
//   that waits for a key is drawn); at a prompt the line editor takes them as
//   the keys of the line (in editing mode), signal keys typed ahead included,
//   and puts the finished line with its line end into the entries' buffer. A
//   later getch takes what is left of that line first, byte by byte, before
//   any key of the terminal; when what is left is only white space and the
//   line end, it is dropped: no key.
// - console lines (input_windows.cpp, the Windows console, built for Windows
//   only): keys are the console's key events; entries are the lines of the
//   console's own line input, put into the entries' buffer. They share no
//   bytes; what is left of the last line is taken by a later getch as on an
//   edited terminal.
//
// Output is collected (output.cpp); every wait for input writes it out first.
#pragma once

#include "console/input.hpp"

// What console.hpp's key and entry calls do on one input model; open() sets
// the model up once, before the output is.
struct InputCalls {
    void (*open)();
    void (*begin_keys)();
    int (*getch)();
    Read (*read_number)(double& v);
    bool (*at_separator)();
    void (*drop_line)();
};

// A pipe or file, on every platform.
extern const InputCalls pipe_input;
// The console's own input: an edited terminal, or on Windows the console's
// lines; the build takes the one of its platform.
extern const InputCalls console_input;
