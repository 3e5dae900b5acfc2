// The console's keys and entries: the input model of the console found at
// start, chosen once.
#include "console/console.hpp"
#include "console/found_console.hpp"
#include "console/input_model.hpp"
#include "console/output.hpp"

namespace {

const InputCalls* input = &pipe_input;

} // namespace

void console_open()
{
    find_console();
    // The platform finds a pipe or its own console, whose model the build has.
    input = found_console().input == platform::InputModel::pipe ? &pipe_input : &console_input;
    input->open();
    open_output();
}

void begin_keys()
{
    input->begin_keys();
}

int getch()
{
    return input->getch();
}

Read read_number(double& v)
{
    return input->read_number(v);
}

bool at_separator()
{
    return input->at_separator();
}

void drop_line()
{
    input->drop_line();
}
