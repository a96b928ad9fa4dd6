// Each deliverable's Windows build (MinGW-w64, run under Wine) beside its
// Linux build on the same cases: the same exit status, and the same bytes on
// the standard streams and in every file, except that every stream and file
// the programs write is a text stream, whose line end is CR LF on Windows.
// Where a program writes no line end (pattern_solver's answer, the valuer's
// score) the bytes are the same on both.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "checker/cases.hpp"
#include "process.hpp"
#include "validator/cases.hpp"
#include "valuer/cases.hpp"

namespace {

namespace fs = std::filesystem;
using twinroot_test::readDirectory;
using twinroot_test::RunResult;
using twinroot_test::TempDir;

struct Program {
    std::string name;
    fs::path linuxBuild;

    fs::path windowsBuild() const { return fs::path(WINDOWS_DIR) / (name + ".exe"); }
};

void PrintTo(const Program* program, std::ostream* out) { *out << program->name; }

const Program solver{"solver", SOLVER_PATH};
const Program solverShifted{"solver_shifted", SOLVER_SHIFTED_PATH};
const Program patternSolver{"pattern_solver", PATTERN_SOLVER_PATH};
const Program validator{"validator", VALIDATOR_PATH};
const Program valuer{"valuer", VALUER_PATH};
const Program checker{"checker", CHECKER_PATH};

// What a run leaves behind: its process result and its working directory.
struct Outcome {
    RunResult process;
    std::map<std::string, std::string> files;
};

// One run: the working directory laid out by `prepare`, the arguments and
// standard input given.
struct Job {
    std::vector<std::string> args;
    std::string input;
    std::function<void(const fs::path&)> prepare = [](const fs::path&) {};
};

Outcome runLinux(const Program& program, const Job& job) {
    const TempDir dir;
    job.prepare(dir.path);
    RunResult process = twinroot_test::runProgram(program.linuxBuild, job.args, job.input, dir.path);
    return {process, readDirectory(dir.path)};
}

// Wine itself now and then fails to start a process when it cannot set up
// the page it shares with every process (the "user shared data"): exit
// status 1, nothing written by the program, and one of Wine's two messages
// for it on standard error. Only such a start is tried again.
bool wineFailedToStart(const Outcome& outcome, const std::map<std::string, std::string>& before) {
    const std::string& err = outcome.process.err;
    return outcome.process.exitStatus == 1 && outcome.process.out.empty() &&
           (err.find("failed to map the shared user data") != std::string::npos ||
            err.find("failed to open the USD section") != std::string::npos) &&
           outcome.files == before;
}

// Wine's prefix is the build tree's; Wine's diagnostics stay off but for its
// errors about memory mappings, where the second of those messages comes
// from, so that standard error holds the program's alone otherwise.
Outcome runWindows(const Program& program, const Job& job) {
    setenv("WINEPREFIX", WINEPREFIX_DIR, 1);
    setenv("WINEDEBUG", "-all,err+virtual", 1);
    constexpr int maxStarts = 5;
    std::vector<std::string> args{program.windowsBuild().string()};
    args.insert(args.end(), job.args.begin(), job.args.end());
    Outcome outcome;
    for (int start = 1; start <= maxStarts; ++start) {
        const TempDir dir;
        job.prepare(dir.path);
        const std::map<std::string, std::string> before = readDirectory(dir.path);
        outcome = {twinroot_test::runProgram(WINE_PATH, args, job.input, dir.path), readDirectory(dir.path)};
        if (!wineFailedToStart(outcome, before)) break;
    }
    return outcome;
}

TEST(WineStart, OnlyWinesOwnFailureIsTriedAgain) {
    const std::string wineMessage = "wine: failed to map the shared user data: c0000018\n";
    const std::map<std::string, std::string> laidOut{{"twinroot.in", "1\r\n"}};
    const auto ended = [&](int exitStatus, const std::string& out, const std::string& err,
                           const std::map<std::string, std::string>& files) {
        RunResult process;
        process.exitStatus = exitStatus;
        process.out = out;
        process.err = err;
        return Outcome{process, files};
    };
    EXPECT_TRUE(wineFailedToStart(ended(1, "", wineMessage, laidOut), laidOut));
    EXPECT_TRUE(wineFailedToStart(
        ended(1, "", "0024:err:virtual:virtual_map_user_shared_data failed to open the USD section: c0000022\n", laidOut),
        laidOut));
    EXPECT_FALSE(wineFailedToStart(ended(1, "", "cannot open twinroot.in\r\n", laidOut), laidOut));
    EXPECT_FALSE(wineFailedToStart(ended(3, "", wineMessage, laidOut), laidOut));
    EXPECT_FALSE(wineFailedToStart(ended(1, "FAIL", wineMessage, laidOut), laidOut));
    EXPECT_FALSE(wineFailedToStart(
        ended(1, "", wineMessage, {{"twinroot.in", "1\r\n"}, {"twinroot.out", ""}}), laidOut));
}

// The bytes a Windows text stream holds for what a Linux one holds.
std::string textMode(const std::string& bytes) {
    std::string translated;
    for (const char c : bytes) {
        if (c == '\n') translated += '\r';
        translated += c;
    }
    return translated;
}

// Runs both builds and compares them: what a run wrote is text, what it left
// as it was laid out is compared as it stands.
void expectSameOnBoth(const Program& program, const Job& job) {
    const Outcome linuxRun = runLinux(program, job);
    const Outcome windowsRun = runWindows(program, job);
    const TempDir laidOut;
    job.prepare(laidOut.path);
    const std::map<std::string, std::string> input = readDirectory(laidOut.path);

    EXPECT_EQ(linuxRun.process.signal, 0);
    EXPECT_EQ(windowsRun.process.exitStatus, linuxRun.process.exitStatus);
    EXPECT_EQ(windowsRun.process.out, textMode(linuxRun.process.out));
    EXPECT_EQ(windowsRun.process.err, textMode(linuxRun.process.err));
    std::map<std::string, std::string> expected = linuxRun.files;
    for (auto& [name, bytes] : expected) {
        const auto before = input.find(name);
        if (before == input.end() || before->second != bytes) bytes = textMode(bytes);
    }
    EXPECT_EQ(windowsRun.files, expected);
}

std::string caseName(const std::string& name) {
    std::string id;
    for (const char c : name) id += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return id;
}

// The validator: every row of its table of inputs, then the test set itself.

class Validator : public testing::TestWithParam<validator_test::Case> {};

TEST_P(Validator, SameVerdictAndReport) { expectSameOnBoth(validator, {.args = {}, .input = GetParam().input}); }

INSTANTIATE_TEST_SUITE_P(Table, Validator, testing::ValuesIn(validator_test::cases()),
                         [](const testing::TestParamInfo<validator_test::Case>& param) { return param.param.name; });

TEST(Validator, AcceptsEveryTest) {
    for (const fs::directory_entry& test : fs::directory_iterator(DATA_DIR)) {
        if (test.path().filename() == "README.md") continue;
        SCOPED_TRACE(test.path().string());
        const Outcome run = runWindows(validator, {.args = {}, .input = twinroot_test::readFile(test.path())});
        EXPECT_EQ(run.process.exitStatus, 0);
        EXPECT_EQ(run.process.out, "");
    }
}

// The valuer: every row of its table of whole runs, with and without the
// arguments ejudge passes.

class Valuer : public testing::TestWithParam<valuer_test::RunCase> {};

TEST_P(Valuer, SameScoreAndMessages) {
    expectSameOnBoth(valuer, {.args = {}, .input = GetParam().input});
    expectSameOnBoth(valuer, {.args = {"score_cmt", "score_jcmt", "problem"}, .input = GetParam().input});
}

INSTANTIATE_TEST_SUITE_P(Table, Valuer, testing::ValuesIn(valuer_test::runCases()),
                         [](const testing::TestParamInfo<valuer_test::RunCase>& param) { return param.param.name; });

// A 0x1A byte ends a Windows text stream, and no other byte in these files
// would end the reading on Linux at the same place: the valuer reads its
// standard input in text mode.
TEST(Valuer, EndMarkInResults) {
    for (const std::string& input :
         {valuer_test::results("29", 29) + "\x1a" + "5 0 15\n", "29\n0 1 15\n\x1a" + valuer_test::results("", 28),
          "\x1a" + valuer_test::results("29", 29), "2\x1a" "9\n" + valuer_test::results("", 29)}) {
        SCOPED_TRACE(input);
        expectSameOnBoth(valuer, {.args = {}, .input = input});
    }
}

// The checker: every row of its tables, the answers and test inputs as the
// files `input` and `output`, then the arguments and files.

class Checker : public testing::TestWithParam<checker_test::Case> {};

TEST_P(Checker, SameVerdictAndMessage) {
    const checker_test::Case& c = GetParam();
    expectSameOnBoth(checker, {.args = {"input", "output"}, .input = "", .prepare = [&](const fs::path& dir) {
                                   twinroot_test::writeFile(dir / "input", c.input);
                                   twinroot_test::writeFile(dir / "output", c.output);
                               }});
}

std::string checkerCaseName(const testing::TestParamInfo<checker_test::Case>& param) {
    return caseName(param.param.what);
}

INSTANTIATE_TEST_SUITE_P(Answers, Checker, testing::ValuesIn(checker_test::answerTokens()), checkerCaseName);
INSTANTIATE_TEST_SUITE_P(Inputs, Checker, testing::ValuesIn(checker_test::testInputs()), checkerCaseName);
INSTANTIATE_TEST_SUITE_P(OutputBound, Checker, testing::ValuesIn(checker_test::outputBound()), checkerCaseName);
INSTANTIATE_TEST_SUITE_P(LongAnswers, Checker, testing::ValuesIn(checker_test::longAnswers()), checkerCaseName);

void layOutCheckerFiles(const fs::path& dir) {
    twinroot_test::writeFile(dir / "input", "1\r\n");
    twinroot_test::writeFile(dir / "output", checker_test::x1 + "\n");
    twinroot_test::writeFile(dir / "answer", checker_test::x21 + "\n");
    fs::create_directory(dir / "directory");
}

class CheckerFiles : public testing::TestWithParam<checker_test::FileCase> {};

TEST_P(CheckerFiles, SameVerdictAndMessage) {
    expectSameOnBoth(checker, {.args = GetParam().args, .input = "", .prepare = layOutCheckerFiles});
}

std::string checkerFileCaseName(const testing::TestParamInfo<checker_test::FileCase>& param) {
    return caseName(param.param.what);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CheckerFiles, testing::ValuesIn(checker_test::argumentCases()),
                         checkerFileCaseName);
INSTANTIATE_TEST_SUITE_P(MissingOutput, CheckerFiles, testing::ValuesIn(checker_test::missingOutputCases()),
                         checkerFileCaseName);

// The files that Linux opens and cannot read: Windows opens no directory,
// and a path through a file names a file that is not there.
TEST(CheckerFiles, UnreadableOnLinuxAreUnopenableOrMissingOnWindows) {
    const std::string cannotOpen = "check failed: cannot open directory: Permission denied\r\n";
    const checker_test::FileCase onWindows[] = {
        {.what = "INPUT is a directory", .args = {"directory", "output"}, .status = 6, .err = cannotOpen},
        {.what = "OUTPUT is a directory", .args = {"input", "directory"}, .status = 6, .err = cannotOpen},
        {.what = "OUTPUT through a file", .args = {"input", "output/twinroot.out"},
         .status = 4, .err = "presentation error: no output file\r\n"},
    };
    const std::vector<checker_test::FileCase> onLinux = checker_test::unreadableCases();
    ASSERT_EQ(onLinux.size(), std::size(onWindows));
    for (std::size_t i = 0; i < onLinux.size(); ++i) {
        SCOPED_TRACE(onWindows[i].what);
        EXPECT_EQ(onLinux[i].args, onWindows[i].args);
        const Outcome run = runWindows(checker, {.args = onWindows[i].args, .input = "", .prepare = layOutCheckerFiles});
        EXPECT_EQ(run.process.exitStatus, onWindows[i].status);
        EXPECT_EQ(run.process.out, "");
        EXPECT_EQ(run.process.err, onWindows[i].err);
    }
}

// The three solvers: inputs of every kind, the ways the files can fail, and
// a sample of n.

const Program* const solvers[] = {&solver, &solverShifted, &patternSolver};

struct SolverInput {
    std::string name;
    std::string input;
};

void PrintTo(const SolverInput& input, std::ostream* out) { *out << input.name; }

// No n above 6000: pattern_solver writes an answer of n digits and more.
const SolverInput solverInputs[] = {
    {.name = "one", .input = "1\r\n"},
    {.name = "eleven", .input = "11\r\n"},
    {.name = "twelve", .input = "12\r\n"},
    {.name = "tieAt231", .input = "231\r\n"},
    {.name = "largest", .input = "2323\r\n"},
    {.name = "lastSearch", .input = "5995\r\n"},
    {.name = "beyondSearch", .input = "5996\r\n"},
    {.name = "shiftedBeyondSearch", .input = "5972\r\n"},
    {.name = "lineFeedOnly", .input = "34\n"},
    {.name = "noLineEnd", .input = "34"},
    {.name = "blanksFirst", .input = " \t\n5"},
    {.name = "plusAndMore", .input = "+5 and more"},
    {.name = "leadingZeros", .input = "0005x"},
    {.name = "twoLines", .input = "5\n6\n"},
    {.name = "carriageReturnFirst", .input = "\r5\r\n"},
    {.name = "carriageReturnAfter", .input = "5\r"},
    {.name = "endMarkAfter", .input = "12\x1a"},
    {.name = "endMarkAfterLineEnd", .input = "12\r\n\x1a junk"},
    {.name = "endMarkFirst", .input = "\x1a" "12\r\n"},
    {.name = "endMarkAfterBlank", .input = " \x1a" "12\r\n"},
    {.name = "empty", .input = ""},
    {.name = "blanksOnly", .input = " \r\n"},
    {.name = "letters", .input = "abc\r\n"},
    {.name = "loneMinus", .input = "-\r\n"},
    {.name = "plusThenSpace", .input = "+ 5\r\n"},
    {.name = "int32MaxPlusOne", .input = "2147483648\r\n"},
    {.name = "int32MinMinusOne", .input = "-2147483649\r\n"},
    {.name = "twentyNines", .input = "99999999999999999999\r\n"},
    {.name = "zero", .input = "0\r\n"},
    {.name = "negative", .input = "-5\r\n"},
    {.name = "int32Min", .input = "-2147483648\r\n"},
};

std::string programAndCase(const Program* program, const std::string& name) {
    return caseName(program->name) + "_" + name;
}

class SolverOnInput : public testing::TestWithParam<std::tuple<const Program*, SolverInput>> {};

TEST_P(SolverOnInput, SameAnswerAndMessages) {
    const auto& [program, input] = GetParam();
    const std::string bytes = input.input;
    expectSameOnBoth(*program, {.args = {}, .input = "", .prepare = [&](const fs::path& dir) {
                                    twinroot_test::writeFile(dir / "twinroot.in", bytes);
                                }});
}

INSTANTIATE_TEST_SUITE_P(Inputs, SolverOnInput,
                         testing::Combine(testing::ValuesIn(solvers), testing::ValuesIn(solverInputs)),
                         [](const testing::TestParamInfo<std::tuple<const Program*, SolverInput>>& param) {
                             return programAndCase(std::get<0>(param.param), std::get<1>(param.param).name);
                         });

struct FileSetup {
    std::string name;
    std::function<void(const fs::path&)> prepare;
};

void PrintTo(const FileSetup& setup, std::ostream* out) { *out << setup.name; }

void writeInput(const fs::path& dir) { twinroot_test::writeFile(dir / "twinroot.in", "2323\r\n"); }

const FileSetup fileSetups[] = {
    {.name = "inputMissing", .prepare = [](const fs::path&) {}},
    {.name = "answerFileIsADirectory",
     .prepare =
         [](const fs::path& dir) {
             writeInput(dir);
             fs::create_directory(dir / "twinroot.out");
         }},
    {.name = "answerFileReplaced",
     .prepare =
         [](const fs::path& dir) {
             writeInput(dir);
             twinroot_test::writeFile(dir / "twinroot.out", std::string(10000, '7') + "\n");
         }},
    {.name = "diskFull",
     .prepare =
         [](const fs::path& dir) {
             writeInput(dir);
             fs::create_symlink("/dev/full", dir / "twinroot.out");
         }},
};

class SolverFiles : public testing::TestWithParam<std::tuple<const Program*, FileSetup>> {};

TEST_P(SolverFiles, SameOutcome) {
    const auto& [program, setup] = GetParam();
    expectSameOnBoth(*program, {.args = {}, .input = "", .prepare = setup.prepare});
}

INSTANTIATE_TEST_SUITE_P(Files, SolverFiles,
                         testing::Combine(testing::ValuesIn(solvers), testing::ValuesIn(fileSetups)),
                         [](const testing::TestParamInfo<std::tuple<const Program*, FileSetup>>& param) {
                             return programAndCase(std::get<0>(param.param), std::get<1>(param.param).name);
                         });

// Windows opens no directory as a file, where Linux opens it and fails at the
// first read: a twinroot.in that is a directory gets each program's message
// for an input that cannot be opened.
TEST(Solvers, InputDirectoryCannotBeOpenedOnWindows) {
    struct Expected {
        const Program* program;
        std::string out;
        std::string err;
    };
    const Expected expected[] = {
        {.program = &solver, .out = "", .err = "cannot open twinroot.in\r\n"},
        {.program = &solverShifted, .out = "", .err = "cannot open twinroot.in\r\n"},
        {.program = &patternSolver, .out = "Couldn't open file twinroot.in\r\n", .err = ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.program->name);
        const Outcome run = runWindows(*e.program, {.args = {}, .input = "", .prepare = [](const fs::path& dir) {
                                                        fs::create_directory(dir / "twinroot.in");
                                                    }});
        EXPECT_EQ(run.process.exitStatus, 1);
        EXPECT_EQ(run.process.out, e.out);
        EXPECT_EQ(run.process.err, e.err);
        EXPECT_EQ(run.files, (std::map<std::string, std::string>{{"twinroot.in", "<directory>"}}));
    }
}

// Every 29th n from 1, the range's end, and the n of the test set, each as a
// test input.
std::vector<int> sampleOfN() {
    std::vector<int> sample;
    for (int n = 1; n <= 2323; n += 29) sample.push_back(n);
    for (const int n : {11, 12, 20, 34, 39, 122, 166, 210, 231, 232, 254, 300, 301, 408, 409, 508, 681, 1178, 1534,
                        1870, 1970, 2068, 2212, 2256, 2300, 2302, 2322, 2323})
        sample.push_back(n);
    return sample;
}

class SolverSample : public testing::TestWithParam<const Program*> {};

TEST_P(SolverSample, SameAnswers) {
    for (const int n : sampleOfN()) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const std::string input = std::to_string(n) + "\r\n";
        expectSameOnBoth(*GetParam(), {.args = {}, .input = "", .prepare = [&](const fs::path& dir) {
                                           twinroot_test::writeFile(dir / "twinroot.in", input);
                                       }});
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, SolverSample, testing::ValuesIn(solvers),
                         [](const testing::TestParamInfo<const Program*>& param) { return caseName(param.param->name); });

}  // namespace
