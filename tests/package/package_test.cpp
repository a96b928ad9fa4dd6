// The package's description, package.txt: the reader on good and broken
// descriptions with its exact messages, and the description against every
// part of the package that keeps its own copy of a fact: the valuer's built-in
// groups (the table and the built program), data/README.md's table of groups,
// the tests' n, the validator's bounds, the solutions' first lines and the
// build's definitions.
#define TWINROOT_NO_MAIN
#include "valuer/valuer.cpp"

#include "judge/package.hpp"
#include "process.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using twinroot::Package;
using twinroot::PackageGroup;
using twinroot::PackageSolution;
using twinroot_test::readFile;
using twinroot_test::runProgram;

const fs::path source = SOURCE_DIR;

// The description is read on the first call and shared by the Description tests after that.
// Reading it here and not in a namespace-scope constant keeps a broken package.txt from ending the
// program before main: the exception reaches the test that called, and as the static is then still
// unset, the next call tries again.
const Package& package() {
    static const Package description = twinroot::readPackage(PACKAGE_PATH);
    return description;
}

// A small description with every key but the optional ones, one a line.
const std::string sample = "name twinroot\n"                                    // 1
                           "title Twin Root\n"                                  // 2
                           "uuid 434c0c2b-d4be-4dc8-b9f7-67a9c9efad28\n"        // 3
                           "time_limit_ms 1000\n"                               // 4
                           "memory_limit_mib 256\n"                             // 5
                           "n 1 2323\n"                                         // 6
                           "group 1-4 0 2323\n"                                 // 7
                           "group 5 30 11\n"                                    // 8
                           "group 6-14 70 2323\n"                               // 9
                           "samples 1-4\n"                                      // 10
                           "solution solver solver/solver.cpp 100 DIGIT_OFFSET=24\n"  // 11
                           "author A. Setter\n"                                 // 12
                           "license permission\n"                               // 13
                           "rights_owner A. Setter\n";                          // 14

TEST(Reader, ReadsEveryFact) {
    const Package read = twinroot::parsePackage(sample);
    EXPECT_EQ(read.name, "twinroot");
    EXPECT_EQ(read.title, "Twin Root");
    EXPECT_EQ(read.uuid, "434c0c2b-d4be-4dc8-b9f7-67a9c9efad28");
    EXPECT_EQ(read.timeLimitMs, 1000);
    EXPECT_EQ(read.memoryLimitMib, 256);
    EXPECT_EQ(read.minN, 1);
    EXPECT_EQ(read.maxN, 2323);
    ASSERT_EQ(read.groups.size(), 3u);
    // A group line gives TESTS, POINTS and MAX_N in this order, and a lone test number stands for
    // a range of one: "group 5 30 11" becomes {5, 5, 30, 11}. The size is asserted first because
    // the loop below indexes the groups read without another check.
    const PackageGroup expected[] = {{1, 4, 0, 2323}, {5, 5, 30, 11}, {6, 14, 70, 2323}};
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(read.groups[g].firstTest, expected[g].firstTest) << g;
        EXPECT_EQ(read.groups[g].lastTest, expected[g].lastTest) << g;
        EXPECT_EQ(read.groups[g].points, expected[g].points) << g;
        EXPECT_EQ(read.groups[g].maxN, expected[g].maxN) << g;
    }
    // The groups join up without gaps from test 1, so the count is the last group's last test, 14,
    // and the full score is 0 + 30 + 70 = 100.
    EXPECT_EQ(read.testCount(), 14);
    EXPECT_EQ(read.fullScore(), 100);
    // groupOf takes a test number counted from 1 and returns an index counted from 0, so test 5,
    // the only one of the second group, gives 1. Tests 1 and 14 are the two ends.
    EXPECT_EQ(read.groupOf(1), 0u);
    EXPECT_EQ(read.groupOf(5), 1u);
    EXPECT_EQ(read.groupOf(14), 2u);
    EXPECT_EQ(read.firstSample, 1);
    EXPECT_EQ(read.lastSample, 4);
    ASSERT_EQ(read.solutions.size(), 1u);
    EXPECT_EQ(read.solutions[0].name, "solver");
    EXPECT_EQ(read.solutions[0].source, fs::path("solver/solver.cpp"));
    EXPECT_EQ(read.solutions[0].score, 100);
    EXPECT_EQ(read.solutions[0].definitions, std::vector<std::string>{"DIGIT_OFFSET=24"});
    EXPECT_EQ(read.author, "A. Setter");
    EXPECT_EQ(read.license, "permission");
    EXPECT_EQ(read.rightsOwner, "A. Setter");
    // Optional keys that are not given read as empty strings, not as errors.
    EXPECT_EQ(read.source, "");
    EXPECT_EQ(read.sourceUrl, "");
}

TEST(Reader, TakesCommentsBlankLinesAlignmentAndTheOptionalKeys) {
    // The sample ends with a newline, so whole lines can be put after it. The blanks and the tab
    // around the source's value must not become part of it.
    std::string text = "# a comment\n\n   \n" + sample + "source  \t Some Contest 2026  \nsource_url https://example.org/c\n";
    // 15 is the length of "title Twin Root". Blanks before and after a value are dropped, but
    // those inside it are kept, so the three spaces between the words have to come through.
    text.replace(text.find("title Twin Root"), 15, "title\t  Twin   Root ");
    const Package read = twinroot::parsePackage(text);
    EXPECT_EQ(read.title, "Twin   Root");
    EXPECT_EQ(read.source, "Some Contest 2026");
    EXPECT_EQ(read.sourceUrl, "https://example.org/c");
    // Cutting at the licence line also drops rights_owner, which comes after it. It has to go, as
    // a public domain problem with a rights owner is refused.
    const Package publicDomain = twinroot::parsePackage(
        sample.substr(0, sample.find("license")) + "license public domain\n");
    EXPECT_EQ(publicDomain.rightsOwner, "");
}

// One edit to the sample and the complete message it must lead to. The name also becomes the
// test's name, so it has to be unique and made of letters and digits. Only the first place where
// the text occurs is replaced, so it must be long enough to pick out the intended line.
struct BrokenCase {
    const char* name;
    std::string from;  // a part of the sample description...
    std::string to;    // ...replaced with this
    std::string message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class Broken : public testing::TestWithParam<BrokenCase> {};

TEST_P(Broken, IsRefusedWithItsReason) {
    const BrokenCase& c = GetParam();
    std::string text = sample;
    // If the sample changes and a case's text is no longer in it, the case must stop here: replace
    // would throw out_of_range on npos, which says nothing of the cause.
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    try {
        twinroot::parsePackage(text);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        // The whole message is compared, line number included, so a change of wording in the
        // reader needs the same change in the table below.
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

const std::string lastLine = "rights_owner A. Setter\n";

INSTANTIATE_TEST_SUITE_P(
    Descriptions, Broken,
    testing::Values(
        BrokenCase{"UnknownKey", lastLine, lastLine + "colour blue\n", "line 15: unknown key \"colour\""},
        BrokenCase{"KeyTwice", lastLine, lastLine + "title Other\n", "line 15: title is given twice, first on line 2"},
        BrokenCase{"NoValue", "author A. Setter", "author  ", "line 12: author has no value"},
        BrokenCase{"MissingKey", "uuid 434c0c2b-d4be-4dc8-b9f7-67a9c9efad28\n", "", "no uuid"},
        BrokenCase{"CarriageReturn", "Twin Root\n", "Twin Root\r\n", "line 2: a CR: lines end with LF alone"},
        BrokenCase{"NameNotLowerCase", "name twinroot", "name TwinRoot",
                   "line 1: the name is lower-case letters and digits only, as the formats' problem directories are"},
        BrokenCase{"NameOfTwoWords", "name twinroot", "name twin root", "line 1: name takes one word"},
        BrokenCase{"UpperCaseUuid", "434c0c2b-", "434C0C2B-",
                   "line 3: \"434C0C2B-d4be-4dc8-b9f7-67a9c9efad28\" is not a lower-case uuid"},
        BrokenCase{"NotADecimalNumber", "time_limit_ms 1000", "time_limit_ms 1e3",
                   "line 4: the time limit must be a plain decimal number, not \"1e3\""},
        BrokenCase{"LeadingZero", "memory_limit_mib 256", "memory_limit_mib 0256",
                   "line 5: the memory limit must be a plain decimal number, not \"0256\""},
        BrokenCase{"NoTime", "time_limit_ms 1000", "time_limit_ms 0", "line 4: the time limit must not be 0"},
        BrokenCase{"RangeOfNDown", "n 1 2323", "n 5 4", "line 6: n must run from 1 or more up"},
        BrokenCase{"RangeOfNFromZero", "n 1 2323", "n 0 2323", "line 6: n must run from 1 or more up"},
        BrokenCase{"GroupWithAGap", "group 5 30 11", "group 6 30 11", "line 8: the group starts at test 6, not at test 5"},
        BrokenCase{"GroupWithoutMaxN", "group 5 30 11", "group 5 30", "line 8: group takes TESTS POINTS MAX_N"},
        BrokenCase{"TestsBackwards", "group 6-14", "group 14-6", "line 9: \"14-6\" is not a range of tests from 1 up"},
        BrokenCase{"MaxNOutsideN", "group 5 30 11", "group 5 30 2324", "line 8: MAX_N 2324 is outside n's range"},
        BrokenCase{"SamplesNotTheFirstGroup", "samples 1-4", "samples 1-3",
                   "line 10: the samples must be the tests of the first group, and that group worth 0 points"},
        BrokenCase{"SamplesWorthPoints", "group 1-4 0", "group 1-4 10",
                   "line 10: the samples must be the tests of the first group, and that group worth 0 points"},
        BrokenCase{"ScoreAboveTheGroups", "solver.cpp 100", "solver.cpp 101", "line 11: the score is above the groups' 100"},
        BrokenCase{"DefinitionWithoutValue", "DIGIT_OFFSET=24", "DIGIT_OFFSET",
                   "line 11: \"DIGIT_OFFSET\" is not NAME=VALUE"},
        BrokenCase{"SourceOutside", "solver/solver.cpp", "../solver.cpp",
                   "line 11: the source must be a path inside the package"},
        BrokenCase{"SolutionWithoutScore", "solver/solver.cpp 100 DIGIT_OFFSET=24", "solver/solver.cpp",
                   "line 11: solution takes NAME SOURCE SCORE [DEFINITION...]"},
        BrokenCase{"TwoSolutionsOfOneName", lastLine, lastLine + "solution solver other.cpp 0\n",
                   "line 15: a second solution named solver"},
        BrokenCase{"UnknownLicence", "license permission", "license GPL",
                   "line 13: \"GPL\" is not one of the formats' licences"},
        BrokenCase{"LicenceWithoutRightsOwner", lastLine, "", "the licence permission needs a rights_owner"},
        BrokenCase{"PublicDomainWithRightsOwner", "license permission", "license public domain",
                   "a public domain problem has no rights_owner"},
        BrokenCase{"SourceUrlWithoutSource", lastLine, lastLine + "source_url https://example.org\n",
                   "source_url without a source"}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

TEST(Reader, NamesTheFileInItsMessages) {
    const twinroot_test::TempDir dir;
    twinroot_test::writeFile(dir.path / "package.txt", "name twinroot\nname again\n");
    // Both pairs must have the same type, path and std::string, or the braced list could not be
    // deduced; that is why the messages are joined with std::string. The first file also lacks
    // most required keys, yet the repeated name is what gets reported, so a bad line comes before
    // missing keys.
    for (const auto& [file, message] :
         {std::pair{dir.path / "package.txt", (dir.path / "package.txt").string() + ": line 2: name is given twice, first on line 1"},
          std::pair{dir.path / "missing.txt", "cannot read " + (dir.path / "missing.txt").string()}}) {
        try {
            twinroot::readPackage(file);
            ADD_FAILURE() << file;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(Description, IsTheValuersGroups) {
    const std::vector<PackageGroup>& groups = package().groups;
    // Must stop the test when the sizes differ, since the loop indexes both tables by the same
    // number.
    ASSERT_EQ(groups.size(), std::size(problemGroups));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        // The kind matters as much as the numbers: the next test expects one failed test to cost
        // all of its group's points.
        EXPECT_EQ(problemGroups[g].kind, AllOrNothing);
        EXPECT_EQ(static_cast<int>(problemGroups[g].firstTest), groups[g].firstTest);
        EXPECT_EQ(static_cast<int>(problemGroups[g].lastTest), groups[g].lastTest);
        EXPECT_EQ(problemGroups[g].score, groups[g].points);
    }
    EXPECT_EQ(problemTotal, package().fullScore());
}

// The built valuer, fed as ejudge feeds it: every test passed, then each
// group losing its last test, scores the description's points.
TEST(Description, IsWhatTheBuiltValuerScores) {
    const int count = package().testCount();
    // Builds the valuer's input: the number of tests, then a line for each, "0 0 1" for a pass and
    // "5 0 1" for the failed one. Tests count from 1, so 0 as the failed test matches none and
    // gives a run where all passed.
    auto results = [count](int failed) {
        std::string input = std::to_string(count) + "\n";
        for (int test = 1; test <= count; ++test) input += (test == failed ? "5" : "0") + std::string(" 0 1\n");
        return input;
    };
    EXPECT_EQ(runProgram(VALUER_PATH, {"a", "b"}, results(0)).out, std::to_string(package().fullScore()));
    for (const PackageGroup& group : package().groups) {
        SCOPED_TRACE("tests " + std::to_string(group.firstTest) + "-" + std::to_string(group.lastTest));
        // The reader insists that the first group is worth 0 points, so failing its last test must
        // still give the full score. The other groups lose exactly their own points, which also
        // shows that the valuer ends each group at the right test.
        const twinroot_test::RunResult run = runProgram(VALUER_PATH, {"a", "b"}, results(group.lastTest));
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, std::to_string(package().fullScore() - group.points));
    }
}

TEST(Description, IsTheTestSetsTableOfGroups) {
    const std::string readme = readFile(source / "data/README.md");
    const std::size_t start = readme.find("\n## Groups\n");
    ASSERT_NE(start, std::string::npos);
    // The search for the next heading starts one character on, or it would find this heading
    // again. If no heading follows, find returns npos, and the length is then still more than what
    // is left, so substr takes the rest of the file.
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    // The first and third columns must be digits, which keeps the table's heading and its ruling
    // line out of the rows. The other two are free text and are compared below.
    const auto rows = twinroot_test::matchingLines(section, R"(\| (\d+) \| ([^|]+) \| (\d+) \| ([^|]+) \|.*)");
    const std::vector<PackageGroup>& groups = package().groups;
    ASSERT_EQ(rows.size(), groups.size());
    for (std::size_t g = 0; g < rows.size(); ++g) {
        const PackageGroup& group = groups[g];
        EXPECT_EQ(rows[g][0], std::to_string(g + 1));
        // A group of one test is written as a lone number, others with an en dash and not a
        // hyphen: "5" but "1–4".
        EXPECT_EQ(rows[g][1], group.firstTest == group.lastTest
                                  ? std::to_string(group.firstTest)
                                  : std::to_string(group.firstTest) + "–" + std::to_string(group.lastTest));
        EXPECT_EQ(rows[g][2], std::to_string(group.points));
        // The first group holds the examples and shows no bound; a group with a MAX_N of 11 must
        // read "n ≤ 11", spaces included.
        EXPECT_EQ(rows[g][3], g == 0 ? "examples" : "n ≤ " + std::to_string(group.maxN));
    }
}

// stoi stops at the CR, so the line ending does not disturb the number; a file that does not start
// with a number makes it throw, which fails the calling test. The ending is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
int testN(int test) {
    const std::string bytes = readFile(source / "data" / twinroot_test::twoDigits(test));
    EXPECT_TRUE(bytes.ends_with("\r\n")) << "test " << test;
    return std::stoi(bytes);
}

// Each group's range includes the ranges before it, and its tests are drawn
// from the part that is new to it; the examples may be any n.
TEST(Description, RangesHoldEveryTestOfTheirGroup) {
    int previousMax = 0;
    for (std::size_t g = 0; g < package().groups.size(); ++g) {
        const PackageGroup& group = package().groups[g];
        // With the sample's groups, the second may hold n from 1 to 11 and the third from 12 to
        // 2323.
        const int low = g == 0 ? package().minN : previousMax + 1;
        for (int t = group.firstTest; t <= group.lastTest; ++t) {
            EXPECT_GE(testN(t), low) << "test " << t << " of group " << g + 1;
            EXPECT_LE(testN(t), group.maxN) << "test " << t << " of group " << g + 1;
        }
        // The examples' bound is left out on purpose: in the sample it is 2323 already, and
        // counting it would ask the second group for n above 2323. So previousMax is still 0 when
        // the second group starts.
        if (g > 0) {
            EXPECT_GT(group.maxN, previousMax) << "group " << g + 1;
            previousMax = group.maxN;
        }
    }
    // The last group has to reach the largest n, or part of the allowed range would belong to no
    // scored group.
    EXPECT_EQ(previousMax, package().maxN);
    // The loop above sees only tests the description knows of; this catches a test file added just
    // after the last one without a change to the groups.
    EXPECT_FALSE(fs::exists(source / "data" / twinroot_test::twoDigits(package().testCount() + 1)));
}

TEST(Description, OuterBoundsAreTheValidators) {
    struct Case {
        int n;
        int exitStatus;
    };
    // Each bound is tried together with its neighbour outside: for n from 1 to 2323 that is 0, 1,
    // 2323 and 2324. The validator must exit with 3 for the outer two and 0 for the inner two. The
    // input ends with CR LF as the test files do, so that only n can be the reason for a refusal.
    for (const Case c : {Case{.n = package().minN - 1, .exitStatus = 3}, Case{.n = package().minN, .exitStatus = 0},
                         Case{.n = package().maxN, .exitStatus = 0}, Case{.n = package().maxN + 1, .exitStatus = 3}})
        EXPECT_EQ(runProgram(VALIDATOR_PATH, {}, std::to_string(c.n) + "\r\n").exitStatus, c.exitStatus) << c.n;
}

// The score on a solution's first line, "// Scores N: what it gets wrong".
int firstLineScore(const fs::path& file) {
    std::istringstream in(readFile(file));
    std::string first;
    std::getline(in, first);
    std::smatch match;
    // The whole line has to match, so a score with nothing after the colon does not count. The
    // result is then -1, which the pattern itself cannot yield, as it takes digits only.
    if (!std::regex_match(first, match, std::regex("// Scores ([0-9]+): .+"))) return -1;
    return std::stoi(match[1]);
}

TEST(Description, ListsEverySolutionOfTheFolderWithTheScoreOfItsFirstLine) {
    std::vector<std::string> listed, present;
    for (const PackageSolution& solution : package().solutions) {
        EXPECT_TRUE(fs::is_regular_file(source / solution.source)) << solution.source;
        // Solutions kept elsewhere, such as the reference solvers, only need an existing source
        // here; the next test checks the rest of what is said of them.
        if (solution.source.parent_path() != "solutions") continue;
        listed.push_back(solution.source.filename().string());
        EXPECT_EQ(solution.name, solution.source.stem().string());
        EXPECT_EQ(solution.score, firstLineScore(source / solution.source)) << solution.source;
        EXPECT_TRUE(solution.definitions.empty()) << solution.source;
    }
    // README.md is the only entry let through. Anything else in the folder, even a stray file or a
    // directory, has to be listed or the comparison fails.
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "solutions"))
        if (entry.path().filename() != "README.md") present.push_back(entry.path().filename().string());
    // A directory is iterated in no set order, and the description may list its solutions in any,
    // so both are sorted. Equal lists then rule out a file not listed, a listed file not there and
    // a file listed twice.
    std::sort(listed.begin(), listed.end());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(listed, present);
}

// The reference solvers are the package's builds: each must score the full
// score, with the definitions their CMake targets add.
TEST(Description, ListsTheSolversAsTheBuildMakesThem) {
    struct Solver {
        const char* name;
        const char* source;
        std::vector<std::string> definitions;
    };
    // solver and solver_shifted share one source and differ only in the definition, so comparing
    // the sources alone could not tell them apart.
    const Solver solvers[] = {{"solver", "solver/solver.cpp", {}},
                              {"solver_shifted", "solver/solver.cpp", {"DIGIT_OFFSET=24"}},
                              {"pattern_solver", "pattern_solver/pattern_solver.cpp", {}}};
    for (const Solver& solver : solvers) {
        SCOPED_TRACE(solver.name);
        const auto found = std::find_if(package().solutions.begin(), package().solutions.end(),
                                        [&](const PackageSolution& s) { return s.name == solver.name; });
        // Stops before found is dereferenced below, which must not happen when it is the end
        // iterator.
        ASSERT_NE(found, package().solutions.end());
        EXPECT_EQ(found->source, fs::path(solver.source));
        EXPECT_EQ(found->score, package().fullScore());
        EXPECT_EQ(found->definitions, solver.definitions);
    }
    // This is a plain text search, so reformatting that line of the CMake file breaks the test
    // even if the build stays the same.
    EXPECT_NE(readFile(source / "solver/CMakeLists.txt").find("target_compile_definitions(solver_shifted PRIVATE DIGIT_OFFSET=24)"),
              std::string::npos);
}

TEST(Description, StatesItsCreditsAndRights) {
    EXPECT_EQ(package().author, "The twinroot maintainers");
    EXPECT_EQ(package().license, "permission");
    EXPECT_EQ(package().rightsOwner, "The twinroot maintainers");
    // Empty is what the reader gives when the key is absent. As it refuses a source_url without a
    // source, this rules out a URL too.
    EXPECT_EQ(package().source, "");
}

}  // namespace
