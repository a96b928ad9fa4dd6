// The checker's verdicts, one row per case: the test input and the output
// file, or the arguments and the files they name, with the exit status and
// the exact line on standard error. Used by the process tests against the
// built checker and by the Windows suite, which runs every row through both
// builds.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "answers.hpp"

namespace checker_test {

using namespace std::string_literals;
using twinroot_test::elevenAnswer;
using twinroot_test::searchAnswer;

// 16 (10^11 + 1) / 121, the answer for n up to 11.
inline const std::string x1 = "13223140496";
// 16 (10^21 + 1) / 49.
inline const std::string x21 = "326530612244897959184";
// 64 (10^39 + 1) / 169.
inline const std::string x39 = "378698224852071005917159763313609467456";
// 16 (10^33 + 1) / 121.
inline const std::string x33 = "132231404958677685950413223140496";

// Both numbers are spelled out, so this line fits only rows with n = 1 and the answer x1. Rows
// with another n or another length carry their own text.
inline const std::string okLine = "ok: 11 digits for n = 1, written twice a perfect square\n";
// Only for outputs of exactly 11 digits, because the checker names the length it read.
inline const std::string notSquare = "wrong answer: 11 digits that written twice are not a perfect square\n";
// The first token chooses between this line and "more than one token": "No solution" has two words
// and gets this one, while a valid answer followed by "ok" gets the other.
inline const std::string notNumber = "presentation error: the answer is not a decimal number\n";
// The message starts with the path given as INPUT, here the file name `input`. A row that passes
// another file as INPUT has to spell the line out with that name.
inline const std::string badInput =
    "check failed: input is not a test input: n from 1 to 2323, CR LF and the end of the file expected\n";

// A run on the file `input` holding `input` and `output` holding `output`.
struct Case {
    // A label for failure messages, not a key: "no line end" and "plus sign", for example, each
    // occur in two lists. It is a plain pointer and owns nothing, so give it a string literal.
    const char* what;
    // The exact bytes of the file. Line ends are written out as CR LF because they are part of
    // what is judged.
    std::string input;
    // Also exact bytes, which may include NUL. The NUL row needs the s suffix on its literal: a
    // plain "\0" would be appended as an empty C string and the byte would be lost.
    std::string output;
    // In these rows 0 goes with an accepted answer, 4 with a presentation error, 5 with a wrong
    // answer and 6 with a failed check, where the input or the arguments are at fault.
    int status;
    // The whole of standard error, final newline included. It is compared for equality, so a
    // change of wording in the checker has to be repeated here.
    std::string err;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Case. Without it a failing parameter would be printed as the raw bytes of the object.
inline void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// The same number of digits, and another digit at `position`.
inline std::string changeDigit(std::string x, std::size_t position) {
    // A 9 becomes 8 and any other digit becomes 9, so the result differs from the old digit and is
    // never 0, which means that even position 0 cannot turn into a leading zero. The position must
    // be below the length, as the index is not checked.
    x[position] = x[position] == '9' ? '8' : '9';
    return x;
}

// Rows come in pairs around the limit on length: the 11 digits of x1 pass for n = 11 and fail for
// n = 12, and the 33 digits of x33 pass for n = 33 and fail for n = 34. More digits than n are
// fine, so x21 passes for n = 1.
inline std::vector<Case> answerTokens() {
    // Worked example for x1: (10^11 + 1) / 11 = 9090909091, four times that is 36363636364, and
    // its square is 1322314049613223140496, which is x1 written twice. The output 16 shows that
    // the doubled number is what counts: 16 is a square, but 1616 lies between 40^2 = 1600 and
    // 41^2 = 1681.
    return {
        {.what = "line end LF", .input = "1\r\n", .output = x1 + "\n", .status = 0, .err = okLine},
        {.what = "line end CR LF", .input = "1\r\n", .output = x1 + "\r\n", .status = 0, .err = okLine},
        {.what = "no line end", .input = "1\r\n", .output = x1, .status = 0, .err = okLine},
        {.what = "blanks on both sides", .input = "1\r\n", .output = " \t\r\n" + x1 + " \t\r\n\n",
         .status = 0, .err = okLine},
        {.what = "exactly n digits", .input = "11\r\n", .output = x1 + "\n",
         .status = 0, .err = "ok: 11 digits for n = 11, written twice a perfect square\n"},
        {.what = "prime 7", .input = "12\r\n", .output = x21 + "\n",
         .status = 0, .err = "ok: 21 digits for n = 12, written twice a perfect square\n"},
        {.what = "prime 13", .input = "34\r\n", .output = x39 + "\n",
         .status = 0, .err = "ok: 39 digits for n = 34, written twice a perfect square\n"},
        {.what = "more digits than needed", .input = "1\r\n", .output = x21 + "\n",
         .status = 0, .err = "ok: 21 digits for n = 1, written twice a perfect square\n"},
        {.what = "started 24 digits higher", .input = "33\r\n", .output = x33,
         .status = 0, .err = "ok: 33 digits for n = 33, written twice a perfect square\n"},

        {.what = "fewer than n digits", .input = "12\r\n", .output = x1 + "\n",
         .status = 5, .err = "wrong answer: 11 digits, fewer than n = 12\n"},
        {.what = "one digit fewer than n", .input = "34\r\n", .output = x33,
         .status = 5, .err = "wrong answer: 33 digits, fewer than n = 34\n"},
        {.what = "last digit changed", .input = "1\r\n", .output = "13223140497\n", .status = 5, .err = notSquare},
        {.what = "middle digit changed", .input = "1\r\n", .output = "13223150496\n", .status = 5, .err = notSquare},
        {.what = "first digit changed", .input = "1\r\n", .output = "23223140496", .status = 5, .err = notSquare},
        {.what = "one digit changed, prime 7", .input = "12\r\n", .output = "326530612244897059184\n",
         .status = 5, .err = "wrong answer: 21 digits that written twice are not a perfect square\n"},
        {.what = "a square, but not X written twice", .input = "1\r\n", .output = "16\n",
         .status = 5, .err = "wrong answer: 2 digits that written twice are not a perfect square\n"},
        {.what = "leading zero", .input = "1\r\n", .output = "0" + x1 + "\n",
         .status = 5, .err = "wrong answer: leading zero\n"},
        {.what = "zero, whose double is 0 squared", .input = "1\r\n", .output = "0\n",
         .status = 5, .err = "wrong answer: leading zero\n"},
        {.what = "zero without line end", .input = "1\r\n", .output = "0",
         .status = 5, .err = "wrong answer: leading zero\n"},
        {.what = "two zeros", .input = "1\r\n", .output = "00", .status = 5, .err = "wrong answer: leading zero\n"},

        {.what = "No solution", .input = "1\r\n", .output = "No solution\n", .status = 4, .err = notNumber},
        {.what = "empty output", .input = "1\r\n", .output = "",
         .status = 4, .err = "presentation error: empty output\n"},
        {.what = "blanks only", .input = "1\r\n", .output = " \r\n\t\n",
         .status = 4, .err = "presentation error: empty output\n"},
        {.what = "plus sign", .input = "1\r\n", .output = "+" + x1 + "\n", .status = 4, .err = notNumber},
        {.what = "minus sign", .input = "1\r\n", .output = "-" + x1, .status = 4, .err = notNumber},
        {.what = "exponent form", .input = "1\r\n", .output = "1.3223140496e10\n", .status = 4, .err = notNumber},
        {.what = "vertical tab is no blank", .input = "1\r\n", .output = x1 + "\v", .status = 4, .err = notNumber},
        {.what = "NUL byte", .input = "1\r\n", .output = x1 + "\0"s, .status = 4, .err = notNumber},
        {.what = "end-of-file mark byte", .input = "1\r\n", .output = x1 + "\x1a", .status = 4, .err = notNumber},
        {.what = "binary garbage", .input = "1\r\n", .output = "\x89PNG\r\n\x1a\n\xff\xfe",
         .status = 4, .err = notNumber},
        {.what = "the answer twice", .input = "1\r\n", .output = x1 + " " + x1 + "\n",
         .status = 4, .err = "presentation error: more than one token\n"},
        {.what = "the answer on two lines", .input = "1\r\n", .output = x1 + "\r\n" + x1 + "\r\n",
         .status = 4, .err = "presentation error: more than one token\n"},
        {.what = "a word after it", .input = "1\r\n", .output = x1 + "\nok\n",
         .status = 4, .err = "presentation error: more than one token\n"},
    };
}

// An accepted input is a number from 1 to 2323 without sign or leading zero, then CR LF, then
// either the end of the file or byte 0x1A, after which nothing matters. The same byte in the
// output is no blank and makes the answer "not a decimal number".
inline std::vector<Case> testInputs() {
    // Rejected inputs are paired with x1, a valid answer for n = 1, so the fault lies in the
    // input. The row "2323" with a second line end also fixes the order: x1 is too short for 2323,
    // yet status 6 is expected and not 5, so the input is judged first. The byte order mark is a
    // literal of its own because a 1 directly after \xbf would be read as another hex digit of the
    // escape.
    return {
        {.what = "end-of-file mark after the line end", .input = "1\r\n\x1a", .output = x1, .status = 0, .err = okLine},
        {.what = "anything after the end-of-file mark", .input = "1\r\n\x1a garbage\r\n", .output = x1,
         .status = 0, .err = okLine},
        {.what = "largest n, end-of-file mark", .input = "2323\r\n\x1a\x1a", .output = elevenAnswer(2343),
         .status = 0, .err = "ok: 2343 digits for n = 2323, written twice a perfect square\n"},

        {.what = "LF alone", .input = "1\n", .output = x1, .status = 6, .err = badInput},
        {.what = "no line end", .input = "1", .output = x1, .status = 6, .err = badInput},
        {.what = "CR alone", .input = "1\r", .output = x1, .status = 6, .err = badInput},
        {.what = "CR CR LF", .input = "1\r\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "blank before the line end", .input = "1 \r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "second line end", .input = "1\r\n\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "second line end after the largest n", .input = "2323\r\n\r\n", .output = x1,
         .status = 6, .err = badInput},
        {.what = "space after the line end", .input = "1\r\n ", .output = x1, .status = 6, .err = badInput},
        {.what = "byte 0xFF after the line end", .input = "1\r\n\xff", .output = x1, .status = 6, .err = badInput},
        {.what = "end-of-file mark right after the digits", .input = "1\x1a\r\n", .output = x1,
         .status = 6, .err = badInput},
        {.what = "empty file", .input = "", .output = x1, .status = 6, .err = badInput},
        {.what = "only an end-of-file mark", .input = "\x1a", .output = x1, .status = 6, .err = badInput},
        {.what = "leading space", .input = " 1\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "empty first line", .input = "\r\n1\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "byte order mark", .input = "\xef\xbb\xbf" "1\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "zero", .input = "0\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "leading zero", .input = "01\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "minus zero", .input = "-0\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "negative", .input = "-1\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "plus sign", .input = "+1\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "above the range", .input = "2324\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "five digits", .input = "10000\r\n", .output = x1, .status = 6, .err = badInput},
        {.what = "far above 32 bits", .input = "99999999999999999999999\r\n", .output = x1,
         .status = 6, .err = badInput},
        {.what = "exponent form", .input = "1e3\r\n", .output = x1, .status = 6, .err = badInput},
    };
}

// The limit counts bytes of the file, not digits. The 1048575 digits and LF make 1048576 bytes and
// pass; with CR LF the same answer makes 1048577 and fails. The length has to be 11 (mod 22) for
// elevenAnswer, which does not check it: 1048575 = 47662 * 22 + 11.
inline std::vector<Case> outputBound() {
    // 1048575 = 11 (mod 22): with LF the file is exactly 1 MiB.
    const std::string longest = elevenAnswer(1048575);
    // This verdict comes before any look at the contents: 1048577 blanks get this line and not
    // "empty output".
    const std::string tooLong = "wrong answer: output longer than 1048576 bytes\n";
    // The last row has no line end, so it stays within the limit and the square test runs at full
    // length. Index 524287 is the exact middle of the 1048575 digits; it falls on the sixth digit
    // of a 22-digit block, where the 1 becomes 9.
    return {
        {.what = "valid answer filling 1 MiB", .input = "1\r\n", .output = longest + "\n",
         .status = 0, .err = "ok: 1048575 digits for n = 1, written twice a perfect square\n"},
        {.what = "the same, one byte more", .input = "1\r\n", .output = longest + "\r\n", .status = 5, .err = tooLong},
        {.what = "1 MiB and one digit", .input = "1\r\n", .output = std::string(1048577, '7'),
         .status = 5, .err = tooLong},
        {.what = "1 MiB of blanks and one more", .input = "1\r\n", .output = std::string(1048577, ' '),
         .status = 5, .err = tooLong},
        {.what = "valid answer changed at the middle", .input = "1\r\n", .output = changeDigit(longest, 524287),
         .status = 5, .err = "wrong answer: 1048575 digits that written twice are not a perfect square\n"},
    };
}

// What the solver writes for n = 2323 (k = 2331, prime 7), and answers with
// the other primes.
inline std::vector<Case> longAnswers() {
    // 49 divides 10^k + 1 for k = 21 (mod 42), and 2331 = 55 * 42 + 21. The quotient starts with
    // 204 and has 2330 digits; times 4 it starts with 816 and is no longer, times 16 it starts
    // with 326 and reaches 2331 digits, so two factors 4 are used.
    const std::string x2331 = searchAnswer(2331, 7);
    // The lengths passed to searchAnswer must suit the prime: its division drops a remainder
    // silently, and the result would then be no answer. Here 2312 = 17 * 136 and 1539 = 9 * 171
    // are odd multiples of the least k for 17 and for 19. In the last row the output is itself a
    // perfect square, 36363636364^2, so a checker that forgot to write it twice would accept it.
    return {
        {.what = "prime 7, largest n", .input = "2323\r\n", .output = x2331 + "\n",
         .status = 0, .err = "ok: 2331 digits for n = 2323, written twice a perfect square\n"},
        {.what = "one digit changed", .input = "2323\r\n", .output = changeDigit(x2331, 1000) + "\n",
         .status = 5, .err = "wrong answer: 2331 digits that written twice are not a perfect square\n"},
        {.what = "prime 17", .input = "2302\r\n", .output = searchAnswer(2312, 17),
         .status = 0, .err = "ok: 2312 digits for n = 2302, written twice a perfect square\n"},
        {.what = "prime 19", .input = "1534\r\n", .output = searchAnswer(1539, 19),
         .status = 0, .err = "ok: 1539 digits for n = 1534, written twice a perfect square\n"},
        {.what = "prime 11 below n", .input = "2323\r\n", .output = elevenAnswer(2321),
         .status = 5, .err = "wrong answer: 2321 digits, fewer than n = 2323\n"},
        {.what = "two answers run together", .input = "1\r\n", .output = x1 + x1,
         .status = 5, .err = "wrong answer: 22 digits that written twice are not a perfect square\n"},
    };
}

// A run in a directory that holds `input` (1 CR LF), `output` (the answer
// for it), `answer` (another answer) and an empty folder `directory`.
struct FileCase {
    const char* what;
    // The arguments after the program name, so an empty list is a run without arguments. The names
    // are relative to the directory of the run.
    std::vector<std::string> args;
    int status;
    // Some of these lines end in the system's own error text, such as "No such file or directory",
    // and so depend on the platform's wording.
    std::string err;
};

inline void PrintTo(const FileCase& c, std::ostream* out) { *out << c.what; }

// Expected for none, one and four arguments; two or three are accepted.
inline const std::string usage = "check failed: usage: checker INPUT OUTPUT [ANSWER]\n";
// Goes with status 4, whereas a missing INPUT gives status 6: only the output file is the
// solution's to write.
inline const std::string noOutput = "presentation error: no output file\n";

// Rows with two faults fix the order of the checks: INPUT is opened and judged before OUTPUT is
// opened. In the last row INPUT is the file `answer`, which exists but holds 21 digits and LF, so
// it is refused as a test input although OUTPUT is missing too.
inline std::vector<FileCase> argumentCases() {
    // The file `answer` holds x21 while `output` holds x1. Both are valid for n = 1, so a checker
    // that compared the two files would fail the first row.
    return {
        {.what = "jury answer, ignored", .args = {"input", "output", "answer"}, .status = 0, .err = okLine},
        {.what = "missing jury answer, never opened", .args = {"input", "output", "missing"},
         .status = 0, .err = okLine},
        {.what = "no arguments", .args = {}, .status = 6, .err = usage},
        {.what = "only INPUT", .args = {"input"}, .status = 6, .err = usage},
        {.what = "one argument too many", .args = {"input", "output", "answer", "extra"}, .status = 6, .err = usage},
        {.what = "missing INPUT", .args = {"missing", "output"},
         .status = 6, .err = "check failed: cannot open missing: No such file or directory\n"},
        {.what = "missing INPUT is reported before missing OUTPUT", .args = {"missing", "missing"},
         .status = 6, .err = "check failed: cannot open missing: No such file or directory\n"},
        {.what = "bad INPUT is reported before missing OUTPUT", .args = {"answer", "missing"},
         .status = 6,
         .err = "check failed: answer is not a test input: n from 1 to 2323, CR LF and the end of the file expected\n"},
    };
}

// No output file: the solution's fault, whatever else the arguments name.
inline std::vector<FileCase> missingOutputCases() {
    // A missing folder on the way to the file gives the same system error, ENOENT, as a missing
    // file, so the third row expects the same verdict as the first.
    return {
        {.what = "missing OUTPUT", .args = {"input", "missing"}, .status = 4, .err = noOutput},
        {.what = "missing OUTPUT, jury answer given", .args = {"input", "missing", "answer"},
         .status = 4, .err = noOutput},
        {.what = "OUTPUT in a missing folder", .args = {"input", "nowhere/output"}, .status = 4, .err = noOutput},
    };
}

// Files that exist but cannot be read as files: check failed. Windows opens
// no directory and takes a path through a file for a missing file, so these
// differ there.
inline std::vector<FileCase> unreadableCases() {
    // On POSIX systems a directory can be opened for reading and only the read fails, hence
    // "cannot read"; a path that goes through a regular file already fails at the open with
    // ENOTDIR, hence "cannot open". Status 6 applies even when OUTPUT is the culprit, since 4 is
    // kept for an output that does not exist.
    return {
        {.what = "INPUT is a directory", .args = {"directory", "output"},
         .status = 6, .err = "check failed: cannot read directory: Is a directory\n"},
        {.what = "OUTPUT is a directory", .args = {"input", "directory"},
         .status = 6, .err = "check failed: cannot read directory: Is a directory\n"},
        {.what = "OUTPUT through a file", .args = {"input", "output/twinroot.out"},
         .status = 6, .err = "check failed: cannot open output/twinroot.out: Not a directory\n"},
    };
}

}  // namespace checker_test
