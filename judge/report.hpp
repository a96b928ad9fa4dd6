// The judge's report: the table on standard output, the reasons below it,
// and the JSON file for scripts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "judge/verdict.hpp"

namespace twinroot {

// Text that comes from outside the judge (a file name, a source, the
// compiler, the checker, the valuer) as the judge shows and writes it, so
// that it cannot move the terminal's cursor, recolour it, split a line of the
// table or make the JSON file invalid UTF-8: a control character becomes
// \n, \r, \t or \xHH (a C1 control, U+0080 to U+009F, \u0080 to \u009f), a
// byte that is not part of valid UTF-8 becomes \xHH; everything else stays,
// backslashes included, so that escaping twice changes nothing.
std::string printable(std::string_view text);

// The same for each line of a text of several lines; the line ends stay.
std::string printableLines(std::string_view text);

// A table of left-aligned columns, two spaces apart; the first column holds
// the row's label. Cells are coloured only on a terminal. On a terminal the
// table fits its width: the columns that do not fit go to another block of
// the same rows below, after a blank line, each block with the labels.
struct Cell {
    std::string text;
    const char* colour = nullptr;
};
constexpr const char* green = "\033[32m";
constexpr const char* red = "\033[31m";

void printTable(const std::vector<std::vector<Cell>>& rows);

// "OK 3 ms 2 MiB", "WA 3 ms 2 MiB": the status, the CPU time and the peak
// memory; only the status when nothing was started.
Cell verdictCell(const Verdict& verdict);

std::string testLabel(int test, int group, int n);
std::string groupLabel(std::size_t index, const TestGroup& group);

// The lines below a table: the notes, the summary (a line per solution and
// one per group it fails), the reasons (one per cell that is not OK, with
// --verbose), then the problems, each block after a blank line.
struct Footer {
    std::vector<std::string> notes, summary, reasons, problems;
};
void printFooter(const Footer& footer);

// Every run of one solution, for the JSON file.
struct RunRecord {
    int test;  // 0 in a sweep
    int n;
    Verdict verdict;
};
struct SolutionRecord {
    std::string name;
    std::optional<int> expectedScore;
    std::optional<int> score;
    std::vector<RunRecord> runs;
};

// The JSON document of every run and score, and the problems found.
std::string jsonReport(const std::vector<SolutionRecord>& solutions, const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes);

}  // namespace twinroot
