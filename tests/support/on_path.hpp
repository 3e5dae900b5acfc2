// Whether a program of that name can be run from a folder of PATH: the tests
// that need one (ngspice, say) report themselves skipped without it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

inline bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        dir += '/';
        dir += program;
        if (dir.size() > program.size() + 1 && access(dir.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}
