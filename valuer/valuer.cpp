// valuer: the total score of one twinroot submission.
//
// ejudge runs it after the submission has been judged on every test, as
// `valuer <score_cmt> <score_jcmt> [<problem_dir>]`; the arguments are
// ignored. Standard input holds N, then one triple "status score time_ms" per
// test in test order; status 0 means the test passed. Standard output gets
// the score, "%d" without a line end. Exit status 0 after the score, 1 when
// the results cannot be read (ejudge then marks the run "check failed" for
// the jury instead of silently giving it 0), 43 when the built-in test set is
// broken.
//
// Every integer here stays clear of signed overflow: sums of scores are taken
// in 64 bits, and an integer read beyond the 32-bit range saturates at the
// nearer end of that range.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

constexpr const char* negativeScoreWarning = "! warning: some of tests has negative score\n";
constexpr const char* refusedGroupMessage = "! tried to add an incorrect test group, ignored\n";
constexpr const char* brokenSetMessage = "! unable to calculate the total score: tests set is broken\n";
constexpr const char* invalidCountMessage = "invalid amount of tests\n";
constexpr const char* unreadableResultMessage = "can`t read check result\n";
constexpr const char* resultsNotReadMessage = "! ejudge check result wasn`t read";  // no line end

std::int32_t saturate(std::int64_t value) {
    if (value < int32Min) return int32Min;
    if (value > int32Max) return int32Max;
    return static_cast<std::int32_t>(value);
}

// One integer the way "%d" reads it: white space skipped, an optional sign,
// then at least one decimal digit; the first character after the digits is
// left in the stream. False when no digit follows (end of input included).
// A value beyond the 32-bit range saturates, where "%d" itself would have no
// defined result.
bool readInteger(std::istream& in, std::int32_t& value) {
    constexpr std::int64_t magnitudeCap = std::int64_t{int32Max} + 1;
    int c = in.get();
    while (c == ' ' || (c >= '\t' && c <= '\r')) c = in.get();
    const bool negative = c == '-';
    if (c == '+' || c == '-') c = in.get();
    if (c < '0' || c > '9') return false;
    std::int64_t magnitude = c - '0';
    while (in.peek() >= '0' && in.peek() <= '9') {
        magnitude = magnitude * 10 + (in.get() - '0');
        if (magnitude > magnitudeCap) magnitude = magnitudeCap;
    }
    value = saturate(negative ? -magnitude : magnitude);
    return true;
}

// A score-list token converted the way atoi converts it (white space
// skipped, a sign, the leading digits; 0 without any), saturating like
// readInteger instead of leaving large values undefined.
std::int32_t scoreOfToken(const std::string& token) {
    std::istringstream in(token);
    std::int32_t value = 0;
    return readInteger(in, value) ? value : 0;
}

enum GroupKind : std::int32_t {
    AllOrNothing = 0,   // the group's score when every test passed, else 0
    EvenSplit = 1,      // each passed test earns its share of the score
    PerTestScores = 2,  // each passed test earns its own entry of testScores
};

// A run of consecutive tests firstTest..lastTest scored together. Kinds other
// than the three above may be added to a set; they count in its total of
// scores but never earn points.
struct TestGroup {
    std::int32_t kind;
    std::uint32_t firstTest;
    std::uint32_t lastTest;
    std::int32_t score;
    std::int32_t baseShare = 0;    // EvenSplit: what every test earns at least
    std::int32_t extraShares = 0;  // EvenSplit: see testValue
    std::vector<std::int32_t> testScores;

    // A PerTestScores group, a one-test group too, reads one score per test
    // from scoreList: tokens split at spaces only, each converted by
    // scoreOfToken. A list of the wrong length leaves the group claiming
    // test 0 alone with no score, which isValid refuses; a score below the
    // sum of the list is raised to it (saturated).
    TestGroup(std::int32_t groupKind, std::uint32_t first, std::uint32_t last, std::int32_t groupScore,
              const std::string& scoreList)
        : kind(groupKind), firstTest(first), lastTest(last), score(groupScore) {
        if (firstTest > lastTest) return;
        if (kind == PerTestScores) {
            readScores(scoreList);
            return;
        }
        // Truncating division keeps the sign of the score in extraShares, and
        // testValue gives the last |extraShares| tests one point more of that
        // sign, so the tests always add up to the score exactly: -10 over four
        // tests gives -2, -2, -3, -3. The 64-bit size keeps a group of all
        // 2^32 test numbers from dividing by zero.
        const auto count = static_cast<std::int64_t>(size());
        baseShare = static_cast<std::int32_t>(score / count);
        extraShares = static_cast<std::int32_t>(score - baseShare * count);
    }

    // Only meaningful while firstTest <= lastTest.
    std::uint64_t size() const { return std::uint64_t{lastTest} - firstTest + 1; }

    // What test t earns when it passed.
    std::int32_t testValue(std::uint32_t t) const {
        if (t < firstTest || t > lastTest) return 0;
        const std::uint32_t fromEnd = lastTest - t;
        switch (kind) {
        case EvenSplit:
            // A nonzero extraShares needs two tests or more, so |baseShare| is
            // at most 2^30 and the step of one cannot overflow.
            if (extraShares > 0 && fromEnd < static_cast<std::uint32_t>(extraShares)) return baseShare + 1;
            if (extraShares < 0 && fromEnd < static_cast<std::uint32_t>(-std::int64_t{extraShares}))
                return baseShare - 1;
            return baseShare;
        case PerTestScores:
            // A group whose list failed to read claims test 0 with no entry.
            return t - firstTest < testScores.size() ? testScores[t - firstTest] : 0;
        default:
            return 0;
        }
    }

    bool isValid() const {
        if (firstTest > lastTest) return false;
        if (kind != PerTestScores) return true;
        if (testScores.size() != size()) return false;
        for (const std::int32_t entry : testScores)
            if (entry < 0) std::fputs(negativeScoreWarning, stderr);
        return true;
    }

private:
    void readScores(const std::string& scoreList) {
        bool complete = false;
        try {
            std::string token;
            for (const char c : scoreList) {
                if (c != ' ') {
                    token += c;
                } else if (!token.empty()) {
                    testScores.push_back(scoreOfToken(token));
                    token.clear();
                }
            }
            if (!token.empty()) testScores.push_back(scoreOfToken(token));
            complete = testScores.size() == size();
        } catch (const std::exception&) {
            // Out of memory: the group ends like one with a list too short.
        }
        if (!complete) {
            testScores.clear();
            firstTest = 0;
            lastTest = 0;
            return;
        }
        std::int64_t sum = 0;
        for (const std::int32_t entry : testScores) sum += entry;
        if (score < sum) score = saturate(sum);
    }
};

// The per-test results of one submission, read all or nothing: after a
// failure resultCount is 0 and passed is empty.
struct CheckResults {
    std::int32_t resultCount = 0;
    std::vector<bool> passed;  // bit i: test i + 1 passed

    explicit CheckResults(std::istream& in) {
        bool complete = false;
        try {
            complete = read(in);
        } catch (const std::exception&) {
            // Out of memory: as unreadable as a broken triple.
        }
        if (!complete) {
            resultCount = 0;
            passed.clear();
            std::fputs(resultsNotReadMessage, stderr);
        }
    }

    // A successful read always holds at least one result.
    bool wasRead() const { return resultCount > 0; }

    bool hasPassed(std::uint64_t t) const {
        return t >= 1 && t <= static_cast<std::uint64_t>(resultCount) && passed[t - 1];
    }

private:
    // No readable count at all is taken as a count of 0. The bits grow with
    // the triples read, so a huge count in broken input costs no memory.
    bool read(std::istream& in) {
        if (!readInteger(in, resultCount) || resultCount <= 0) {
            std::fputs(invalidCountMessage, stderr);
            return false;
        }
        for (std::int32_t i = 0; i < resultCount; ++i) {
            std::int32_t status = 0, points = 0, timeMs = 0;
            if (!readInteger(in, status) || !readInteger(in, points) || !readInteger(in, timeMs)) {
                std::fputs(unreadableResultMessage, stderr);
                return false;
            }
            passed.push_back(status == 0);
        }
        return true;
    }
};

// What a group earns for these results. Tests beyond resultCount count as
// failed.
std::int64_t groupPoints(const TestGroup& group, const CheckResults& results) {
    std::uint64_t passedCount = 0;
    std::int64_t points = 0;
    for (std::uint64_t t = group.firstTest; t <= group.lastTest; ++t) {
        if (!results.hasPassed(t)) continue;
        ++passedCount;
        points += group.testValue(static_cast<std::uint32_t>(t));
    }
    if (group.kind == AllOrNothing) return passedCount == group.size() ? group.score : 0;
    return points;
}

// The groups of one problem. A group added with stage 0 counts in the first
// pass of totalScore, stage 1 only in the second, any other stage in both.
struct TestSet {
    std::int32_t secondStageEnabled;
    std::int32_t secondStageThreshold;  // the first-pass total the second pass needs
    std::uint32_t testCount = 0;        // the sum of the sizes of the groups
    std::vector<TestGroup> groups;
    std::vector<std::int32_t> groupStages;

    TestSet(std::int32_t enableSecondStage, std::int32_t threshold)
        : secondStageEnabled(enableSecondStage), secondStageThreshold(threshold) {}

    bool addGroup(const TestGroup& group, std::int32_t stage) {
        if (!group.isValid()) {
            std::fputs(refusedGroupMessage, stderr);
            return false;
        }
        groups.push_back(group);
        groupStages.push_back(stage);
        // Sizes adding up beyond 32 bits wrap; such a set claims more tests
        // than it can number, so isConsistent refuses it whatever the count.
        testCount = static_cast<std::uint32_t>(testCount + group.size());
        return true;
    }

    // True when the groups together cover tests 1..testCount each exactly
    // once and, unless requiredTotal is negative, their scores add up to it.
    bool isConsistent(std::int32_t requiredTotal) const {
        std::vector<bool> covered(testCount);
        std::uint64_t coveredCount = 0;
        std::int64_t total = 0;  // at most 2^32 groups of 32-bit scores: no overflow
        for (const TestGroup& group : groups) {
            for (std::uint64_t t = group.firstTest; t <= group.lastTest; ++t) {
                if (t == 0 || t > testCount || covered[t - 1]) return false;
                covered[t - 1] = true;
                ++coveredCount;
            }
            total += group.score;
        }
        if (coveredCount != testCount) return false;
        return requiredTotal < 0 || total == requiredTotal;
    }

    // -1 on a broken set. Fewer than 2^31 tests can pass and each earns less
    // than 2^31 per pass, so the two passes fit in 64 bits; a total beyond the
    // 32-bit range saturates.
    std::int32_t totalScore(const CheckResults& results) const {
        if (!isConsistent(-1)) {
            std::fputs(brokenSetMessage, stderr);
            return -1;
        }
        std::int64_t total = 0;
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groupStages[i] != 1) total += groupPoints(groups[i], results);
        if (secondStageEnabled != 0 && total >= secondStageThreshold)
            for (std::size_t i = 0; i < groups.size(); ++i)
                if (groupStages[i] != 0) total += groupPoints(groups[i], results);
        return saturate(total);
    }
};

struct GroupSetting {
    std::int32_t kind;
    std::uint32_t firstTest;
    std::uint32_t lastTest;
    std::int32_t score;
};

// twinroot's 29 tests. Tests 1 to 4 are worth nothing, so only 0, 30, 40, 60,
// 70 and 100 can come out.
constexpr GroupSetting problemGroups[] = {
    {AllOrNothing, 1, 4, 0},
    {AllOrNothing, 5, 5, 30},
    {AllOrNothing, 6, 14, 30},
    {AllOrNothing, 15, 29, 40},
};
constexpr std::int32_t problemTotal = 100;

constexpr int unreadResultsStatus = 1;
constexpr int brokenSetStatus = 43;

#ifndef TWINROOT_NO_MAIN
int main() {
    TestSet set(1, 0);
    for (const GroupSetting& setting : problemGroups)
        set.addGroup(TestGroup(setting.kind, setting.firstTest, setting.lastTest, setting.score, ""), 0);
    if (!set.isConsistent(problemTotal)) return brokenSetStatus;

    const CheckResults results(std::cin);
    if (!results.wasRead()) return unreadResultsStatus;
    std::printf("%d", set.totalScore(results));
    return 0;
}
#endif
