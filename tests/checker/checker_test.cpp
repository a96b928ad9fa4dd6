// The built checker, run as a contest system runs it, on files in a fresh
// directory: exit status and the one line on standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "answers.hpp"
#include "process.hpp"

using namespace std::string_literals;
using twinroot_test::elevenAnswer;
using twinroot_test::runProgram;
using twinroot_test::RunResult;
using twinroot_test::searchAnswer;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

namespace {

// 16 (10^11 + 1) / 121, the answer for n up to 11.
const std::string x1 = "13223140496";
// 16 (10^21 + 1) / 49.
const std::string x21 = "326530612244897959184";
// 64 (10^39 + 1) / 169.
const std::string x39 = "378698224852071005917159763313609467456";
// 16 (10^33 + 1) / 121.
const std::string x33 = "132231404958677685950413223140496";

const std::string okLine = "ok: 11 digits for n = 1, written twice a perfect square\n";
const std::string notSquare = "wrong answer: 11 digits that written twice are not a perfect square\n";
const std::string notNumber = "presentation error: the answer is not a decimal number\n";
const std::string badInput =
    "check failed: input is not a test input: n from 1 to 2323, CR LF and the end of the file expected\n";

RunResult runChecker(const std::string& input, const std::string& output) {
    const TempDir dir;
    writeFile(dir.path / "input", input);
    writeFile(dir.path / "output", output);
    return runProgram(CHECKER_PATH, {"input", "output"}, "", dir.path);
}

struct Case {
    const char* what;
    std::string input;
    std::string output;
    int status;
    std::string err;
};

void expectVerdicts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = runChecker(c.input, c.output);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

// The same number of digits, and another digit at `position`.
std::string changeDigit(std::string x, std::size_t position) {
    x[position] = x[position] == '9' ? '8' : '9';
    return x;
}

TEST(Checker, JudgesTheAnswerToken) {
    expectVerdicts({
        {"line end LF", "1\r\n", x1 + "\n", 0, okLine},
        {"line end CR LF", "1\r\n", x1 + "\r\n", 0, okLine},
        {"no line end", "1\r\n", x1, 0, okLine},
        {"blanks on both sides", "1\r\n", " \t\r\n" + x1 + " \t\r\n\n", 0, okLine},
        {"exactly n digits", "11\r\n", x1 + "\n", 0, "ok: 11 digits for n = 11, written twice a perfect square\n"},
        {"prime 7", "12\r\n", x21 + "\n", 0, "ok: 21 digits for n = 12, written twice a perfect square\n"},
        {"prime 13", "34\r\n", x39 + "\n", 0, "ok: 39 digits for n = 34, written twice a perfect square\n"},
        {"more digits than needed", "1\r\n", x21 + "\n", 0, "ok: 21 digits for n = 1, written twice a perfect square\n"},
        {"started 24 digits higher", "33\r\n", x33, 0, "ok: 33 digits for n = 33, written twice a perfect square\n"},

        {"fewer than n digits", "12\r\n", x1 + "\n", 5, "wrong answer: 11 digits, fewer than n = 12\n"},
        {"one digit fewer than n", "34\r\n", x33, 5, "wrong answer: 33 digits, fewer than n = 34\n"},
        {"last digit changed", "1\r\n", "13223140497\n", 5, notSquare},
        {"middle digit changed", "1\r\n", "13223150496\n", 5, notSquare},
        {"first digit changed", "1\r\n", "23223140496", 5, notSquare},
        {"one digit changed, prime 7", "12\r\n", "326530612244897059184\n", 5,
         "wrong answer: 21 digits that written twice are not a perfect square\n"},
        {"a square, but not X written twice", "1\r\n", "16\n", 5, "wrong answer: 2 digits that written twice are not a perfect square\n"},
        {"leading zero", "1\r\n", "0" + x1 + "\n", 5, "wrong answer: leading zero\n"},
        {"zero, whose double is 0 squared", "1\r\n", "0\n", 5, "wrong answer: leading zero\n"},
        {"zero without line end", "1\r\n", "0", 5, "wrong answer: leading zero\n"},
        {"two zeros", "1\r\n", "00", 5, "wrong answer: leading zero\n"},

        {"No solution", "1\r\n", "No solution\n", 4, notNumber},
        {"empty output", "1\r\n", "", 4, "presentation error: empty output\n"},
        {"blanks only", "1\r\n", " \r\n\t\n", 4, "presentation error: empty output\n"},
        {"plus sign", "1\r\n", "+" + x1 + "\n", 4, notNumber},
        {"minus sign", "1\r\n", "-" + x1, 4, notNumber},
        {"exponent form", "1\r\n", "1.3223140496e10\n", 4, notNumber},
        {"vertical tab is no blank", "1\r\n", x1 + "\v", 4, notNumber},
        {"NUL byte", "1\r\n", x1 + "\0"s, 4, notNumber},
        {"end-of-file mark byte", "1\r\n", x1 + "\x1a", 4, notNumber},
        {"binary garbage", "1\r\n", "\x89PNG\r\n\x1a\n\xff\xfe", 4, notNumber},
        {"the answer twice", "1\r\n", x1 + " " + x1 + "\n", 4, "presentation error: more than one token\n"},
        {"the answer on two lines", "1\r\n", x1 + "\r\n" + x1 + "\r\n", 4, "presentation error: more than one token\n"},
        {"a word after it", "1\r\n", x1 + "\nok\n", 4, "presentation error: more than one token\n"},
    });
}

TEST(Checker, TakesOnlyInputsThatTheValidatorAccepts) {
    expectVerdicts({
        {"end-of-file mark after the line end", "1\r\n\x1a", x1, 0, okLine},
        {"anything after the end-of-file mark", "1\r\n\x1a garbage\r\n", x1, 0, okLine},
        {"largest n, end-of-file mark", "2323\r\n\x1a\x1a", elevenAnswer(2343), 0,
         "ok: 2343 digits for n = 2323, written twice a perfect square\n"},

        {"LF alone", "1\n", x1, 6, badInput},
        {"no line end", "1", x1, 6, badInput},
        {"CR alone", "1\r", x1, 6, badInput},
        {"CR CR LF", "1\r\r\n", x1, 6, badInput},
        {"blank before the line end", "1 \r\n", x1, 6, badInput},
        {"second line end", "1\r\n\r\n", x1, 6, badInput},
        {"second line end after the largest n", "2323\r\n\r\n", x1, 6, badInput},
        {"space after the line end", "1\r\n ", x1, 6, badInput},
        {"byte 0xFF after the line end", "1\r\n\xff", x1, 6, badInput},
        {"end-of-file mark right after the digits", "1\x1a\r\n", x1, 6, badInput},
        {"empty file", "", x1, 6, badInput},
        {"only an end-of-file mark", "\x1a", x1, 6, badInput},
        {"leading space", " 1\r\n", x1, 6, badInput},
        {"empty first line", "\r\n1\r\n", x1, 6, badInput},
        {"byte order mark", "\xef\xbb\xbf" "1\r\n", x1, 6, badInput},
        {"zero", "0\r\n", x1, 6, badInput},
        {"leading zero", "01\r\n", x1, 6, badInput},
        {"minus zero", "-0\r\n", x1, 6, badInput},
        {"negative", "-1\r\n", x1, 6, badInput},
        {"plus sign", "+1\r\n", x1, 6, badInput},
        {"above the range", "2324\r\n", x1, 6, badInput},
        {"five digits", "10000\r\n", x1, 6, badInput},
        {"far above 32 bits", "99999999999999999999999\r\n", x1, 6, badInput},
        {"exponent form", "1e3\r\n", x1, 6, badInput},
    });
}

TEST(Checker, BoundsTheOutputAtOneMebibyte) {
    // 1048575 = 11 (mod 22): with LF the file is exactly 1 MiB.
    const std::string longest = elevenAnswer(1048575);
    const std::string tooLong = "wrong answer: output longer than 1048576 bytes\n";
    expectVerdicts({
        {"valid answer filling 1 MiB", "1\r\n", longest + "\n", 0,
         "ok: 1048575 digits for n = 1, written twice a perfect square\n"},
        {"the same, one byte more", "1\r\n", longest + "\r\n", 5, tooLong},
        {"1 MiB and one digit", "1\r\n", std::string(1048577, '7'), 5, tooLong},
        {"1 MiB of blanks and one more", "1\r\n", std::string(1048577, ' '), 5, tooLong},
        {"valid answer changed at the middle", "1\r\n", changeDigit(longest, 524287), 5,
         "wrong answer: 1048575 digits that written twice are not a perfect square\n"},
    });
}

TEST(Checker, JudgesLongAnswers) {
    // What solver writes for n = 2323: k = 2331, prime 7.
    const std::string x2331 = searchAnswer(2331, 7);
    ASSERT_EQ(searchAnswer(21, 7), x21);
    ASSERT_EQ(searchAnswer(39, 13), x39);
    ASSERT_EQ(elevenAnswer(33), x33);
    ASSERT_EQ(x2331.size(), 2331u);
    expectVerdicts({
        {"prime 7, largest n", "2323\r\n", x2331 + "\n", 0, "ok: 2331 digits for n = 2323, written twice a perfect square\n"},
        {"one digit changed", "2323\r\n", changeDigit(x2331, 1000) + "\n", 5,
         "wrong answer: 2331 digits that written twice are not a perfect square\n"},
        {"prime 17", "2302\r\n", searchAnswer(2312, 17), 0, "ok: 2312 digits for n = 2302, written twice a perfect square\n"},
        {"prime 19", "1534\r\n", searchAnswer(1539, 19), 0, "ok: 1539 digits for n = 1534, written twice a perfect square\n"},
        {"prime 11 below n", "2323\r\n", elevenAnswer(2321), 5, "wrong answer: 2321 digits, fewer than n = 2323\n"},
        {"two answers run together", "1\r\n", x1 + x1, 5,
         "wrong answer: 22 digits that written twice are not a perfect square\n"},
    });
}

struct ArgumentCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
};

TEST(Checker, ReportsBadArgumentsAndFilesAsCheckFailed) {
    const std::string usage = "check failed: usage: checker INPUT OUTPUT [ANSWER]\n";
    const std::vector<ArgumentCase> cases = {
        {"jury answer, ignored", {"input", "output", "answer"}, 0, okLine},
        {"missing jury answer, never opened", {"input", "output", "missing"}, 0, okLine},
        {"no arguments", {}, 6, usage},
        {"only INPUT", {"input"}, 6, usage},
        {"one argument too many", {"input", "output", "answer", "extra"}, 6, usage},
        {"missing INPUT", {"missing", "output"}, 6, "check failed: cannot open missing: No such file or directory\n"},
        {"missing OUTPUT", {"input", "missing"}, 6, "check failed: cannot open missing: No such file or directory\n"},
        {"INPUT is a directory", {"directory", "output"}, 6, "check failed: cannot read directory: Is a directory\n"},
        {"OUTPUT is a directory", {"input", "directory"}, 6, "check failed: cannot read directory: Is a directory\n"},
        {"bad INPUT is reported before missing OUTPUT", {"answer", "missing"}, 6,
         "check failed: answer is not a test input: n from 1 to 2323, CR LF and the end of the file expected\n"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        writeFile(dir.path / "input", "1\r\n");
        writeFile(dir.path / "output", x1 + "\n");
        writeFile(dir.path / "answer", x21 + "\n");
        std::filesystem::create_directory(dir.path / "directory");
        const RunResult result = runProgram(CHECKER_PATH, c.args, "", dir.path);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}

}  // namespace
