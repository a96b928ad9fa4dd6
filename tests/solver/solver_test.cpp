// The built solver and solver_shifted, run on real files: worked answers byte
// for byte, and every way a run can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "answers.hpp"
#include "solver_run.hpp"

namespace {

using twinroot_test::elevenAnswer;
using twinroot_test::solve;

// runProgram changes into the test's temporary directory before it calls execv, so the build has
// to supply absolute paths; a relative one would be looked up in that directory.
const std::filesystem::path solver = SOLVER_PATH;
const std::filesystem::path shifted = SOLVER_SHIFTED_PATH;
// In sorted order, because runIn sorts the names it finds and the vectors are compared element by
// element.
const std::vector<std::string> inputAndAnswer = {"twinroot.in", "twinroot.out"};
const std::vector<std::string> inputOnly = {"twinroot.in"};

// 16 * (10^length + 1) / 49 for length = 21 (mod 42), from the expansion of
// 16/49 = 0.(326530612244897959183673469387755102040816) as elevenAnswer does.
std::string sevenAnswer(int length) {
    std::string digits;
    // The integer division drops the remainder of 21: for length 231 it gives 5 periods, 210
    // digits, and the 21 digits below complete the 231.
    for (int i = 0; i < length / 42; ++i) digits += "326530612244897959183673469387755102040816";
    // The first 21 digits of the period end in 183; the last is raised by one because the
    // remaining fraction 0.673... and the added 16/49 = 0.326... sum to exactly 1.
    return digits + "326530612244897959184";
}

struct Example {
    const std::filesystem::path* program;
    std::string input;
    std::string answer;
};

TEST(Solver, WorkedExamples) {
    // Several inputs share an answer because its digits number at least n: 1 and 11 both give the
    // 11-digit one, 12 moves on to 21 digits, and 210 and 231 both give 231.
    const Example examples[] = {
        {&solver, "1\r\n", "13223140496\n"},
        {&solver, "11\r\n", "13223140496\n"},
        {&solver, "12\r\n", "326530612244897959184\n"},
        {&solver, "34\r\n", "378698224852071005917159763313609467456\n"},
        {&solver, "210\r\n", sevenAnswer(231) + "\n"},
        {&solver, "231\r\n", sevenAnswer(231) + "\n"},
        {&solver, "2323\r\n", sevenAnswer(2331) + "\n"},
        {&shifted, "1\r\n", "132231404958677685950413223140496\n"},
        {&shifted, "2323\r\n", elevenAnswer(2365) + "\n"},
        // The last answers that fit in 6000 digits: the search ends at k = 5995.
        {&solver, "5995\r\n", elevenAnswer(5995) + "\n"},
        {&shifted, "5971\r\n", elevenAnswer(5995) + "\n"},
        // The number is read with a formatted extraction; what follows it is ignored.
        {&solver, " \t\n5", "13223140496\n"},
        {&solver, "+5 and more", "13223140496\n"},
        {&solver, "0005x", "13223140496\n"},
        {&shifted, "5\n6\n", "132231404958677685950413223140496\n"},
    };
    for (const Example& example : examples) {
        const std::string what = example.program->filename().string() + " on \"" + example.input + "\"";
        const twinroot_test::SolverRun run = solve(*example.program, example.input);
        EXPECT_EQ(run.process.exitStatus, 0) << what;
        EXPECT_EQ(run.process.out, "") << what;
        EXPECT_EQ(run.process.err, "") << what;
        // answer is an optional, so a run that left no twinroot.out fails here too, as an empty
        // optional equals no string.
        EXPECT_EQ(run.answer, example.answer) << what;
        // Also catches any extra file the program leaves beside its answer.
        EXPECT_EQ(run.files, inputAndAnswer) << what;
    }
}

struct Failure {
    const std::filesystem::path* program;
    std::string input;
    std::string message;
};

TEST(Solver, RefusesBadInputWithoutAnswerFile) {
    const std::string unreadable = "cannot read a 32-bit integer n from twinroot.in\n";
    const std::string belowOne = "n is below 1 in twinroot.in\n";
    const std::string tooLarge = "n is too large: the search would pass 6000 digits\n";
    // The rows sit on both sides of each limit. -2147483648 still fits in 32 bits and is refused
    // as below 1, while -2147483649 cannot be read at all. The shifted build reaches its limits 24
    // earlier: 5972 + 24 = 5996, and 2147483623 + 24 = 2147483647, the largest 32-bit integer, so
    // 2147483624 is the first input where that sum would not fit.
    const Failure failures[] = {
        {&solver, "", unreadable},
        {&solver, " \r\n", unreadable},
        {&solver, "abc\r\n", unreadable},
        {&solver, "-\r\n", unreadable},
        {&solver, "+ 5\r\n", unreadable},
        {&solver, "2147483648\r\n", unreadable},
        {&solver, "-2147483649\r\n", unreadable},
        {&shifted, "99999999999999999999\r\n", unreadable},
        {&solver, "0\r\n", belowOne},
        {&solver, "-5\r\n", belowOne},
        {&solver, "-2147483648\r\n", belowOne},
        {&shifted, "0\r\n", belowOne},
        // The search from 5996 reaches k = 6000 before it ends.
        {&solver, "5996\r\n", tooLarge},
        {&solver, "6000\r\n", tooLarge},
        {&solver, "2147483647\r\n", tooLarge},
        {&shifted, "5972\r\n", tooLarge},
        {&shifted, "2147483623\r\n", tooLarge},
        {&shifted, "2147483624\r\n", tooLarge},
        {&shifted, "2147483647\r\n", tooLarge},
    };
    for (const Failure& failure : failures) {
        const std::string what = failure.program->filename().string() + " on \"" + failure.input + "\"";
        const twinroot_test::SolverRun run = solve(*failure.program, failure.input);
        EXPECT_EQ(run.process.exitStatus, 1) << what;
        EXPECT_EQ(run.process.out, "") << what;
        EXPECT_EQ(run.process.err, failure.message) << what;
        // twinroot.out must not exist even as an empty file, so the program may create it only
        // once the answer is certain.
        EXPECT_EQ(run.files, inputOnly) << what;
    }
}

TEST(Solver, MissingInput) {
    for (const auto* program : {&solver, &shifted}) {
        // Declared inside the loop so that the second program does not start in a directory the
        // first has used. runIn is called directly because solve would write twinroot.in.
        twinroot_test::TempDir dir;
        const twinroot_test::SolverRun run = twinroot_test::runIn(*program, dir);
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.out, "");
        EXPECT_EQ(run.process.err, "cannot open twinroot.in\n");
        EXPECT_TRUE(run.files.empty());
    }
}

TEST(Solver, InputIsADirectory) {
    for (const auto* program : {&solver, &shifted}) {
        twinroot_test::TempDir dir;
        // On Linux a directory can be opened for reading and only the read fails, hence the
        // message about the integer and not "cannot open".
        std::filesystem::create_directory(dir.path / "twinroot.in");
        const twinroot_test::SolverRun run = twinroot_test::runIn(*program, dir);
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.err, "cannot read a 32-bit integer n from twinroot.in\n");
        EXPECT_EQ(run.files, inputOnly);
    }
}

TEST(Solver, AnswerFileCannotBeCreated) {
    for (const auto* program : {&solver, &shifted}) {
        twinroot_test::TempDir dir;
        // A valid input, so that the run gets as far as its output and fails there.
        twinroot_test::writeFile(dir.path / "twinroot.in", "1\r\n");
        std::filesystem::create_directory(dir.path / "twinroot.out");
        const twinroot_test::SolverRun run = twinroot_test::runIn(*program, dir);
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.out, "");
        EXPECT_EQ(run.process.err, "cannot create twinroot.out\n");
        // The directory in the way must be left as it was, neither replaced nor filled.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path / "twinroot.out"));
    }
}

TEST(Solver, AnswerFileCannotBeWritten) {
    for (const auto* program : {&solver, &shifted}) {
        twinroot_test::TempDir dir;
        twinroot_test::writeFile(dir.path / "twinroot.in", "2323\r\n");
        // /dev/full opens normally and fails each write with "no space left". With buffered output
        // the error may appear only at the flush, so the program has to check the stream after
        // that. runIn does not read the link back, because its target is a device and not a
        // regular file.
        std::filesystem::create_symlink("/dev/full", dir.path / "twinroot.out");
        const twinroot_test::SolverRun run = twinroot_test::runIn(*program, dir);
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.err, "cannot write twinroot.out\n");
    }
}

}  // namespace
