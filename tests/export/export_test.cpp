// The exporter on the built package: every file and field of the two Kattis
// trees (legacy and 2025-09) and of the ejudge directory; then the exported
// programs run as each system runs them (each Kattis program's build script
// in a copy of its folder, the input validators with their groups' flags,
// the output validator with its argument conventions and feedback folder) on
// every exported test, answer, invalid input and invalid output; the
// standard-stream builds and the exported submissions through them, scored
// by the exported groups; and the exported checker built on a host without
// GMP.

#include <elf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "process.hpp"
#include "support.hpp"

namespace fs = std::filesystem;
using twinroot_test::readFile;
using twinroot_test::RunResult;
using twinroot_test::runProgram;
using twinroot_test::TempDir;
using twinroot_test::twoDigits;
using twinroot_test::writeFile;

namespace {

const fs::path build = BUILD_DIR, source = SOURCE_DIR, data = SOURCE_DIR "/data", solutions = SOURCE_DIR "/solutions";

// The package's groups after the samples' group, as the Kattis statement
// numbers them, with their tests, points and bounds on n.
struct Group {
    const char* folder;
    int first, last, points, maxN;
};
constexpr int lastSample = 4, lastTest = 29, maxN = 2323;
const Group secretGroups[] = {
    {.folder = "group1", .first = 5, .last = 5, .points = 30, .maxN = 11},
    {.folder = "group2", .first = 6, .last = 14, .points = 30, .maxN = 300},
    {.folder = "group3", .first = 15, .last = 29, .points = 40, .maxN = 2323},
};

// Each solution with its file in the exports and the score it must get.
struct Expected {
    const char* file;
    int score;
};
const Expected submissions[] = {
    {"constant_answer.cpp", 30}, {"no_solution.cpp", 0},   {"pattern_solver.cpp", 100}, {"short_buffer.cpp", 60},
    {"solver.cpp", 100},         {"solver_shifted.cpp", 100}, {"subtask_300.cpp", 60},
};

// The output validators' verdicts; any other exit status is a judge error.
constexpr int accepted = 42, rejected = 43;

// One export of the package into a directory of its own, made once per test
// program and removed when it ends.
struct Export {
    TempDir dir;
    fs::path legacy = dir.path / "out/kattis/twinroot";
    fs::path current = dir.path / "out/kattis-2025-09/twinroot";
    fs::path ejudge = dir.path / "out/ejudge";
    RunResult run = runProgram(EXPORTER_PATH, {(dir.path / "out").string()});
};

const Export& exported() {
    static const Export instance;
    return instance;
}

class ExportTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(exported().run.exitStatus, 0) << exported().run.err; }
    const fs::path& legacy = exported().legacy;
    const fs::path& current = exported().current;
    const fs::path& ejudge = exported().ejudge;
};

std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

bool executable(const fs::path& path) { return access(path.c_str(), X_OK) == 0; }

// Whether an ELF64 executable names a program interpreter, the dynamic
// loader, which a statically linked one does not.
bool hasInterpreter(const std::string& elf) {
    Elf64_Ehdr header{};
    if (elf.size() < sizeof header || elf.compare(0, SELFMAG, ELFMAG) != 0) throw std::runtime_error("not ELF");
    std::memcpy(&header, elf.data(), sizeof header);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr entry{};
        const std::size_t offset = header.e_phoff + i * header.e_phentsize;
        if (offset + sizeof entry > elf.size()) throw std::runtime_error("truncated ELF");
        std::memcpy(&entry, elf.data() + offset, sizeof entry);
        if (entry.p_type == PT_INTERP) return true;
    }
    return false;
}

// The text with each CR LF as LF, as the Kattis trees hold the tests.
std::string lf(const std::string& crlf) { return std::regex_replace(crlf, std::regex("\r\n"), "\n"); }
// The text with each LF as CR LF, as the package holds the tests.
std::string crlf(const std::string& text) { return std::regex_replace(text, std::regex("\n"), "\r\n"); }

// A test's path in a Kattis tree, without .in or .ans.
fs::path kattisTest(const fs::path& tree, int test) {
    if (test <= lastSample) return tree / "data/sample" / twoDigits(test);
    for (const Group& group : secretGroups)
        if (test <= group.last) return tree / "data/secret" / group.folder / twoDigits(test);
    throw std::out_of_range("no test " + std::to_string(test));
}

const Group* groupOf(int test) {
    for (const Group& group : secretGroups)
        if (test >= group.first && test <= group.last) return &group;
    return nullptr;
}

// The search solver's answer to a test of the package, its bytes.
std::string solverAnswer(const std::string& input) {
    const TempDir run;
    writeFile(run.path / "twinroot.in", input);
    EXPECT_EQ(runProgram(SOLVER_PATH, {}, "", run.path).exitStatus, 0);
    return readFile(run.path / "twinroot.out");
}

std::string stdioHeader(const std::string& definitions) {
    return "// Standard input and output: the package builds this file with these definitions.\n"
           "#define TWINROOT_STDIO\n" + definitions + "#line 1\n";
}

// Each exported submission's source: the package's file in its
// standard-stream build.
std::string submissionSource(const std::string& file) {
    if (file == "solver.cpp") return stdioHeader("") + readFile(source / "solver/solver.cpp");
    if (file == "solver_shifted.cpp") return stdioHeader("#define DIGIT_OFFSET 24\n") + readFile(source / "solver/solver.cpp");
    if (file == "pattern_solver.cpp") return stdioHeader("") + readFile(source / "pattern_solver/pattern_solver.cpp");
    return stdioHeader("") + readFile(solutions / file);
}

// The files of a folder with `extension`, without it.
std::vector<std::string> stems(const fs::path& dir, const std::string& extension) {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) result.push_back(entry.path().stem().string());
    std::sort(result.begin(), result.end());
    return result;
}

// The package's junk: export/invalid_input/ and export/invalid_output/.
const fs::path junkInputs = source / "export/invalid_input", junkOutputs = source / "export/invalid_output";

std::string junkDescription(const fs::path& file) {
    std::string text = readFile(file);
    text.pop_back();
    return text;
}

// --- The Kattis legacy tree -------------------------------------------------

TEST_F(ExportTest, WritesTheLegacyProblemYamlFromTheDescription) {
    EXPECT_EQ(readFile(legacy / "problem.yaml"),
              "name: Twin Root\n"
              "uuid: 434c0c2b-d4be-4dc8-b9f7-67a9c9efad28\n"
              "author: The twinroot maintainers\n"
              "license: permission\n"
              "rights_owner: The twinroot maintainers\n"
              "type: scoring\n"
              "validation: custom\n"
              "grading:\n"
              "  show_test_data_groups: true\n"
              "limits:\n"
              "  memory: 256\n");
    EXPECT_EQ(names(legacy), (std::vector<std::string>{"data", "input_validators", "output_validators", "problem.yaml",
                                                       "problem_statement", "submissions"}));
    EXPECT_EQ(names(legacy / "problem_statement"), std::vector<std::string>{"problem.en.tex"});
    EXPECT_EQ(readFile(legacy / "problem_statement/problem.en.tex"), readFile(build / "statement/problem.en.tex"));
}

// A range on every level lets the verifier tell a full score from a partial
// one; each group is all or nothing, and its input validator flags state its
// bound on n.
TEST_F(ExportTest, GivesEveryLegacyLevelItsRangeAndEachGroupItsBound) {
    const std::pair<const char*, const char*> files[] = {
        {"data/testdata.yaml", "on_reject: continue\nrange: 0 100\ngrader_flags: sum ignore_sample\n"},
        {"data/sample/testdata.yaml", "accept_score: 0\nrange: 0 0\ngrader_flags: sum\n"},
        {"data/secret/testdata.yaml", "range: 0 100\ngrader_flags: sum first_error accept_if_any_accepted\n"},
        {"data/secret/group1/testdata.yaml",
         "on_reject: break\naccept_score: 30\nrange: 0 30\ngrader_flags: min\ninput_validator_flags: max_n 11\n"},
        {"data/secret/group2/testdata.yaml",
         "on_reject: break\naccept_score: 30\nrange: 0 30\ngrader_flags: min\ninput_validator_flags: max_n 300\n"},
        {"data/secret/group3/testdata.yaml",
         "on_reject: break\naccept_score: 40\nrange: 0 40\ngrader_flags: min\ninput_validator_flags: max_n 2323\n"},
    };
    for (const auto& [file, content] : files) EXPECT_EQ(readFile(legacy / file), content) << file;
    EXPECT_EQ(names(legacy / "data"), (std::vector<std::string>{"sample", "secret", "testdata.yaml"}));
    EXPECT_EQ(names(legacy / "data/secret"), (std::vector<std::string>{"group1", "group2", "group3", "testdata.yaml"}));
}

// The statement's Kattis table numbers the groups from 1 after the samples:
// the folders, their points and their bounds are its rows.
TEST_F(ExportTest, NamesTheGroupsAsTheKattisStatementNumbersThem) {
    std::istringstream table(readFile(build / "statement/scoring-kattis.tex"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(table, line);)
        if (std::regex_match(line, std::regex(R"(\d+ & \d+ & .+ \\\\)"))) rows.push_back(line);
    ASSERT_EQ(rows.size(), std::size(secretGroups));
    for (std::size_t g = 0; g < rows.size(); ++g) {
        const Group& group = secretGroups[g];
        EXPECT_EQ(group.folder, "group" + std::to_string(g + 1));
        const std::string bound = group.maxN == maxN ? "no further constraints" : "$n \\le " + std::to_string(group.maxN) + "$";
        EXPECT_EQ(rows[g], std::to_string(g + 1) + " & " + std::to_string(group.points) + " & " + bound + " \\\\");
    }
}

// Both Kattis trees: each test's bytes with LF line ends and the search
// solver's answer, and nothing else in the test folders but the groups'
// settings (`sampleFiles` in the samples' folder).
void expectTests(const fs::path& tree, const std::string& groupFile, const std::vector<std::string>& sampleFiles) {
    std::map<fs::path, std::vector<std::string>> folders{{tree / "data/sample", sampleFiles}};
    for (const Group& group : secretGroups) folders[tree / "data/secret" / group.folder] = {groupFile};
    for (int test = 1; test <= lastTest; ++test) {
        SCOPED_TRACE("test " + std::to_string(test));
        const fs::path path = kattisTest(tree, test);
        folders[path.parent_path()].push_back(twoDigits(test) + ".ans");
        folders[path.parent_path()].push_back(twoDigits(test) + ".in");
        const std::string input = readFile(data / twoDigits(test));
        const std::string in = readFile(path.string() + ".in");
        EXPECT_EQ(in, lf(input));
        EXPECT_EQ(crlf(in), input);
        EXPECT_EQ(in.find('\r'), std::string::npos);
        EXPECT_TRUE(in.ends_with("\n"));
        EXPECT_EQ(readFile(path.string() + ".ans"), solverAnswer(input));
    }
    for (auto& [folder, files] : folders) EXPECT_EQ(names(folder), sorted(files)) << folder;
}

TEST_F(ExportTest, GivesEachLegacyTestItsLfBytesAndTheSearchSolversAnswer) { expectTests(legacy, "testdata.yaml", {"testdata.yaml"}); }

TEST_F(ExportTest, GivesEachCurrentTestItsLfBytesAndTheSearchSolversAnswer) {
    expectTests(current, "test_group.yaml", {});
}

// The line of checker/README.md's "## Compile line" section that builds it.
std::string readmeCompileLine(const std::string& program) {
    const std::string readme = readFile(source / program / "README.md");
    const std::string section = readme.substr(readme.find("\n## Compile line\n"));
    std::smatch match;
    if (!std::regex_search(section, match, std::regex("\n    (g\\+\\+ [^\n]* -o " + program + "[^\n]*)\n")))
        throw std::runtime_error("no compile line in " + program + "/README.md");
    return match[1];
}

// Both trees: the package's validator behind crlf, the bound validator and
// the checker behind crlf, each a folder with a build script that uses c++.
void expectPrograms(const fs::path& inputValidators, const fs::path& checker) {
    EXPECT_EQ(names(inputValidators), (std::vector<std::string>{"bound", "validator"}));
    EXPECT_EQ(names(inputValidators / "validator"),
              (std::vector<std::string>{"build", "crlf.cpp", "run", "testlib.h", "validator.cpp"}));
    EXPECT_EQ(names(inputValidators / "bound"), (std::vector<std::string>{"bound.cpp", "build", "run"}));
    EXPECT_EQ(names(checker), (std::vector<std::string>{"build", "checker.cpp", "crlf.cpp", "run"}));
    for (const fs::path& folder : {inputValidators / "validator", inputValidators / "bound", checker})
        for (const char* script : {"build", "run"}) {
            EXPECT_TRUE(executable(folder / script)) << folder / script;
            EXPECT_TRUE(readFile(folder / script).starts_with("#!/bin/sh\n")) << folder / script;
        }
    const std::pair<fs::path, fs::path> copies[] = {
        {inputValidators / "validator/validator.cpp", source / "validator/validator.cpp"},
        {inputValidators / "validator/testlib.h", source / "validator/testlib.h"},
        {inputValidators / "validator/crlf.cpp", source / "export/crlf.cpp"},
        {inputValidators / "bound/bound.cpp", source / "export/bound.cpp"},
        {checker / "checker.cpp", source / "checker/checker.cpp"},
        {checker / "crlf.cpp", source / "export/crlf.cpp"},
    };
    for (const auto& [copy, original] : copies) EXPECT_EQ(readFile(copy), readFile(original)) << copy;
    const std::string header = "#!/bin/sh\n# The package's compile lines, with the c++ that the format promises.\n"
                               "cd \"$(dirname \"$0\")\" && ";
    EXPECT_EQ(readFile(inputValidators / "validator/build"),
              header + "c++ -O2 -std=c++17 validator.cpp -o validator && exec c++ -O2 -std=c++17 crlf.cpp -o crlf\n");
    EXPECT_EQ(readFile(inputValidators / "bound/build"), header + "exec c++ -O2 -std=c++17 bound.cpp -o bound\n");
    EXPECT_EQ(readFile(checker / "build"), header + "c++" + readmeCompileLine("checker").substr(3) +
                                               " && exec c++ -O2 -std=c++17 crlf.cpp -o crlf\n");
}

TEST_F(ExportTest, ShipsTheLegacyValidatorsAndChecker) {
    expectPrograms(legacy / "input_validators", legacy / "output_validators/checker");
    EXPECT_EQ(names(legacy / "output_validators"), std::vector<std::string>{"checker"});
}

TEST_F(ExportTest, FilesEachLegacySubmissionByItsScoreInItsStandardStreamBuild) {
    std::map<std::string, std::vector<std::string>> folders{{"accepted", {}}, {"partially_accepted", {}}, {"wrong_answer", {}}};
    for (const Expected& submission : submissions) {
        const char* folder = submission.score == 100 ? "accepted" : submission.score == 0 ? "wrong_answer" : "partially_accepted";
        folders[folder].push_back(submission.file);
        EXPECT_EQ(readFile(legacy / "submissions" / folder / submission.file), submissionSource(submission.file))
            << submission.file;
    }
    EXPECT_EQ(names(legacy / "submissions"), (std::vector<std::string>{"accepted", "partially_accepted", "wrong_answer"}));
    for (auto& [folder, files] : folders) EXPECT_EQ(names(legacy / "submissions" / folder), sorted(files)) << folder;
}

// --- The Kattis 2025-09 tree ------------------------------------------------

TEST_F(ExportTest, WritesTheCurrentProblemYamlFromTheDescription) {
    EXPECT_EQ(readFile(current / "problem.yaml"),
              "problem_format_version: 2025-09\n"
              "type: scoring\n"
              "name: Twin Root\n"
              "uuid: 434c0c2b-d4be-4dc8-b9f7-67a9c9efad28\n"
              "credits: The twinroot maintainers\n"
              "license: permission\n"
              "rights_owner: The twinroot maintainers\n"
              "limits:\n"
              "  time_limit: 1.0\n"
              "  memory: 256\n");
    EXPECT_EQ(names(current), (std::vector<std::string>{"data", "input_validators", "output_validator", "problem.yaml",
                                                        "statement", "submissions"}));
    EXPECT_EQ(names(current / "statement"), std::vector<std::string>{"problem.en.tex"});
    EXPECT_EQ(readFile(current / "statement/problem.en.tex"), readFile(build / "statement/problem.en.tex"));
}

TEST_F(ExportTest, MakesEachCurrentGroupPassFailWithItsPointsSummingToSecretsMaximum) {
    EXPECT_EQ(readFile(current / "data/secret/test_group.yaml"), "score_aggregation: sum\nmax_score: 100\n");
    int sum = 0;
    for (const Group& group : secretGroups) {
        EXPECT_EQ(readFile(current / "data/secret" / group.folder / "test_group.yaml"),
                  "score_aggregation: pass-fail\nmax_score: " + std::to_string(group.points) + "\ninput_validator_args: [max_n, '" +
                      std::to_string(group.maxN) + "']\n")
            << group.folder;
        sum += group.points;
    }
    EXPECT_EQ(sum, 100);
    EXPECT_EQ(names(current / "data"), (std::vector<std::string>{"invalid_input", "invalid_output", "sample", "secret"}));
    EXPECT_EQ(names(current / "data/secret"), (std::vector<std::string>{"group1", "group2", "group3", "test_group.yaml"}));
}

TEST_F(ExportTest, ShipsTheCurrentValidatorsAndTheOutputValidatorAsOneFolder) {
    expectPrograms(current / "input_validators", current / "output_validator");
}

// The package's junk inputs, and for each group with a bound below the
// largest n one input just above it, with the arguments of that group.
TEST_F(ExportTest, WritesThePackagesJunkInputsAndOneAboveEachGroupsBound) {
    const fs::path dir = current / "data/invalid_input";
    std::vector<std::string> expected;
    for (const std::string& name : stems(junkInputs, ".in")) {
        SCOPED_TRACE(name);
        expected.push_back(name + ".in");
        expected.push_back(name + ".yaml");
        EXPECT_EQ(readFile(dir / (name + ".in")), readFile(junkInputs / (name + ".in")));
        EXPECT_EQ(readFile(dir / (name + ".yaml")), "description: '" + junkDescription(junkInputs / (name + ".txt")) + "'\n");
        EXPECT_EQ(junkDescription(junkInputs / (name + ".txt")).find('\''), std::string::npos);
    }
    EXPECT_EQ(stems(junkInputs, ".in"), stems(junkInputs, ".txt"));
    EXPECT_GE(expected.size(), 20u);
    for (std::size_t g = 0; g < std::size(secretGroups); ++g) {
        const Group& group = secretGroups[g];
        if (group.maxN == maxN) continue;
        const std::string name = "above_bound_of_group" + std::to_string(g + 1), above = std::to_string(group.maxN + 1);
        expected.push_back(name + ".in");
        expected.push_back(name + ".yaml");
        EXPECT_EQ(readFile(dir / (name + ".in")), above + "\n");
        EXPECT_EQ(readFile(dir / (name + ".yaml")),
                  "input_validator_args: [max_n, '" + std::to_string(group.maxN) + "']\ndescription: 'n = " + above +
                      ", above the bound of group " + std::to_string(g + 1) + ", n <= " + std::to_string(group.maxN) + "'\n");
    }
    EXPECT_EQ(names(dir), sorted(expected));
}

TEST_F(ExportTest, WritesThePackagesJunkOutputsWithAValidTestAndItsAnswer) {
    const fs::path dir = current / "data/invalid_output";
    std::vector<std::string> expected;
    EXPECT_EQ(stems(junkOutputs, ".in"), stems(junkOutputs, ".out"));
    EXPECT_EQ(stems(junkOutputs, ".in"), stems(junkOutputs, ".txt"));
    for (const std::string& name : stems(junkOutputs, ".in")) {
        SCOPED_TRACE(name);
        for (const char* extension : {".ans", ".in", ".out", ".yaml"}) expected.push_back(name + extension);
        const std::string input = readFile(junkOutputs / (name + ".in"));
        EXPECT_EQ(readFile(dir / (name + ".in")), input);
        EXPECT_EQ(readFile(dir / (name + ".out")), readFile(junkOutputs / (name + ".out")));
        EXPECT_EQ(readFile(dir / (name + ".ans")), solverAnswer(crlf(input)));
        EXPECT_EQ(readFile(dir / (name + ".yaml")), "description: '" + junkDescription(junkOutputs / (name + ".txt")) + "'\n");
    }
    EXPECT_GE(expected.size(), 40u);
    EXPECT_EQ(names(dir), sorted(expected));
}

TEST_F(ExportTest, StatesEachCurrentSubmissionsExactScore) {
    std::string yaml;
    std::vector<std::string> acceptedFiles, wrongFiles;
    std::map<std::string, int> scores;
    for (const Expected& submission : submissions) {
        const std::string folder = submission.score == 100 ? "accepted" : "wrong_answer";
        (submission.score == 100 ? acceptedFiles : wrongFiles).push_back(submission.file);
        scores[folder + "/" + submission.file] = submission.score;
        EXPECT_EQ(readFile(current / "submissions" / folder / submission.file), submissionSource(submission.file));
    }
    for (const auto& [path, score] : scores) yaml += path + ":\n  score: " + std::to_string(score) + ".0\n";
    EXPECT_EQ(readFile(current / "submissions/submissions.yaml"), yaml);
    EXPECT_EQ(names(current / "submissions"), (std::vector<std::string>{"accepted", "submissions.yaml", "wrong_answer"}));
    EXPECT_EQ(names(current / "submissions/accepted"), sorted(acceptedFiles));
    EXPECT_EQ(names(current / "submissions/wrong_answer"), sorted(wrongFiles));
}

// The formats' rule for text files: UTF-8 without a byte order mark, LF line
// ends, and a last line end. The junk is exempt: it is junk on purpose.
TEST_F(ExportTest, WritesEveryTextFileOfBothKattisTreesWithLfLineEnds) {
    std::size_t files = 0;
    for (const fs::path& tree : {legacy, current})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
            if (!entry.is_regular_file() || entry.path().parent_path().filename().string().starts_with("invalid_")) continue;
            const std::string text = readFile(entry.path());
            ++files;
            EXPECT_EQ(text.find('\r'), std::string::npos) << entry.path();
            EXPECT_FALSE(text.starts_with("\xef\xbb\xbf")) << entry.path();
            EXPECT_TRUE(text.empty() || text.ends_with('\n')) << entry.path();
        }
    EXPECT_GT(files, 2u * 2u * lastTest);
}

// --- ejudge ------------------------------------------------------------------

TEST_F(ExportTest, GivesEjudgeTheTestsAndTheStaticPrograms) {
    const fs::path problem = ejudge / "problems/twinroot";
    EXPECT_EQ(names(ejudge), (std::vector<std::string>{"problems", "serve.cfg"}));
    EXPECT_EQ(names(ejudge / "problems"), std::vector<std::string>{"twinroot"});
    EXPECT_EQ(names(problem), (std::vector<std::string>{"checker", "tests", "validator", "valuer"}));
    std::vector<std::string> tests;
    for (int test = 1; test <= lastTest; ++test) {
        const std::string name = "0" + twoDigits(test) + ".dat";
        tests.push_back(name);
        EXPECT_EQ(readFile(problem / "tests" / name), readFile(data / twoDigits(test))) << name;
    }
    EXPECT_EQ(names(problem / "tests"), tests);
    for (const char* program : {"checker", "valuer", "validator"}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(executable(problem / program));
        EXPECT_EQ(readFile(problem / program), readFile(build / program / program));
        if (STATIC_BUILD) {
            EXPECT_FALSE(hasInterpreter(readFile(problem / program)));
        }
    }
}

TEST_F(ExportTest, WritesTheServeCfgSectionWithACommentForEachOption) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"score_system", "kirov"},
        {"advanced_layout", "1"},
        {"[problem]", ""},
        {"id", "1"},
        {"internal_name", "\"twinroot\""},
        {"short_name", "\"A\""},
        {"long_name", "\"Twin Root\""},
        {"use_stdin", "0"},
        {"use_stdout", "0"},
        {"input_file", "\"twinroot.in\""},
        {"output_file", "\"twinroot.out\""},
        {"use_corr", "0"},
        {"check_cmd", "\"checker\""},
        {"valuer_cmd", "\"valuer\""},
        {"full_score", "100"},
        {"time_limit_millis", "1000"},
        {"real_time_limit", "3"},
        {"max_vm_size", "256M"},
        {"max_stack_size", "256M"},
        {"open_tests", "\"1-4:full\""},
    };
    std::vector<std::pair<std::string, std::string>> options;
    const std::string cfg = readFile(ejudge / "serve.cfg");
    std::istringstream in(cfg);
    std::string previous;
    for (std::string line; std::getline(in, line); previous = line) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            options.emplace_back(line, "");
            continue;
        }
        EXPECT_EQ(previous.substr(0, 2), "# ") << "no comment above " << line;
        const std::size_t equals = line.find(" = ");
        ASSERT_NE(equals, std::string::npos) << line;
        options.emplace_back(line.substr(0, equals), line.substr(equals + 3));
    }
    EXPECT_EQ(options, expected);
    // A contest's serve.cfg has the global options already: they are set, not added.
    EXPECT_TRUE(cfg.starts_with("# twinroot for ejudge: in the contest's conf/serve.cfg, set the two global options\n"
                                "# below where that file has them already (before its first section), and add the\n"
                                "# [problem] section; copy problems/twinroot/ into its problems directory.\n\n"));
}

// --- The command line ----------------------------------------------------------

TEST(CommandLine, RefusesAnOutputThatHoldsAnExportAlready) {
    const TempDir dir;
    fs::create_directories(dir.path / "kattis-2025-09");
    const RunResult run = runProgram(EXPORTER_PATH, {dir.path.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "export: " + (dir.path / "kattis-2025-09").string() + " exists already\n");
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"kattis-2025-09"});
    EXPECT_TRUE(fs::is_empty(dir.path / "kattis-2025-09"));
}

TEST(CommandLine, TakesOneOutputFolder) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b"}, {"--build"}}) {
        const RunResult run = runProgram(EXPORTER_PATH, args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, "usage: exporter OUT\n");
    }
}

// --- The exported programs, run as the systems run them --------------------------

// A Kattis program: its folder copied into a fresh one, where its build
// script runs, as the formats build a program; then its run.
struct BuiltProgram {
    TempDir dir;
    fs::path run;
    explicit BuiltProgram(const fs::path& folder) {
        fs::copy(folder, dir.path / "program", fs::copy_options::recursive);
        const RunResult built = runProgram(dir.path / "program/build", {}, "", dir.path);
        if (built.exitStatus != 0) throw std::runtime_error(folder.string() + "/build failed: " + built.err);
        run = dir.path / "program/run";
        if (!executable(run)) throw std::runtime_error(folder.string() + ": no run after the build");
    }
};

// The three programs of one Kattis tree, built once per test program.
struct BuiltTree {
    BuiltProgram validator, bound, checker;
};

const BuiltTree& built(bool currentTree) {
    static const BuiltTree legacyTree{BuiltProgram(exported().legacy / "input_validators/validator"),
                                      BuiltProgram(exported().legacy / "input_validators/bound"),
                                      BuiltProgram(exported().legacy / "output_validators/checker")};
    static const BuiltTree currentTree_{BuiltProgram(exported().current / "input_validators/validator"),
                                        BuiltProgram(exported().current / "input_validators/bound"),
                                        BuiltProgram(exported().current / "output_validator")};
    return currentTree ? currentTree_ : legacyTree;
}

// Both trees, by name in the tests' names.
struct Tree {
    const char* name;
    bool current;
};
void PrintTo(const Tree& tree, std::ostream* out) { *out << tree.name; }

class Programs : public testing::TestWithParam<Tree> {
protected:
    void SetUp() override { ASSERT_EQ(exported().run.exitStatus, 0) << exported().run.err; }
    const fs::path& tree() const { return GetParam().current ? exported().current : exported().legacy; }
    const BuiltTree& programs() const { return built(GetParam().current); }
};

// The input validator flags of a group, as the format passes them: legacy
// splits testdata.yaml's string into words, 2025-09 takes test_group.yaml's list.
std::vector<std::string> groupFlags(const fs::path& tree, bool currentTree, const Group& group) {
    const fs::path folder = tree / "data/secret" / group.folder;
    std::smatch match;
    if (!currentTree) {
        const std::string yaml = readFile(folder / "testdata.yaml");
        if (!std::regex_search(yaml, match, std::regex("input_validator_flags: (\\S+) (\\S+)\n"))) return {};
        return {match[1], match[2]};
    }
    const std::string yaml = readFile(folder / "test_group.yaml");
    if (!std::regex_search(yaml, match, std::regex("input_validator_args: \\[(\\w+), '(\\w+)'\\]\n"))) return {};
    return {match[1], match[2]};
}

// The input validators' run: `run [flags] < test`, from a folder of its own.
RunResult validate(const BuiltProgram& program, const std::vector<std::string>& flags, const std::string& input) {
    const TempDir cwd;
    return runProgram(program.run, flags, input, cwd.path);
}

TEST_P(Programs, InputValidatorsAcceptEveryTestWithItsGroupsFlags) {
    for (int test = 1; test <= lastTest; ++test) {
        SCOPED_TRACE("test " + std::to_string(test));
        const Group* group = groupOf(test);
        const std::vector<std::string> flags = group ? groupFlags(tree(), GetParam().current, *group) : std::vector<std::string>{};
        if (group) {
            EXPECT_EQ(flags, (std::vector<std::string>{"max_n", std::to_string(group->maxN)}));
        }
        const std::string input = readFile(kattisTest(tree(), test).string() + ".in");
        for (const BuiltProgram* program : {&programs().validator, &programs().bound}) {
            const RunResult run = validate(*program, flags, input);
            EXPECT_EQ(run.exitStatus, accepted) << run.out << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
}

// Each group's flags hold its tests to its bound: n one above the bound is
// rejected with them, and taken without them.
TEST_P(Programs, BoundValidatorHoldsEachGroupToItsBound) {
    for (const Group& group : secretGroups) {
        SCOPED_TRACE(group.folder);
        const std::vector<std::string> flags = groupFlags(tree(), GetParam().current, group);
        const std::string atBound = std::to_string(group.maxN) + "\n", above = std::to_string(group.maxN + 1) + "\n";
        EXPECT_EQ(validate(programs().bound, flags, atBound).exitStatus, accepted);
        const RunResult run = validate(programs().bound, flags, above);
        EXPECT_EQ(run.exitStatus, rejected);
        EXPECT_EQ(run.out, "FAIL n = " + std::to_string(group.maxN + 1) + " is above the group's bound max_n = " +
                               std::to_string(group.maxN) + "\n");
        EXPECT_EQ(validate(programs().bound, {}, above).exitStatus, accepted);
        EXPECT_EQ(validate(programs().bound, {"case_sensitive", "other"}, above).exitStatus, accepted);
    }
    const RunResult long_ = validate(programs().bound, {"max_n", "11"}, std::string(40, '9') + "\n");
    EXPECT_EQ(long_.exitStatus, rejected);
    EXPECT_EQ(long_.out, "FAIL n = 999999999... is above the group's bound max_n = 11\n");
    for (const std::vector<std::string>& flags : {std::vector<std::string>{"max_n"}, {"max_n", "x"}, {"max_n", "1234567890"}}) {
        const RunResult run = validate(programs().bound, flags, "5\n");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "bound: max_n takes a number of up to 9 digits\n");
    }
}

// The package validator behind crlf: the LF form of each of its own
// rejections, with its own report, and CR LF in an LF tree.
TEST_P(Programs, InputValidatorRejectsBadInputsWith43AndTheValidatorsReport) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},           {"zero", "0\n"},           {"above 2323", "2324\n"},    {"CR LF", "12\r\n"},
        {"leading zero", "012\n"}, {"second line", "12\n\n"}, {"no line end", "12"},       {"not a number", "n\n"},
        {"CR alone", "12\r"},    {"CR CR LF", "12\r\r\n"},  {"space first", " 12\n"},   {"blank after", "12 \n"},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        const RunResult run = validate(programs().validator, {}, input);
        EXPECT_EQ(run.exitStatus, rejected);
        const RunResult direct = runProgram(VALIDATOR_PATH, {}, crlf(input));
        EXPECT_EQ(direct.exitStatus, 3);
        EXPECT_EQ(run.out, direct.out);
        EXPECT_TRUE(run.out.starts_with("FAIL "));
    }
}

// The checker's verdict, as the format calls its output validator:
// `run INPUT ANSWER FEEDBACK_DIR [arguments] < output`, the feedback folder's
// name ending in /, the working folder the submission's.
struct Validation {
    int exitStatus;
    std::string message;  // judgemessage.txt, or "(none)"
    std::string err;
};

Validation validateOutput(const BuiltProgram& checker, const fs::path& input, const fs::path& answer, const std::string& output,
                          const std::vector<std::string>& extra = {}) {
    const TempDir feedback, submission;
    std::vector<std::string> args{input.string(), answer.string(), feedback.path.string() + "/"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult run = runProgram(checker.run, args, output, submission.path);
    const fs::path message = feedback.path / "judgemessage.txt";
    return {run.exitStatus, fs::exists(message) ? readFile(message) : "(none)", run.err};
}

// The package's checker on the package's form of the test and the output.
RunResult checkDirectly(const std::string& packageInput, const std::string& output) {
    const TempDir dir;
    writeFile(dir.path / "input", packageInput);
    writeFile(dir.path / "output", output);
    return runProgram(CHECKER_PATH, {(dir.path / "input").string(), (dir.path / "output").string()});
}

// Every .ans of the tree, as the preparation tools check each one, also with
// arguments the checker does not know.
TEST_P(Programs, OutputValidatorAcceptsEveryAnswerWith42AndTheCheckersLine) {
    std::vector<fs::path> cases;
    for (int test = 1; test <= lastTest; ++test) cases.push_back(kattisTest(tree(), test));
    if (GetParam().current)
        for (const std::string& name : stems(tree() / "data/invalid_output", ".ans")) cases.push_back(tree() / "data/invalid_output" / name);
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        const std::string answer = readFile(path.string() + ".ans");
        const std::string expected = checkDirectly(crlf(readFile(path.string() + ".in")), answer).err;
        EXPECT_EQ(expected.substr(0, 4), "ok: ");
        for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"case_sensitive", "space_change_sensitive"}}) {
            const Validation validation = validateOutput(programs().checker, path.string() + ".in", path.string() + ".ans", answer, extra);
            EXPECT_EQ(validation.exitStatus, accepted) << validation.err;
            EXPECT_EQ(validation.message, expected);
        }
    }
}

TEST_P(Programs, OutputValidatorRejectsJunkWith43AndNeverAJudgeError) {
    const fs::path test = kattisTest(tree(), 6);  // n = 12
    const std::string answer = readFile(test.string() + ".ans");
    std::string lastDigitOff = answer;
    lastDigitOff[answer.size() - 2] ^= 1;
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"blanks only", " \r\n\t\n"},
        {"No solution", "No solution\n"},
        {"11 digits, too few", "13223140496\n"},
        {"zero", "0\n"},
        {"negative", "-" + answer},
        {"leading zero", "0" + answer},
        {"last digit off by one", lastDigitOff},
        {"two tokens", answer + answer},
        {"NUL bytes", std::string("1\0\0 2", 5)},
        {"binary", "\x7f" "ELF\x02\x01\x01"},
        {"2 MiB of digits", std::string(2 << 20, '7')},
        {"a line of 100000 blanks", std::string(100000, ' ')},
    };
    for (const auto& [name, output] : cases) {
        SCOPED_TRACE(name);
        const Validation validation = validateOutput(programs().checker, test.string() + ".in", test.string() + ".ans", output);
        EXPECT_EQ(validation.exitStatus, rejected) << validation.err;
        const RunResult direct = checkDirectly(readFile(data / "06"), output);
        EXPECT_TRUE(direct.exitStatus == 4 || direct.exitStatus == 5);
        EXPECT_EQ(validation.message, direct.err);
    }
}

// An input that is not a test of the tree is the judges' fault: a judge
// error, never a verdict, with the checker's line.
TEST_P(Programs, OutputValidatorTurnsCheckFailedIntoAJudgeError) {
    const TempDir dir;
    writeFile(dir.path / "crlf", "12\r\n");
    writeFile(dir.path / "zero", "0\n");
    const fs::path test = kattisTest(tree(), 6);
    const std::string answer = readFile(test.string() + ".ans");
    for (const fs::path& input : {dir.path / "crlf", dir.path / "zero", dir.path / "missing"}) {
        SCOPED_TRACE(input.string());
        const Validation validation = validateOutput(programs().checker, input, test.string() + ".ans", answer);
        EXPECT_NE(validation.exitStatus, accepted);
        EXPECT_NE(validation.exitStatus, rejected);
        EXPECT_EQ(validation.message, "check failed: /dev/stdin is not a test input: n from 1 to 2323, CR LF and the end of the file "
                                      "expected\n");
        EXPECT_TRUE(validation.err.ends_with(validation.message)) << validation.err;
    }
    // Without a feedback folder to write to, no verdict either.
    const RunResult run = runProgram(programs().checker.run,
                                     {test.string() + ".in", test.string() + ".ans", (dir.path / "missing").string() + "/"}, answer);
    EXPECT_NE(run.exitStatus, accepted);
    EXPECT_NE(run.exitStatus, rejected);
}

// The verdicts of one program on every test of a tree, through its output
// validator, and its score from the tree's groups.
struct Judged {
    std::vector<int> verdicts;  // index: test - 1; -1 for a run that failed
    int score = 0;
};

int points(const fs::path& tree, bool currentTree, const Group& group) {
    const fs::path folder = tree / "data/secret" / group.folder;
    std::smatch match;
    const std::string yaml = readFile(folder / (currentTree ? "test_group.yaml" : "testdata.yaml"));
    if (!std::regex_search(yaml, match, std::regex(currentTree ? "max_score: ([0-9]+)" : "accept_score: ([0-9]+)")))
        throw std::runtime_error("no points in " + folder.string());
    return std::stoi(match[1]);
}

Judged judge(const fs::path& tree, bool currentTree, const fs::path& program) {
    Judged judged;
    for (int test = 1; test <= lastTest; ++test) {
        const fs::path path = kattisTest(tree, test);
        const RunResult run = runProgram(program, {}, readFile(path.string() + ".in"));
        judged.verdicts.push_back(run.exitStatus != 0 ? -1
                                                      : validateOutput(built(currentTree).checker, path.string() + ".in",
                                                                       path.string() + ".ans", run.out)
                                                            .exitStatus);
    }
    // A group earns its points when every test in it is accepted.
    for (const Group& group : secretGroups) {
        bool all = true;
        for (int test = group.first; test <= group.last; ++test)
            all = all && judged.verdicts[static_cast<std::size_t>(test - 1)] == accepted;
        if (all) judged.score += points(tree, currentTree, group);
    }
    return judged;
}

TEST_P(Programs, StandardStreamBuildsPassEveryExportedTest) {
    for (const char* program : {SOLVER_STDIO_PATH, SOLVER_SHIFTED_STDIO_PATH, PATTERN_SOLVER_STDIO_PATH}) {
        SCOPED_TRACE(program);
        const Judged judged = judge(tree(), GetParam().current, program);
        EXPECT_EQ(judged.verdicts, std::vector<int>(lastTest, accepted));
        EXPECT_EQ(judged.score, 100);
    }
}

// Each exported submission, built with the c++ that the formats promise:
// its score is the one it must get (legacy: by its folder; 2025-09: exactly
// as submissions.yaml says), and its verdicts are those its folder permits
// and requires (accepted: all AC; wrong_answer: AC and WA, at least one WA).
TEST_P(Programs, ExportedSubmissionsGetTheirScoresAndTheirFoldersVerdicts) {
    const std::string yaml = GetParam().current ? readFile(tree() / "submissions/submissions.yaml") : "";
    const TempDir binaries;
    for (const Expected& submission : submissions) {
        SCOPED_TRACE(submission.file);
        std::string folder = submission.score == 100 ? "accepted" : submission.score == 0 || GetParam().current ? "wrong_answer"
                                                                                                               : "partially_accepted";
        const fs::path file = tree() / "submissions" / folder / submission.file;
        const fs::path binary = binaries.path / fs::path(submission.file).stem();
        const RunResult compiled = runProgram("/usr/bin/c++", {"-O2", "-std=c++17", "-o", binary.string(), file.string()});
        ASSERT_EQ(compiled.exitStatus, 0) << compiled.err;
        const Judged judged = judge(tree(), GetParam().current, binary);
        EXPECT_EQ(judged.score, submission.score);
        const std::set<int> verdicts(judged.verdicts.begin(), judged.verdicts.end());
        if (submission.score == 100) {
            EXPECT_EQ(verdicts, std::set<int>{accepted});
        } else {
            EXPECT_TRUE(verdicts.contains(rejected));
            for (const int verdict : verdicts) EXPECT_TRUE(verdict == accepted || verdict == rejected) << verdict;
        }
        if (GetParam().current) {
            EXPECT_NE(yaml.find(folder + "/" + submission.file + ":\n  score: " + std::to_string(judged.score) + ".0\n"),
                      std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kattis, Programs, testing::Values(Tree{"Legacy", false}, Tree{"Current", true}),
                         [](const testing::TestParamInfo<Tree>& param) { return std::string(param.param.name); });

// 2025-09's validation data: each invalid input rejected by one of the input
// validators, run with the case's arguments, and each invalid output by the
// output validator, with the checker's own reasons.
TEST_F(ExportTest, InputValidatorsRejectEachInvalidInput) {
    const fs::path dir = current / "data/invalid_input";
    for (const std::string& name : stems(dir, ".in")) {
        SCOPED_TRACE(name);
        const std::string input = readFile(dir / (name + ".in"));
        std::smatch match;
        const std::string yaml = readFile(dir / (name + ".yaml"));
        std::vector<std::string> args;
        if (std::regex_search(yaml, match, std::regex("input_validator_args: \\[(\\w+), '(\\w+)'\\]\n"))) args = {match[1], match[2]};
        const RunResult validator = validate(built(true).validator, args, input);
        const RunResult bound = validate(built(true).bound, args, input);
        if (args.empty()) {
            // The package's validator on the package's form of the input says why.
            const RunResult direct = runProgram(VALIDATOR_PATH, {}, crlf(input));
            EXPECT_EQ(direct.exitStatus, 3);
            EXPECT_EQ(validator.exitStatus, rejected);
            EXPECT_EQ(validator.out, direct.out);
        } else {
            EXPECT_EQ(validator.exitStatus, accepted);
            EXPECT_EQ(bound.exitStatus, rejected);
            EXPECT_TRUE(bound.out.starts_with("FAIL n = ")) << bound.out;
        }
    }
}

TEST_F(ExportTest, OutputValidatorRejectsEachInvalidOutput) {
    const fs::path dir = current / "data/invalid_output";
    for (const std::string& name : stems(dir, ".out")) {
        SCOPED_TRACE(name);
        const fs::path base = dir / name;
        const std::string output = readFile(base.string() + ".out");
        const Validation validation = validateOutput(built(true).checker, base.string() + ".in", base.string() + ".ans", output,
                                                     {"case_sensitive", "space_change_sensitive"});
        EXPECT_EQ(validation.exitStatus, rejected) << validation.err;
        const RunResult direct = checkDirectly(crlf(readFile(base.string() + ".in")), output);
        EXPECT_TRUE(direct.exitStatus == 4 || direct.exitStatus == 5) << direct.err;
        EXPECT_EQ(validation.message, direct.err);
        // Its description names the checker's verdict.
        EXPECT_TRUE(junkDescription(junkOutputs / (name + ".txt")).starts_with(direct.exitStatus == 4 ? "presentation error: "
                                                                                                      : "wrong answer: "));
    }
}

// A judging host promises c++, not GMP: the exported checker builds and runs
// in a sandbox whose system has no GMP headers and no GMP library to link
// (the compiler's own runtime copy of libgmp stays, since Debian's compiler
// needs it), where a program that uses GMP does not build.
TEST_F(ExportTest, ExportedCheckerBuildsOnAHostWithoutGmp) {
    const std::string bwrap = "/usr/bin/bwrap";
    ASSERT_TRUE(executable(bwrap)) << "bubblewrap is needed for this test";
    const TempDir work;
    fs::copy(current / "output_validator", work.path / "checker", fs::copy_options::recursive);
    writeFile(work.path / "gmp.cpp", "#include <gmpxx.h>\nint main() { mpz_class x(2); return x == 2 ? 0 : 1; }\n");
    writeFile(work.path / "link.cpp", "extern \"C\" void __gmpz_init(void*);\nint main() { char z[16]; __gmpz_init(z); }\n");
    std::vector<std::string> sandbox{"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp",
                                     "--bind", work.path.string(), "/work", "--chdir", "/work", "--unshare-all", "--die-with-parent"};
    // Each header folder with a GMP header becomes a folder of links to
    // everything else in it; each GMP library to link is hidden.
    const std::vector<std::string> folders{"/usr/include", "/usr/include/x86_64-linux-gnu"};
    for (std::size_t index = 0; index < folders.size(); ++index) {
        const std::string& folder = folders[index];
        const std::string copy = "/tmp/include-" + std::to_string(index);
        sandbox.insert(sandbox.end(), {"--ro-bind", folder, copy, "--tmpfs", folder});
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string(), path = folder + "/" + name;
            if (name == "gmp.h" || name == "gmpxx.h" || std::find(folders.begin(), folders.end(), path) != folders.end()) continue;
            sandbox.insert(sandbox.end(), {"--symlink", copy + "/" + name, path});
        }
    }
    // The compiler's own copy of the library, where only it looks; every
    // GMP library file of the system is empty.
    sandbox.insert(sandbox.end(), {"--ro-bind", fs::canonical("/usr/lib/x86_64-linux-gnu/libgmp.so.10").string(),
                                   "/tmp/compiler/libgmp.so.10", "--setenv", "LD_LIBRARY_PATH", "/tmp/compiler"});
    std::set<fs::path> libraries;
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/x86_64-linux-gnu"))
        if (entry.path().filename().string().starts_with("libgmp")) libraries.insert(fs::canonical(entry.path()));
    for (const fs::path& library : libraries) sandbox.insert(sandbox.end(), {"--ro-bind", "/dev/null", library.string()});
    auto inSandbox = [&](const std::vector<std::string>& command) {
        std::vector<std::string> args = sandbox;
        args.insert(args.end(), command.begin(), command.end());
        return runProgram(bwrap, args);
    };
    const RunResult gmp = inSandbox({"/usr/bin/c++", "gmp.cpp", "-o", "gmp", "-lgmpxx", "-lgmp"});
    ASSERT_NE(gmp.exitStatus, 0) << "GMP is still there";
    EXPECT_NE(gmp.err.find("gmpxx.h: No such file or directory"), std::string::npos) << gmp.err;
    const RunResult link = inSandbox({"/usr/bin/c++", "link.cpp", "-o", "link", "-lgmp"});
    ASSERT_NE(link.exitStatus, 0) << "libgmp is still there to link";
    EXPECT_NE(link.err.find("-lgmp"), std::string::npos) << link.err;

    const RunResult build_ = inSandbox({"/work/checker/build"});
    ASSERT_EQ(build_.exitStatus, 0) << build_.err;
    const fs::path test = kattisTest(current, 29);
    fs::copy_file(test.string() + ".in", work.path / "29.in");
    fs::copy_file(test.string() + ".ans", work.path / "29.ans");
    fs::create_directory(work.path / "feedback");
    const RunResult run = inSandbox({"/bin/sh", "-c", "checker/run 29.in 29.ans feedback/ < 29.ans"});
    EXPECT_EQ(run.exitStatus, accepted) << run.err;
    EXPECT_EQ(readFile(work.path / "feedback/judgemessage.txt"), checkDirectly(readFile(data / "29"), readFile(test.string() + ".ans")).err);
}

}  // namespace
