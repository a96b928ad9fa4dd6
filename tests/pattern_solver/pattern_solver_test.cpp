// pattern_solver: its reading and length rule on their own (the source
// included with main compiled out), and the built program on real files.
#define TWINROOT_NO_MAIN
#include "pattern_solver/pattern_solver.cpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>

#include "answers.hpp"
#include "solver_run.hpp"

namespace {

using twinroot_test::elevenAnswer;
using twinroot_test::solve;

const std::filesystem::path program = PATTERN_SOLVER_PATH;
// The files expected in the run's directory afterwards. Comparing against inputOnly proves that a
// refused input left no answer file behind.
const std::vector<std::string> inputAndAnswer = {"twinroot.in", "twinroot.out"};
const std::vector<std::string> inputOnly = {"twinroot.in"};

std::optional<std::int32_t> readFrom(std::string text) {
    // The stream reads straight from text's buffer, so the string is taken by value and has to
    // outlive the stream, which is closed before the return.
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    if (in == nullptr) throw std::runtime_error("fmemopen");
    // No case below expects -7, so a readInt that reports success without storing a number is
    // noticed.
    std::int32_t n = -7;
    const bool read = readInt(in, n);
    std::fclose(in);
    if (!read) return std::nullopt;
    return n;
}

TEST(PatternSolver, ReadsAs32BitDecimalConversion) {
    // Leading white space, one sign and leading zeros are taken, and reading stops at the first
    // character that is no digit. The sign must be followed directly by a digit. One beyond either
    // 32-bit limit is refused, not wrapped or clamped.
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"1\r\n", 1},
        {" \t\n\v\f\r42x", 42},
        {"+7", 7},
        {"-0", 0},
        {"-5", -5},
        {"00000000000000000000000000000034", 34},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+ 5", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(readFrom(text), expected) << '"' << text << '"';
}

TEST(PatternSolver, LengthIsTheLeastElevenModTwentyTwo) {
    for (std::int32_t n = 1; n <= 100000; ++n) {
        // Counts up one by one as an independent check: 11 stays 11, while 12 climbs to 33.
        std::int64_t least = n;
        while (least % 22 != 11) ++least;
        ASSERT_EQ(answerLength(n), least) << n;
    }
    // 2147483647 = 2m + 1 with m = 11 * 97612893, so c = 5.
    EXPECT_EQ(answerLength(INT32_MAX), 2147483657);
    // INT32_MAX - 1 is a multiple of 22, so it climbs 11 to the same length. That length is above
    // INT32_MAX, so the result needs more than 32 bits.
    EXPECT_EQ(answerLength(INT32_MAX - 1), 2147483657);
    // For these n only an upper bound is asked of the function; the next test fixes the answers
    // the program gives for 0, -5 and INT32_MIN.
    for (const std::int32_t n : {11, 0, -1, -5, -100, -2147483647, INT32_MIN}) EXPECT_LE(answerLength(n), 32) << n;
}

TEST(PatternSolver, WorkedExamples) {
    // The inputs sit on the edges where the length changes: 11 digits up to n = 11, 33 from 12 to
    // 33, 55 from 34. For 2323, which is 13 mod 22, the length is 2343.
    const std::pair<std::string, std::string> examples[] = {
        {"1\r\n", "13223140496"},
        {"11\r\n", "13223140496"},
        {"12\r\n", "132231404958677685950413223140496"},
        {"33\r\n", "132231404958677685950413223140496"},
        {"34\r\n", "1322314049586776859504132231404958677685950413223140496"},
        {"2323\r\n", elevenAnswer(2343)},
        {"0\r\n", "13223140496"},
        {"-5\r\n", "13223140496"},
        {"-2147483648\r\n", "13223140496"},
        {" +12 and more", "132231404958677685950413223140496"},
    };
    for (const auto& [input, answer] : examples) {
        const twinroot_test::SolverRun run = solve(program, input);
        EXPECT_EQ(run.process.exitStatus, 0) << input;
        EXPECT_EQ(run.process.out, "") << input;
        EXPECT_EQ(run.process.err, "") << input;
        EXPECT_EQ(run.answer, answer) << input;
        EXPECT_EQ(run.files, inputAndAnswer) << input;
    }
}

// Far above the problem's range the same rule holds, checked with GMP.
TEST(PatternSolver, LargeLengthAgreesWithGmp) {
    const twinroot_test::SolverRun run = solve(program, "100000\r\n");
    mpz_class x;
    mpz_ui_pow_ui(x.get_mpz_t(), 10, 100001);
    // 100000 is 10 mod 22, so the length L is 100001. The division is exact, because 10^L + 1 is a
    // multiple of 121 when L is 11 mod 22. Written twice, x is x * (10^L + 1), the square of 4 *
    // (10^L + 1) / 11. For L = 11 the formula gives 13223140496.
    x = 16 * (x + 1) / 121;
    EXPECT_EQ(run.answer, x.get_str());
}

TEST(PatternSolver, RefusesInputWithoutInteger) {
    for (const char* input : {"", " \r\n", "abc\r\n", "-\r\n", "+ 5\r\n", "2147483648\r\n", "-2147483649\r\n"}) {
        const twinroot_test::SolverRun run = solve(program, input);
        EXPECT_EQ(run.process.exitStatus, 1) << input;
        EXPECT_EQ(run.process.out, "") << input;
        EXPECT_EQ(run.process.err, "cannot read a 32-bit integer n from twinroot.in\n") << input;
        // The answer file must not even be created, so the program has to read n before it opens
        // its output.
        EXPECT_EQ(run.files, inputOnly) << input;
    }
}

TEST(PatternSolver, MissingInput) {
    twinroot_test::TempDir dir;
    const twinroot_test::SolverRun run = twinroot_test::runIn(program, dir);
    EXPECT_EQ(run.process.exitStatus, 1);
    // A file that cannot be opened is reported on standard output, while an unreadable number or a
    // failed write goes to standard error.
    EXPECT_EQ(run.process.out, "Couldn't open file twinroot.in\n");
    EXPECT_EQ(run.process.err, "");
    EXPECT_TRUE(run.files.empty());
}

TEST(PatternSolver, AnswerFileCannotBeCreated) {
    twinroot_test::TempDir dir;
    twinroot_test::writeFile(dir.path / "twinroot.in", "1\r\n");
    // A directory of that name makes the open fail even for root, whom a read-only file would not
    // stop.
    std::filesystem::create_directory(dir.path / "twinroot.out");
    const twinroot_test::SolverRun run = twinroot_test::runIn(program, dir);
    EXPECT_EQ(run.process.exitStatus, 1);
    EXPECT_EQ(run.process.out, "Couldn't open file twinroot.out\n");
    EXPECT_EQ(run.process.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "twinroot.out"));
}

TEST(PatternSolver, AnswerFileCannotBeWritten) {
    twinroot_test::TempDir dir;
    twinroot_test::writeFile(dir.path / "twinroot.in", "2323\r\n");
    // Opening /dev/full succeeds but writing to it fails for lack of space, which reaches the
    // error after the open. With buffered output it may show only at the flush or close.
    std::filesystem::create_symlink("/dev/full", dir.path / "twinroot.out");
    const twinroot_test::SolverRun run = twinroot_test::runIn(program, dir);
    EXPECT_EQ(run.process.exitStatus, 1);
    EXPECT_EQ(run.process.out, "");
    EXPECT_EQ(run.process.err, "cannot write twinroot.out\n");
}

}  // namespace
