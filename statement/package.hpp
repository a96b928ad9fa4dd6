// What the statement takes from the package: the valuer's groups with their
// ranges of n, the tests' n, and the search solver's answers.
#pragma once

#include "statement/groups.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace statement {

struct Group {
    std::int32_t number;  // from 1, in the valuer's order
    std::uint32_t firstTest;
    std::uint32_t lastTest;
    std::int32_t points;
    GroupRange range;
};

struct Example {
    std::int32_t n;
    std::string answer;  // the solver's twinroot.out without its line end
};

// The valuer's groups, each with its range; throws when the valuer and
// groups.hpp do not have the same number of groups or a group is not all or
// nothing.
std::vector<Group> readGroups();

// n of test `test` (dataDir/01, ...), which must be the digits and CR LF.
std::int32_t readTestN(const std::filesystem::path& dataDir, std::uint32_t test);

// What `solver` writes for test `test`, run in a directory of its own.
std::string solverAnswer(const std::filesystem::path& solver, const std::filesystem::path& dataDir,
                         std::uint32_t test);

}  // namespace statement
