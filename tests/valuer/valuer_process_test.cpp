// The built valuer as ejudge runs it: results on standard input, the score on
// standard output, messages on standard error, and its exit status.
#include "process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using twinroot_test::runProgram;
using twinroot_test::TempDir;

enum class Layout { TriplePerLine, OneLine, IntegerPerLine, CrLf };

// The count, then `triples` result lines "0 1 15" (passed, 1 point, 15 ms),
// with the lines of the tests in `lines` (numbered from 1) given instead.
std::string results(const std::string& count, int triples, const std::map<int, std::string>& lines = {},
                    Layout layout = Layout::TriplePerLine) {
    const std::string lineEnd = layout == Layout::OneLine ? " " : layout == Layout::CrLf ? "\r\n" : "\n";
    std::string input = count + lineEnd;
    for (int test = 1; test <= triples; ++test) {
        std::string line = lines.count(test) != 0 ? lines.at(test) : "0 1 15";
        if (layout == Layout::IntegerPerLine)
            for (char& c : line)
                if (c == ' ') c = '\n';
        input += line + lineEnd;
    }
    return input;
}

const std::string wrongAnswer = "5 0 15";
const std::string invalidCount = "invalid amount of tests\n! ejudge check result wasn`t read";
const std::string unreadable = "can`t read check result\n! ejudge check result wasn`t read";

struct RunCase {
    std::string name;
    std::string input;
    std::string out;
    std::string err;
    int exitStatus;
};

std::string withoutLastByte(std::string bytes) {
    bytes.pop_back();
    return bytes;
}

std::map<int, std::string> failing(const std::vector<int>& tests) {
    std::map<int, std::string> lines;
    for (const int test : tests) lines[test] = wrongAnswer;
    return lines;
}

const std::vector<RunCase> runCases = {
    {"AllPassed", results("29", 29), "100", "", 0},
    {"Test1Fails", results("29", 29, failing({1})), "100", "", 0},
    {"Tests1To4Fail", results("29", 29, failing({1, 2, 3, 4})), "100", "", 0},
    {"Test5Fails", results("29", 29, failing({5})), "70", "", 0},
    {"Test7Fails", results("29", 29, {{7, "1 0 15"}}), "70", "", 0},
    {"Test14Fails", results("29", 29, failing({14})), "70", "", 0},
    {"Test20Fails", results("29", 29, failing({20})), "60", "", 0},
    {"Test29Fails", results("29", 29, failing({29})), "60", "", 0},
    {"Tests5And6Fail", results("29", 29, failing({5, 6})), "40", "", 0},
    {"Tests5And20Fail", results("29", 29, failing({5, 20})), "30", "", 0},
    {"Tests6And15Fail", results("29", 29, failing({6, 15})), "30", "", 0},
    {"Tests5To29Fail",
     results("29", 29, failing({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                28, 29})),
     "0", "", 0},
    {"EveryFailingStatus",
     results("29", 29,
             {{6, "2 0 15"}, {7, "3 0 1000"}, {8, "4 0 15"}, {9, "5 0 15"}, {10, "6 0 15"}, {11, "12 0 15"},
              {12, "18 0 0"}, {20, "-1 0 0"}}),
     "30", "", 0},
    {"StatusBeyond32BitsFails", results("29", 29, {{5, "4294967296 1 15"}}), "70", "", 0},
    {"ArbitrarySecondAndThird",
     results("29", 29,
             {{1, "0 -1 -1"}, {5, "0 2147483647 -2147483648"}, {15, "0 99999999999 -99999999999"}, {29, "0 +3 000"}}),
     "100", "", 0},
    {"ArbitraryWithFailure", results("29", 29, {{5, "0 100 100"}, {6, "3 -100 99999"}}), "70", "", 0},

    {"FiveResults", results("5", 5), "30", "", 0},
    {"FourteenResults", results("14", 14), "60", "", 0},
    {"ThirtyResults", results("30", 30), "100", "", 0},
    {"ThirtiethFailsUnseen", results("30", 30, failing({30})), "100", "", 0},
    {"CountWithPlusAndZeros", results("+0029", 29), "100", "", 0},
    {"RestNotRead", results("29", 29) + "garbage\n5 0 15\n", "100", "", 0},

    {"OneLine", results("29", 29, {}, Layout::OneLine), "100", "", 0},
    {"OneLineTest7Fails", results("29", 29, failing({7}), Layout::OneLine), "70", "", 0},
    {"IntegerPerLine", results("29", 29, {}, Layout::IntegerPerLine), "100", "", 0},
    {"IntegerPerLineTest20Fails", results("29", 29, failing({20}), Layout::IntegerPerLine), "60", "", 0},
    {"CrLf", results("29", 29, failing({5}), Layout::CrLf), "70", "", 0},
    {"NoFinalLineEnd", withoutLastByte(results("29", 29, failing({5}))), "70", "", 0},

    {"EmptyInput", "", "", invalidCount, 1},
    {"OnlyWhiteSpace", " \r\n\t\n", "", invalidCount, 1},
    {"CountNoInteger", "twenty-nine\n" + results("29", 29).substr(3), "", invalidCount, 1},
    {"CountZero", "0\n", "", invalidCount, 1},
    {"CountZeroWithResults", results("0", 29), "", invalidCount, 1},
    {"CountNegative", results("-29", 29), "", invalidCount, 1},
    {"TwentyEightOfTwentyNine", results("29", 28), "", unreadable, 1},
    {"LastTripleCut", results("29", 28) + "0 1", "", unreadable, 1},
    {"StatusNoInteger", results("29", 29, {{10, "OK 1 15"}}), "", unreadable, 1},
    {"ScoreNoInteger", results("29", 29, {{3, "0 x 15"}}), "", unreadable, 1},
    {"TimeNoInteger", results("29", 29, {{29, "0 1 15ms"}}), "100", "", 0},
    {"HexStatus", results("29", 29, {{5, "0x0 1 15"}}), "", unreadable, 1},
    {"DecimalPointScore", results("29", 29, {{5, "0 0.5 15"}}), "", unreadable, 1},
    {"CountBeyond32Bits", results("4294967325", 29), "", unreadable, 1},
};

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

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const testing::TestParamInfo<RunCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(Valuer, Run, testing::ValuesIn(runCases), caseName);

}  // namespace
