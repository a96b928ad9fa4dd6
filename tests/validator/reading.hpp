// Runs validator.cpp's reads in this process, over any descriptor, and hands
// back the report instead of ending the process, for the reading-layer tests
// and the fuzz target.
#pragma once

#include <string>

#include "testlib.h"

namespace validator_test {

struct Rejected {
    std::string report;
};

// The report line of the first failed read, or "" when the input is accepted.
inline std::string validate(int fd) {
    failureHandler = [](const std::string& report) { throw Rejected{report}; };
    InStream in(fd);
    try {
        in.readInt(1, 2323, "");
        in.readEoln();
        in.readEof();
    } catch (const Rejected& rejected) {
        return rejected.report;
    }
    return "";
}

}  // namespace validator_test
