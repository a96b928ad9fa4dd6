// pattern_solver_stdio, the build on standard input and output, against
// pattern_solver on files: the same answers and the same failures, with the
// streams named in the messages in place of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver_run.hpp"

namespace {

using twinroot_test::solve;
using twinroot_test::solveOnStreams;

const std::filesystem::path onFilesProgram = PATTERN_SOLVER_PATH;
const std::filesystem::path onStreamsProgram = PATTERN_SOLVER_STDIO_PATH;

TEST(PatternSolverStdio, SameAnswersAsOnFiles) {
    // Every 97th n of the problem's range, its end, far beyond it, and inputs of odd shape.
    std::vector<std::string> inputs = {"2323\r\n", "100000\r\n", "0\r\n", "-2147483648\r\n", " +12 and more", "5\n6\n"};
    for (int n = 1; n <= 2323; n += 97) inputs.push_back(std::to_string(n) + "\r\n");
    for (const std::string& input : inputs) {
        const twinroot_test::SolverRun onFiles = solve(onFilesProgram, input);
        const twinroot_test::SolverRun onStreams = solveOnStreams(onStreamsProgram, input);
        ASSERT_EQ(onFiles.process.exitStatus, 0) << input;
        EXPECT_EQ(onStreams.process.exitStatus, 0) << input;
        EXPECT_EQ(onStreams.process.out, onFiles.answer) << input;
        EXPECT_EQ(onStreams.process.err, "") << input;
        EXPECT_TRUE(onStreams.files.empty()) << input;
    }
}

TEST(PatternSolverStdio, SameFailuresAsOnFiles) {
    for (const char* input : {"", " \r\n", "abc\r\n", "-\r\n", "+ 5\r\n", "2147483648\r\n", "-2147483649\r\n"}) {
        const twinroot_test::SolverRun onFiles = solve(onFilesProgram, input);
        const twinroot_test::SolverRun onStreams = solveOnStreams(onStreamsProgram, input);
        ASSERT_EQ(onFiles.process.err, "cannot read a 32-bit integer n from twinroot.in\n") << input;
        EXPECT_EQ(onStreams.process.exitStatus, onFiles.process.exitStatus) << input;
        EXPECT_EQ(onStreams.process.out, "") << input;
        EXPECT_EQ(onStreams.process.err, "cannot read a 32-bit integer n from standard input\n") << input;
        EXPECT_TRUE(onStreams.files.empty()) << input;
    }
}

TEST(PatternSolverStdio, OutputCannotBeWritten) {
    const twinroot_test::SolverRun run = solveOnStreams(onStreamsProgram, "2323\r\n", "/dev/full");
    EXPECT_EQ(run.process.exitStatus, 1);
    EXPECT_EQ(run.process.out, "");
    EXPECT_EQ(run.process.err, "cannot write standard output\n");
}

}  // namespace
