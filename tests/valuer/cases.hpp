// The valuer's whole runs, one row per case: standard input, the exact
// standard output and standard error, and the exit status. Used by the
// process tests of the Linux build and by the comparison with the Windows
// build.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace valuer_test {

// How the integers are separated. TriplePerLine and CrLf differ only in the line end, OneLine puts
// a space where the line end would be, and IntegerPerLine breaks the triples too: "0 1 15" goes
// out as 0, 1 and 15 on three lines.
enum class Layout { TriplePerLine, OneLine, IntegerPerLine, CrLf };

// The count, then `triples` result lines "0 1 15" (passed, 1 point, 15 ms),
// with the lines of the tests in `lines` (numbered from 1) given instead.
inline std::string results(const std::string& count, int triples, const std::map<int, std::string>& lines = {},
                           Layout layout = Layout::TriplePerLine) {
    // Ends the count as well as each triple, so OneLine input starts "29 0 1 15 " and the returned
    // text always ends in a separator.
    const std::string lineEnd = layout == Layout::OneLine ? " " : layout == Layout::CrLf ? "\r\n" : "\n";
    // The count goes in as given and need not match the number of triples: "+0029" and "-29" pass
    // unchanged, and results("29", 28) leaves the last triple out.
    std::string input = count + lineEnd;
    for (int test = 1; test <= triples; ++test) {
        // A key outside 1 to triples is never looked up, so its line is dropped without notice.
        std::string line = lines.count(test) != 0 ? lines.at(test) : "0 1 15";
        // Only the spaces inside the line are turned here; the line end added below is already a
        // newline in this layout.
        if (layout == Layout::IntegerPerLine)
            for (char& c : line)
                if (c == ' ') c = '\n';
        input += line + lineEnd;
    }
    return input;
}

// A failing result: status 5, no points, 15 ms. Status 0 is the one the cases expect to pass.
inline const std::string wrongAnswer = "5 0 15";
// Compared byte for byte: the backquote belongs to the text, and no line end follows the second
// line.
inline const std::string invalidCount = "invalid amount of tests\n! ejudge check result wasn`t read";
inline const std::string unreadable = "can`t read check result\n! ejudge check result wasn`t read";

// Rows set the fields by name, which C++20 allows only in the order declared here, so moving a
// field breaks the table. A row that omits err expects nothing on standard error.
struct RunCase {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::string input;
    std::string out;
    std::string err{};
    int exitStatus;
};

// Names the case in test listings, in place of its bytes.
inline void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The argument must not be empty, since pop_back on an empty string is undefined. On results()
// with the default layout this cuts the last newline, so the input ends right after a digit.
inline std::string withoutLastByte(std::string bytes) {
    bytes.pop_back();
    return bytes;
}

// Gives each listed test the wrong-answer line, in the form results() takes; a test listed twice
// counts once.
inline std::map<int, std::string> failing(const std::vector<int>& tests) {
    std::map<int, std::string> lines;
    for (const int test : tests) lines[test] = wrongAnswer;
    return lines;
}

// Built on the first call and kept until the program ends, so the reference stays valid.
inline const std::vector<RunCase>& runCases() {
    // The totals fit tests 1 to 4 worth 0, test 5 worth 30, 6 to 14 worth 30 and 15 to 29 worth
    // 40, each group lost whole by one failure: with 5 and 20 failing, 100 - 30 - 40 = 30. Two
    // numbers would slip through if cut to 32 bits: 4294967296 is 2^32 and would become the
    // passing status 0, 4294967325 is 2^32 + 29 and would become the count 29. "15ms" passes as
    // the very last integer because reading stops after its digits, while "0x0" leaves an x where
    // the score should start.
    static const std::vector<RunCase> table = {
        {.name = "AllPassed", .input = results("29", 29), .out = "100", .exitStatus = 0},
        {.name = "Test1Fails", .input = results("29", 29, failing({1})), .out = "100", .exitStatus = 0},
        {.name = "Tests1To4Fail", .input = results("29", 29, failing({1, 2, 3, 4})), .out = "100", .exitStatus = 0},
        {.name = "Test5Fails", .input = results("29", 29, failing({5})), .out = "70", .exitStatus = 0},
        {.name = "Test7Fails", .input = results("29", 29, {{7, "1 0 15"}}), .out = "70", .exitStatus = 0},
        {.name = "Test14Fails", .input = results("29", 29, failing({14})), .out = "70", .exitStatus = 0},
        {.name = "Test20Fails", .input = results("29", 29, failing({20})), .out = "60", .exitStatus = 0},
        {.name = "Test29Fails", .input = results("29", 29, failing({29})), .out = "60", .exitStatus = 0},
        {.name = "Tests5And6Fail", .input = results("29", 29, failing({5, 6})), .out = "40", .exitStatus = 0},
        {.name = "Tests5And20Fail", .input = results("29", 29, failing({5, 20})), .out = "30", .exitStatus = 0},
        {.name = "Tests6And15Fail", .input = results("29", 29, failing({6, 15})), .out = "30", .exitStatus = 0},
        {.name = "Tests5To29Fail",
         .input = results("29", 29, failing({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                             25, 26, 27, 28, 29})),
         .out = "0", .exitStatus = 0},
        {.name = "EveryFailingStatus",
         .input = results("29", 29,
                          {{6, "2 0 15"}, {7, "3 0 1000"}, {8, "4 0 15"}, {9, "5 0 15"}, {10, "6 0 15"},
                           {11, "12 0 15"}, {12, "18 0 0"}, {20, "-1 0 0"}}),
         .out = "30", .exitStatus = 0},
        {.name = "StatusBeyond32BitsFails", .input = results("29", 29, {{5, "4294967296 1 15"}}),
         .out = "70", .exitStatus = 0},
        {.name = "ArbitrarySecondAndThird",
         .input = results("29", 29,
                          {{1, "0 -1 -1"}, {5, "0 2147483647 -2147483648"}, {15, "0 99999999999 -99999999999"},
                           {29, "0 +3 000"}}),
         .out = "100", .exitStatus = 0},
        {.name = "ArbitraryWithFailure", .input = results("29", 29, {{5, "0 100 100"}, {6, "3 -100 99999"}}),
         .out = "70", .exitStatus = 0},

        {.name = "FiveResults", .input = results("5", 5), .out = "30", .exitStatus = 0},
        {.name = "FourteenResults", .input = results("14", 14), .out = "60", .exitStatus = 0},
        {.name = "ThirtyResults", .input = results("30", 30), .out = "100", .exitStatus = 0},
        {.name = "ThirtiethFailsUnseen", .input = results("30", 30, failing({30})), .out = "100", .exitStatus = 0},
        {.name = "CountWithPlusAndZeros", .input = results("+0029", 29), .out = "100", .exitStatus = 0},
        {.name = "RestNotRead", .input = results("29", 29) + "garbage\n5 0 15\n", .out = "100", .exitStatus = 0},

        {.name = "OneLine", .input = results("29", 29, {}, Layout::OneLine), .out = "100", .exitStatus = 0},
        {.name = "OneLineTest7Fails", .input = results("29", 29, failing({7}), Layout::OneLine),
         .out = "70", .exitStatus = 0},
        {.name = "IntegerPerLine", .input = results("29", 29, {}, Layout::IntegerPerLine),
         .out = "100", .exitStatus = 0},
        {.name = "IntegerPerLineTest20Fails", .input = results("29", 29, failing({20}), Layout::IntegerPerLine),
         .out = "60", .exitStatus = 0},
        {.name = "CrLf", .input = results("29", 29, failing({5}), Layout::CrLf), .out = "70", .exitStatus = 0},
        {.name = "NoFinalLineEnd", .input = withoutLastByte(results("29", 29, failing({5}))),
         .out = "70", .exitStatus = 0},

        {.name = "EmptyInput", .input = "", .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "OnlyWhiteSpace", .input = " \r\n\t\n", .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "CountNoInteger", .input = "twenty-nine\n" + results("29", 29).substr(3),
         .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "CountZero", .input = "0\n", .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "CountZeroWithResults", .input = results("0", 29), .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "CountNegative", .input = results("-29", 29), .out = "", .err = invalidCount, .exitStatus = 1},
        {.name = "TwentyEightOfTwentyNine", .input = results("29", 28), .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "LastTripleCut", .input = results("29", 28) + "0 1", .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "StatusNoInteger", .input = results("29", 29, {{10, "OK 1 15"}}),
         .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "ScoreNoInteger", .input = results("29", 29, {{3, "0 x 15"}}),
         .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "TimeNoInteger", .input = results("29", 29, {{29, "0 1 15ms"}}), .out = "100", .exitStatus = 0},
        {.name = "HexStatus", .input = results("29", 29, {{5, "0x0 1 15"}}),
         .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "DecimalPointScore", .input = results("29", 29, {{5, "0 0.5 15"}}),
         .out = "", .err = unreadable, .exitStatus = 1},
        {.name = "CountBeyond32Bits", .input = results("4294967325", 29),
         .out = "", .err = unreadable, .exitStatus = 1},
    };
    return table;
}

}  // namespace valuer_test
