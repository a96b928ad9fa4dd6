/*
 * Turns verdicts, scores and messages into text for standard output and into a JSON document.
 * printable() and quoted() both step through text with utf8Length(), so a bad byte reads the same
 * on the terminal and in the JSON. printTable() escapes every cell, measures the columns, splits
 * them into blocks that fit the terminal and only then prints. jsonReport() returns its document
 * as a string and leaves the writing to the caller. No state is kept between calls.
 */
#include "judge/report.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace twinroot {

namespace {

// The length of the valid UTF-8 sequence that starts at `at` (1 for ASCII),
// or 0 when the byte there starts none: no overlong forms, no surrogates,
// nothing past U+10FFFF.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    // C0 and C1 could only start overlong forms, and leads past F4 only code points above
    // U+10FFFF, so none of them is accepted.
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The second byte's range is narrower after four leads: E0 80 would be overlong, ED A0 a
        // surrogate, F0 80 overlong and F4 90 past U+10FFFF.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else return 0;
    // The length is tested first, so a character cut off at the end of the text gives 0 and
    // nothing is read beyond it.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t index = at + 2; index < at + length; ++index)
        if (byte(index) < 0x80 || byte(index) > 0xbf) return 0;
    return length;
}

std::string hexEscape(const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

// The columns a printable text takes on a terminal: one per character.
std::size_t displayWidth(std::string_view text) {
    // Counts the bytes that do not continue a character: é is C3 A9 and counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The width a table must fit: the terminal's when standard output is one
// (80 when it tells none), none (0) otherwise, so that a file or a pipe gets
// every column on one line.
std::size_t tableWidth() {
    if (isatty(STDOUT_FILENO) == 0) return 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        const auto byte = static_cast<unsigned char>(text[at]);
        if (length == 0) out += hexEscape("\\x%02x", byte);
        else if (length == 1 && (byte < 0x20 || byte == 0x7f)) {
            switch (byte) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: out += hexEscape("\\x%02x", byte);
            }
        } else if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0)
            out += hexEscape("\\u%04x", static_cast<unsigned char>(text[at + 1]));
        else out.append(text.substr(at, length));
        // After a bad byte only that byte is skipped, since the next may start a good character.
        at += length == 0 ? 1 : length;
    }
    return out;
}

std::string printableLines(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += printable(text.substr(start, end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

void printTable(const std::vector<std::vector<Cell>>& rows) {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        texts.emplace_back();
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Escaped before it is measured, because an escape widens the text: one bad byte takes
            // four columns.
            texts.back().push_back(printable(row[column].text));
            if (widths.size() <= column) widths.push_back(0);
            widths[column] = std::max(widths[column], displayWidth(texts.back().back()));
        }
    }
    if (widths.empty()) return;
    // The blocks' first columns: as many columns after the labels as fit,
    // at least one.
    const std::size_t width = tableWidth();
    std::vector<std::size_t> blockStarts{1};
    // On a terminal of 20 columns, with a label of 6 and three columns of 5, `used` goes 6, 13,
    // 20, then 27, so the third column starts a new block with `used` at 13. A column too wide by
    // itself stays where it is when it is the block's first, so no block is left empty.
    for (std::size_t column = 1, used = widths[0]; column < widths.size(); ++column) {
        used += 2 + widths[column];
        if (width != 0 && used > width && column > blockStarts.back()) {
            blockStarts.push_back(column);
            used = widths[0] + 2 + widths[column];
        }
    }
    // The end of the last block, so that each block runs up to the next entry.
    blockStarts.push_back(std::max<std::size_t>(widths.size(), 2));
    const bool colour = isatty(STDOUT_FILENO) != 0;
    // The padding is counted from the uncoloured text and put after the reset code, since colour
    // codes take no columns.
    auto cell = [&](std::size_t row, std::size_t column) {
        const std::string& text = texts[row][column];
        const char* cellColour = rows[row][column].colour;
        std::string out = colour && cellColour ? std::string(cellColour) + text + "\033[0m" : text;
        return out.append(widths[column] - displayWidth(text), ' ');
    };
    for (std::size_t block = 0; block + 1 < blockStarts.size(); ++block) {
        if (block > 0) std::cout << '\n';
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // An empty row has no label to index and stands for a blank line, repeated in each
            // block.
            if (rows[row].empty()) {
                std::cout << '\n';
                continue;
            }
            std::string line = cell(row, 0);
            for (std::size_t column = blockStarts[block]; column < std::min(blockStarts[block + 1], rows[row].size()); ++column)
                line += "  " + cell(row, column);
            std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
        }
    }
}

Cell verdictCell(const Verdict& verdict) {
    std::string text = statusName(verdict.status);
    if (verdict.ran)
        text += " " + std::to_string(verdict.cpuMs) + " ms " + mebibytes(verdict.peakKiB);
    return {text, verdict.status == ok ? green : red};
}

std::string testLabel(int test, int group, int n) {
    // Large numbers widen the label: three of nine digits take 31 characters, just what the buffer
    // holds, and snprintf cuts anything longer.
    char label[32];
    std::snprintf(label, sizeof label, "%4d  %5d  %4d", test, group, n);
    return label;
}

// Index 0 with tests 1 to 3 gives "group 1 (tests 1-3)".
std::string groupLabel(std::size_t index, const TestGroup& group) {
    const std::string tests = group.firstTest == group.lastTest
                                  ? "test " + std::to_string(group.firstTest)
                                  : "tests " + std::to_string(group.firstTest) + "-" + std::to_string(group.lastTest);
    return "group " + std::to_string(index + 1) + " (" + tests + ")";
}

void printFooter(const Footer& footer) {
    for (const std::string& note : footer.notes) std::cout << printableLines(note) << '\n';
    // The notes above get no blank line before them; an empty block prints nothing, not even its
    // blank line.
    for (const auto* block : {&footer.summary, &footer.reasons, &footer.problems}) {
        if (!block->empty()) std::cout << '\n';
        for (const std::string& line : *block) std::cout << printableLines(line) << '\n';
    }
}

namespace {

// A JSON string of valid UTF-8 whatever the bytes: a byte that is not part of
// valid UTF-8 is written as the text \xHH, as printable() shows it.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // JSON has no \x escape, so the backslash is doubled: byte FF is written \\xff and reads
        // back as the text \xff.
        if (length == 0) out += hexEscape("\\\\x%02x", byte);
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else if (c == '\n') out += "\\n";
        else if (byte < 0x20) out += hexEscape("\\u%04x", byte);
        else out.append(text, at, length);
        at += length == 0 ? 1 : length;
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
        // The comma goes before each entry but the first, as JSON allows none after the last;
        // std::string makes the + join text.
        out += std::string(index ? "," : "") + "\n    {\"name\": " + quoted(solution.name) +
               ", \"expected_score\": " + number(solution.expectedScore) + ", \"score\": " + number(solution.score) +
               ",\n     \"runs\": [";
        for (std::size_t at = 0; at < solution.runs.size(); ++at) {
            const RunRecord& run = solution.runs[at];
            const Verdict& verdict = run.verdict;
            // Test 0 leaves the "test" key out.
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
