// The built checker, run as a contest system runs it, on files in a fresh
// directory: exit status and the one line on standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases.hpp"
#include "process.hpp"

using twinroot_test::runProgram;
using twinroot_test::RunResult;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

namespace {

RunResult runChecker(const std::string& input, const std::string& output) {
    const TempDir dir;
    // The names matter: the expected lines for a bad input quote the file name `input`.
    writeFile(dir.path / "input", input);
    writeFile(dir.path / "output", output);
    return runProgram(CHECKER_PATH, {"input", "output"}, "", dir.path);
}

// The expectations do not stop the loop, so one run reports every row that fails, each with its
// label from the trace. Standard output has to stay empty for every verdict.
void expectVerdicts(const std::vector<checker_test::Case>& cases) {
    for (const checker_test::Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = runChecker(c.input, c.output);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(Checker, JudgesTheAnswerToken) { expectVerdicts(checker_test::answerTokens()); }

TEST(Checker, TakesOnlyInputsThatTheValidatorAccepts) { expectVerdicts(checker_test::testInputs()); }

TEST(Checker, BoundsTheOutputAtOneMebibyte) { expectVerdicts(checker_test::outputBound()); }

TEST(Checker, JudgesLongAnswers) {
    using twinroot_test::searchAnswer;
    // The generators are first held against the literal answers; 33 digits take elevenAnswer
    // through one whole block and the tail. A mismatch ends the test here, before any row built
    // from a faulty generator is judged.
    ASSERT_EQ(searchAnswer(21, 7), checker_test::x21);
    ASSERT_EQ(searchAnswer(39, 13), checker_test::x39);
    ASSERT_EQ(twinroot_test::elevenAnswer(33), checker_test::x33);
    ASSERT_EQ(searchAnswer(2331, 7).size(), 2331u);
    expectVerdicts(checker_test::longAnswers());
}

// Each row gets the same four entries in a directory of its own, and only the arguments vary. The
// contents of `output` and `answer` must differ, or the row with the ignored jury answer would
// prove nothing.
void expectFileVerdicts(const std::vector<checker_test::FileCase>& cases) {
    for (const checker_test::FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        writeFile(dir.path / "input", "1\r\n");
        writeFile(dir.path / "output", checker_test::x1 + "\n");
        writeFile(dir.path / "answer", checker_test::x21 + "\n");
        std::filesystem::create_directory(dir.path / "directory");
        const RunResult result = runProgram(CHECKER_PATH, c.args, "", dir.path);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(Checker, ReportsBadArgumentsAndFilesAsCheckFailed) {
    expectFileVerdicts(checker_test::argumentCases());
    // These rows hold the POSIX error texts and verdicts.
    expectFileVerdicts(checker_test::unreadableCases());
}

TEST(Checker, TakesAMissingOutputAsAPresentationError) { expectFileVerdicts(checker_test::missingOutputCases()); }

}  // namespace
