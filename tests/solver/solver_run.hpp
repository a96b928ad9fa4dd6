// One run of a solver the way a contest system starts it: in a fresh
// directory that holds only twinroot.in.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"

namespace twinroot_test {

struct SolverRun {
    RunResult process;
    std::optional<std::string> answer;  // twinroot.out, if the run left one
    std::vector<std::string> files;     // every name in the directory afterwards, sorted
};

// Lists and reads what `program` left in `dir` after running there.
inline SolverRun runIn(const std::filesystem::path& program, const TempDir& dir) {
    SolverRun run{runProgram(program, {}, "", dir.path), std::nullopt, {}};
    const std::filesystem::path out = dir.path / "twinroot.out";
    if (std::filesystem::is_regular_file(out)) run.answer = readFile(out);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        run.files.push_back(entry.path().filename().string());
    std::sort(run.files.begin(), run.files.end());
    return run;
}

inline SolverRun solve(const std::filesystem::path& program, const std::string& input) {
    TempDir dir;
    writeFile(dir.path / "twinroot.in", input);
    return runIn(program, dir);
}

// The answer 16 * (10^length + 1) / 121 for length = 11 (mod 22), from the
// decimal expansion of 16/121 = 0.(1322314049586776859504): the period
// (length - 11) / 22 times, then its first 11 digits with the last raised by one.
inline std::string elevenAnswer(int length) {
    std::string digits;
    for (int i = 0; i < (length - 11) / 22; ++i) digits += "1322314049586776859504";
    return digits + "13223140496";
}

}  // namespace twinroot_test
