// The judge as a whole: it runs the real package programs (validator,
// checker, valuer and the three solvers) and the small broken solutions in
// solutions/, and its table, messages and exit status are read back here.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "judge_run.hpp"
#include "process.hpp"

namespace fs = std::filesystem;
using twinroot_test::readFile;
using twinroot_test::RunResult;
using twinroot_test::TempDir;
using twinroot_test::writeFile;
using namespace judge_run;

namespace {

// The tests run the built judge as a separate process on small solutions and compare its exit
// status, its messages and its table with fixed expectations. A test usually fills a folder with
// numbered inputs, passes it with --data, and cuts one solution's column out of the printed table,
// where line t is test t and the group, score and expected-score rows follow. Exit status 0 goes
// with scores that agree, 1 with a wrong score or another problem, 2 with a command-line mistake
// and 3 with a sandbox that fails. Some tests change environment variables of the whole test
// process around a run and put them back afterwards.
const std::string solutions = TEST_SOLUTIONS_DIR;

TEST(Judge, RunsThePackageAndGivesEachSolver100) {
    // AddressSanitizer reserves a huge range of address space for its shadow memory, so a program
    // built with it could not start under an address-space limit.
    const RunResult run = runJudge(addressSanitizer ? std::vector<std::string>{"--no-address-limit"}
                                                    : std::vector<std::string>{});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << "colour codes while not on a terminal";
    const std::vector<std::string> rows = linesWithoutNotes(run.out);
    // The checks below index rows up to expectedRow, which is 36, so a table of fewer than 37
    // lines has to stop the test here.
    ASSERT_GE(rows.size(), expectedRow + 1) << run.out;
    // The group of each test, at index test - 1: four tests in group 1, one in group 2, nine in
    // group 3 and fifteen in group 4, 29 in all.
    const std::array<int, 29> groups{1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    // After the solvers, the package's own wrong solutions, each with the
    // score it declares; below the table their summary.
    std::vector<std::string> folder;
    for (const auto& entry : fs::directory_iterator(TWINROOT_SOLUTIONS))
        if (entry.path().extension() != ".md") folder.push_back(entry.path().filename());
    // A directory is listed in no particular order, while the heading and the summary are compared
    // position by position, so the names are sorted first.
    std::sort(folder.begin(), folder.end());
    std::string heading = "test  group     n +solver +solver_shifted +pattern_solver";
    for (const std::string& name : folder) {
        // The name goes into a regular expression, where a bare dot would match any character; the
        // spaces before it may be any number, as columns are padded to their widest cell.
        heading += " +" + std::regex_replace(name, std::regex("\\."), "\\.");
        const Column column(run.out, name);
        // A file that declares no score has an empty expected cell. This check names that cause,
        // which the comparison of the two cells below would show only as a mismatch.
        EXPECT_FALSE(column.cells[expectedRow].empty()) << name;
        EXPECT_EQ(column.cells[scoreRow], column.cells[expectedRow]) << name;
    }
    EXPECT_TRUE(std::regex_match(rows[0], std::regex(heading))) << rows[0];
    // The summary: a line per solution in the table's order with its score,
    // then a line per group it fails, whose first failing test's cell agrees.
    std::vector<std::string> names{"solver", "solver_shifted", "pattern_solver"};
    names.insert(names.end(), folder.begin(), folder.end());
    // Lines between the table and the summary are skipped. If no summary is found, row reaches the
    // end, the loop below never runs, and the final check on next fails because it is still 0.
    std::size_t row = expectedRow + 1;
    while (row < rows.size() && !rows[row].starts_with("solver: ")) ++row;
    // next counts the score lines seen so far, so names[next - 1] is the solution that the group
    // lines being read belong to. At 0 there is no such solution, hence the test for next > 0
    // before a group line is accepted.
    std::size_t next = 0;
    for (; row < rows.size() && !rows[row].empty(); ++row) {
        std::smatch match;
        if (next > 0 && std::regex_match(rows[row], match, std::regex("    group ([1-4]), test ([0-9]+): ([A-Z]{2}), .+"))) {
            const Column column(run.out, names[next - 1]);
            // A line "    group 4, test 20: WA, ..." requires that the cell of test 20 begins with
            // "WA " and, by the next check, that groups[19] is 4. The space keeps a longer word
            // from passing as the verdict.
            EXPECT_EQ(column.cells.at(std::stoul(match[2])).substr(0, 3), match[3].str() + " ") << rows[row];
            EXPECT_EQ(groups[std::stoul(match[2]) - 1], std::stoi(match[1])) << rows[row];
            continue;
        }
        // Stops at a line that is neither a group line nor the score line of a known solution;
        // otherwise names[next] below would be read past its end.
        ASSERT_LT(next, names.size()) << rows[row];
        const Column column(run.out, names[next]);
        // The score and the expected score are taken from the solution's own column, so table and
        // summary must agree. For a full score the line reads like "solver: score 100 (expected
        // 100); slowest test 7: 12 ms of 1000 ms".
        EXPECT_TRUE(std::regex_match(rows[row], std::regex(std::regex_replace(names[next], std::regex("\\."), "\\.") +
                                                           ": score " + column.cells[scoreRow] + " \\(expected " +
                                                           column.cells[expectedRow] + "\\); slowest test [0-9]+: [0-9]+ ms of 1000 ms")))
            << rows[row];
        ++next;
    }
    // Without this a summary that ends early, or is absent, would pass, since the loop only checks
    // lines that exist.
    EXPECT_EQ(next, names.size()) << run.out;
    EXPECT_EQ(rows[0].substr(0, 19), "test  group     n  ");
    for (int test = 1; test <= 29; ++test) {
        std::istringstream label(rows[static_cast<std::size_t>(test)]);
        int number = 0, group = 0, n = 0;
        label >> number >> group >> n;
        EXPECT_EQ(number, test);
        EXPECT_EQ(group, groups[static_cast<std::size_t>(test - 1)]) << "test " << test;
        // The n in the table must be the whole content of the test's input file, line ending
        // included: a row with n = 12 needs a file of exactly "12\r\n".
        EXPECT_EQ(std::to_string(n) + "\r\n", readFile(fs::path(DATA_DIR) / twoDigits(test))) << "test " << test;
    }
    EXPECT_EQ(rows[firstGroupRow].substr(0, 19), "group 1 (tests 1-4)");
    EXPECT_EQ(rows[firstGroupRow + 1].substr(0, 16), "group 2 (test 5)");
    EXPECT_EQ(rows[firstGroupRow + 2].substr(0, 20), "group 3 (tests 6-14)");
    EXPECT_EQ(rows[firstGroupRow + 3].substr(0, 21), "group 4 (tests 15-29)");
    for (const char* solver : {"solver", "solver_shifted", "pattern_solver"}) {
        SCOPED_TRACE(solver);
        const Column column(run.out, solver);
        for (int test = 1; test <= 29; ++test) expectVerdict(column, test, "OK");
        // Group 1 holds the examples and is worth nothing, so a full score is 0 + 30 + 30 + 40 =
        // 100.
        EXPECT_EQ(column.cells[firstGroupRow], "0");
        EXPECT_EQ(column.cells[firstGroupRow + 1], "30");
        EXPECT_EQ(column.cells[firstGroupRow + 2], "30");
        EXPECT_EQ(column.cells[firstGroupRow + 3], "40");
        EXPECT_EQ(column.cells[scoreRow], "100");
        EXPECT_EQ(column.cells[expectedRow], "100");
    }
}

// One run of JudgeBroken: the solution file, extra judge options and the results expected from
// them. source is both the file in the solutions folder and the heading of its column; the points
// and the score are text because they are compared with table cells.
struct BrokenCase {
    const char* name;
    const char* source;
    std::vector<std::string> options;
    std::map<int, std::string> failures;  // test -> verdict; every other test passes
    std::array<const char*, 4> groupPoints;
    const char* score;
};

// A group gives its points only when all its tests pass. crash.cpp fails test 5, all of group 2,
// and test 17 in group 4, which leaves 0 + 0 + 30 + 0 = 30. memory_hog.cpp appears twice because
// test 14 must be ML both with the address-space limit and without it, where the peak decides.
const BrokenCase brokenCases[] = {
    {.name = "Good", .source = "good.cpp", .options = {}, .failures = {}, .groupPoints = {"0", "30", "30", "40"},
     .score = "100"},
    {.name = "WrongAnswerInLastGroup", .source = "wrong_last_group.cpp", .options = {}, .failures = {{20, "WA"}},
     .groupPoints = {"0", "30", "30", "0"}, .score = "60"},
    {.name = "AbortAndExitStatus", .source = "crash.cpp", .options = {}, .failures = {{5, "RE"}, {17, "RE"}},
     .groupPoints = {"0", "0", "30", "0"}, .score = "30"},
    {.name = "EndlessLoopAndSleep", .source = "time_limit.cpp", .options = {}, .failures = {{6, "TL"}, {7, "TL"}},
     .groupPoints = {"0", "30", "0", "40"}, .score = "70"},
    {.name = "HugeOutputFile", .source = "huge_output.cpp", .options = {"--output-limit", "1"},
     .failures = {{16, "RE"}}, .groupPoints = {"0", "30", "30", "0"}, .score = "60"},
    {.name = "AllocationPastAddressLimit", .source = "memory_hog.cpp", .options = {}, .failures = {{14, "ML"}},
     .groupPoints = {"0", "30", "0", "40"}, .score = "70"},
    {.name = "PeakMemoryWithoutAddressLimit", .source = "memory_hog.cpp", .options = {"--no-address-limit"},
     .failures = {{14, "ML"}}, .groupPoints = {"0", "30", "0", "40"}, .score = "70"},
    {.name = "FailuresInExamplesCostNothing", .source = "format.cpp", .options = {},
     .failures = {{1, "PE"}, {2, "PE"}, {3, "WA"}, {4, "RE"}}, .groupPoints = {"0", "30", "30", "40"},
     .score = "100"},
    {.name = "RunsInAnEmptyDirectoryUnderTheLimits", .source = "probe.cpp",
     .options = {"--time-limit", "2", "--memory-limit", "100", "--output-limit", "3"}, .failures = {},
     .groupPoints = {"0", "30", "30", "40"}, .score = "100"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. It shows the case's name in a failure instead of the bytes of the struct.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

class JudgeBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(JudgeBroken, GetsItsVerdictsGroupPointsAndScore) {
    const BrokenCase& broken = GetParam();
    const NumberedTests tests;
    std::vector<std::string> args = broken.options;
    // The case's options come first and the common arguments after them. Giving the score after
    // "=" makes the judge itself compare it, so exit status 0 already means that the computed
    // score is the one in the case.
    args.insert(args.end(), {"--verbose", "--no-package", "--data", tests.dir.path.string(),
                             solutions + "/" + broken.source + "=" + broken.score});
    const RunResult run = runJudge(args);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    // With no failures the output is the 37 lines of the table. Otherwise a blank line and one
    // reason per failure follow: two failures, as in crash.cpp, give 37 + 1 + 2 = 40 lines.
    const std::vector<std::string> rows = linesWithoutNotes(run.out);
    // The table, then a blank line and a reason per cell that is not OK.
    ASSERT_EQ(rows.size(), expectedRow + 1 + (broken.failures.empty() ? 0 : 1 + broken.failures.size())) << run.out;
    // In NumberedTests n equals the test's number, so both fields show 5 here. The 17 characters
    // are the fixed widths of the three label columns, 4 + 7 + 6, and pin their alignment as well
    // as their values.
    EXPECT_EQ(rows[5].substr(0, 17), "   5      2     5");
    EXPECT_EQ(rows[29].substr(0, 17), "  29      4    29");
    const Column column(run.out, broken.source);
    for (int test = 1; test <= 29; ++test) {
        const auto failure = broken.failures.find(test);
        // A test that the case does not list must pass, so an unexpected extra failure is caught
        // as well as a missing one.
        expectVerdict(column, test, failure == broken.failures.end() ? "OK" : failure->second);
        if (failure != broken.failures.end()) expectReason(run.out, broken.source, test, failure->second);
    }
    for (std::size_t group = 0; group < 4; ++group)
        EXPECT_EQ(column.cells[firstGroupRow + group], broken.groupPoints[group]) << "group " << group + 1;
    EXPECT_EQ(column.cells[scoreRow], broken.score);
    EXPECT_EQ(column.cells[expectedRow], broken.score);
}

// The case's name becomes the end of the test's name, so names must be unique and made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Solutions, JudgeBroken, testing::ValuesIn(brokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

// The solution fails test 20 and so loses the 40 points of group 4, which leaves 60 against the
// declared 100. The mismatch must be the last thing printed, set apart by a blank line.
TEST(Judge, FailsWhenAScoreIsNotTheExpectedOne) {
    const NumberedTests tests;
    const RunResult run =
        runJudge({"--no-package", "--data", tests.dir.path.string(), solutions + "/wrong_last_group.cpp=100"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Column(run.out, "wrong_last_group.cpp").cells[scoreRow], "60");
    EXPECT_TRUE(run.out.ends_with("\n\nwrong_last_group.cpp: scored 60, expected 100\n")) << run.out;
}

TEST(Judge, StopsAtATestTheValidatorRejects) {
    const NumberedTests tests;
    // The other inputs end in "\r\n"; this one lacks the carriage return, and the validator must
    // refuse it. The package stays switched on, and standard output must be empty, so the judge
    // has to stop before it prints any table.
    writeFile(tests.dir.path / "07", "7\n");
    const RunResult run = runJudge({"--data", tests.dir.path.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "judge: the validator rejects test 07 (" + (tests.dir.path / "07").string() +
                           "):\nFAIL Expected EOLN (stdin)\n");
}

// The valuer given here copies its input to standard error and ends with status 43. The judge
// shows a failed valuer's messages, so the test can read back from the report what the judge sent,
// while the score cell becomes CF.
TEST(Judge, FeedsTheValuerTheCountThenStatusScoreAndTimePerTest) {
    const NumberedTests tests;
    const RunResult run = runJudge(
        {"--no-package", "--data", tests.dir.path.string(), "--valuer", VALUER_43_PATH, solutions + "/wrong_last_group.cpp"});
    EXPECT_EQ(run.exitStatus, 1);
    const Column column(run.out, "wrong_last_group.cpp");
    EXPECT_EQ(column.cells[scoreRow], "CF");
    const std::string marker = "\n\nwrong_last_group.cpp: valuer ended with exit status 43; its messages:\n";
    const std::size_t at = run.out.find(marker);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::vector<std::string> fed = lines(run.out.substr(at + marker.size()));
    // One line for the count and one for each of the 29 tests; the count at index 0 lets fed[test]
    // be the line of that test.
    ASSERT_EQ(fed.size(), 30U) << run.out;
    EXPECT_EQ(fed[0], "29");
    for (int test = 1; test <= 29; ++test) {
        std::smatch match;
        const std::string& line = fed[static_cast<std::size_t>(test)];
        ASSERT_TRUE(std::regex_match(line, match, std::regex("([0-9]+) 0 ([0-9]+)"))) << line;
        // The first field is 0 for a passed test and 5 for the wrong answer in test 20. The last
        // field is the time: "0 0 3" goes with a cell that begins "OK 3 ms ".
        EXPECT_EQ(match[1], test == 20 ? "5" : "0") << "test " << test;
        // The cell of test 20 begins with WA, so the comparison with an OK cell would not fit it.
        if (test != 20) {
            EXPECT_TRUE(column.cells[static_cast<std::size_t>(test)].starts_with("OK " + match[2].str() + " ms "));
        }
    }
}

// This valuer answers 100 whatever it reads, while the group points add up to 0 + 30 + 30 + 0 =
// 60. The score cell must show the valuer's number, and the disagreement alone must give exit
// status 1, since no expected score is passed.
TEST(Judge, TakesTheScoreFromTheValuerAndChecksItAgainstTheGroups) {
    const NumberedTests tests;
    const RunResult run = runJudge(
        {"--no-package", "--data", tests.dir.path.string(), "--valuer", VALUER_100_PATH, solutions + "/wrong_last_group.cpp"});
    EXPECT_EQ(run.exitStatus, 1);
    const Column column(run.out, "wrong_last_group.cpp");
    EXPECT_EQ(column.cells[firstGroupRow + 3], "0");
    EXPECT_EQ(column.cells[scoreRow], "100");
    EXPECT_TRUE(run.out.ends_with("\n\nwrong_last_group.cpp: the valuer's score 100 is not the groups' 60\n")) << run.out;
}

TEST(Judge, ReportsABrokenCheckerOncePerSolution) {
    const NumberedTests tests;
    // The program that ends with status 43 stands in the checker's place. Runs that end well then
    // get CF, but test 5 of crash.cpp stays RE, because a failed run has its verdict without the
    // checker. Each solution is reported once, for its first such test, not once per test.
    const RunResult run = runJudge({"--no-package", "--data", tests.dir.path.string(), "--checker", VALUER_43_PATH,
                                    solutions + "/good.cpp", solutions + "/crash.cpp"});
    EXPECT_EQ(run.exitStatus, 1);
    expectVerdict(Column(run.out, "good.cpp"), 5, "CF");
    expectVerdict(Column(run.out, "crash.cpp"), 5, "RE");
    EXPECT_TRUE(run.out.ends_with("\n\ngood.cpp, test 1: checker ended with exit status 43\n"
                                  "crash.cpp, test 1: checker ended with exit status 43\n"))
        << run.out;
}

TEST(Judge, SweepsEveryNAndReportsFailuresAndTheSlowestRun) {
    // The sweep needs no --data, as it makes its own values of n. Of 2323 values the solution
    // fails two, 1000 and 2000, which leaves the 2321 in the row below.
    const RunResult run = runJudge({"--sweep", "--no-package", solutions + "/sweep.cpp"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::vector<std::string> rows = linesWithoutNotes(run.out);
    ASSERT_EQ(rows.size(), 4U) << run.out;
    EXPECT_EQ(rows[0], "solution   passed     slowest run");
    EXPECT_TRUE(std::regex_match(rows[1], std::regex("sweep\\.cpp  2321/2323  n = [0-9]+, [0-9]+ ms"))) << rows[1];
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "sweep.cpp: n = 1000 WA, n = 2000 RE");
}

TEST(Judge, LetsTheRunUnderWayFinishWhenInterrupted) {
    const NumberedTests tests;
    const TempDir dir;
    const fs::path mark = dir.path / "mark";
    // The path reaches the solution through the environment that the judge inherits. It is removed
    // after the run so that later tests do not pass it on.
    setenv("TWINROOT_TEST_MARK", mark.c_str(), 1);
    // The run must reach the judge's process group and a file of the test's:
    // without the sandbox, one run at a time.
    const RunResult run = runJudge(
        {"--no-sandbox", "--jobs", "1", "--no-package", "--data", tests.dir.path.string(), solutions + "/interrupt.cpp"},
        true);
    unsetenv("TWINROOT_TEST_MARK");
    // An interrupted judge prints no table at all: standard output stays empty and the cause goes
    // to standard error. The mark file then shows that the run in progress was still allowed to
    // finish.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "compiling " + solutions + "/interrupt.cpp\njudge: interrupted\n");
    EXPECT_EQ(readFile(mark), "finished\n") << "the run was cut short, or another one started";
}

TEST(Judge, KillsWhatARunLeavesBehind) {
    const NumberedTests tests;
    const TempDir dir;
    const fs::path fifo = dir.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open of a FIFO for reading would wait for a writer, and none exists before the
    // judge starts. Keeping this end open from now on also keeps the written bytes in the FIFO
    // after their writers have gone.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    setenv("TWINROOT_TEST_FIFO", fifo.c_str(), 1);
    // The children reach the test's FIFO only without the sandbox; the run's
    // cgroup ends them.
    const RunResult run = runJudge(
        {"--no-sandbox", "--no-package", "--data", tests.dir.path.string(), solutions + "/leaves_child.cpp=100"});
    unsetenv("TWINROOT_TEST_FIFO");
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // Each run's child wrote one byte; the FIFO shows end of file only once
    // no child holds it open any more.
    std::string bytes;
    char buffer[64];
    // Declared outside the loop because its last value is the result: 0 means end of file, so no
    // writer is left, while -1 with EAGAIN means that some process still holds the FIFO open.
    ssize_t got;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    // Saved at once, because close may change errno before the message below uses it.
    const int error = errno;
    close(reader);
    EXPECT_EQ(bytes, std::string(29, 'x'));
    EXPECT_EQ(got, 0) << "a child outlived the judge: " << std::strerror(error);
}

TEST(Judge, GivesCEWhenASourceDoesNotCompileAndJudgesTheOthers) {
    const NumberedTests tests;
    const TempDir dir;
    // The missing expression after return is a syntax error, so g++ must fail. The source comes
    // first on the command line, which shows that the judge goes on to the solution after it.
    writeFile(dir.path / "broken.cpp", "int main() { return }\n");
    const RunResult run = runJudge({"--no-package", "--data", tests.dir.path.string(), (dir.path / "broken.cpp").string(),
                                    solutions + "/good.cpp=100"});
    EXPECT_EQ(run.exitStatus, 1);
    const Column broken(run.out, "broken.cpp"), good(run.out, "good.cpp");
    for (int test = 1; test <= 29; ++test) {
        EXPECT_EQ(broken.cells[static_cast<std::size_t>(test)], "CE");
        expectVerdict(good, test, "OK");
    }
    EXPECT_EQ(broken.cells[scoreRow], "CE");
    EXPECT_EQ(good.cells[scoreRow], "100");
    // The source is compiled in the sandbox, in a folder of its own.
    const std::string problem = "\n\nbroken.cpp: CE, g++ ended with exit status 1:\n    broken.cpp: In function ";
    EXPECT_NE(run.out.find(problem), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("error: expected primary-expression before "), std::string::npos) << run.out;
}

// The compiler runs in the sandbox under limits of its own: a source that
// makes it grow or write without end is CE with the limit named, and one
// that reads the judge's files or the host's finds none.
TEST(Judge, BoundsTheCompilerAndKeepsItInTheSandbox) {
    const NumberedTests tests;
    const TempDir dir;
    // zero.cpp includes a file without end, so g++ grows until the memory limit. The array in
    // big.cpp is 1 << 30 bytes, 1024 MiB, and its initializer makes the compiler write it out,
    // well past 256 MiB. The last two include files that exist outside the sandbox and must be
    // reported as not found.
    const struct {
        const char* name;
        std::string source;
        const char* problem;  // a regular expression for the problem line and the next
    } sources[] = {
        {"zero.cpp", "#include \"/dev/zero\"\nint main() {}\n",
         "zero\\.cpp: CE, g\\+\\+ passed a limit: killed at the memory limit of 2048 MiB \\(peak 2048 MiB\\):\n"},
        {"big.cpp", "char big[1 << 30] = {1, 2, 3};\nint main() { return big[5]; }\n",
         "big\\.cpp: CE, g\\+\\+ passed a limit: its files reached the limit of 256 MiB:\n"},
        {"passwd.cpp", "#include \"/etc/passwd\"\nint main() {}\n",
         "passwd\\.cpp: CE, g\\+\\+ ended with exit status 1:\n    passwd\\.cpp:1:10: fatal error: /etc/passwd: No such file"},
        {"data.cpp", "#include \"" + std::string(DATA_DIR) + "/01\"\nint main() {}\n",
         "data\\.cpp: CE, g\\+\\+ ended with exit status 1:\n    data\\.cpp:1:10: fatal error: .*/01: No such file"},
    };
    std::vector<std::string> args{"--no-package", "--data", tests.dir.path.string()};
    for (const auto& source : sources) {
        writeFile(dir.path / source.name, source.source);
        args.push_back((dir.path / source.name).string());
    }
    // All four go to one judge, so a compiler stopped at a limit must not keep the other sources
    // from being compiled and reported.
    const RunResult run = runJudge(args);
    EXPECT_EQ(run.exitStatus, 1);
    for (const auto& source : sources) {
        EXPECT_EQ(Column(run.out, source.name).cells[scoreRow], "CE") << source.name;
        // The leading line break ties the pattern to the start of a line, so a solution's name
        // inside another message cannot match.
        EXPECT_TRUE(std::regex_search(run.out, std::regex(std::string("\n") + source.problem))) << source.name << ":\n" << run.out;
    }
}

struct MistakeCase {
    std::vector<std::string> args;
    std::string message;
};

TEST(Judge, RefusesCommandLineMistakes) {
    // The numeric cases try values just below the range or with text after the number. The last
    // case leaves the package on, so the file named solver clashes with the package's own. The
    // case before it spells one path in two ways: names are compared, not paths.
    const MistakeCase cases[] = {
        {{"--frobnicate"}, "judge: unknown option --frobnicate"},
        {{"--memory-limit"}, "judge: --memory-limit needs a value"},
        {{"--time-limit", "0"}, "judge: --time-limit takes a number of seconds from 0.001 to 3600, not \"0\""},
        {{"--wall-limit", "1s"}, "judge: --wall-limit takes a number of seconds from 0.001 to 3600, not \"1s\""},
        {{"--output-limit", "0"}, "judge: --output-limit takes a number of MiB from 1 to 1048576, not \"0\""},
        {{"--jobs", "0"}, "judge: --jobs takes a number from 1 to 1024, not \"0\""},
        {{"no-such-solution.cpp"}, "judge: no such file: no-such-solution.cpp"},
        {{solutions}, "judge: a folder, not a solution file: " + solutions},
        {{"/dev/null"}, "judge: not a regular file: /dev/null"},
        {{solutions + "/good.cpp=101"}, "judge: the score in \"" + solutions + "/good.cpp=101\" is not a number from 0 to 100"},
        {{solutions + "/good.cpp=sixty"}, "judge: the score in \"" + solutions + "/good.cpp=sixty\" is not a number from 0 to 100"},
        {{"--no-package"}, "judge: no solution to run"},
        {{"--no-package", solutions + "/good.cpp", solutions + "/../solutions/good.cpp"},
         "judge: two solutions are named good.cpp; give them different file names"},
        {{TWINROOT_SOLVER}, "judge: two solutions are named solver; give them different file names"},
    };
    for (const MistakeCase& mistake : cases) {
        const RunResult run = runJudge(mistake.args);
        EXPECT_EQ(run.exitStatus, 2) << mistake.message;
        EXPECT_EQ(run.out, "");
        // Only the start is compared: the message, a blank line and the usage text, whose further
        // wording this test leaves free.
        EXPECT_TRUE(run.err.starts_with(mistake.message + "\n\nusage: judge ")) << run.err;
    }
}

}  // namespace

namespace {

// The package's own wrong solutions: every file of the folder, by file name,
// after the package's solvers, each with the score its first line declares.
TEST(Judge, RunsThePackagesOwnSolutionsWithTheirDeclaredScores) {
    const NumberedTests tests;
    const fs::path folder = PACKAGE_SOLUTIONS_DIR;
    const RunResult run = runJudge({"--data", tests.dir.path.string(), "--solutions", folder.string()});
    // Two files cause the failure: d_wrong_claim.cpp scores 60 but declares 100, and
    // e_no_score_line.cpp declares nothing, which leaves its expected cell empty although it
    // scores 100.
    EXPECT_EQ(run.exitStatus, 1);
    // Plain lines will do here, as only rows up to the expected-score row are read and the notes
    // come after the table.
    const std::vector<std::string> rows = lines(run.out);
    ASSERT_GT(rows.size(), expectedRow);
    EXPECT_TRUE(std::regex_match(rows[0], std::regex("test  group     n +solver +solver_shifted +pattern_solver +a_right_to_33\\.cpp +"
                                                     "b_eleven_digits\\.c +c_no_solution\\.py +d_wrong_claim\\.cpp +e_no_score_line\\.cpp")))
        << rows[0];
    const std::pair<const char*, const char*> scores[] = {{"a_right_to_33.cpp", "100"}, {"b_eleven_digits.c", "30"},
                                                          {"c_no_solution.py", "0"}, {"d_wrong_claim.cpp", "60"},
                                                          {"e_no_score_line.cpp", "100"}};
    for (const auto& [name, score] : scores) EXPECT_EQ(Column(run.out, name).cells[scoreRow], score) << name;
    const std::pair<const char*, const char*> expected[] = {{"a_right_to_33.cpp", "100"}, {"b_eleven_digits.c", "30"},
                                                            {"c_no_solution.py", "0"}, {"d_wrong_claim.cpp", "100"},
                                                            {"e_no_score_line.cpp", ""}};
    for (const auto& [name, score] : expected) EXPECT_EQ(Column(run.out, name).cells[expectedRow], score) << name;
    // The package's solvers fail the numbered tests beyond the examples.
    EXPECT_NE(run.out.find("\n" + (folder / "e_no_score_line.cpp").string() +
                           ": its first line is not \"// Scores N: what it gets wrong\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nd_wrong_claim.cpp: scored 60, expected 100\n"), std::string::npos) << run.out;
    // A solution whose score is the declared one must not be listed among the mismatches.
    EXPECT_EQ(run.out.find("a_right_to_33.cpp: scored"), std::string::npos) << run.out;
}

// A missing --solutions folder is not an error, and --no-package leaves out even a folder that
// exists. In both runs the heading must end with good.cpp as the only column, and exit status 0
// shows that nothing was reported as a problem.
TEST(Judge, RunsNoFolderSolutionsWithoutTheFolderOrWithNoPackage) {
    const NumberedTests tests;
    const TempDir empty;
    const RunResult none = runJudge({"--no-package", "--data", tests.dir.path.string(), "--solutions",
                                     (empty.path / "missing").string(), solutions + "/good.cpp=100"});
    EXPECT_EQ(none.exitStatus, 0) << none.out << none.err;
    EXPECT_EQ(lines(none.out).at(0), "test  group     n      good.cpp");
    const RunResult noPackage = runJudge({"--no-package", "--data", tests.dir.path.string(), "--solutions",
                                          PACKAGE_SOLUTIONS_DIR, solutions + "/good.cpp=100"});
    EXPECT_EQ(noPackage.exitStatus, 0) << noPackage.out << noPackage.err;
    EXPECT_EQ(lines(noPackage.out).at(0), "test  group     n      good.cpp");
}

// Languages by extension, and files the judge cannot run: each a column, the
// others judged all the same.
TEST(Judge, RunsEachLanguageAndSaysWhyAFileCannotRun) {
    const NumberedTests tests;
    const TempDir dir;
    // None of the programs below reads n: each writes this one number to twinroot.out, and the
    // checker must accept it for every n from 1 to 29.
    const std::string answer = "132231404958677685950413223140496";
    writeFile(dir.path / "right.c",
              "#include <stdio.h>\nint main(void) { FILE* f = fopen(\"twinroot.out\", \"w\"); fputs(\"" + answer +
                  "\\n\", f); return fclose(f); }\n");
    writeFile(dir.path / "right.py", "open('twinroot.out', 'w').write('" + answer + "\\n')\n");
    writeFile(dir.path / "script", "#!/bin/sh\necho " + answer + " > twinroot.out\n");
    // The script has no extension, so the execute bit is what lets it run. perm_options::add keeps
    // its other bits, which a plain call would replace.
    fs::permissions(dir.path / "script", fs::perms::owner_exec, fs::perm_options::add);
    // Neither way of running applies to this one: it has no execute bit, and .sh is not an
    // extension the judge knows. Its cells must be "-", and it must cost the other three nothing,
    // though the exit status is 1.
    writeFile(dir.path / "mine.sh", "echo " + answer + " > twinroot.out\n");
    const RunResult run = runJudge({"--no-package", "--data", tests.dir.path.string(), (dir.path / "right.c").string() + "=100",
                                    (dir.path / "right.py").string() + "=100", (dir.path / "script").string() + "=100",
                                    (dir.path / "mine.sh").string() + "=100"});
    EXPECT_EQ(run.exitStatus, 1);
    for (const char* name : {"right.c", "right.py", "script"}) {
        const Column column(run.out, name);
        for (int test = 1; test <= 29; ++test) expectVerdict(column, test, "OK");
        EXPECT_EQ(column.cells[scoreRow], "100") << name;
    }
    const Column mine(run.out, "mine.sh");
    EXPECT_EQ(mine.cells[1], "-");
    EXPECT_EQ(mine.cells[scoreRow], "-");
    EXPECT_TRUE(run.out.ends_with("\n\nmine.sh: not executable and no known extension\n")) << run.out;
}

// A PATH without the compilers.
TEST(Judge, SaysWhichPackageAMissingToolComesIn) {
    const NumberedTests tests;
    const TempDir bin;
    // Copied into a string because the setenv below may overwrite or free the text that getenv
    // points to.
    const std::string path = std::getenv("PATH");
    setenv("PATH", bin.path.c_str(), 1);
    const RunResult missingCompiler = runJudge({"--no-package", "--data", tests.dir.path.string(), solutions + "/good.cpp",
                                                solutions + "/../package_solutions/b_eleven_digits.c"});
    // Put back directly after the run, since later tests in this process need the compilers again.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(missingCompiler.exitStatus, 1);
    EXPECT_EQ(Column(missingCompiler.out, "good.cpp").cells[scoreRow], "-");
    EXPECT_TRUE(missingCompiler.out.ends_with("\n\ngood.cpp: g++ is missing: install the Debian package g++\n"
                                              "b_eleven_digits.c: gcc is missing: install the Debian package gcc\n"))
        << missingCompiler.out;
}

// A file that cannot start in the sandbox is a problem of its own, found
// before any run; a sandbox that cannot be made, or a room that fails, is
// never a verdict: the judge stops with its own exit status and the cause.
TEST(Judge, StopsWithoutAVerdictWhenTheSandboxFails) {
    const NumberedTests tests;
    const TempDir dir;
    // The last file starts with the ELF magic number and is filled with zero bytes to 7 + 13 = 20,
    // just enough to cover the header's machine field at offset 18. The length 7 is the number of
    // characters in the literal.
    const struct {
        const char* name;
        std::string content;
        const char* problem;
    } files[] = {{"garbage", "not a program\n", "garbage: neither a program nor a script with a #! line"},
                 {"elsewhere.sh", "#!/opt/sh\n", "elsewhere.sh: its #! interpreter \"/opt/sh\" is not under /usr or /bin"},
                 {"missing.sh", "#!/usr/bin/no-such-shell\n", "missing.sh: its #! interpreter /usr/bin/no-such-shell is missing"},
                 {"foreign", std::string("\177ELF\001\001\001", 7) + std::string(13, '\0'), "foreign: a program for another machine"}};
    std::vector<std::string> args{"--no-package", "--data", tests.dir.path.string(), solutions + "/good.cpp=100"};
    for (const auto& file : files) {
        writeFile(dir.path / file.name, file.content);
        // Executable, so that the judge refuses these files for their content and not for a
        // missing execute bit.
        fs::permissions(dir.path / file.name, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        args.push_back((dir.path / file.name).string());
    }
    const RunResult cannotStart = runJudge(args);
    EXPECT_EQ(cannotStart.exitStatus, 1);
    for (const auto& file : files) {
        EXPECT_EQ(Column(cannotStart.out, file.name).cells[scoreRow], "-") << file.name;
        EXPECT_NE(cannotStart.out.find(std::string("\n") + file.problem + "\n"), std::string::npos) << cannotStart.out;
    }
    // The four refused files must not stop the one that can run from being judged in full.
    EXPECT_EQ(Column(cannotStart.out, "good.cpp").cells[scoreRow], "100");
    // A user namespace where no PID namespace may be made: every run's room
    // fails, and a worker cannot make its sandbox where no user namespace
    // may be made.
    for (const char* limit : {"max_pid_namespaces", "max_user_namespaces"}) {
        // The shell is root in a new user namespace, so it may write that namespace's limits.
        // JUDGE_PATH becomes "$0" and the rest "$@", and exec puts the judge in the shell's place,
        // so the exit status read here is the judge's own.
        const RunResult run = twinroot_test::runProgram(
            "/usr/bin/unshare", {"--user", "--map-root-user", "--", "/bin/sh", "-c",
                                 std::string("echo 0 > /proc/sys/user/") + limit + " && exec \"$0\" \"$@\"", JUDGE_PATH,
                                 "--no-package", "--data", tests.dir.path.string(), solutions + "/good.cpp"});
        EXPECT_EQ(run.exitStatus, 3) << limit << ": " << run.out << run.err;
        // Going over such a limit fails with ENOSPC, whose text is "No space left on device".
        // Which call fails depends on the limit: a worker making its user namespace, or the clone
        // that makes the namespaces of a run.
        const std::string cause = std::string(limit) == "max_user_namespaces" ? "unshare(CLONE_NEWUSER): No space left on device"
                                                                              : "clone the run's namespaces: No space left on device";
        EXPECT_NE(run.err.find(cause), std::string::npos) << limit << ": " << run.err;
        for (const char* verdict : {"RE", "TL", "ML"}) EXPECT_EQ(run.out.find(verdict), std::string::npos) << run.out;
    }
}

TEST(Judge, SaysInTheFooterWhenRunsAreNotSandboxedOrLimitedPerProcess) {
    const NumberedTests tests;
    const RunResult run = runJudge(
        {"-v", "--no-sandbox", "--no-cgroups", "--no-package", "--data", tests.dir.path.string(), solutions + "/good.cpp=100"});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The notes are what is tested here, so they are not filtered out. With every test passed, -v
    // adds no reasons, and the output is the 37 lines of the table plus the two below.
    const std::vector<std::string> rows = lines(run.out);
    ASSERT_EQ(rows.size(), expectedRow + 3) << run.out;
    EXPECT_EQ(rows[expectedRow + 1],
              "warning: --no-sandbox: the runs were not isolated and could reach whatever the judge's user can");
    EXPECT_EQ(rows[expectedRow + 2],
              "note: no cgroups: memory, CPU time and processes were limited per process, not for the whole run "
              "(--no-cgroups)");
}

// Per-process limits, where no cgroup can be used: the address-space limit
// and the peak rules.
TEST(Judge, HoldsMemoryPerProcessWithoutCgroups) {
    const NumberedTests tests;
    // Without cgroups the first set keeps the address-space limit and the second drops it. Test 14
    // must be ML either way, which costs group 3 its 30 points and gives the 70 passed as the
    // expected score.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--no-cgroups"},
                                                    std::vector<std::string>{"--no-cgroups", "--no-address-limit"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-v", "--no-package", "--data", tests.dir.path.string(), solutions + "/memory_hog.cpp=70"});
        const RunResult run = runJudge(args);
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        const Column column(run.out, "memory_hog.cpp");
        for (int test = 1; test <= 29; ++test) expectVerdict(column, test, test == 14 ? "ML" : "OK");
        expectReason(run.out, "memory_hog.cpp", 14, "ML");
    }
}

// Parallel runs change no verdict, and the JSON file holds every run.
TEST(Judge, GivesTheSameVerdictsOnOneJobAndWritesThemAsJson) {
    const NumberedTests tests;
    const TempDir dir;
    std::vector<std::string> cells[2];
    for (int pass = 0; pass < 2; ++pass) {
        const RunResult run = runJudge({"--jobs", pass == 0 ? "1" : "8", "--json", (dir.path / "runs.json").string(),
                                        "--no-package", "--data", tests.dir.path.string(), solutions + "/crash.cpp=30"});
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        const Column column(run.out, "crash.cpp");
        // Only the two letters of the verdict are kept, because time and memory differ from run to
        // run.
        for (int test = 1; test <= 29; ++test) cells[pass].push_back(column.cells[static_cast<std::size_t>(test)].substr(0, 2));
    }
    EXPECT_EQ(cells[0], cells[1]);
    // Both passes name the same file, and it is read after the second, so this is the output of
    // the pass with 8 jobs. It must still begin with test 1, in whatever order the parallel runs
    // ended.
    const std::string json = readFile(dir.path / "runs.json");
    EXPECT_TRUE(json.starts_with("{\n  \"solutions\": [\n    {\"name\": \"crash.cpp\", \"expected_score\": 30, \"score\": 30,\n"
                                 "     \"runs\": [\n      {\"test\": 1, \"n\": 1, \"status\": \"OK\", \"cpu_ms\": "))
        << json;
    EXPECT_TRUE(std::regex_search(json, std::regex("\\{\"test\": 5, \"n\": 5, \"status\": \"RE\", \"cpu_ms\": [0-9]+, "
                                                   "\"wall_ms\": [0-9]+, \"peak_kib\": [0-9]+, \"reason\": \"killed by SIGABRT\"\\}")))
        << json;
    // The solution fails in two ways: test 5 ends by a signal, and this is the reason of its other
    // failure, a plain non-zero exit status.
    EXPECT_TRUE(std::regex_search(json, std::regex("\"reason\": \"exit status 3\"\\}")));
    EXPECT_TRUE(json.ends_with("]}],\n  \"problems\": [],\n  \"notes\": []\n}\n")) << json;
}

}  // namespace
