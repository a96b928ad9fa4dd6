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

// One run of a solver's standard-stream build: `input` on its standard input,
// in a fresh empty directory, with standard output collected or, given
// `outputTarget`, sent to that file (such as /dev/full). `files` is what the
// run left in the directory.
inline SolverRun solveOnStreams(const std::filesystem::path& program, const std::string& input,
                                const std::string& outputTarget = "") {
    TempDir dir;
    SolverRun run;
    if (outputTarget.empty())
        run.process = runProgram(program, {}, input, dir.path);
    else
        run.process = runProgram("/bin/sh", {"-c", "exec \"$0\" >\"$1\"", program.string(), outputTarget}, input,
                                 dir.path);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        run.files.push_back(entry.path().filename().string());
    return run;
}

}  // namespace twinroot_test
