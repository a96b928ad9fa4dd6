// solver_stdio and solver_shifted_stdio, the builds on standard input and
// output, against solver and solver_shifted on files: the same answers and the
// same failures, with the streams named in the messages in place of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "solver_run.hpp"

namespace {

using twinroot_test::solve;
using twinroot_test::solveOnStreams;

const std::filesystem::path solver = SOLVER_PATH;
const std::filesystem::path shifted = SOLVER_SHIFTED_PATH;
const std::filesystem::path solverStdio = SOLVER_STDIO_PATH;
const std::filesystem::path shiftedStdio = SOLVER_SHIFTED_STDIO_PATH;

// Pairs two builds of the same solver; the one on files serves as the reference for the one on
// streams, so the two pointers must name the same variant.
struct Build {
    const std::filesystem::path* files;
    const std::filesystem::path* streams;
};
const Build builds[] = {{.files = &solver, .streams = &solverStdio}, {.files = &shifted, .streams = &shiftedStdio}};

// A file build's message as the stream build words it.
std::string onStreams(std::string message) {
    for (const auto& [file, stream] : {std::pair<std::string, std::string>{"twinroot.in", "standard input"},
                                       std::pair<std::string, std::string>{"twinroot.out", "standard output"}}) {
        // The search resumes at the place just replaced. It ends because neither stream name
        // contains a file name. A message without a file name, such as the one for an n that is
        // too large, comes back unchanged.
        for (std::size_t at = message.find(file); at != std::string::npos; at = message.find(file, at))
            message.replace(at, file.size(), stream);
    }
    return message;
}

TEST(SolverStdio, SameAnswersAsOnFiles) {
    // Every 97th n of the problem's range, its ends, the largest that fits both, and inputs of odd shape.
    std::vector<std::string> inputs = {"2323\r\n", "5971\r\n", "5\n6\n", " \t\n5", "0005x", "+5 and more"};
    // The steps are 1, 98, 195 and so on up to 1 + 23 * 97 = 2232; the next would be 2329, which
    // is why 2323 stands in the list above.
    for (int n = 1; n <= 2323; n += 97) inputs.push_back(std::to_string(n) + "\r\n");
    for (const Build& build : builds) {
        for (const std::string& input : inputs) {
            const std::string what = build.streams->filename().string() + " on \"" + input + "\"";
            const twinroot_test::SolverRun onFiles = solve(*build.files, input);
            const twinroot_test::SolverRun onStreamsRun = solveOnStreams(*build.streams, input);
            // Ends the test at once, since without a successful run on files there is no answer to
            // compare with.
            ASSERT_EQ(onFiles.process.exitStatus, 0) << what;
            EXPECT_EQ(onStreamsRun.process.exitStatus, 0) << what;
            // Standard output must match the answer file byte for byte, final newline included; a
            // missing answer file would count as a mismatch.
            EXPECT_EQ(onStreamsRun.process.out, onFiles.answer) << what;
            EXPECT_EQ(onStreamsRun.process.err, "") << what;
            EXPECT_TRUE(onStreamsRun.files.empty()) << what;
        }
    }
}

TEST(SolverStdio, SameFailuresAsOnFiles) {
    // Each input has to fail in both variants, as the loop below runs all of them on each. 5995
    // would not do, because solver still answers it while the shifted build does not.
    const char* inputs[] = {"",       " \r\n",   "abc\r\n",        "-\r\n",           "+ 5\r\n",
                            "0\r\n",  "-5\r\n",  "-2147483648\r\n", "2147483648\r\n",   "99999999999999999999\r\n",
                            "5996\r\n", "6000\r\n", "2147483623\r\n",  "2147483647\r\n"};
    for (const Build& build : builds) {
        for (const char* input : inputs) {
            const std::string what = build.streams->filename().string() + " on \"" + input + "\"";
            const twinroot_test::SolverRun onFiles = solve(*build.files, input);
            const twinroot_test::SolverRun onStreamsRun = solveOnStreams(*build.streams, input);
            ASSERT_EQ(onFiles.process.exitStatus, 1) << what;
            EXPECT_EQ(onStreamsRun.process.exitStatus, 1) << what;
            EXPECT_EQ(onStreamsRun.process.out, "") << what;
            // The expected text is derived from what the file build just printed, so this checks
            // that the two agree; the wording itself is fixed in solver_test.cpp.
            EXPECT_EQ(onStreamsRun.process.err, onStreams(onFiles.process.err)) << what;
            EXPECT_TRUE(onStreamsRun.files.empty()) << what;
        }
    }
}

TEST(SolverStdio, OutputCannotBeWritten) {
    for (const Build& build : builds) {
        // The input is valid, so the failure can come only from writing the answer, and it must
        // still end in exit status 1 and a message on standard error.
        const twinroot_test::SolverRun run = solveOnStreams(*build.streams, "2323\r\n", "/dev/full");
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.err, "cannot write standard output\n");
    }
}

}  // namespace
