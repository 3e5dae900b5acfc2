// What the console's own files use of the output beside console.hpp: setting
// it up, writing out what is collected, the wait for input, and the way out
// when the input cannot be read.
#pragma once

// Sets the output up once the console is known and its input model open.
void open_output();

// Writes out what is collected.
void flush_output();

// A read of the input failed (not its end): ends the program through the
// read failure handler (console.hpp).
[[noreturn]] void input_failed();

// Waits for input, at most timeout_ms when that is not negative, having
// written out what is collected. False when the time ran out; a stop and
// continue ends it (true, `*resumed` set) only when `resumed` is given.
bool wait_input(int timeout_ms, bool* resumed = nullptr);
