// The pipe's input model: keys and entries are the bytes of one stream.
#include "console/input_model.hpp"
#include "console/output.hpp"
#include "console/platform.hpp"

#include <string>

namespace {

Input bytes;

Fill from_bytes(std::string& into)
{
    wait_input(-1);
    char chunk[4096];
    std::size_t got = 0;
    // The end of a pipe or file ends the input for good; a read error ends
    // the program.
    switch (platform::read_bytes(chunk, sizeof chunk, got)) {
    case platform::Got::data: break;
    case platform::Got::end: return Fill::gone;
    case platform::Got::failed: input_failed();
    }
    into.append(chunk, got);
    return Fill::data;
}

// What console.hpp's calls do here.
namespace model {

void open()
{
    bytes.source = from_bytes;
}

void begin_keys() {}

int getch()
{
    return take_byte(bytes);
}

Read read_number(double& v)
{
    return ::read_number(bytes, v);
}

bool at_separator()
{
    return ::at_separator(bytes);
}

void drop_line()
{
    ::drop_line(bytes);
}

} // namespace model

} // namespace

const InputCalls pipe_input{model::open,        model::begin_keys,   model::getch,
                            model::read_number, model::at_separator, model::drop_line};
