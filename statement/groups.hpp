// The range of n of each of twinroot's test groups, in the valuer's order of
// groups. The statement's scoring table and its input section state them;
// statement_test checks the test set against them and the outer bounds
// against the validator.
#pragma once

#include <cstdint>

namespace statement {

constexpr std::int32_t minN = 1;
constexpr std::int32_t maxN = 2323;

struct GroupRange {
    bool examples;      // the statement's examples: any n from minN to maxN
    std::int32_t maxN;  // otherwise n <= maxN, the tests drawn from above the previous group's maxN
};

constexpr GroupRange groupRanges[] = {{true, maxN}, {false, 11}, {false, 300}, {false, maxN}};

}  // namespace statement
