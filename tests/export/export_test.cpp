// export/export on the built package: the files and fields of the Kattis and
// the ejudge problem directories, the wrappers around the validator and the
// checker on real tests and real answers, and a round trip of the
// standard-stream builds and of the exported submissions through the
// exported output validator, scored by the exported groups.

#include <elf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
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

const fs::path build = BUILD_DIR, source = SOURCE_DIR, data = DATA_DIR, solutions = SOLUTIONS_DIR;

// The valuer's groups; group 1, tests 1 to 4, is the examples.
struct Group {
    const char* folder;
    int first, last, points;
};
constexpr int lastSample = 4;
const Group secretGroups[] = {
    {.folder = "group2", .first = 5, .last = 5, .points = 30},
    {.folder = "group3", .first = 6, .last = 14, .points = 30},
    {.folder = "group4", .first = 15, .last = 29, .points = 40},
};

// The format's output validator verdicts; any other exit status is a judge error.
constexpr int accepted = 42, rejected = 43;

// One export of the package into a directory of its own, made once per test
// program and removed when it ends.
struct Export {
    TempDir dir;
    fs::path kattis = dir.path / "out/kattis/twinroot";
    fs::path ejudge = dir.path / "out/ejudge";
    RunResult run = runProgram(EXPORT_PATH, {"--build", build.string(), (dir.path / "out").string()});
};

const Export& exported() {
    static const Export instance;
    return instance;
}

class ExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(exported().run.exitStatus, 0) << exported().run.err;
    }
    const fs::path& kattis = exported().kattis;
    const fs::path& ejudge = exported().ejudge;
};

std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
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

// A test's path in the Kattis directory, without .in or .ans.
fs::path kattisTest(const fs::path& kattis, int test) {
    if (test <= lastSample) return kattis / "data/sample" / twoDigits(test);
    for (const Group& group : secretGroups)
        if (test <= group.last) return kattis / "data/secret" / group.folder / twoDigits(test);
    throw std::out_of_range("no test " + std::to_string(test));
}

// The score a package solution's first line states.
int statedScore(const fs::path& solution) {
    std::istringstream in(readFile(solution));
    std::string first;
    std::getline(in, first);
    std::smatch match;
    if (!std::regex_match(first, match, std::regex("// Scores ([0-9]+): .+")))
        throw std::runtime_error(solution.string() + ": no score on its first line");
    return std::stoi(match[1]);
}

std::vector<fs::path> packageSolutions() {
    std::vector<fs::path> result;
    for (const std::string& name : names(solutions))
        if (name != "README.md") result.push_back(solutions / name);
    return result;
}

const char* folderFor(int score) { return score == 100 ? "accepted" : score == 0 ? "wrong_answer" : "partially_accepted"; }

std::string stdioHeader(const std::string& definitions) {
    return "// Standard input and output: the package builds this file with these definitions.\n"
           "#define TWINROOT_STDIO\n" + definitions + "#line 1\n";
}

TEST_F(ExportTest, WritesTheKattisProblemYaml) {
    EXPECT_EQ(readFile(kattis / "problem.yaml"),
              "name: Twin Root\n"
              "source: the twinroot judging package\n"
              "license: unknown\n"
              "uuid: 434c0c2b-d4be-4dc8-b9f7-67a9c9efad28\n"
              "type: scoring\n"
              "validation: custom\n"
              "limits:\n"
              "  memory: 256\n");
    EXPECT_EQ(names(kattis), (std::vector<std::string>{"data", "input_validators", "output_validators",
                                                       "problem.yaml", "problem_statement", "submissions"}));
    EXPECT_EQ(names(kattis / "problem_statement"), std::vector<std::string>{"problem.en.tex"});
    EXPECT_EQ(readFile(kattis / "problem_statement/problem.en.tex"), readFile(build / "statement/problem.en.tex"));
}

TEST_F(ExportTest, MakesEachKattisGroupAllOrNothing) {
    const std::pair<const char*, const char*> files[] = {
        {"data/testdata.yaml", "on_reject: continue\ngrader_flags: sum ignore_sample\n"},
        {"data/sample/testdata.yaml", "accept_score: 0\ngrader_flags: sum\n"},
        {"data/secret/testdata.yaml", "grader_flags: sum first_error accept_if_any_accepted\n"},
        {"data/secret/group2/testdata.yaml", "on_reject: break\naccept_score: 30\ngrader_flags: min\n"},
        {"data/secret/group3/testdata.yaml", "on_reject: break\naccept_score: 30\ngrader_flags: min\n"},
        {"data/secret/group4/testdata.yaml", "on_reject: break\naccept_score: 40\ngrader_flags: min\n"},
    };
    for (const auto& [file, content] : files) EXPECT_EQ(readFile(kattis / file), content) << file;
    EXPECT_EQ(names(kattis / "data"), (std::vector<std::string>{"sample", "secret", "testdata.yaml"}));
    EXPECT_EQ(names(kattis / "data/secret"), (std::vector<std::string>{"group2", "group3", "group4", "testdata.yaml"}));
}

TEST_F(ExportTest, GivesEachKattisTestItsBytesAndTheSearchSolversAnswer) {
    std::map<fs::path, std::vector<std::string>> folders;
    for (int test = 1; test <= 29; ++test) {
        SCOPED_TRACE("test " + std::to_string(test));
        const fs::path path = kattisTest(kattis, test);
        folders[path.parent_path()].push_back(twoDigits(test) + ".ans");
        folders[path.parent_path()].push_back(twoDigits(test) + ".in");
        const std::string input = readFile(data / twoDigits(test));
        EXPECT_EQ(readFile(path.string() + ".in"), input);
        EXPECT_EQ(input.substr(input.size() - 2), "\r\n");
        const TempDir run;
        writeFile(run.path / "twinroot.in", input);
        ASSERT_EQ(runProgram(SOLVER_PATH, {}, "", run.path).exitStatus, 0);
        EXPECT_EQ(readFile(path.string() + ".ans"), readFile(run.path / "twinroot.out"));
    }
    for (auto& [folder, files] : folders) {
        files.push_back("testdata.yaml");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(names(folder), files) << folder;
    }
}

TEST_F(ExportTest, WrapsTheValidatorAndTheCheckerInBuildAndRunScripts) {
    const fs::path validator = kattis / "input_validators/validator", checker = kattis / "output_validators/checker";
    EXPECT_EQ(names(kattis / "input_validators"), std::vector<std::string>{"validator"});
    EXPECT_EQ(names(kattis / "output_validators"), std::vector<std::string>{"checker"});
    EXPECT_EQ(names(validator), (std::vector<std::string>{"build", "run", "testlib.h", "validator.cpp"}));
    EXPECT_EQ(names(checker), (std::vector<std::string>{"build", "checker.cpp", "run"}));
    for (const fs::path& script : {validator / "build", validator / "run", checker / "build", checker / "run"})
        EXPECT_TRUE(executable(script)) << script;
    EXPECT_EQ(readFile(validator / "validator.cpp"), readFile(source / "validator/validator.cpp"));
    EXPECT_EQ(readFile(validator / "testlib.h"), readFile(source / "validator/testlib.h"));
    EXPECT_EQ(readFile(checker / "checker.cpp"), readFile(source / "checker/checker.cpp"));
}

TEST_F(ExportTest, FilesEachSubmissionByItsScoreInItsStandardStreamBuild) {
    std::map<std::string, std::vector<std::string>> folders{
        {"accepted", {"pattern_solver.cpp", "solver.cpp", "solver_shifted.cpp"}}, {"partially_accepted", {}}, {"wrong_answer", {}}};
    const fs::path submissions = kattis / "submissions";
    EXPECT_EQ(readFile(submissions / "accepted/solver.cpp"), stdioHeader("") + readFile(source / "solver/solver.cpp"));
    EXPECT_EQ(readFile(submissions / "accepted/solver_shifted.cpp"),
              stdioHeader("#define DIGIT_OFFSET 24\n") + readFile(source / "solver/solver.cpp"));
    EXPECT_EQ(readFile(submissions / "accepted/pattern_solver.cpp"),
              stdioHeader("") + readFile(source / "pattern_solver/pattern_solver.cpp"));
    for (const fs::path& solution : packageSolutions()) {
        const char* folder = folderFor(statedScore(solution));
        folders[folder].push_back(solution.filename().string());
        EXPECT_EQ(readFile(submissions / folder / solution.filename()), stdioHeader("") + readFile(solution)) << solution;
    }
    EXPECT_EQ(names(submissions), (std::vector<std::string>{"accepted", "partially_accepted", "wrong_answer"}));
    for (auto& [folder, files] : folders) {
        std::sort(files.begin(), files.end());
        EXPECT_EQ(names(submissions / folder), files) << folder;
    }
}

TEST_F(ExportTest, GivesEjudgeTheTestsAndTheStaticPrograms) {
    const fs::path problem = ejudge / "problems/twinroot";
    EXPECT_EQ(names(ejudge), (std::vector<std::string>{"problems", "serve.cfg"}));
    EXPECT_EQ(names(ejudge / "problems"), std::vector<std::string>{"twinroot"});
    EXPECT_EQ(names(problem), (std::vector<std::string>{"checker", "tests", "validator", "valuer"}));
    std::vector<std::string> tests;
    for (int test = 1; test <= 29; ++test) {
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
    std::istringstream in(readFile(ejudge / "serve.cfg"));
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
}

// The exported validators, built by their own build scripts once per test program.
struct Built {
    Built() {
        for (const fs::path& folder : {exported().kattis / "input_validators/validator",
                                        exported().kattis / "output_validators/checker"}) {
            const RunResult run = runProgram(folder / "build", {}, "", folder);
            if (run.exitStatus != 0) throw std::runtime_error(folder.string() + "/build failed: " + run.err);
        }
    }
};

class WrapperTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        static const Built built;
    }
};

struct Validation {
    int exitStatus;
    std::string message;  // judgemessage.txt, or "(none)"
    std::string err;
};

// output_validators/checker/run INPUT ANSWER FEEDBACK_DIR < output, as the format calls it.
Validation validateOutput(const fs::path& kattis, const fs::path& input, const fs::path& answer, const std::string& output) {
    const TempDir feedback;
    const RunResult run = runProgram(kattis / "output_validators/checker/run",
                                     {input.string(), answer.string(), feedback.path.string()}, output);
    const fs::path message = feedback.path / "judgemessage.txt";
    return {run.exitStatus, fs::exists(message) ? readFile(message) : "(none)", run.err};
}

// The checker's own verdict and line for the same input and output.
RunResult checkDirectly(const fs::path& input, const std::string& output) {
    const TempDir dir;
    writeFile(dir.path / "output", output);
    return runProgram(CHECKER_PATH, {input.string(), (dir.path / "output").string()});
}

TEST_F(WrapperTest, InputValidatorAcceptsEveryExportedTestWith42) {
    for (int test = 1; test <= 29; ++test) {
        const RunResult run = runProgram(kattis / "input_validators/validator/run", {},
                                         readFile(kattisTest(kattis, test).string() + ".in"));
        EXPECT_EQ(run.exitStatus, accepted) << "test " << test << ": " << run.out;
    }
}

TEST_F(WrapperTest, InputValidatorRejectsBadInputsWith43) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},           {"zero", "0\r\n"},          {"above 2323", "2324\r\n"},
        {"LF alone", "12\n"},    {"leading zero", "012\r\n"}, {"second line", "12\r\n\r\n"},
        {"no line end", "12"},   {"not a number", "n\r\n"},
    };
    for (const auto& [name, input] : cases) {
        const RunResult run = runProgram(kattis / "input_validators/validator/run", {}, input);
        EXPECT_EQ(run.exitStatus, rejected) << name;
        EXPECT_EQ(run.out.substr(0, 5), "FAIL ") << name;
    }
}

TEST_F(WrapperTest, OutputValidatorAcceptsEveryAnswerWith42AndTheCheckersLine) {
    for (int test = 1; test <= 29; ++test) {
        SCOPED_TRACE("test " + std::to_string(test));
        const fs::path path = kattisTest(kattis, test);
        const std::string answer = readFile(path.string() + ".ans");
        const Validation validation = validateOutput(kattis, path.string() + ".in", path.string() + ".ans", answer);
        EXPECT_EQ(validation.exitStatus, accepted) << validation.err;
        EXPECT_EQ(validation.message, checkDirectly(path.string() + ".in", answer).err);
        EXPECT_EQ(validation.message.substr(0, 4), "ok: ");
    }
}

TEST_F(WrapperTest, OutputValidatorRejectsJunkWith43AndNeverAJudgeError) {
    const fs::path test = kattisTest(kattis, 6);  // n = 12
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
        const Validation validation = validateOutput(kattis, test.string() + ".in", test.string() + ".ans", output);
        EXPECT_EQ(validation.exitStatus, rejected) << validation.err;
        const RunResult direct = checkDirectly(test.string() + ".in", output);
        EXPECT_TRUE(direct.exitStatus == 4 || direct.exitStatus == 5);
        EXPECT_EQ(validation.message, direct.err);
    }
}

TEST_F(WrapperTest, OutputValidatorTurnsCheckFailedIntoAJudgeError) {
    const TempDir dir;
    writeFile(dir.path / "not_a_test", "12\n");
    const fs::path test = kattisTest(kattis, 6);
    const std::string answer = readFile(test.string() + ".ans");
    for (const fs::path& input : {dir.path / "not_a_test", dir.path / "missing"}) {
        SCOPED_TRACE(input.string());
        const Validation validation = validateOutput(kattis, input, test.string() + ".ans", answer);
        EXPECT_NE(validation.exitStatus, accepted);
        EXPECT_NE(validation.exitStatus, rejected);
        EXPECT_EQ(validation.message.substr(0, 14), "check failed: ");
        EXPECT_EQ(validation.message, checkDirectly(input, answer).err);
        EXPECT_EQ(validation.err, validation.message);
    }
    // Without a feedback directory to write to, no verdict either.
    const RunResult run = runProgram(kattis / "output_validators/checker/run",
                                     {test.string() + ".in", test.string() + ".ans", (dir.path / "missing").string()},
                                     answer);
    EXPECT_NE(run.exitStatus, accepted);
    EXPECT_NE(run.exitStatus, rejected);
}

// The verdicts of one program on every exported test, through the exported
// output validator, and its score from the groups' testdata.yaml.
struct Judged {
    std::vector<int> verdicts;  // index: test - 1
    int score = 0;
};

int acceptScore(const fs::path& testdata) {
    std::smatch match;
    const std::string text = readFile(testdata);
    if (!std::regex_search(text, match, std::regex("accept_score: ([0-9]+)"))) throw std::runtime_error("no accept_score");
    return std::stoi(match[1]);
}

Judged judge(const fs::path& kattis, const fs::path& program) {
    Judged judged;
    for (int test = 1; test <= 29; ++test) {
        const fs::path path = kattisTest(kattis, test);
        const RunResult run = runProgram(program, {}, readFile(path.string() + ".in"));
        judged.verdicts.push_back(
            run.exitStatus != 0 ? -1
                                : validateOutput(kattis, path.string() + ".in", path.string() + ".ans", run.out).exitStatus);
    }
    // A secret group earns its accept_score when every test in it is accepted.
    for (const Group& group : secretGroups) {
        bool all = true;
        for (int test = group.first; test <= group.last; ++test)
            all = all && judged.verdicts[static_cast<std::size_t>(test - 1)] == accepted;
        if (all) judged.score += acceptScore(exported().kattis / "data/secret" / group.folder / "testdata.yaml");
    }
    return judged;
}

TEST_F(WrapperTest, StandardStreamBuildsPassEveryExportedTest) {
    for (const char* program : {SOLVER_STDIO_PATH, SOLVER_SHIFTED_STDIO_PATH, PATTERN_SOLVER_STDIO_PATH}) {
        SCOPED_TRACE(program);
        const Judged judged = judge(kattis, program);
        EXPECT_EQ(judged.verdicts, std::vector<int>(29, accepted));
        EXPECT_EQ(judged.score, 100);
    }
}

TEST_F(WrapperTest, ExportedSubmissionsGetTheScoresOfTheirFolders) {
    std::vector<std::pair<fs::path, int>> submissions;
    for (const char* solver : {"solver.cpp", "solver_shifted.cpp", "pattern_solver.cpp"})
        submissions.emplace_back(kattis / "submissions/accepted" / solver, 100);
    for (const fs::path& solution : packageSolutions()) {
        const int score = statedScore(solution);
        submissions.emplace_back(kattis / "submissions" / folderFor(score) / solution.filename(), score);
    }
    const TempDir binaries;
    for (const auto& [submission, score] : submissions) {
        SCOPED_TRACE(submission.string());
        const fs::path binary = binaries.path / submission.stem();
        const RunResult compiled = runProgram("/usr/bin/g++", {"-O2", "-std=c++17", "-o", binary.string(), submission.string()});
        ASSERT_EQ(compiled.exitStatus, 0) << compiled.err;
        EXPECT_EQ(judge(kattis, binary).score, score);
    }
}

}  // namespace
