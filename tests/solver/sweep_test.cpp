// Every n of the problem's range through all three built solvers, each
// answer checked with GMP, never with the package's own big number.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "answers.hpp"
#include "solver_run.hpp"

namespace {

const std::filesystem::path solver = SOLVER_PATH;
const std::filesystem::path shifted = SOLVER_SHIFTED_PATH;
const std::filesystem::path patternSolver = PATTERN_SOLVER_PATH;

constexpr int maxN = 2323;
constexpr int chunkSize = 100;  // n per test case, so that ctest can run the chunks in parallel

bool writtenTwiceIsSquare(const std::string& digits) {
    const mpz_class twice(digits + digits);
    return mpz_perfect_square_p(twice.get_mpz_t()) != 0;
}

bool isPlainNumber(const std::string& digits) {
    return !digits.empty() && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos;
}

// One search solver's answer for n: a line with the digits of a k-digit
// number, k from start to start + 21, whose double is a square.
void checkSearchSolver(const std::filesystem::path& program, int n, unsigned long start,
                       const twinroot_test::SearchEnd& expected) {
    const std::string what = program.filename().string() + " for n = " + std::to_string(n);
    const twinroot_test::SolverRun run = twinroot_test::solve(program, std::to_string(n) + "\r\n");
    ASSERT_EQ(run.process.exitStatus, 0) << what;
    ASSERT_EQ(run.process.err, "") << what;
    ASSERT_TRUE(run.answer.has_value()) << what;
    const std::string& answer = *run.answer;
    ASSERT_FALSE(answer.empty()) << what;
    ASSERT_EQ(answer.back(), '\n') << what;
    const std::string digits = answer.substr(0, answer.size() - 1);
    ASSERT_TRUE(isPlainNumber(digits)) << what << ": " << answer;
    EXPECT_GE(digits.size(), start) << what;
    EXPECT_LE(digits.size(), start + 21) << what;
    EXPECT_TRUE(writtenTwiceIsSquare(digits)) << what;
    EXPECT_EQ(digits.size(), expected.k) << what;
    EXPECT_EQ(digits, twinroot_test::searchAnswer(expected.k, expected.prime)) << what;
}

class Sweep : public testing::TestWithParam<int> {};

TEST_P(Sweep, AllThreeSolvers) {
    const int first = GetParam() * chunkSize + 1;
    for (int n = first; n < first + chunkSize && n <= maxN; ++n) {
        const auto un = static_cast<unsigned long>(n);
        const twinroot_test::SearchEnd expected = twinroot_test::searchEnd(un);
        checkSearchSolver(solver, n, un, expected);
        checkSearchSolver(shifted, n, un + 24, twinroot_test::searchEnd(un + 24));

        // The least L >= n with L = 11 (mod 22), and 16 * (10^L + 1) / 121 without a line end.
        unsigned long length = un;
        while (length % 22 != 11) ++length;
        const std::string what = "pattern_solver for n = " + std::to_string(n);
        const twinroot_test::SolverRun run = twinroot_test::solve(patternSolver, std::to_string(n) + "\r\n");
        ASSERT_EQ(run.process.exitStatus, 0) << what;
        ASSERT_EQ(run.process.out, "") << what;
        ASSERT_EQ(run.process.err, "") << what;
        ASSERT_TRUE(run.answer.has_value()) << what;
        const mpz_class x = 16 * (twinroot_test::tenToThe(length) + 1) / 121;
        EXPECT_EQ(*run.answer, x.get_str()) << what;
        EXPECT_TRUE(writtenTwiceIsSquare(*run.answer)) << what;
        if (expected.prime == 11) {
            EXPECT_EQ(*run.answer, twinroot_test::searchAnswer(expected.k, 11)) << what;
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, Sweep, testing::Range(0, (maxN + chunkSize - 1) / chunkSize));

// With the sweep showing that solver's search ends as searchEnd says, this is
// the share of each prime among the solver's answers.
TEST(SearchPrimes, UsageOverTheRange) {
    std::map<unsigned long, int> uses;
    for (unsigned long n = 1; n <= maxN; ++n) ++uses[twinroot_test::searchEnd(n).prime];
    const std::map<unsigned long, int> expected = {{7, 610}, {11, 1404}, {13, 216}, {17, 67}, {19, 26}};
    EXPECT_EQ(uses, expected);
}

}  // namespace
