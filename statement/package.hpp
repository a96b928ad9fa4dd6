// What the statement takes from the package besides its description
// (package.txt): the tests' n and the search solver's answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace statement {

struct Example {
    std::int32_t n;
    std::string answer;  // the solver's twinroot.out without its line end
};

// n of test `test` (dataDir/01, ...), which must be the digits and CR LF.
std::int32_t readTestN(const std::filesystem::path& dataDir, std::uint32_t test);

// What `solver` writes for test `test` into `outputName`, run in a
// directory of its own that holds the test as `inputName`.
std::string solverAnswer(const std::filesystem::path& solver, const std::filesystem::path& dataDir, std::uint32_t test,
                         const std::string& inputName, const std::string& outputName);

}  // namespace statement
