// The judge's report: the table on standard output, the reasons below it,
// and the JSON file for scripts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "judge/verdict.hpp"

namespace twinroot {

// A table of left-aligned columns, two spaces apart; the first column holds
// the row's label. Cells are coloured only on a terminal.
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

// The lines below a table: the notes, then the reasons, then the problems,
// each block after a blank line.
struct Footer {
    std::vector<std::string> notes, reasons, problems;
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
