// The built statement (build/<preset>/statement/) against the package it
// describes: every part that the build generates is read back from its .tex
// file and compared with the package's own sources of it (its description,
// package.txt, the tests and the solver), and the rendered PDF and HTML are
// checked for what a contestant must find in them.
#include "judge/package.hpp"
#include "process.hpp"
#include "support.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using twinroot_test::readFile;
using twinroot_test::runProgram;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

// The three directories come from macros that the build defines. statementDir holds the generated
// .tex, PDF and HTML files, sourceDir the .tex sources they are made from, and dataDir the
// numbered test inputs.
const std::filesystem::path statementDir = STATEMENT_DIR;
const std::filesystem::path sourceDir = STATEMENT_SOURCE_DIR;
const std::filesystem::path dataDir = DATA_DIR;

// Parsed on the first call and kept for the rest of the program, so the tests share one copy and
// the returned reference stays valid.
const twinroot::Package& package() {
    static const twinroot::Package description = twinroot::readPackage(PACKAGE_PATH);
    return description;
}

// Test 7 becomes "07", the form of the file names in data/.
std::string testName(std::uint32_t test) { return twinroot_test::twoDigits(static_cast<int>(test)); }

// The line end is checked but need not be cut off, because std::stoi stops at the carriage return:
// "11\r\n" gives 11. A wrong line end marks the test as failed and still returns the number.
std::int32_t testN(std::uint32_t test) {
    const std::string bytes = readFile(dataDir / testName(test));
    EXPECT_TRUE(bytes.ends_with("\r\n")) << "test " << testName(test);
    return std::stoi(bytes);
}

// Both fields stay text, since an answer has at least n digits and soon outgrows the built-in
// integers.
struct Example {
    std::string input;
    std::string answer;
};

std::vector<Example> statementExamples() {
    std::vector<Example> examples;
    for (const auto& row : twinroot_test::matchingLines(readFile(statementDir / "examples.tex"),
                                         R"(\\texttt\{(\d+)\} & \\texttt\{(\d+)\} \\\\)"))
        examples.push_back({row[0], row[1]});
    return examples;
}

// The samples of the description.
std::vector<std::uint32_t> exampleTests() {
    // Both ends are included: samples 1 to 2 give {1, 2}.
    std::vector<std::uint32_t> tests;
    for (int t = package().firstSample; t <= package().lastSample; ++t) tests.push_back(static_cast<std::uint32_t>(t));
    return tests;
}

// Runs the built solver on a copy of the test in a directory of its own, as the solver takes its
// input from twinroot.in and leaves its answer in twinroot.out there.
std::string solverAnswer(std::uint32_t test) {
    const TempDir dir;
    writeFile(dir.path / "twinroot.in", readFile(dataDir / testName(test)));
    const twinroot_test::RunResult run = runProgram(SOLVER_PATH, {}, "", dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::string out = readFile(dir.path / "twinroot.out");
    EXPECT_TRUE(out.ends_with('\n'));
    // The digits in the statement carry no line end, so it has to go before the two are compared.
    out.pop_back();
    return out;
}

// The note's answer, the answer written twice and its square root.
std::vector<std::string> exampleNote() {
    // The first argument is fixed at 1, so only the note of the first example matches; the three
    // captures are the remaining arguments in order.
    const auto notes = twinroot_test::matchingLines(readFile(statementDir / "examples.tex"),
                                     R"(\\examplenote\{1\}\{(\d+)\}\{(\d+)\}\{(\d+)\})");
    EXPECT_EQ(notes.size(), 1u);
    // Three empty strings stand in for a missing note, so that callers can index 0 to 2 after the
    // failure is recorded.
    return notes.empty() ? std::vector<std::string>(3) : notes.front();
}

// GMP takes the base from the prefix when none is given, so digits that start with 0 would be read
// as octal. Callers pass numbers without a leading zero.
bool isPerfectSquare(const std::string& digits) {
    const mpz_class value(digits);
    return mpz_perfect_square_p(value.get_mpz_t()) != 0;
}

// A group of tests 3 to 7 gives "3--7", which TeX sets as an en dash; a group of the single test 3
// gives "3". Neither holds a space, as the scoring pattern's second column requires.
std::string testsText(const twinroot::PackageGroup& group) {
    if (group.firstTest == group.lastTest) return std::to_string(group.firstTest);
    return std::to_string(group.firstTest) + "--" + std::to_string(group.lastTest);
}

// The first group holds the examples; a group up to the largest n has no
// constraint of its own.
std::string rangeText(std::size_t group) {
    // The index counts from 0, while the printed table counts from 1. This check comes first, so
    // the examples keep their label whatever their largest n is.
    if (group == 0) return "the examples";
    if (package().groups[group].maxN == package().maxN) return "no further constraints";
    return "$n \\le " + std::to_string(package().groups[group].maxN) + "$";
}

// A file's lines without its full-line comments, as the Kattis variant holds it.
std::string withoutComments(const std::string& text) {
    // Only a % in the first column drops a line; one further along stays. Every kept line gets a
    // line feed, even a last line that had none.
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with('%')) kept += line + '\n';
    return kept;
}

std::string pdfText() {
    const std::string pdftotext = PDFTOTEXT_PATH;
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. That is
    // reported as a failure, not a skip, so the PDF cannot go unchecked unnoticed.
    if (pdftotext.ends_with("NOTFOUND")) {
        ADD_FAILURE() << "pdftotext not found: install poppler-utils (scripts/prerequisites --tests)";
        return "";
    }
    // The "-" sends the extracted text to standard output, where runProgram collects it.
    const twinroot_test::RunResult run = runProgram(pdftotext, {(statementDir / "twinroot.pdf").string(), "-"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
}

TEST(Examples, AreTheExampleTestsWithTheSolversAnswers) {
    const std::vector<Example> examples = statementExamples();
    const std::vector<std::uint32_t> tests = exampleTests();
    // An ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(examples.size(), tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i) {
        EXPECT_EQ(examples[i].input, std::to_string(testN(tests[i]))) << "example " << i + 1;
        EXPECT_EQ(examples[i].answer, solverAnswer(tests[i])) << "example " << i + 1;
    }
}

TEST(Examples, AnswersAreRight) {
    for (const Example& example : statementExamples()) {
        EXPECT_NE(example.answer.front(), '0') << example.input;
        // The input is n itself, and the answer must have at least n digits.
        EXPECT_GE(example.answer.size(), std::stoul(example.input)) << example.input;
        EXPECT_TRUE(isPerfectSquare(example.answer + example.answer)) << example.input;
    }
}

TEST(Examples, NoteShowsTheFirstAnswerAsASquare) {
    const std::vector<std::string> note = exampleNote();
    ASSERT_EQ(note.size(), 3u);
    EXPECT_EQ(note[0], statementExamples().front().answer);
    EXPECT_EQ(note[1], note[0] + note[0]);
    // Compared as big numbers: the square has 22 digits, more than 64 bits hold.
    EXPECT_EQ(mpz_class(note[2]) * mpz_class(note[2]), mpz_class(note[1]));
    // Fixed digits, so a change of the first sample has to be made here too. 36363636364 squared
    // is 1322314049613223140496, which is 13223140496 written twice.
    EXPECT_EQ(note[0], "13223140496");
    EXPECT_EQ(note[2], "36363636364");
}

TEST(Scoring, TableIsThePackagesGroupsWithTheirRanges) {
    const auto rows = twinroot_test::matchingLines(readFile(statementDir / "scoring.tex"), R"((\d+) & (\S+) & (.+) & (\d+) \\\\)");
    const std::vector<twinroot::PackageGroup>& groups = package().groups;
    ASSERT_EQ(rows.size(), groups.size());
    for (std::size_t g = 0; g < rows.size(); ++g) {
        EXPECT_EQ(rows[g][0], std::to_string(g + 1));
        EXPECT_EQ(rows[g][1], testsText(groups[g]));
        EXPECT_EQ(rows[g][2], rangeText(g));
        EXPECT_EQ(rows[g][3], std::to_string(groups[g].points));
    }
    // Literal texts for the second and fourth rows, because the loop takes its expected ranges
    // from rangeText and would repeat any mistake made there.
    EXPECT_EQ(rows[1][2], "$n \\le 11$");
    EXPECT_EQ(rows[3][2], "no further constraints");
}

TEST(Scoring, KattisTableNumbersTheGroupsAfterTheExamples) {
    const auto rows = twinroot_test::matchingLines(readFile(statementDir / "scoring-kattis.tex"), R"((\d+) & (\d+) & (.+) \\\\)");
    const std::vector<twinroot::PackageGroup>& groups = package().groups;
    // One row fewer than there are groups: the examples are left out, so row number - 1 belongs to
    // groups[number], and the group printed as 2 in the full table is 1 here.
    ASSERT_EQ(rows.size(), groups.size() - 1);
    for (std::size_t number = 1; number < groups.size(); ++number) {
        EXPECT_EQ(rows[number - 1][0], std::to_string(number));
        EXPECT_EQ(rows[number - 1][1], std::to_string(groups[number].points));
        EXPECT_EQ(rows[number - 1][2], rangeText(number));
    }
}

TEST(Package, TitleFilesAndLimitsAreThePackages) {
    EXPECT_EQ(readFile(statementDir / "package.tex"),
              "\\newcommand{\\problemtitle}{" + package().title + "}\n"
              "\\newcommand{\\inputfile}{" + package().name + ".in}\n"
              "\\newcommand{\\outputfile}{" + package().name + ".out}\n"
              "\\newcommand{\\timelimit}{1 second}\n"
              "\\newcommand{\\memorylimit}{" + std::to_string(package().memoryLimitMib) + " MiB}\n");
    // The time limit above is a fixed text, and this ties it to the package: another limit fails
    // here until both are changed.
    EXPECT_EQ(package().timeLimitMs, 1000);
    const std::string source = readFile(sourceDir / "twinroot.tex");
    // The source has to use the generated macros, so that a changed name or limit reaches the
    // statement without an edit.
    for (const char* fact : {"Twin Root", "twinroot.in", "twinroot.out", "1 second", "256 MiB"})
        EXPECT_EQ(source.find(fact), std::string::npos) << "twinroot.tex states " << fact << " itself";
}

TEST(Ranges, InputSectionStatesTheOuterBounds) {
    EXPECT_EQ(readFile(statementDir / "bounds.tex"), "\\newcommand{\\minn}{" + std::to_string(package().minN) +
                                                         "}\n\\newcommand{\\maxn}{" +
                                                         std::to_string(package().maxN) + "}\n");
    // The legend must name the bounds through the macros, not as numbers.
    EXPECT_NE(readFile(sourceDir / "legend.tex").find("$\\minn \\le n \\le \\maxn$"), std::string::npos);
}

// The text is held as a function, so pdftotext runs and files are read only inside the test, not
// while the parameters are being set up.
struct RenderedCase {
    std::string name;
    std::string (*text)();
};

class Rendered : public testing::TestWithParam<RenderedCase> {};

std::string renderedName(const testing::TestParamInfo<RenderedCase>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RenderedCase& c, std::ostream* os) { *os << c.name; }

// What a contestant reads in either rendering: the files, the limits, the
// groups' points and every example with its answer.
TEST_P(Rendered, HoldsTheLimitsGroupsAndExamples) {
    const std::string text = GetParam().text();
    for (const char* fact : {"twinroot.in", "twinroot.out", "1 second", "256 MiB", "the examples", "Note"})
        EXPECT_NE(text.find(fact), std::string::npos) << fact;
    for (const Example& example : statementExamples()) EXPECT_NE(text.find(example.answer), std::string::npos);
    // Index 2 is the square root, which stands in the note and not in the examples table.
    EXPECT_NE(text.find(exampleNote()[2]), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Both, Rendered,
                         testing::Values(RenderedCase{.name = "Pdf", .text = pdfText},
                                         RenderedCase{.name = "Html",
                                                      .text = [] { return readFile(statementDir / "twinroot.html"); }}),
                         renderedName);

TEST(Kattis, ProblemTexIsOneFileWithTheLegendAndNoSamples) {
    const std::string tex = readFile(statementDir / "problem.en.tex");
    EXPECT_TRUE(tex.starts_with("\\problemname{" + package().title + "}\n"));
    EXPECT_EQ(tex.find("\\input"), std::string::npos);
    // No percent sign at all may occur, not even an escaped one, which is why the legend is
    // compared below with its comment lines removed.
    EXPECT_EQ(tex.find('%'), std::string::npos);
    EXPECT_NE(tex.find(withoutComments(readFile(sourceDir / "legend.tex"))), std::string::npos);
    EXPECT_NE(tex.find(readFile(statementDir / "bounds.tex")), std::string::npos);
    EXPECT_TRUE(tex.ends_with(readFile(statementDir / "scoring-kattis.tex")));
    for (const char* section : {"\\section*{Input}", "\\section*{Output}", "\\section*{Scoring}"})
        EXPECT_NE(tex.find(section), std::string::npos) << section;
    for (const char* contestOnly : {"twinroot.in", "twinroot.out", "\\examplenote"})
        EXPECT_EQ(tex.find(contestOnly), std::string::npos) << contestOnly;
    // The sample answers must not be repeated in this variant.
    for (const Example& example : statementExamples()) EXPECT_EQ(tex.find(example.answer), std::string::npos);
}

// The texts a contestant reads say what is asked, never how it is built.
TEST(Statement, GivesNothingAway) {
    for (const std::filesystem::path& file : {sourceDir / "legend.tex", sourceDir / "twinroot.tex", sourceDir / "kattis.tex",
                                              statementDir / "problem.en.tex", statementDir / "package.tex"}) {
        const std::string text = readFile(file);
        // Plain, case-sensitive substrings: "divis" catches both "divisible" and "division", and
        // "121" also matches inside a longer number, so a harmless new sentence or figure can trip
        // this.
        for (const char* hint : {"10^", "prime", "121", "\\frac", "period", "modul", "divis", "pattern"})
            EXPECT_EQ(text.find(hint), std::string::npos) << file << " mentions " << hint;
    }
}

}  // namespace
