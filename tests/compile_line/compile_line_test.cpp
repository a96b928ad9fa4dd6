// Each deliverable built the way its folder's README tells a contest system
// to: the README's compile line, run as written and with clang++ in place of
// g++, in a fresh folder that holds only the source (and testlib.h for the
// validator), so that a header or flag that only the CMake build provides
// fails here. The program built then runs on a real test beside the CMake
// build's and must do exactly what it does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "answers.hpp"
#include "process.hpp"
#include "valuer/cases.hpp"

namespace {

namespace fs = std::filesystem;
using twinroot_test::readDirectory;
using twinroot_test::readFile;
using twinroot_test::RunResult;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

// The lines of the README's "## Compile line" section that are set as code
// and start with g++.
std::vector<std::string> compileLines(const fs::path& readme) {
    std::istringstream text(readFile(readme));
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Compile line";
        else if (inSection && line.rfind("    g++ ", 0) == 0) lines.push_back(line.substr(4));
    }
    return lines;
}

// The one line that builds `program` (its -o operand).
std::string compileLineOf(const std::vector<std::string>& lines, const std::string& program) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        for (std::string word, previous; words >> word; previous = word)
            if (previous == "-o" && word == program) found.push_back(line);
    }
    if (found.size() != 1) throw std::runtime_error(std::to_string(found.size()) + " compile lines for " + program);
    return found.front();
}

const std::string test29 = readFile(fs::path(DATA_DIR) / "29");  // n = 2323

void writeTest(const fs::path& dir) { writeFile(dir / "twinroot.in", test29); }

struct Deliverable {
    std::string program;
    std::string folder;
    std::vector<std::string> sources;  // what the build folder holds
    fs::path cmakeBuild;
    // One run on a test, in a folder laid out by `prepare`.
    std::vector<std::string> args{};
    std::string input{};
    std::function<void(const fs::path&)> prepare = writeTest;
};

void PrintTo(const Deliverable& deliverable, std::ostream* out) { *out << deliverable.program; }

const Deliverable deliverables[] = {
    {.program = "solver", .folder = "solver", .sources = {"solver.cpp"}, .cmakeBuild = SOLVER_PATH},
    {.program = "solver_shifted", .folder = "solver", .sources = {"solver.cpp"}, .cmakeBuild = SOLVER_SHIFTED_PATH},
    {.program = "pattern_solver",
     .folder = "pattern_solver",
     .sources = {"pattern_solver.cpp"},
     .cmakeBuild = PATTERN_SOLVER_PATH},
    {.program = "validator",
     .folder = "validator",
     .sources = {"validator.cpp", "testlib.h"},
     .cmakeBuild = VALIDATOR_PATH,
     .input = test29,
     .prepare = [](const fs::path&) {}},
    {.program = "valuer",
     .folder = "valuer",
     .sources = {"valuer.cpp"},
     .cmakeBuild = VALUER_PATH,
     .args = {"score_cmt", "score_jcmt", "problem"},
     .input = valuer_test::results("29", 29),
     .prepare = [](const fs::path&) {}},
    {.program = "checker",
     .folder = "checker",
     .sources = {"checker.cpp"},
     .cmakeBuild = CHECKER_PATH,
     .args = {"test", "answer"},
     .prepare =
         [](const fs::path& dir) {
             writeFile(dir / "test", test29);
             writeFile(dir / "answer", twinroot_test::elevenAnswer(2343) + "\n");
         }},
};

struct Outcome {
    RunResult process;
    std::map<std::string, std::string> files;
};

Outcome run(const fs::path& program, const Deliverable& deliverable) {
    const TempDir dir;
    deliverable.prepare(dir.path);
    RunResult process = twinroot_test::runProgram(program, deliverable.args, deliverable.input, dir.path);
    return {process, readDirectory(dir.path)};
}

class CompileLine : public testing::TestWithParam<std::tuple<Deliverable, std::string>> {};

TEST_P(CompileLine, BuildsAloneAndRunsAsTheCMakeBuild) {
    const auto& [deliverable, compiler] = GetParam();
    const fs::path folder = fs::path(SOURCE_DIR) / deliverable.folder;
    std::string line = compileLineOf(compileLines(folder / "README.md"), deliverable.program);
    line.replace(0, 4, compiler);
    SCOPED_TRACE(line);

    const TempDir build;
    for (const std::string& source : deliverable.sources) fs::copy_file(folder / source, build.path / source);
    const RunResult compiled = twinroot_test::runProgram("/bin/sh", {"-c", line}, "", build.path);
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.out << compiled.err;

    const Outcome expected = run(deliverable.cmakeBuild, deliverable);
    const Outcome actual = run(build.path / deliverable.program, deliverable);
    EXPECT_EQ(expected.process.exitStatus, 0);
    EXPECT_EQ(actual.process.signal, 0);
    EXPECT_EQ(actual.process.exitStatus, expected.process.exitStatus);
    EXPECT_EQ(actual.process.out, expected.process.out);
    EXPECT_EQ(actual.process.err, expected.process.err);
    EXPECT_EQ(actual.files, expected.files);
}

INSTANTIATE_TEST_SUITE_P(Readme, CompileLine,
                         testing::Combine(testing::ValuesIn(deliverables), testing::Values("g++ ", "clang++ ")),
                         [](const testing::TestParamInfo<std::tuple<Deliverable, std::string>>& param) {
                             const std::string compiler = std::get<1>(param.param);
                             return std::get<0>(param.param).program + "_" +
                                    (compiler == "g++ " ? "gxx" : "clangxx");
                         });

}  // namespace
