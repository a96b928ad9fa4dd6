// The valuer's groups, sets, results and scores, through its own source.
#define TWINROOT_NO_MAIN
#include "valuer/valuer.cpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The top test number, 2^32 - 1. A group from 0 up to it has 2^32 tests, a size that no longer
// fits in 32 bits.
constexpr std::uint32_t lastTestNumber = std::numeric_limits<std::uint32_t>::max();
// Expected from addGroup once for each negative entry of a per-test list, so two such entries give
// the text twice.
const std::string warning = "! warning: some of tests has negative score\n";
// The tables below copy these strings while they are built. Objects of one source file are
// initialized in the order of their definitions, so the strings must stay above the tables.
const std::string refused = "! tried to add an incorrect test group, ignored\n";
// The second line after a failed read, following the line that gives the cause; it has no line
// end.
const std::string notRead = "! ejudge check result wasn`t read";

// Serves every case type that has a name. GoogleTest accepts only letters, digits and underscores
// there, and each name must be unique within its table.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// One group to construct: the constructor's arguments, then the fields expected in the built
// group, then the effect of adding it to an empty set. Rows name the fields, so their order must
// match the order here.
struct GroupCase {
    std::string name;
    // A plain integer, so that a row can give a kind the valuer doesn't know, such as 7.
    std::int32_t kind;
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t score;
    // Scores separated by spaces. Only PerTestScores uses them: the AllOrNothing row with "5 5 5
    // 5" expects empty testScores.
    std::string list;
    // The group as built.
    std::uint32_t builtFirst;
    // Both bounds become 0 when the list doesn't hold one score per test, and the set refuses such
    // a group. A first test after the last stays as given, 5 and 4, and is refused too.
    std::uint32_t builtLast;
    // For PerTestScores, the given score or the sum of the list, whichever is larger: "5 10 15"
    // gives 30 with score 0, but a score of 50 stays 50. A sum above int32Max is cut to int32Max.
    std::int32_t builtScore;
    // The score divided by the number of tests, rounded toward zero: 10 over 4 tests gives 2, and
    // -10 gives -2. It is 0 for per-test lists and when the first test comes after the last.
    std::int32_t baseShare;
    // The remainder, with the sign of the score. Its magnitude is how many tests at the end of the
    // group get one point more, or one less when negative: 10 over 4 leaves 2, so the tests earn
    // 2, 2, 3 and 3.
    std::int32_t extraShares;
    // One entry per test, starting with the first test; empty for other kinds and for a refused
    // list.
    std::vector<std::int32_t> testScores;
    // Tests just outside the group are listed too, since they must earn 0.
    std::vector<std::pair<std::uint32_t, std::int32_t>> values;  // test, testValue
    // Adding it to an empty set.
    bool added;
    std::string addErr{};
    // Kept in 32 bits, so a group of all 2^32 test numbers is added and yet leaves 0 here.
    std::uint32_t testCount;
};

// In a list only spaces separate tokens. Of a token only the leading number counts, after any tabs
// or line ends: "5\t10 15" is two tokens worth 5 and 15, "5,10,15" is one worth 5, and "x7" or "-"
// is worth 0. Numbers beyond 32 bits take the nearest limit. When int32Min is split over all 2^32
// test numbers, the base share is 0 and the remainder -2^31, so the upper half, from 2147483648
// on, gets -1 each.
const std::vector<GroupCase> groupCases = {
    {.name = "PerTestScoresFromList", .kind = PerTestScores, .first = 1, .last = 3, .score = 0, .list = "5 10 15",
     .builtFirst = 1, .builtLast = 3, .builtScore = 30, .baseShare = 0, .extraShares = 0, .testScores = {5, 10, 15},
     .values = {{0, 0}, {1, 5}, {2, 10}, {3, 15}, {4, 0}}, .added = true, .testCount = 3},
    {.name = "PerTestScoresKeepLargerScore", .kind = PerTestScores, .first = 1, .last = 3, .score = 50,
     .list = "5 10 15", .builtFirst = 1, .builtLast = 3, .builtScore = 50, .baseShare = 0, .extraShares = 0,
     .testScores = {5, 10, 15}, .values = {{2, 10}}, .added = true, .testCount = 3},
    {.name = "RunsOfSpacesSkipped", .kind = PerTestScores, .first = 1, .last = 3, .score = 0, .list = "  5   10 15  ",
     .builtFirst = 1, .builtLast = 3, .builtScore = 30, .baseShare = 0, .extraShares = 0, .testScores = {5, 10, 15},
     .values = {{1, 5}, {3, 15}}, .added = true, .testCount = 3},
    {.name = "TabsAndLineEndsInsideTokens", .kind = PerTestScores, .first = 1, .last = 3, .score = 0,
     .list = "\t5\n 10\t\t 15\r\n", .builtFirst = 1, .builtLast = 3, .builtScore = 30, .baseShare = 0, .extraShares = 0,
     .testScores = {5, 10, 15}, .values = {{2, 10}}, .added = true, .testCount = 3},
    {.name = "TabDoesNotSplit", .kind = PerTestScores, .first = 1, .last = 2, .score = 0, .list = "5\t10 15",
     .builtFirst = 1, .builtLast = 2, .builtScore = 20, .baseShare = 0, .extraShares = 0, .testScores = {5, 15},
     .values = {{2, 15}}, .added = true, .testCount = 2},
    {.name = "ListTooShort", .kind = PerTestScores, .first = 1, .last = 3, .score = 0, .list = "5 10",
     .builtFirst = 0, .builtLast = 0, .builtScore = 0, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{0, 0}, {1, 0}}, .added = false, .addErr = refused, .testCount = 0},
    {.name = "ListTooLong", .kind = PerTestScores, .first = 1, .last = 2, .score = 7, .list = "1 2 3",
     .builtFirst = 0, .builtLast = 0, .builtScore = 7, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{1, 0}}, .added = false, .addErr = refused, .testCount = 0},
    {.name = "EmptyList", .kind = PerTestScores, .first = 4, .last = 4, .score = 0, .list = "",
     .builtFirst = 0, .builtLast = 0, .builtScore = 0, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{4, 0}}, .added = false, .addErr = refused, .testCount = 0},
    {.name = "OneTestGroupTakesItsScore", .kind = PerTestScores, .first = 7, .last = 7, .score = 0, .list = "10",
     .builtFirst = 7, .builtLast = 7, .builtScore = 10, .baseShare = 0, .extraShares = 0, .testScores = {10},
     .values = {{6, 0}, {7, 10}, {8, 0}}, .added = true, .testCount = 1},
    {.name = "NegativeEntryWarnsOnce", .kind = PerTestScores, .first = 1, .last = 2, .score = 0, .list = "4 -1",
     .builtFirst = 1, .builtLast = 2, .builtScore = 3, .baseShare = 0, .extraShares = 0, .testScores = {4, -1},
     .values = {{1, 4}, {2, -1}}, .added = true, .addErr = warning, .testCount = 2},
    {.name = "EachNegativeEntryWarns", .kind = PerTestScores, .first = 1, .last = 3, .score = 0, .list = "-1 5 -2",
     .builtFirst = 1, .builtLast = 3, .builtScore = 2, .baseShare = 0, .extraShares = 0, .testScores = {-1, 5, -2},
     .values = {{3, -2}}, .added = true, .addErr = warning + warning, .testCount = 3},
    {.name = "CommasMakeOneToken", .kind = PerTestScores, .first = 1, .last = 3, .score = 0, .list = "5,10,15",
     .builtFirst = 0, .builtLast = 0, .builtScore = 0, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {}, .added = false, .addErr = refused, .testCount = 0},
    {.name = "CommaTokenReadUpToComma", .kind = PerTestScores, .first = 3, .last = 3, .score = 0, .list = "5,10,15",
     .builtFirst = 3, .builtLast = 3, .builtScore = 5, .baseShare = 0, .extraShares = 0, .testScores = {5},
     .values = {{3, 5}}, .added = true, .testCount = 1},
    {.name = "SignsAndTokensWithoutDigits", .kind = PerTestScores, .first = 1, .last = 4, .score = 0,
     .list = "+5 -0 x7 -", .builtFirst = 1, .builtLast = 4, .builtScore = 5, .baseShare = 0, .extraShares = 0,
     .testScores = {5, 0, 0, 0}, .values = {{1, 5}, {3, 0}}, .added = true, .testCount = 4},
    {.name = "LeadingZerosDoNotSaturate", .kind = PerTestScores, .first = 1, .last = 1, .score = 0,
     .list = "000000000000000000042", .builtFirst = 1, .builtLast = 1, .builtScore = 42, .baseShare = 0,
     .extraShares = 0, .testScores = {42}, .values = {{1, 42}}, .added = true, .testCount = 1},
    {.name = "TokensBeyond32BitsSaturate", .kind = PerTestScores, .first = 1, .last = 2, .score = 0,
     .list = "99999999999 -2147483649", .builtFirst = 1, .builtLast = 2, .builtScore = 0, .baseShare = 0,
     .extraShares = 0, .testScores = {int32Max, int32Min}, .values = {{1, int32Max}, {2, int32Min}}, .added = true,
     .addErr = warning, .testCount = 2},
    {.name = "SumBeyond32BitsSaturatesScore", .kind = PerTestScores, .first = 1, .last = 2, .score = 0,
     .list = "2147483647 1", .builtFirst = 1, .builtLast = 2, .builtScore = int32Max, .baseShare = 0, .extraShares = 0,
     .testScores = {int32Max, 1}, .values = {{1, int32Max}}, .added = true, .testCount = 2},
    {.name = "PerTestScoresFirstAfterLast", .kind = PerTestScores, .first = 5, .last = 4, .score = 10, .list = "1",
     .builtFirst = 5, .builtLast = 4, .builtScore = 10, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{4, 0}, {5, 0}}, .added = false, .addErr = refused, .testCount = 0},
    {.name = "PerTestScoresAllTestNumbers", .kind = PerTestScores, .first = 0, .last = lastTestNumber, .score = 0,
     .list = "", .builtFirst = 0, .builtLast = 0, .builtScore = 0, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{0, 0}}, .added = false, .addErr = refused, .testCount = 0},

    {.name = "EvenSplitExtraToLastTests", .kind = EvenSplit, .first = 1, .last = 4, .score = 10, .list = "",
     .builtFirst = 1, .builtLast = 4, .builtScore = 10, .baseShare = 2, .extraShares = 2, .testScores = {},
     .values = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 0}}, .added = true, .testCount = 4},
    {.name = "EvenSplitNineTests", .kind = EvenSplit, .first = 6, .last = 14, .score = 30, .list = "",
     .builtFirst = 6, .builtLast = 14, .builtScore = 30, .baseShare = 3, .extraShares = 3, .testScores = {},
     .values = {{5, 0}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}, {12, 4}, {13, 4}, {14, 4}, {15, 0}},
     .added = true, .testCount = 9},
    {.name = "EvenSplitNegativeAddsUp", .kind = EvenSplit, .first = 1, .last = 4, .score = -10, .list = "",
     .builtFirst = 1, .builtLast = 4, .builtScore = -10, .baseShare = -2, .extraShares = -2, .testScores = {},
     .values = {{1, -2}, {2, -2}, {3, -3}, {4, -3}}, .added = true, .testCount = 4},
    {.name = "EvenSplitSmallNegative", .kind = EvenSplit, .first = 1, .last = 3, .score = -1, .list = "",
     .builtFirst = 1, .builtLast = 3, .builtScore = -1, .baseShare = 0, .extraShares = -1, .testScores = {},
     .values = {{1, 0}, {2, 0}, {3, -1}}, .added = true, .testCount = 3},
    {.name = "EvenSplitOneTestLowestScore", .kind = EvenSplit, .first = 9, .last = 9, .score = int32Min, .list = "",
     .builtFirst = 9, .builtLast = 9, .builtScore = int32Min, .baseShare = int32Min, .extraShares = 0, .testScores = {},
     .values = {{9, int32Min}}, .added = true, .testCount = 1},
    {.name = "EvenSplitAllTestNumbers", .kind = EvenSplit, .first = 0, .last = lastTestNumber, .score = 5, .list = "",
     .builtFirst = 0, .builtLast = lastTestNumber, .builtScore = 5, .baseShare = 0, .extraShares = 5, .testScores = {},
     .values = {{0, 0}, {lastTestNumber - 5, 0}, {lastTestNumber - 4, 1}, {lastTestNumber, 1}}, .added = true,
     .testCount = 0},
    {.name = "EvenSplitAllTestNumbersLowestScore", .kind = EvenSplit, .first = 0, .last = lastTestNumber,
     .score = int32Min, .list = "", .builtFirst = 0, .builtLast = lastTestNumber, .builtScore = int32Min,
     .baseShare = 0, .extraShares = int32Min, .testScores = {},
     .values = {{0, 0}, {2147483647, 0}, {2147483648, -1}, {lastTestNumber, -1}}, .added = true, .testCount = 0},

    {.name = "AllOrNothingEarnsNothingPerTest", .kind = AllOrNothing, .first = 1, .last = 4, .score = 30,
     .list = "5 5 5 5", .builtFirst = 1, .builtLast = 4, .builtScore = 30, .baseShare = 7, .extraShares = 2,
     .testScores = {}, .values = {{1, 0}, {4, 0}}, .added = true, .testCount = 4},
    {.name = "UnknownKindAddedEarnsNothing", .kind = 7, .first = 1, .last = 2, .score = 5, .list = "",
     .builtFirst = 1, .builtLast = 2, .builtScore = 5, .baseShare = 2, .extraShares = 1, .testScores = {},
     .values = {{1, 0}, {2, 0}}, .added = true, .testCount = 2},
    {.name = "FirstAfterLastRefused", .kind = AllOrNothing, .first = 5, .last = 4, .score = 10, .list = "",
     .builtFirst = 5, .builtLast = 4, .builtScore = 10, .baseShare = 0, .extraShares = 0, .testScores = {},
     .values = {{4, 0}, {5, 0}}, .added = false, .addErr = refused, .testCount = 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupCase; without it a failure would show the struct's raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class Group : public testing::TestWithParam<GroupCase> {};

// Follows one group from construction through the points of single tests to its entry into an
// empty set.
TEST_P(Group, BuildsEarnsAndAdds) {
    const GroupCase& c = GetParam();
    // GoogleTest allows one stderr capture at a time, so each must be ended by GetCapturedStderr
    // before the next starts.
    testing::internal::CaptureStderr();
    const TestGroup group(c.kind, c.first, c.last, c.score, c.list);
    // A bad list is not reported at construction; the refusal comes from addGroup below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(group.kind, c.kind);
    EXPECT_EQ(group.firstTest, c.builtFirst);
    EXPECT_EQ(group.lastTest, c.builtLast);
    EXPECT_EQ(group.score, c.builtScore);
    EXPECT_EQ(group.baseShare, c.baseShare);
    EXPECT_EQ(group.extraShares, c.extraShares);
    EXPECT_EQ(group.testScores, c.testScores);
    for (const auto& [test, value] : c.values) EXPECT_EQ(group.testValue(test), value) << "test " << test;

    // These arguments enable the second stage with threshold 0. They don't matter here, as no
    // total is taken.
    TestSet set(1, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(set.addGroup(group, 0), c.added);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.addErr);
    EXPECT_EQ(set.groups.size(), c.added ? 1u : 0u);
    // The two vectors run in parallel, one stage for each group, so a refused group must leave
    // both untouched.
    EXPECT_EQ(set.groupStages.size(), set.groups.size());
    EXPECT_EQ(set.testCount, c.testCount);
}

INSTANTIATE_TEST_SUITE_P(Valuer, Group, testing::ValuesIn(groupCases), caseName<GroupCase>);

// An even split's tests add up to the score exactly, whatever its sign.
TEST(GroupSums, EvenSplitAddsUpToItsScore) {
    // Takes in scores smaller than the group, and int32Min, whose magnitude doesn't fit in 32
    // bits. For -31 over 9 tests the base share is -3 and the remainder -4: five tests of -3 and
    // four of -4 make -31.
    for (const std::int32_t score : {-31, -10, -9, -1, 0, 1, 9, 10, 31, int32Max, int32Min}) {
        for (std::uint32_t last = 1; last <= 9; ++last) {
            const TestGroup group(EvenSplit, 1, last, score, "");
            // Kept in 64 bits, so a wrong split near the limits can't overflow here and wrap to
            // the right answer.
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
        // Destroyed at the end of the inner block, so a set that kept only a pointer or reference
        // would fail the checks below or trip a sanitizer.
        const TestGroup group(PerTestScores, 1, 2, 0, "3 4");
        ASSERT_TRUE(set.addGroup(group, 0));
    }
    // Stops the test on failure, since groups[0] doesn't exist in an empty vector.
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
    // All that the additions write together. A negative score of a whole group brings no warning,
    // unlike a negative entry in a per-test list.
    std::string buildErr{};
    // The sum of the group sizes modulo 2^32. Tests shared by two groups count twice: 1 to 4 and 3
    // to 6 make 8.
    std::uint32_t testCount;
    // A required total of -1 accepts any total; then only the coverage of tests decides.
    std::vector<std::pair<std::int32_t, bool>> consistency;  // required total, isConsistent
};

// A set is consistent when its groups, in any order, cover the tests from 1 to testCount once each
// and their scores add up to the required total. In Hole the sizes give 9 but the tests run to 10;
// in Overlap they give 8 but the tests end at 6. SizesBeyond32Bits has 2^32 tests in all, so its
// testCount wraps to 0 like that of the empty set, yet it must be inconsistent.
const std::vector<SetCase> setCases = {
    {.name = "ProblemGroups", .groups = {{1, 4, 0}, {5, 5, 30}, {6, 14, 30}, {15, 29, 40}}, .testCount = 29,
     .consistency = {{100, true}, {-1, true}, {99, false}, {101, false}, {0, false}}},
    {.name = "ProblemGroupsShuffled", .groups = {{15, 29, 40}, {5, 5, 30}, {1, 4, 0}, {6, 14, 30}}, .testCount = 29,
     .consistency = {{100, true}, {-1, true}, {99, false}}},
    {.name = "LaterTestsFirst", .groups = {{5, 9, 0}, {1, 4, 0}}, .testCount = 9,
     .consistency = {{-1, true}, {0, true}}},
    {.name = "Hole", .groups = {{1, 4, 0}, {6, 10, 0}}, .testCount = 9, .consistency = {{-1, false}, {0, false}}},
    {.name = "Overlap", .groups = {{1, 4, 0}, {3, 6, 0}}, .testCount = 8, .consistency = {{-1, false}, {0, false}}},
    {.name = "TestZero", .groups = {{0, 3, 0}}, .testCount = 4, .consistency = {{-1, false}, {0, false}}},
    {.name = "Empty", .groups = {}, .testCount = 0, .consistency = {{-1, true}, {0, true}, {100, false}}},
    {.name = "RefusedGroupLeavesNoTrace", .groups = {{1, 4, 0}, {6, 5, 50}, {5, 5, 100}}, .buildErr = refused,
     .testCount = 5, .consistency = {{100, true}, {150, false}}},
    {.name = "NegativeScoresAddUp", .groups = {{1, 2, -5}, {3, 3, 5}}, .testCount = 3,
     .consistency = {{0, true}, {-1, true}, {5, false}}},
    // Added in 32 bits these would wrap to 0.
    {.name = "TotalBeyond32Bits", .groups = {{1, 1, int32Max}, {2, 2, int32Max}, {3, 3, 2}}, .testCount = 3,
     .consistency = {{0, false}, {int32Max, false}, {-1, true}}},
    {.name = "SizesBeyond32Bits", .groups = {{1, lastTestNumber, 0}, {1, 1, 0}}, .testCount = 0,
     .consistency = {{-1, false}, {0, false}}},
    {.name = "AllTestNumbers", .groups = {{0, lastTestNumber, 0}}, .testCount = 0,
     .consistency = {{-1, false}, {0, false}}},
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class Set : public testing::TestWithParam<SetCase> {};

TEST_P(Set, CoversEachTestOnce) {
    const SetCase& c = GetParam();
    TestSet set(1, 0);
    testing::internal::CaptureStderr();
    // The result is not looked at: a refused group shows in the captured text and in testCount,
    // and the groups after it must still be added.
    for (const Span& span : c.groups) set.addGroup(TestGroup(AllOrNothing, span.first, span.last, span.score, ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.buildErr);
    EXPECT_EQ(set.testCount, c.testCount);
    // isConsistent answers without a message; the complaint about a broken set comes from
    // totalScore.
    testing::internal::CaptureStderr();
    // All questions go to the same set, so an answer must not depend on earlier calls.
    for (const auto& [required, consistent] : c.consistency)
        EXPECT_EQ(set.isConsistent(required), consistent) << "required total " << required;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Valuer, Set, testing::ValuesIn(setCases), caseName<SetCase>);

struct ResultsCase {
    std::string name;
    std::string input;
    // 0 after a failed read, even when the count itself was good, as in TripleMissing.
    std::int32_t resultCount;
    // One entry per triple, true where its first integer is 0; empty after a failed read.
    std::vector<bool> passed;
    std::string err{};
};

// The input is a count and then three integers per test; the second and third must be readable,
// but their values don't matter. An integer ends at the first character that isn't a digit, so
// "5abc" may close the input, while "0x1" gives 0 and then fails at the x. The code 4294967296 is
// 2^32 and would pass if cut to 32 bits. A missing, zero or negative count is reported as the
// amount of tests, a later failure as the check result.
const std::vector<ResultsCase> resultsCases = {
    {.name = "OneTriplePerLine", .input = "3\n0 1 2\n5 0 0\n0 0 0\n", .resultCount = 3, .passed = {true, false, true}},
    {.name = "AnyWhiteSpace", .input = "2\r\n0\t7\v8\f18\n\n 0   0", .resultCount = 2, .passed = {true, false}},
    {.name = "RestNotRead", .input = "2 0 0 0 0 0 0 garbage", .resultCount = 2, .passed = {true, true}},
    {.name = "RestAfterDigitsNotRead", .input = "1 0 0 5abc", .resultCount = 1, .passed = {true}},
    {.name = "SignsAndZeros", .input = "+3 -0 -1 +2 00 0 0 +0 5 6 x", .resultCount = 3, .passed = {true, true, true}},
    {.name = "CodeBeyond32BitsFails", .input = "2 4294967296 0 0 0 99999999999 -99999999999", .resultCount = 2,
     .passed = {false, true}},
    {.name = "EmptyInput", .input = "", .resultCount = 0, .passed = {}, .err = "invalid amount of tests\n" + notRead},
    {.name = "OnlyWhiteSpace", .input = " \n\t", .resultCount = 0, .passed = {},
     .err = "invalid amount of tests\n" + notRead},
    {.name = "CountNoInteger", .input = "x 0 0 0", .resultCount = 0, .passed = {},
     .err = "invalid amount of tests\n" + notRead},
    {.name = "CountSignAlone", .input = "+ 1 0 0 0", .resultCount = 0, .passed = {},
     .err = "invalid amount of tests\n" + notRead},
    {.name = "CountZero", .input = "0\n", .resultCount = 0, .passed = {}, .err = "invalid amount of tests\n" + notRead},
    {.name = "CountNegative", .input = "-1\n0 0 0\n", .resultCount = 0, .passed = {},
     .err = "invalid amount of tests\n" + notRead},
    {.name = "CountBelow32Bits", .input = "-99999999999\n0 0 0\n", .resultCount = 0, .passed = {},
     .err = "invalid amount of tests\n" + notRead},
    {.name = "TripleMissing", .input = "2\n0 0 0\n", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
    {.name = "TripleCut", .input = "2\n0 0 0\n0 0", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
    {.name = "TripleNoInteger", .input = "2\n0 0 0\n0 x 0\n", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
    {.name = "HexStopsAtX", .input = "1\n0x1 0 0\n", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
    {.name = "MinusAlone", .input = "1\n0 - 0\n", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
    {.name = "CountBeyond32Bits", .input = "99999999999\n0 0 0\n", .resultCount = 0, .passed = {},
     .err = "can`t read check result\n" + notRead},
};

void PrintTo(const ResultsCase& c, std::ostream* os) { *os << c.name; }

class Results : public testing::TestWithParam<ResultsCase> {};

// A read takes all results or none: after one bad triple the good ones before it are dropped as
// well.
TEST_P(Results, ReadAllOrNothing) {
    const ResultsCase& c = GetParam();
    std::istringstream in(c.input);
    testing::internal::CaptureStderr();
    // The constructor does the whole read, so the capture has to start before it.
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
    // Stage 0 groups count in the first pass and stage 1 groups in the second. Another number,
    // such as 2, counts in both: 30 points become 60.
    std::int32_t stage;
};

struct ScoreCase {
    std::string name;
    // With 0, stage 1 groups earn nothing, even when the threshold is reached.
    std::int32_t secondStageEnabled;
    // The least first-stage total that opens the second stage: 40 points reach a threshold of 40
    // but not 50. It may be negative: -3 reaches -5, and 60 more make 57.
    std::int32_t secondStageThreshold;
    std::vector<StagedGroup> groups;
    // Text in the form CheckResults reads, so a row tests reading and scoring together.
    std::string results;
    // Cut to the 32-bit limits when the sum goes beyond them, and -1 for a set that isn't
    // consistent.
    std::int32_t total;
    std::string err{};  // written by totalScore
};

// In EvenSplitPerPassedTest, 10 over 4 tests is 2, 2, 3 and 3, and tests 2 and 4 fail, so 2 + 3 =
// 5. In TestsBeyondResultsFail test 4 has no result and counts as failed: 10 for the first group
// and 5 for test 3 make 15. After a failed read there are no results, so the total is 0. BrokenSet
// has no group for test 5, so its total is -1 although every test passes.
const std::vector<ScoreCase> scoreCases = {
    {.name = "AllOrNothingNeedsEveryTest", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 2, 10, "", 0}, {AllOrNothing, 3, 4, 20, "", 0}},
     .results = "4 0 0 0 1 0 0 0 0 0 0 0 0", .total = 20},
    {.name = "EvenSplitPerPassedTest", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{EvenSplit, 1, 4, 10, "", 0}}, .results = "4 0 0 0 1 0 0 0 0 0 2 0 0", .total = 5},
    {.name = "EvenSplitNegative", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{EvenSplit, 1, 4, -10, "", 0}}, .results = "4 0 0 0 0 0 0 0 0 0 0 0 0", .total = -10},
    {.name = "PerTestScoresPerPassedTest", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{PerTestScores, 1, 3, 0, "5 10 15", 0}}, .results = "3 0 0 0 5 0 0 0 0 0", .total = 20},
    {.name = "TestsBeyondResultsFail", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 2, 10, "", 0}, {EvenSplit, 3, 4, 10, "", 0}}, .results = "3 0 0 0 0 0 0 0 0 0",
     .total = 15},
    {.name = "UnknownKindEarnsNothing", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{7, 1, 2, 10, "", 0}}, .results = "2 0 0 0 0 0 0", .total = 0},
    {.name = "FailedReadPassesNothing", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 1, 10, "", 0}, {EvenSplit, 2, 3, 10, "", 0}}, .results = "", .total = 0},
    {.name = "SecondStageBelowThreshold", .secondStageEnabled = 1, .secondStageThreshold = 50,
     .groups = {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}}, .results = "2 0 0 0 0 0 0",
     .total = 40},
    {.name = "SecondStageAtThreshold", .secondStageEnabled = 1, .secondStageThreshold = 40,
     .groups = {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}}, .results = "2 0 0 0 0 0 0",
     .total = 100},
    {.name = "SecondStageDisabled", .secondStageEnabled = 0, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 1, 40, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}}, .results = "2 0 0 0 0 0 0",
     .total = 40},
    {.name = "SecondStageNegativeThreshold", .secondStageEnabled = 1, .secondStageThreshold = -5,
     .groups = {{EvenSplit, 1, 1, -3, "", 0}, {AllOrNothing, 2, 2, 60, "", 1}}, .results = "2 0 0 0 0 0 0",
     .total = 57},
    {.name = "OtherStageCountsInBothPasses", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 1, 30, "", 2}}, .results = "1 0 0 0", .total = 60},
    {.name = "TotalBeyond32BitsSaturates", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{PerTestScores, 1, 2, 0, "2147483647 2147483647", 0}}, .results = "2 0 0 0 0 0 0", .total = int32Max},
    {.name = "TotalBelow32BitsSaturates", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{PerTestScores, 1, 2, 0, "-2147483648 -1", 0}}, .results = "2 0 0 0 0 0 0", .total = int32Min},
    {.name = "BrokenSet", .secondStageEnabled = 1, .secondStageThreshold = 0,
     .groups = {{AllOrNothing, 1, 4, 10, "", 0}, {AllOrNothing, 6, 10, 10, "", 0}},
     .results = "10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", .total = -1,
     .err = "! unable to calculate the total score: tests set is broken\n"},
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
    // Drops what building and reading wrote, such as warnings for negative entries or the failed
    // read of an empty text, and ends the first capture so that the next holds only the output of
    // totalScore.
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    EXPECT_EQ(set.totalScore(results), c.total);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
}

INSTANTIATE_TEST_SUITE_P(Valuer, Score, testing::ValuesIn(scoreCases), caseName<ScoreCase>);

}  // namespace
