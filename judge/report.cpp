#include "judge/report.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace twinroot {

void printTable(const std::vector<std::vector<Cell>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (widths.size() <= column) widths.push_back(0);
            widths[column] = std::max(widths[column], row[column].text.size());
        }
    const bool colour = isatty(STDOUT_FILENO) != 0;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0) line += "  ";
            const Cell& cell = row[column];
            if (colour && cell.colour) line += std::string(cell.colour) + cell.text + "\033[0m";
            else line += cell.text;
            if (column + 1 < row.size()) line.append(widths[column] - cell.text.size(), ' ');
        }
        std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

Cell verdictCell(const Verdict& verdict) {
    std::string text = statusName(verdict.status);
    if (verdict.ran)
        text += " " + std::to_string(verdict.cpuMs) + " ms " + mebibytes(verdict.peakKiB);
    return {text, verdict.status == ok ? green : red};
}

std::string testLabel(int test, int group, int n) {
    char label[32];
    std::snprintf(label, sizeof label, "%4d  %5d  %4d", test, group, n);
    return label;
}

std::string groupLabel(std::size_t index, const TestGroup& group) {
    const std::string tests = group.firstTest == group.lastTest
                                  ? "test " + std::to_string(group.firstTest)
                                  : "tests " + std::to_string(group.firstTest) + "-" + std::to_string(group.lastTest);
    return "group " + std::to_string(index + 1) + " (" + tests + ")";
}

void printFooter(const Footer& footer) {
    for (const std::string& note : footer.notes) std::cout << note << '\n';
    for (const auto* block : {&footer.reasons, &footer.problems}) {
        if (!block->empty()) std::cout << '\n';
        for (const std::string& line : *block) std::cout << line << '\n';
    }
}

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += std::string("\\") + c;
        else if (c == '\n') out += "\\n";
        else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else out += c;
    }
    return out + "\"";
}

std::string number(const std::optional<int>& value) { return value ? std::to_string(*value) : "null"; }

std::string list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t index = 0; index < texts.size(); ++index) out += (index ? ", " : "") + quoted(texts[index]);
    return out + "]";
}

}  // namespace

std::string jsonReport(const std::vector<SolutionRecord>& solutions, const std::vector<std::string>& problems,
                       const std::vector<std::string>& notes) {
    std::string out = "{\n  \"solutions\": [";
    for (std::size_t index = 0; index < solutions.size(); ++index) {
        const SolutionRecord& solution = solutions[index];
        out += std::string(index ? "," : "") + "\n    {\"name\": " + quoted(solution.name) +
               ", \"expected_score\": " + number(solution.expectedScore) + ", \"score\": " + number(solution.score) +
               ",\n     \"runs\": [";
        for (std::size_t at = 0; at < solution.runs.size(); ++at) {
            const RunRecord& run = solution.runs[at];
            const Verdict& verdict = run.verdict;
            out += std::string(at ? "," : "") + "\n      {" + (run.test ? "\"test\": " + std::to_string(run.test) + ", " : "") +
                   "\"n\": " + std::to_string(run.n) + ", \"status\": \"" + statusName(verdict.status) +
                   "\", \"cpu_ms\": " + std::to_string(verdict.cpuMs) + ", \"wall_ms\": " + std::to_string(verdict.wallMs) +
                   ", \"peak_kib\": " + std::to_string(verdict.peakKiB) + ", \"reason\": " + quoted(verdict.reason) + "}";
        }
        out += "]}";
    }
    return out + "],\n  \"problems\": " + list(problems) + ",\n  \"notes\": " + list(notes) + "\n}\n";
}

}  // namespace twinroot
