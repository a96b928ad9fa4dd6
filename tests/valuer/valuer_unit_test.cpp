// The valuer's groups, sets, results and scores, through its own source.
#define TWINROOT_NO_MAIN
#include "valuer/valuer.cpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t lastTestNumber = std::numeric_limits<std::uint32_t>::max();
const std::string warning = "! warning: some of tests has negative score\n";
const std::string refused = "! tried to add an incorrect test group, ignored\n";
const std::string notRead = "! ejudge check result wasn`t read";

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

struct GroupCase {
    std::string name;
    std::int32_t kind;
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t score;
    std::string list;
    // The group as built.
    std::uint32_t builtFirst;
    std::uint32_t builtLast;
    std::int32_t builtScore;
    std::int32_t baseShare;
    std::int32_t extraShares;
    std::vector<std::int32_t> testScores;
    std::vector<std::pair<std::uint32_t, std::int32_t>> values;  // test, testValue
    // Adding it to an empty set.
    bool added;
    std::string addErr;
    std::uint32_t testCount;
};

const std::vector<GroupCase> groupCases = {
    {"PerTestScoresFromList", PerTestScores, 1, 3, 0, "5 10 15", 1, 3, 30, 0, 0, {5, 10, 15},
     {{0, 0}, {1, 5}, {2, 10}, {3, 15}, {4, 0}}, true, "", 3},
    {"PerTestScoresKeepLargerScore", PerTestScores, 1, 3, 50, "5 10 15", 1, 3, 50, 0, 0, {5, 10, 15},
     {{2, 10}}, true, "", 3},
    {"RunsOfSpacesSkipped", PerTestScores, 1, 3, 0, "  5   10 15  ", 1, 3, 30, 0, 0, {5, 10, 15},
     {{1, 5}, {3, 15}}, true, "", 3},
    {"TabsAndLineEndsInsideTokens", PerTestScores, 1, 3, 0, "\t5\n 10\t\t 15\r\n", 1, 3, 30, 0, 0, {5, 10, 15},
     {{2, 10}}, true, "", 3},
    {"TabDoesNotSplit", PerTestScores, 1, 2, 0, "5\t10 15", 1, 2, 20, 0, 0, {5, 15}, {{2, 15}}, true, "", 2},
    {"ListTooShort", PerTestScores, 1, 3, 0, "5 10", 0, 0, 0, 0, 0, {}, {{0, 0}, {1, 0}}, false, refused, 0},
    {"ListTooLong", PerTestScores, 1, 2, 7, "1 2 3", 0, 0, 7, 0, 0, {}, {{1, 0}}, false, refused, 0},
    {"EmptyList", PerTestScores, 4, 4, 0, "", 0, 0, 0, 0, 0, {}, {{4, 0}}, false, refused, 0},
    {"OneTestGroupTakesItsScore", PerTestScores, 7, 7, 0, "10", 7, 7, 10, 0, 0, {10},
     {{6, 0}, {7, 10}, {8, 0}}, true, "", 1},
    {"NegativeEntryWarnsOnce", PerTestScores, 1, 2, 0, "4 -1", 1, 2, 3, 0, 0, {4, -1}, {{1, 4}, {2, -1}}, true,
     warning, 2},
    {"EachNegativeEntryWarns", PerTestScores, 1, 3, 0, "-1 5 -2", 1, 3, 2, 0, 0, {-1, 5, -2}, {{3, -2}}, true,
     warning + warning, 3},
    {"CommasMakeOneToken", PerTestScores, 1, 3, 0, "5,10,15", 0, 0, 0, 0, 0, {}, {}, false, refused, 0},
    {"CommaTokenReadUpToComma", PerTestScores, 3, 3, 0, "5,10,15", 3, 3, 5, 0, 0, {5}, {{3, 5}}, true, "", 1},
    {"SignsAndTokensWithoutDigits", PerTestScores, 1, 4, 0, "+5 -0 x7 -", 1, 4, 5, 0, 0, {5, 0, 0, 0},
     {{1, 5}, {3, 0}}, true, "", 4},
    {"LeadingZerosDoNotSaturate", PerTestScores, 1, 1, 0, "000000000000000000042", 1, 1, 42, 0, 0, {42},
     {{1, 42}}, true, "", 1},
    {"TokensBeyond32BitsSaturate", PerTestScores, 1, 2, 0, "99999999999 -2147483649", 1, 2, 0, 0, 0,
     {int32Max, int32Min}, {{1, int32Max}, {2, int32Min}}, true, warning, 2},
    {"SumBeyond32BitsSaturatesScore", PerTestScores, 1, 2, 0, "2147483647 1", 1, 2, int32Max, 0, 0,
     {int32Max, 1}, {{1, int32Max}}, true, "", 2},
    {"PerTestScoresFirstAfterLast", PerTestScores, 5, 4, 10, "1", 5, 4, 10, 0, 0, {}, {{4, 0}, {5, 0}}, false,
     refused, 0},
    {"PerTestScoresAllTestNumbers", PerTestScores, 0, lastTestNumber, 0, "", 0, 0, 0, 0, 0, {}, {{0, 0}}, false,
     refused, 0},

    {"EvenSplitExtraToLastTests", EvenSplit, 1, 4, 10, "", 1, 4, 10, 2, 2, {},
     {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 0}}, true, "", 4},
    {"EvenSplitNineTests", EvenSplit, 6, 14, 30, "", 6, 14, 30, 3, 3, {},
     {{5, 0}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}, {12, 4}, {13, 4}, {14, 4}, {15, 0}}, true, "", 9},
    {"EvenSplitNegativeAddsUp", EvenSplit, 1, 4, -10, "", 1, 4, -10, -2, -2, {},
     {{1, -2}, {2, -2}, {3, -3}, {4, -3}}, true, "", 4},
    {"EvenSplitSmallNegative", EvenSplit, 1, 3, -1, "", 1, 3, -1, 0, -1, {}, {{1, 0}, {2, 0}, {3, -1}}, true, "",
     3},
    {"EvenSplitOneTestLowestScore", EvenSplit, 9, 9, int32Min, "", 9, 9, int32Min, int32Min, 0, {},
     {{9, int32Min}}, true, "", 1},
    {"EvenSplitAllTestNumbers", EvenSplit, 0, lastTestNumber, 5, "", 0, lastTestNumber, 5, 0, 5, {},
     {{0, 0}, {lastTestNumber - 5, 0}, {lastTestNumber - 4, 1}, {lastTestNumber, 1}}, true, "", 0},
    {"EvenSplitAllTestNumbersLowestScore", EvenSplit, 0, lastTestNumber, int32Min, "", 0, lastTestNumber,
     int32Min, 0, int32Min, {}, {{0, 0}, {2147483647, 0}, {2147483648, -1}, {lastTestNumber, -1}}, true, "", 0},

    {"AllOrNothingEarnsNothingPerTest", AllOrNothing, 1, 4, 30, "5 5 5 5", 1, 4, 30, 7, 2, {},
     {{1, 0}, {4, 0}}, true, "", 4},
    {"UnknownKindAddedEarnsNothing", 7, 1, 2, 5, "", 1, 2, 5, 2, 1, {}, {{1, 0}, {2, 0}}, true, "", 2},
    {"FirstAfterLastRefused", AllOrNothing, 5, 4, 10, "", 5, 4, 10, 0, 0, {}, {{4, 0}, {5, 0}}, false, refused,
     0},
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class Group : public testing::TestWithParam<GroupCase> {};

TEST_P(Group, BuildsEarnsAndAdds) {
    const GroupCase& c = GetParam();
    testing::internal::CaptureStderr();
    const TestGroup group(c.kind, c.first, c.last, c.score, c.list);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(group.kind, c.kind);
    EXPECT_EQ(group.firstTest, c.builtFirst);
    EXPECT_EQ(group.lastTest, c.builtLast);
    EXPECT_EQ(group.score, c.builtScore);
    EXPECT_EQ(group.baseShare, c.baseShare);
    EXPECT_EQ(group.extraShares, c.extraShares);
    EXPECT_EQ(group.testScores, c.testScores);
    for (const auto& [test, value] : c.values) EXPECT_EQ(group.testValue(test), value) << "test " << test;

    TestSet set(1, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(set.addGroup(group, 0), c.added);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.addErr);
    EXPECT_EQ(set.groups.size(), c.added ? 1u : 0u);
    EXPECT_EQ(set.groupStages.size(), set.groups.size());
    EXPECT_EQ(set.testCount, c.testCount);
}

INSTANTIATE_TEST_SUITE_P(Valuer, Group, testing::ValuesIn(groupCases), caseName<GroupCase>);

// An even split's tests add up to the score exactly, whatever its sign.
TEST(GroupSums, EvenSplitAddsUpToItsScore) {
    for (const std::int32_t score : {-31, -10, -9, -1, 0, 1, 9, 10, 31, int32Max, int32Min}) {
        for (std::uint32_t last = 1; last <= 9; ++last) {
            const TestGroup group(EvenSplit, 1, last, score, "");
            std::int64_t sum = 0;
            for (std::uint32_t t = 1; t <= last; ++t) sum += group.testValue(t);
            EXPECT_EQ(sum, score) << "score " << score << " over " << last << " tests";
        }
    }
}

// The set keeps its own copy: the caller's group may go.
TEST(GroupSums, SetCopiesTheGroup) {
    TestSet set(1, 0);
    {
        const TestGroup group(PerTestScores, 1, 2, 0, "3 4");
        ASSERT_TRUE(set.addGroup(group, 0));
    }
    ASSERT_EQ(set.groups.size(), 1u);
    EXPECT_EQ(set.groups[0].testScores, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(set.groups[0].score, 7);
}

struct Span {
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t score;
};

struct SetCase {
    std::string name;
    std::vector<Span> groups;  // all-or-nothing groups, added in this order with stage 0
    std::string buildErr;
    std::uint32_t testCount;
    std::vector<std::pair<std::int32_t, bool>> consistency;  // required total, isConsistent
};

const std::vector<SetCase> setCases = {
    {"ProblemGroups", {{1, 4, 0}, {5, 5, 30}, {6, 14, 30}, {15, 29, 40}}, "", 29,
     {{100, true}, {-1, true}, {99, false}, {101, false}, {0, false}}},
    {"ProblemGroupsShuffled", {{15, 29, 40}, {5, 5, 30}, {1, 4, 0}, {6, 14, 30}}, "", 29,
     {{100, true}, {-1, true}, {99, false}}},
    {"LaterTestsFirst", {{5, 9, 0}, {1, 4, 0}}, "", 9, {{-1, true}, {0, true}}},
    {"Hole", {{1, 4, 0}, {6, 10, 0}}, "", 9, {{-1, false}, {0, false}}},
    {"Overlap", {{1, 4, 0}, {3, 6, 0}}, "", 8, {{-1, false}, {0, false}}},
    {"TestZero", {{0, 3, 0}}, "", 4, {{-1, false}, {0, false}}},
    {"Empty", {}, "", 0, {{-1, true}, {0, true}, {100, false}}},
    {"RefusedGroupLeavesNoTrace", {{1, 4, 0}, {6, 5, 50}, {5, 5, 100}}, refused, 5, {{100, true}, {150, false}}},
    {"NegativeScoresAddUp", {{1, 2, -5}, {3, 3, 5}}, "", 3, {{0, true}, {-1, true}, {5, false}}},
    // Added in 32 bits these would wrap to 0.
    {"TotalBeyond32Bits", {{1, 1, int32Max}, {2, 2, int32Max}, {3, 3, 2}}, "", 3,
     {{0, false}, {int32Max, false}, {-1, true}}},
    {"SizesBeyond32Bits", {{1, lastTestNumber, 0}, {1, 1, 0}}, "", 0, {{-1, false}, {0, false}}},
    {"AllTestNumbers", {{0, lastTestNumber, 0}}, "", 0, {{-1, false}, {0, false}}},
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class Set : public testing::TestWithParam<SetCase> {};

TEST_P(Set, CoversEachTestOnce) {
    const SetCase& c = GetParam();
    TestSet set(1, 0);
    testing::internal::CaptureStderr();
    for (const Span& span : c.groups) set.addGroup(TestGroup(AllOrNothing, span.first, span.last, span.score, ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.buildErr);
    EXPECT_EQ(set.testCount, c.testCount);
    testing::internal::CaptureStderr();
    for (const auto& [required, consistent] : c.consistency)
        EXPECT_EQ(set.isConsistent(required), consistent) << "required total " << required;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Valuer, Set, testing::ValuesIn(setCases), caseName<SetCase>);

struct ResultsCase {
    std::string name;
    std::string input;
    std::int32_t resultCount;
    std::vector<bool> passed;
    std::string err;
};

const std::vector<ResultsCase> resultsCases = {
    {"OneTriplePerLine", "3\n0 1 2\n5 0 0\n0 0 0\n", 3, {true, false, true}, ""},
    {"AnyWhiteSpace", "2\r\n0\t7\v8\f18\n\n 0   0", 2, {true, false}, ""},
    {"RestNotRead", "2 0 0 0 0 0 0 garbage", 2, {true, true}, ""},
    {"RestAfterDigitsNotRead", "1 0 0 5abc", 1, {true}, ""},
    {"SignsAndZeros", "+3 -0 -1 +2 00 0 0 +0 5 6 x", 3, {true, true, true}, ""},
    {"CodeBeyond32BitsFails", "2 4294967296 0 0 0 99999999999 -99999999999", 2, {false, true}, ""},
    {"EmptyInput", "", 0, {}, "invalid amount of tests\n" + notRead},
    {"OnlyWhiteSpace", " \n\t", 0, {}, "invalid amount of tests\n" + notRead},
    {"CountNoInteger", "x 0 0 0", 0, {}, "invalid amount of tests\n" + notRead},
    {"CountSignAlone", "+ 1 0 0 0", 0, {}, "invalid amount of tests\n" + notRead},
    {"CountZero", "0\n", 0, {}, "invalid amount of tests\n" + notRead},
    {"CountNegative", "-1\n0 0 0\n", 0, {}, "invalid amount of tests\n" + notRead},
    {"CountBelow32Bits", "-99999999999\n0 0 0\n", 0, {}, "invalid amount of tests\n" + notRead},
    {"TripleMissing", "2\n0 0 0\n", 0, {}, "can`t read check result\n" + notRead},
    {"TripleCut", "2\n0 0 0\n0 0", 0, {}, "can`t read check result\n" + notRead},
    {"TripleNoInteger", "2\n0 0 0\n0 x 0\n", 0, {}, "can`t read check result\n" + notRead},
    {"HexStopsAtX", "1\n0x1 0 0\n", 0, {}, "can`t read check result\n" + notRead},
    {"MinusAlone", "1\n0 - 0\n", 0, {}, "can`t read check result\n" + notRead},
    {"CountBeyond32Bits", "99999999999\n0 0 0\n", 0, {}, "can`t read check result\n" + notRead},
};

void PrintTo(const ResultsCase& c, std::ostream* os) { *os << c.name; }

class Results : public testing::TestWithParam<ResultsCase> {};

TEST_P(Results, ReadAllOrNothing) {
    const ResultsCase& c = GetParam();
    std::istringstream in(c.input);
    testing::internal::CaptureStderr();
    const CheckResults results(in);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(results.resultCount, c.resultCount);
    EXPECT_EQ(results.passed, c.passed);
    EXPECT_EQ(results.wasRead(), c.resultCount > 0);
}

INSTANTIATE_TEST_SUITE_P(Valuer, Results, testing::ValuesIn(resultsCases), caseName<ResultsCase>);

struct StagedGroup {
    std::int32_t kind;
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t score;
    std::string list;
    std::int32_t stage;
};

struct ScoreCase {
    std::string name;
    std::int32_t secondStageEnabled;
    std::int32_t secondStageThreshold;
    std::vector<StagedGroup> groups;
    std::string results;
    std::int32_t total;
    std::string err;  // written by totalScore
};

const std::vector<ScoreCase> scoreCases = {
    {"AllOrNothingNeedsEveryTest", 1, 0, {{AllOrNothing, 1, 2, 10, "", 0}, {AllOrNothing, 3, 4, 20, "", 0}},
     "4 0 0 0 1 0 0 0 0 0 0 0 0", 20, ""},
    {"EvenSplitPerPassedTest", 1, 0, {{EvenSplit, 1, 4, 10, "", 0}}, "4 0 0 0 1 0 0 0 0 0 2 0 0", 5, ""},
    {"EvenSplitNegative", 1, 0, {{EvenSplit, 1, 4, -10, "", 0}}, "4 0 0 0 0 0 0 0 0 0 0 0 0", -10, ""},
    {"PerTestScoresPerPassedTest", 1, 0, {{PerTestScores, 1, 3, 0, "5 10 15", 0}}, "3 0 0 0 5 0 0 0 0 0", 20, ""},
    {"TestsBeyondResultsFail", 1, 0, {{AllOrNothing, 1, 2, 10, "", 0}, {EvenSplit, 3, 4, 10, "", 0}},
     "3 0 0 0 0 0 0 0 0 0", 15, ""},
    {"UnknownKindEarnsNothing", 1, 0, {{7, 1, 2, 10, "", 0}}, "2 0 0 0 0 0 0", 0, ""},
    {"FailedReadPassesNothing", 1, 0, {{AllOrNothing, 1, 1, 10, "", 0}, {EvenSplit, 2, 3, 10, "", 0}}, "", 0,
     ""},
    {"SecondStageBelowThreshold", 1, 50, {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}},
     "2 0 0 0 0 0 0", 40, ""},
    {"SecondStageAtThreshold", 1, 40, {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}},
     "2 0 0 0 0 0 0", 100, ""},
    {"SecondStageDisabled", 0, 0, {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}},
     "2 0 0 0 0 0 0", 40, ""},
    {"SecondStageNegativeThreshold", 1, -5, {{EvenSplit, 1, 1, -3, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}},
     "2 0 0 0 0 0 0", 57, ""},
    {"OtherStageCountsInBothPasses", 1, 0, {{AllOrNothing, 1, 1, 30, "", 2}}, "1 0 0 0", 60, ""},
    {"TotalBeyond32BitsSaturates", 1, 0, {{PerTestScores, 1, 2, 0, "2147483647 2147483647", 0}}, "2 0 0 0 0 0 0",
     int32Max, ""},
    {"TotalBelow32BitsSaturates", 1, 0, {{PerTestScores, 1, 2, 0, "-2147483648 -1", 0}}, "2 0 0 0 0 0 0",
     int32Min, ""},
    {"BrokenSet", 1, 0, {{AllOrNothing, 1, 4, 10, "", 0}, {AllOrNothing, 6, 10, 10, "", 0}},
     "10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", -1,
     "! unable to calculate the total score: tests set is broken\n"},
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class Score : public testing::TestWithParam<ScoreCase> {};

TEST_P(Score, AddsGroupPointsByStage) {
    const ScoreCase& c = GetParam();
    testing::internal::CaptureStderr();
    TestSet set(c.secondStageEnabled, c.secondStageThreshold);
    for (const StagedGroup& g : c.groups) set.addGroup(TestGroup(g.kind, g.first, g.last, g.score, g.list), g.stage);
    std::istringstream in(c.results);
    const CheckResults results(in);
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    EXPECT_EQ(set.totalScore(results), c.total);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
}

INSTANTIATE_TEST_SUITE_P(Valuer, Score, testing::ValuesIn(scoreCases), caseName<ScoreCase>);

}  // namespace
