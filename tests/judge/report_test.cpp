// The judge's report: text from outside the judge shown and written clean,
// reasons whose figures agree with their words, the summary below the table
// and every reason with --verbose, and the table on an 80-column terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "judge/report.hpp"
#include "judge_run.hpp"
#include "process.hpp"

namespace {

using namespace judge_run;
using twinroot::printable;

const std::string solutions = TEST_SOLUTIONS_DIR;

struct PrintableCase {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(Printable, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    const PrintableCase cases[] = {
        {"plain text", "OK 12 ms 2 MiB", "OK 12 ms 2 MiB"},
        {"backslashes stay", "a\\x1b\\n", "a\\x1b\\n"},
        {"escape sequences", "\033]0;title\007\033[2J", "\\x1b]0;title\\x07\\x1b[2J"},
        {"line ends and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"a C1 control, CSI", "\xc2\x9b" "2J", "\\u009b2J"},
        {"valid UTF-8 of every length", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0 \xf4\x8f\xbf\xbf",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0 \xf4\x8f\xbf\xbf"},
        {"bytes never in UTF-8", "\xff\xfe\xc0\xf5", "\\xff\\xfe\\xc0\\xf5"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"an overlong form", "\xc1\xbf\xe0\x80\xaf", "\\xc1\\xbf\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut short at the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"cut short before a character", "\xf0\x9f\x98" "a", "\\xf0\\x9f\\x98a"},
    };
    for (const PrintableCase& c : cases) {
        EXPECT_EQ(printable(c.text), c.shown) << c.what;
        EXPECT_EQ(printable(c.shown), c.shown) << c.what << ": escaped twice";
    }
    EXPECT_EQ(twinroot::printableLines("a\033\n\nb\xff\n"), "a\\x1b\n\nb\\xff\n");
}

TEST(JsonReport, WritesValidUtf8WhateverTheBytes) {
    twinroot::Verdict verdict;
    verdict.status = twinroot::wrongAnswer;
    verdict.reason = "\033[2J \"\\ \xe2\x82\xac";
    const std::string json =
        twinroot::jsonReport({{"x\xff.cpp", 30, 0, {{1, 1, verdict}}}}, {"cut \xe2\x82"}, {"note\n\t"});
    EXPECT_NE(json.find("{\"name\": \"x\\\\xff.cpp\", \"expected_score\": 30, \"score\": 0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"reason\": \"\\u001b[2J \\\"\\\\ \xe2\x82\xac\"}"), std::string::npos) << json;
    EXPECT_TRUE(json.ends_with("\"problems\": [\"cut \\\\xe2\\\\x82\"],\n  \"notes\": [\"note\\n\\u0009\"]\n}\n")) << json;
}

// Bytes that no terminal may receive from a text the judge did not write:
// control characters other than the line end, and bytes never in UTF-8.
std::string rawBytesIn(const std::string& text) {
    std::string found;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f || byte == 0xc0 || byte == 0xc1 || byte >= 0xf5) found += c;
    }
    return printable(found);
}

// Python's strict UTF-8 decoding and JSON reading, as a script would do it.
void expectUtf8(const std::string& text, const char* what) {
    const RunResult decoded =
        twinroot_test::runProgram("/usr/bin/python3", {"-c", "import sys; sys.stdin.buffer.read().decode('utf-8')"}, text);
    EXPECT_EQ(decoded.exitStatus, 0) << what << " is not UTF-8: " << decoded.err;
}

void expectJson(const fs::path& file) {
    const RunResult loaded = twinroot_test::runProgram(
        "/usr/bin/python3", {"-c", "import json, sys; json.load(open(sys.argv[1], encoding='utf-8'))", file.string()});
    EXPECT_EQ(loaded.exitStatus, 0) << "json.load fails: " << loaded.err;
}

// Escape codes that would set the terminal's title, clear it and draw a
// green verdict, then bytes that are not UTF-8.
const std::string payload = "\033]0;pwned\007\033[2J\033[32msolver: OK 100 \xff\xfe";
const std::string payloadShown = "\\x1b]0;pwned\\x07\\x1b[2J\\x1b[32msolver: OK 100 \\xff\\xfe";
// The same inside a JSON string, where each backslash is doubled.
const std::string payloadInJson = std::regex_replace(payloadShown, std::regex("\\\\"), "\\\\");

struct TextCase {
    const char* name;
    std::string file;      // the solution's file name and its expected score
    std::string source;    // its text
    bool escapingChecker;  // judged with a checker whose reason holds the escape codes
    int exitStatus;
    std::vector<std::string> out, err, json;  // what each must hold, @DIR@ for the solution's folder
};

// Right for every n up to 33.
const std::string rightAnswer =
    "#include <fstream>\nint main() { std::ofstream(\"twinroot.out\") << \"132231404958677685950413223140496\\n\"; }\n";

const TextCase textCases[] = {
    {.name = "CompileError",
     .file = "escapes.cpp=0",
     .source = "#error \"" + payload + "\"\nint main() {}\n",
     .escapingChecker = false,
     .exitStatus = 1,
     .out = {"\nescapes.cpp: CE (expected 0)\n", "\nescapes.cpp: CE, g++ ended with exit status 1:\n    ",
             ": error: #error \"" + payloadShown + "\"\n"},
     .err = {"compiling @DIR@/escapes.cpp\n"},
     .json = {"\"problems\": [\"escapes.cpp: CE, g++ ended with exit status 1:\\n    ", payloadInJson}},
    {.name = "FileName",
     .file = "two\nlines" + payload + ".cpp=100",
     .source = rightAnswer,
     .escapingChecker = false,
     .exitStatus = 0,
     .out = {"  two\\nlines" + payloadShown + ".cpp\n   1      1     1  ",
             "\n\ntwo\\nlines" + payloadShown + ".cpp: score 100 (expected 100); slowest test "},
     .err = {"compiling @DIR@/two\\nlines" + payloadShown + ".cpp\n"},
     .json = {"{\"name\": \"two\\\\nlines" + payloadInJson + ".cpp\", \"expected_score\": 100, \"score\": 100,"}},
    {.name = "CheckerReason",
     .file = "right.cpp=0",
     .source = rightAnswer,
     .escapingChecker = true,
     .exitStatus = 0,
     .out = {"\n    group 1, test 1: WA, checker: " + payloadShown + "\\r; 3 more fail\n"},
     .err = {},
     .json = {"\"status\": \"WA\", ", "\"reason\": \"checker: " + payloadInJson + "\\\\r\"}"}},
};

void PrintTo(const TextCase& textCase, std::ostream* out) { *out << textCase.name; }

class JudgeCleanText : public testing::TestWithParam<TextCase> {};

TEST_P(JudgeCleanText, ReachesNeitherTheTerminalNorTheJsonRaw) {
    const TextCase& c = GetParam();
    const NumberedTests tests;
    const TempDir dir;
    const std::string file = c.file.substr(0, c.file.rfind('='));
    writeFile(dir.path / file, c.source);
    // A checker that calls every answer wrong, with the escape codes and a
    // carriage return for its reason.
    writeFile(dir.path / "checker", "#!/bin/sh\nprintf '%s\\r\\n' '" + payload + "' >&2\nexit 5\n");
    fs::permissions(dir.path / "checker", fs::perms::owner_exec, fs::perm_options::add);
    std::vector<std::string> args{"--no-package", "--data", tests.dir.path.string(), "--json", (dir.path / "report.json").string()};
    if (c.escapingChecker) args.insert(args.end(), {"--checker", (dir.path / "checker").string()});
    args.push_back((dir.path / c.file).string());
    const RunResult run = runJudge(args);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.err;
    EXPECT_EQ(rawBytesIn(run.out), "") << run.out;
    EXPECT_EQ(rawBytesIn(run.err), "") << run.err;
    expectUtf8(run.out, "standard output");
    expectUtf8(run.err, "standard error");
    for (const std::string& text : c.out) EXPECT_NE(run.out.find(text), std::string::npos) << printable(text) << "\n" << run.out;
    for (const std::string& text : c.err) {
        const std::string expected = std::regex_replace(text, std::regex("@DIR@"), dir.path.string());
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
    }
    // The table's heading is one line: the first test's row follows it.
    EXPECT_TRUE(lines(run.out).at(1).starts_with("   1      1     1  ")) << run.out;
    const std::string json = readFile(dir.path / "report.json");
    expectJson(dir.path / "report.json");
    for (const std::string& text : c.json) EXPECT_NE(json.find(text), std::string::npos) << text << "\n" << json;
}

INSTANTIATE_TEST_SUITE_P(Sources, JudgeCleanText, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase>& param) { return param.param.name; });

// Sixteen busy threads pass the CPU-time limit together: with cgroups the
// run's measure or a process's own limit ends them, whichever comes first;
// without, the process's own limit. Either way the reason's figure is the
// cell's and agrees with its words.
TEST(JudgeReport, SaysWhichCpuLimitEndedSixteenBusyThreads) {
    const NumberedTests tests;
    for (const std::vector<std::string>& enforcement : {std::vector<std::string>{}, std::vector<std::string>{"--no-cgroups"}}) {
        SCOPED_TRACE(enforcement.empty() ? "cgroups" : "per process");
        std::vector<std::string> args = enforcement;
        // A wall-clock limit that a loaded machine cannot reach first.
        args.insert(args.end(), {"--verbose", "--wall-limit", "20", "--no-package", "--data", tests.dir.path.string(),
                                 solutions + "/busy_threads.cpp=70"});
        const RunResult run = runJudge(args);
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        const Column column(run.out, "busy_threads.cpp");
        std::smatch cell, reason;
        const std::string& cellText = column.cells.at(5);
        ASSERT_TRUE(std::regex_match(cellText, cell, std::regex("TL ([0-9]+) ms [0-9]+ MiB"))) << cellText;
        ASSERT_TRUE(std::regex_search(run.out, reason, std::regex("\nbusy_threads\\.cpp, test 5: TL, ([^\n]+)\n"))) << run.out;
        const std::string words = reason[1];
        std::smatch figure;
        if (std::regex_match(words, figure, std::regex("([0-9]+) ms of CPU time, past the limit of 1000 ms"))) {
            EXPECT_GT(std::stol(figure[1]), 1000) << words;
        } else {
            ASSERT_TRUE(std::regex_match(words, figure,
                                         std::regex("killed by SIGXCPU at the per-process CPU limit of 1 s; the run "
                                                    "measured ([0-9]+) ms of CPU time")))
                << words;
            EXPECT_LE(std::stol(figure[1]), 1000) << words;
        }
        EXPECT_EQ(figure[1], cell[1]) << words;
    }
}

// Below the table by default: a line per solution, then one per group it
// fails; with -v every reason instead.
TEST(JudgeReport, SummarisesEachSolutionAndGivesEveryReasonWithVerbose) {
    const NumberedTests tests;
    const TempDir dir;
    writeFile(dir.path / "broken.cpp", "int main() { return }\n");
    const std::vector<std::string> args{"--no-package", "--data", tests.dir.path.string(), solutions + "/format.cpp=100",
                                        solutions + "/crash.cpp=30", (dir.path / "broken.cpp").string() + "=0"};
    const RunResult summary = runJudge(args);
    std::vector<std::string> verboseArgs{"-v"};
    verboseArgs.insert(verboseArgs.end(), args.begin(), args.end());
    const RunResult verbose = runJudge(verboseArgs);

    // The block of lines that starts with `first`, up to a blank line.
    auto block = [](const std::string& out, const std::string& first) {
        const std::vector<std::string> rows = lines(out);
        std::vector<std::string> found;
        for (auto row = std::find(rows.begin(), rows.end(), first); row != rows.end() && !row->empty(); ++row) found.push_back(*row);
        return found;
    };
    EXPECT_EQ(summary.exitStatus, 1);
    std::vector<std::string> rows = lines(summary.out);
    const auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("format.cpp: "); });
    ASSERT_NE(first, rows.end()) << summary.out;
    const std::vector<std::string> shown = block(summary.out, *first);
    const char* expected[] = {
        "format\\.cpp: score 100 \\(expected 100\\); slowest test ([0-9]+): ([0-9]+) ms of 1000 ms",
        "    group 1, test 1: PE, checker: [^\n]+; 3 more fail",
        "crash\\.cpp: score 30 \\(expected 30\\); slowest test ([0-9]+): ([0-9]+) ms of 1000 ms",
        "    group 2, test 5: RE, killed by SIGABRT",
        "    group 4, test 17: RE, exit status 3",
        "broken\\.cpp: CE \\(expected 0\\)",
    };
    ASSERT_EQ(shown.size(), std::size(expected)) << summary.out;
    for (std::size_t line = 0; line < shown.size(); ++line) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(shown[line], match, std::regex(expected[line]))) << shown[line];
        if (match.size() < 3) continue;
        // The slowest test is the column's: no cell shows more CPU time.
        const Column column(summary.out, shown[line].substr(0, shown[line].find(':')));
        const std::regex time("[A-Z]{2} ([0-9]+) ms [0-9]+ MiB");
        std::smatch slowest;
        ASSERT_TRUE(std::regex_match(column.cells.at(std::stoul(match[1])), slowest, time));
        EXPECT_EQ(slowest[1], match[2]) << shown[line];
        for (int test = 1; test <= 29; ++test) {
            std::smatch cell;
            ASSERT_TRUE(std::regex_match(column.cells.at(static_cast<std::size_t>(test)), cell, time));
            EXPECT_LE(std::stol(cell[1]), std::stol(match[2])) << "test " << test;
        }
    }
    EXPECT_EQ(summary.out.find("format.cpp, test "), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("\n\nbroken.cpp: CE, g++ ended with exit status 1:\n"), std::string::npos) << summary.out;

    EXPECT_EQ(verbose.exitStatus, 1);
    rows = lines(verbose.out);
    const auto firstReason =
        std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("format.cpp, test "); });
    ASSERT_NE(firstReason, rows.end()) << verbose.out;
    const std::vector<std::string> reasons = block(verbose.out, *firstReason);
    const char* expectedReasons[] = {
        "format\\.cpp, test 1: PE, checker: [^\n]+",     "format\\.cpp, test 2: PE, no file twinroot\\.out",
        "format\\.cpp, test 3: WA, checker: [^\n]+",     "format\\.cpp, test 4: RE, exit status 1",
        "crash\\.cpp, test 5: RE, killed by SIGABRT", "crash\\.cpp, test 17: RE, exit status 3",
    };
    ASSERT_EQ(reasons.size(), std::size(expectedReasons)) << verbose.out;
    for (std::size_t line = 0; line < reasons.size(); ++line)
        EXPECT_TRUE(std::regex_match(reasons[line], std::regex(expectedReasons[line]))) << reasons[line];
    EXPECT_EQ(verbose.out.find(": score "), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("\n\nbroken.cpp: CE, g++ ended with exit status 1:\n"), std::string::npos) << verbose.out;
}

// The table's blocks on an 80-column terminal: heading, tests, groups and
// scores, each block with the labels and as many columns as fit, a blank
// line between blocks.
struct Block {
    std::string text;
    std::vector<std::string> names;
};

std::vector<Block> tableBlocks(const std::string& out) {
    const std::vector<std::string> rows = lines(out);
    std::vector<Block> blocks;
    for (std::size_t start = 0; start < rows.size() && rows[start].starts_with("test  group     n  "); start += expectedRow + 2) {
        Block block;
        if (start > 0) {
            EXPECT_EQ(rows[start - 1], "") << "no blank line before the block at line " << start;
        }
        for (std::size_t row = start; row <= start + expectedRow && row < rows.size(); ++row) block.text += rows[row] + "\n";
        std::istringstream heading(rows[start].substr(17));
        for (std::string name; heading >> name;) block.names.push_back(name);
        blocks.push_back(block);
    }
    return blocks;
}

TEST(JudgeReport, FitsTheTableToAn80ColumnTerminal) {
    const std::vector<std::string> args =
        addressSanitizer ? std::vector<std::string>{"--no-address-limit"} : std::vector<std::string>{};
    const RunResult terminal = runJudgeOnTerminal(args, 80);
    const RunResult piped = runJudge(args);
    ASSERT_EQ(terminal.exitStatus, 0) << terminal.out << terminal.err;
    ASSERT_EQ(piped.exitStatus, 0) << piped.out << piped.err;
    // Coloured cells, and no other escape code.
    EXPECT_NE(terminal.out.find("\033[32mOK "), std::string::npos) << terminal.out;
    const std::string out = std::regex_replace(terminal.out, std::regex("\033\\[(31|32|0)m"), "");
    EXPECT_EQ(out.find('\033'), std::string::npos) << out;

    const std::vector<Block> blocks = tableBlocks(out), whole = tableBlocks(piped.out);
    ASSERT_EQ(whole.size(), 1U) << "a pipe gets every column on one line";
    // The three solvers alone take 69 columns: the folder's solutions go on.
    EXPECT_GT(blocks.size(), 1U) << out;
    std::vector<std::string> names;
    for (const Block& block : blocks) {
        EXPECT_FALSE(block.names.empty());
        for (const std::string& row : lines(block.text)) EXPECT_LE(row.size(), 80U) << row;
        for (const std::string& name : block.names) {
            names.push_back(name);
            const Column column(block.text, name), alone(whole[0].text, name);
            for (std::size_t row = 1; row <= expectedRow; ++row) {
                const std::string& cell = column.cells.at(row);
                if (row < firstGroupRow) EXPECT_EQ(cell.substr(0, 3), alone.cells.at(row).substr(0, 3)) << name << ", test " << row;
                else EXPECT_EQ(cell, alone.cells.at(row)) << name << ", row " << row;
            }
        }
    }
    EXPECT_EQ(names, whole[0].names);
    EXPECT_NE(out.find("\n\nsolver: score 100 (expected 100); slowest test "), std::string::npos) << out;
}

}  // namespace
