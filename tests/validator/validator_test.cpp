// The built validator, run as a process on every case of the table.
#include <gtest/gtest.h>

#include "cases.hpp"
#include "process.hpp"

namespace {

using twinroot_test::runProgram;
using twinroot_test::TempDir;
using validator_test::Case;

// The build must define VALIDATOR_PATH as a string, the path of the program under test.
const char* const validator = VALIDATOR_PATH;

class ValidatorProcess : public testing::TestWithParam<Case> {};

TEST_P(ValidatorProcess, VerdictAndReport) {
    const Case& c = GetParam();
    TempDir dir;
    const auto result = runProgram(validator, {}, c.input, dir.path);
    // A signal is checked apart from the exit status, so a killed run can't pass on its status
    // alone.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

INSTANTIATE_TEST_SUITE_P(Table, ValidatorProcess, testing::ValuesIn(validator_test::cases()),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// The verdict follows standard input whatever the arguments: 5 with CR LF is accepted, while 5
// with a bare LF is rejected with status 3, even beside "-".
TEST(ValidatorArguments, AreIgnored) {
    TempDir dir;
    const auto accepted = runProgram(validator, {"--help", "twinroot.in"}, "5\r\n", dir.path);
    EXPECT_EQ(accepted.exitStatus, 0);
    EXPECT_EQ(accepted.out, "");
    const auto rejected = runProgram(validator, {"-"}, "5\n", dir.path);
    EXPECT_EQ(rejected.exitStatus, 3);
    EXPECT_EQ(rejected.out, "FAIL Expected EOLN (stdin)\n");
}

}  // namespace
