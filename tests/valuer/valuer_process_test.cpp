// The built valuer as ejudge runs it: results on standard input, the score on
// standard output, messages on standard error, and its exit status.
#include "process.hpp"
#include "valuer/cases.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using twinroot_test::runProgram;
using twinroot_test::TempDir;
using valuer_test::RunCase;

class Run : public testing::TestWithParam<RunCase> {};

// ejudge passes the names of two comment files and the problem directory;
// the valuer writes neither file and behaves as without them.
TEST_P(Run, ScoreOnStandardOutput) {
    const RunCase& c = GetParam();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"score_cmt", "score_jcmt", "problem"}}) {
        SCOPED_TRACE(args.empty() ? "without arguments" : "with ejudge's arguments");
        const TempDir dir;
        const twinroot_test::RunResult run = runProgram(VALUER_PATH, args, c.input, dir.path);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    }
}

std::string caseName(const testing::TestParamInfo<RunCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(Valuer, Run, testing::ValuesIn(valuer_test::runCases()), caseName);

}  // namespace
