// The test set in data/: every file holds exactly what the table in
// data/README.md says, lies in its group's range, ends the search with the
// documented k and prime, and is a test input that the checker takes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "answers.hpp"
#include "process.hpp"
#include "support.hpp"

namespace {

const std::filesystem::path dataDir = DATA_DIR;

struct Row {
    int test, n, group, k, prime;
};

// The rows of the table of tests: the lines "| test | n | group | k | prime | why |".
std::vector<Row> documentedTests() {
    std::istringstream table(twinroot_test::readFile(dataDir / "README.md"));
    std::vector<Row> rows;
    for (std::string line; std::getline(table, line);) {
        Row row{};
        if (std::sscanf(line.c_str(), "| %d | %d | %d | %d | %d |", &row.test, &row.n, &row.group, &row.k, &row.prime) == 5)
            rows.push_back(row);
    }
    return rows;
}

// "01" to "29".
// The valuer's groups: tests 1-4, 5, 6-14, 15-29.
int groupOf(int test) { return test <= 4 ? 1 : test == 5 ? 2 : test <= 14 ? 3 : 4; }

struct Range {
    int low, high;
};
// The n that each group's tests are drawn from; the examples may be any n.
constexpr Range groupRanges[] = {{1, 2323}, {1, 11}, {12, 300}, {301, 2323}};

TEST(TestData, TableListsTheTwentyNineFilesAndNothingElseIsThere) {
    const std::vector<Row> rows = documentedTests();
    ASSERT_EQ(rows.size(), 29u);
    std::set<std::string> expected{"README.md"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].test, static_cast<int>(i) + 1);
        expected.insert(twinroot_test::twoDigits(rows[i].test));
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) present.insert(entry.path().filename().string());
    EXPECT_EQ(present, expected);
}

TEST(TestData, EveryFileIsNAndCrLf) {
    for (const Row& row : documentedTests()) {
        const std::string name = twinroot_test::twoDigits(row.test);
        SCOPED_TRACE(name);
        EXPECT_EQ(twinroot_test::readFile(dataDir / name), std::to_string(row.n) + "\r\n");
    }
}

TEST(TestData, GroupsAndRangesAreTheValuers) {
    int previousGroup = 0, previousN = 0;
    for (const Row& row : documentedTests()) {
        SCOPED_TRACE(row.test);
        EXPECT_EQ(row.group, groupOf(row.test));
        const Range range = groupRanges[groupOf(row.test) - 1];
        EXPECT_GE(row.n, range.low);
        EXPECT_LE(row.n, range.high);
        if (row.group == previousGroup) {
            EXPECT_GT(row.n, previousN);
        }
        previousGroup = row.group;
        previousN = row.n;
    }
}

TEST(TestData, SearchEndsAsDocumentedAndEveryPrimeEndsOne) {
    std::set<int> primes;
    for (const Row& row : documentedTests()) {
        SCOPED_TRACE(row.test);
        const twinroot_test::SearchEnd end = twinroot_test::searchEnd(static_cast<unsigned long>(row.n));
        EXPECT_EQ(static_cast<unsigned long>(row.k), end.k);
        EXPECT_EQ(static_cast<unsigned long>(row.prime), end.prime);
        primes.insert(static_cast<int>(end.prime));
    }
    EXPECT_EQ(primes, (std::set<int>{7, 11, 13, 17, 19}));
}

// The search's own answer for each test passes the real checker on the real
// file.
TEST(TestData, CheckerAcceptsEveryTestWithItsAnswer) {
    const twinroot_test::TempDir dir;
    for (const Row& row : documentedTests()) {
        const std::string name = twinroot_test::twoDigits(row.test);
        SCOPED_TRACE(name);
        twinroot_test::writeFile(dir.path / "output",
                                 twinroot_test::searchAnswer(static_cast<unsigned long>(row.k),
                                                             static_cast<unsigned long>(row.prime)) +
                                     "\n");
        const std::string input = (dataDir / name).string();
        EXPECT_EQ(twinroot_test::runProgram(CHECKER_PATH, {input, "output"}, "", dir.path).exitStatus, 0);
    }
}

}  // namespace
