// Small checks on the text a program wrote.
#pragma once

#include <string>

// How often `what` occurs in `text`, each occurrence counted from the end of
// the one before (so "aa" is once in "aaa").
inline std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}
