// judge: the contest system's stand-in, and the twinroot package's main job.
//
// It validates every test with the package's validator, runs each solution
// on every test in a sandbox under limits, asks the checker about every answer
// of a run that ended normally, feeds the results to the package's valuer
// exactly as the contest system does, and prints one table: a row per test, a
// column per solution, then each group's points and each solution's score,
// and below it the reason for every cell that is not OK. With --sweep it runs
// each solution for every n instead and reports the failures and the slowest
// run. Runs go in parallel, one per core.
//
// This file is the command line and the order of work; sandbox.cpp makes the
// runs, verdict.cpp holds the rules, report.cpp the output.

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "judge/files.hpp"
#include "judge/package.hpp"
#include "judge/report.hpp"
#include "judge/sandbox.hpp"
#include "judge/verdict.hpp"

namespace twinroot {
namespace {

constexpr int processCap = 64;
// The compiler's first lines shown below the table for a compile error.
constexpr std::size_t compilerLinesShown = 5;

void onInterrupt(int) { interrupted = true; }

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Test {
    int number;
    int group;  // 1-based index into the package's groups
    int n;
    fs::path input;
};

// A solution to run: its program, or why it cannot run (a compile error, a
// file the judge cannot run), and the score it must get if one is given.
struct Solution {
    std::string name;
    Program program;
    std::optional<int> expectedScore;
    std::optional<Status> notRun;   // compilationError, or checkFailed for a file that cannot run
    std::optional<RunStatus> statically;  // ML for every test when its static memory alone passes the limit
};

// A solution named on the command line or found in the solutions folder,
// with the score it must get if one is given.
struct NamedSolution {
    fs::path path;
    std::optional<int> expectedScore;
};

// The cores this process may run on, which CPU affinity (taskset, a
// container's share) can make fewer than the machine's.
unsigned coresAvailable() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return std::max(1U, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

struct Options {
    Package description = readPackage(TWINROOT_PACKAGE);  // package.txt
    bool sweep = false;
    bool package = true;
    bool sandbox = true;
    bool cgroups = true;
    unsigned jobs = coresAvailable();
    Limits limits{description.timeLimitMs, 0, static_cast<rlim_t>(description.memoryLimitMib) * mebibyte, true, 64 * mebibyte,
                  processCap};
    fs::path self;  // the judge's own program, the run helper
    fs::path data = TWINROOT_DATA;
    fs::path solutions = TWINROOT_SOLUTIONS;
    fs::path validator = TWINROOT_VALIDATOR;
    fs::path checker = TWINROOT_CHECKER;
    fs::path valuer = TWINROOT_VALUER;
    std::optional<fs::path> json;
    std::vector<NamedSolution> named;
};

// What every run shares: the options, how runs are made, the scratch folder.
struct Setup {
    const Options& options;
    Enforcement enforcement;
    fs::path bwrap;  // empty without the sandbox
    fs::path scratch;
    std::atomic<unsigned long> nextJob{0};
};

// The program's file in PATH, if there is one.
std::optional<fs::path> findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
    }
    return std::nullopt;
}

// A language: a file extension, how a contest system compiles or runs it,
// and the Debian package that brings the tool.
struct Language {
    std::vector<std::string> extensions;
    std::vector<std::string> compile;  // the compiler's command before "-o OUTPUT SOURCE"; empty for an interpreter
    std::string interpreter;           // the interpreter's path; empty for a compiled language
    std::string debianPackage;
};
const Language languages[] = {
    {{".cpp", ".cc", ".cxx"}, {"g++", "-O2", "-std=c++17"}, "", "g++"},
    {{".c"}, {"gcc", "-O2", "-std=c11"}, "", "gcc"},
    {{".py"}, {}, "/usr/bin/python3", "python3"},
};

// The language of a file by its extension, or none.
const Language* languageOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (const Language& language : languages)
        if (std::find(language.extensions.begin(), language.extensions.end(), extension) != language.extensions.end())
            return &language;
    return nullptr;
}

bool isSource(const fs::path& file) { return languageOf(file) != nullptr; }

// The first line of a solution of the package's own folder:
// "// Scores N: what it gets wrong", or "# Scores N: ..." for Python.
std::optional<int> declaredScore(const fs::path& source) {
    static const std::regex pattern("(//|#) Scores ([0-9]{1,3}): .+");
    std::smatch match;
    const std::string line = firstLine(readFile(source));
    if (!std::regex_match(line, match, pattern)) return std::nullopt;
    const int score = std::stoi(match[2].str());
    return score <= 100 ? std::optional<int>(score) : std::nullopt;
}

// The score that the package's description gives the solution `name`.
int scoreInPackage(const Package& package, const std::string& name) {
    for (const PackageSolution& solution : package.solutions)
        if (solution.name == name) return solution.score;
    throw std::runtime_error(std::string(TWINROOT_PACKAGE) + " names no solution " + name);
}

// The solution to run for a named file: a source is compiled into the
// scratch directory first. What stops it is a problem line.
Solution prepare(const NamedSolution& named, std::size_t index, const Setup& setup, std::vector<std::string>& problems) {
    Solution solution{named.path.filename().string(), {named.path, ""}, named.expectedScore, std::nullopt, std::nullopt};
    const Language* language = languageOf(named.path);
    auto cannotRun = [&](const std::string& why) {
        problems.push_back(solution.name + ": " + why);
        solution.notRun = checkFailed;
        return solution;
    };
    if (!language) {
        if (access(named.path.c_str(), X_OK) != 0) return cannotRun("not executable and no known extension");
    } else if (!language->interpreter.empty()) {
        if (access(language->interpreter.c_str(), X_OK) != 0)
            return cannotRun(language->interpreter + " is missing: install the Debian package " + language->debianPackage);
        solution.program.interpreter = language->interpreter;
    } else {
        const std::optional<fs::path> compiler = findInPath(language->compile[0]);
        if (!compiler)
            return cannotRun(language->compile[0] + " is missing: install the Debian package " + language->debianPackage);
        checkInterrupt();
        solution.program.path = setup.scratch / ("solution-" + std::to_string(index));
        std::cerr << "compiling " << named.path.string() << '\n';
        std::vector<std::string> command = language->compile;
        command.insert(command.end(), {"-o", solution.program.path.string(), named.path.string()});
        Captured output;
        const Ending compiled = spawn(command, setup.scratch, {}, compilerWallMs, ProcessGroup::judge, &output);
        checkInterrupt();
        if (compiled.exitStatus != 0) {
            std::string message = solution.name + ": CE, " + language->compile[0] + " " + describe(compiled);
            std::istringstream lines(output.err + output.out);
            std::size_t shown = 0;
            for (std::string line; shown < compilerLinesShown && std::getline(lines, line); ++shown)
                message += (shown ? "\n    " : ":\n    ") + line;
            problems.push_back(message);
            solution.notRun = compilationError;
            return solution;
        }
    }
    solution.statically = staticMemoryStatus(staticMemory(solution.program.path), setup.options.limits);
    return solution;
}

// Every test of the set, each accepted by the validator; the first rejection
// stops the judge with the validator's report.
std::vector<Test> loadTests(const Options& options, const fs::path& scratch) {
    std::vector<Test> tests;
    const std::vector<PackageGroup>& groups = options.description.groups;
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (int number = groups[group].firstTest; number <= groups[group].lastTest; ++number) {
            checkInterrupt();
            const fs::path input = options.data / twoDigits(number);
            if (!fs::is_regular_file(input)) throw std::runtime_error("missing test " + input.string());
            const fs::path report = scratch / "validator.out";
            const Ending ending = spawn({options.validator.string()}, scratch, {input.string(), report.string(), ""}, toolWallMs);
            if (ending.exitStatus == 3) {
                std::string text = readFile(report);
                if (text.ends_with('\n')) text.pop_back();
                throw std::runtime_error("the validator rejects test " + twoDigits(number) + " (" + input.string() + "):\n" + text);
            }
            if (ending.exitStatus != 0)
                throw std::runtime_error("the validator " + describe(ending) + " on test " + twoDigits(number));
            const std::string text = readFile(input);
            const std::optional<int> n = parseNumber<int>(std::string_view(text).substr(0, text.find('\r')));
            if (!n) throw std::runtime_error("test " + input.string() + " holds no number");
            tests.push_back({number, static_cast<int>(group) + 1, *n, input});
        }
    return tests;
}

// Gives every folder under `dir` back to its owner, so that a run that left
// its folder unreadable cannot keep it from being removed.
void makeRemovable(const fs::path& dir) {
    std::error_code error;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto entry = fs::recursive_directory_iterator(dir, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
}

// One run of a solution on one input, in a fresh directory that holds only
// the input file, then the check of its answer. A run that could not be made
// (its helper killed, say) is RE with the reason, and a problem.
Verdict judgeRun(const Solution& solution, const fs::path& input, Setup& setup, std::string& problem) {
    if (solution.statically) return {solution.statically->status, 0, 0, 0, solution.statically->reason, false};
    const Options& options = setup.options;
    const fs::path job = setup.scratch / ("job-" + std::to_string(setup.nextJob++));
    struct Remove {
        const fs::path& dir;
        ~Remove() {
            makeRemovable(dir);
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } remove{job};
    const fs::path workDir = job / "run";
    fs::create_directories(workDir);
    const std::string name = options.description.name;
    fs::copy_file(input, workDir / (name + ".in"));
    const std::vector<std::string> command = setup.bwrap.empty() ? directCommand(solution.program)
                                                                 : sandboxCommand(setup.bwrap, solution.program, workDir, setup.enforcement);
    Ending ending;
    try {
        ending = launch(options.self, command, workDir, options.limits, setup.enforcement, !setup.bwrap.empty());
    } catch (const std::exception& error) {
        problem = error.what();
        return {runTimeError, 0, 0, 0, std::string("the run could not be judged: ") + error.what(), false};
    }
    makeRemovable(workDir);
    Verdict verdict{ok, ending.cpuMs, ending.wallMs, ending.peakKiB, {}};
    if (const std::optional<RunStatus> status = runStatus(ending, options.limits, setup.enforcement)) {
        verdict.status = status->status;
        verdict.reason = status->reason;
        return verdict;
    }
    const fs::path output = workDir / (name + ".out");
    // The checker treats a missing file as its own failure; here it is the
    // solution's, as in the contest system. A link or a folder the run made
    // is not an answer.
    if (!fs::is_regular_file(fs::symlink_status(output))) {
        verdict.status = presentationError;
        verdict.reason = "no file " + output.filename().string();
        return verdict;
    }
    const fs::path report = job / "checker.err";
    const Ending checked = spawn({options.checker.string(), input.string(), output.string()}, job,
                                 {"/dev/null", "/dev/null", report.string()}, toolWallMs);
    const std::string text = firstLine(readFile(report));
    switch (checked.exitStatus) {
        case 0: verdict.status = ok; return verdict;
        case 4: verdict.status = presentationError; break;
        case 5: verdict.status = wrongAnswer; break;
        default: verdict.status = checkFailed; verdict.reason = "checker " + describe(checked) + (text.empty() ? "" : ": " + text);
                 return verdict;
    }
    verdict.reason = "checker: " + text;
    return verdict;
}

// Runs `count` jobs on `workers` threads; `work(job)` must not throw. Stops
// taking jobs once interrupted.
template <class Work>
void runInParallel(std::size_t count, unsigned workers, Work work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (std::size_t job; !interrupted && (job = next++) < count;) work(job);
    };
    // Threads join when they go, also when starting one more fails.
    std::vector<std::jthread> threads;
    try {
        for (unsigned index = 0; index < std::min<std::size_t>(workers, count); ++index) threads.emplace_back(loop);
    } catch (...) {
        next = count;
        throw;
    }
}

// Every solution's verdicts on `inputs`, in parallel, in solution-major order;
// the problems of runs that could not be judged are added.
std::vector<Verdict> judgeAll(const std::vector<Solution>& solutions, const std::vector<fs::path>& inputs, Setup& setup,
                              std::vector<std::string>& problems, bool progress) {
    const std::size_t total = solutions.size() * inputs.size();
    std::vector<Verdict> verdicts(total);
    std::vector<std::string> runProblems(total);
    std::mutex mutex;
    std::size_t done = 0, shownPercent = 0;
    runInParallel(total, setup.options.jobs, [&](std::size_t job) {
        const Solution& solution = solutions[job / inputs.size()];
        if (solution.notRun) verdicts[job] = {*solution.notRun, 0, 0, 0, {}, false};
        else verdicts[job] = judgeRun(solution, inputs[job % inputs.size()], setup, runProblems[job]);
        if (!progress) return;
        const std::lock_guard lock(mutex);
        ++done;
        // A line per percent, not per run.
        if (done == 1 || done * 100 / total != shownPercent) {
            shownPercent = done * 100 / total;
            std::fprintf(stderr, "\rsweep: %zu of %zu runs", done, total);
        }
    });
    if (progress) std::fprintf(stderr, "\n");
    checkInterrupt();
    for (std::size_t job = 0; job < total; ++job)
        if (!runProblems[job].empty()) problems.push_back(solutions[job / inputs.size()].name + ": " + runProblems[job]);
    return verdicts;
}

// What the valuer made of one solution's results: its score, or why there
// is none.
struct Valuation {
    std::optional<int> score;
    std::string problem;
};

// Feeds the valuer as the contest system does: the count, then
// "status score time_ms" per test in test order. The score column is 0 on
// every line, since the tests carry no points of their own.
Valuation valuate(const std::vector<Verdict>& verdicts, const fs::path& valuer, const fs::path& scratch) {
    std::string input = std::to_string(verdicts.size()) + "\n";
    for (const Verdict& verdict : verdicts)
        input += std::to_string(static_cast<int>(verdict.status)) + " 0 " + std::to_string(verdict.cpuMs) + "\n";
    writeFile(scratch / "valuer.in", input);
    const Ending ending = spawn({valuer.string()}, scratch,
                                {(scratch / "valuer.in").string(), (scratch / "valuer.out").string(),
                                 (scratch / "valuer.err").string()},
                                toolWallMs);
    const std::string out = readFile(scratch / "valuer.out");
    const std::string err = readFile(scratch / "valuer.err");
    Valuation valuation{parseNumber<int>(out), {}};
    if (ending.exitStatus != 0) valuation.problem = "valuer " + describe(ending);
    else if (!valuation.score) valuation.problem = "valuer printed \"" + out + "\" for a score";
    else return valuation;
    valuation.score.reset();
    if (!err.empty()) valuation.problem += "; its messages:\n" + err.substr(0, err.size() - err.ends_with('\n'));
    return valuation;
}

// The table of every solution on every test.
void judgeTests(const std::vector<Test>& tests, const std::vector<Solution>& solutions, Setup& setup, Footer& footer,
                std::vector<SolutionRecord>& records) {
    const Options& options = setup.options;
    std::vector<fs::path> inputs;
    for (const Test& test : tests) inputs.push_back(test.input);
    std::vector<std::string>& problems = footer.problems;
    const std::vector<Verdict> all = judgeAll(solutions, inputs, setup, problems, false);

    std::vector<std::vector<Cell>> rows(tests.size() + 1);
    rows[0].push_back({"test  group     n"});
    for (const Test& test : tests) rows[static_cast<std::size_t>(test.number)].push_back({testLabel(test.number, test.group, test.n)});
    std::vector<TestGroup> groups;
    for (const PackageGroup& group : options.description.groups) groups.push_back({group.firstTest, group.lastTest, group.points});
    std::vector<std::vector<Cell>> groupRows(groups.size());
    for (std::size_t group = 0; group < groups.size(); ++group) groupRows[group].push_back({groupLabel(group, groups[group])});
    std::vector<Cell> scoreRow{{"score"}}, expectedRow{{"expected"}};

    for (std::size_t index = 0; index < solutions.size(); ++index) {
        const Solution& solution = solutions[index];
        const std::vector<Verdict> verdicts(all.begin() + static_cast<long>(index * tests.size()),
                                            all.begin() + static_cast<long>((index + 1) * tests.size()));
        SolutionRecord record{solution.name, solution.expectedScore, std::nullopt, {}};
        rows[0].push_back({solution.name});
        expectedRow.push_back({solution.expectedScore ? std::to_string(*solution.expectedScore) : ""});
        bool checkReported = false;
        for (std::size_t at = 0; at < tests.size(); ++at) {
            const Test& test = tests[at];
            const Verdict& verdict = verdicts[at];
            if (!solution.notRun) record.runs.push_back({test.number, test.n, verdict});
            rows[static_cast<std::size_t>(test.number)].push_back(solution.notRun == checkFailed ? Cell{"-"} : verdictCell(verdict));
            if (solution.notRun) continue;
            if (verdict.status != ok)
                footer.reasons.push_back(solution.name + ", test " + std::to_string(test.number) + ": " +
                                         statusName(verdict.status) + ", " + verdict.reason);
            // One checker report per solution: a broken checker fails every test.
            if (verdict.status == checkFailed && !std::exchange(checkReported, true))
                problems.push_back(solution.name + ", test " + std::to_string(test.number) + ": " + verdict.reason);
        }
        if (solution.notRun) {
            for (auto& row : groupRows) row.push_back({"-"});
            scoreRow.push_back({solution.notRun == compilationError ? "CE" : "-", red});
            records.push_back(record);
            continue;
        }
        int points = 0;
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const int groupScore = groupPoints(groups[group], verdicts);
            groupRows[group].push_back({std::to_string(groupScore)});
            points += groupScore;
        }
        const Valuation valuation = valuate(verdicts, options.valuer, setup.scratch);
        const std::optional<int> score = valuation.score;
        if (!score) problems.push_back(solution.name + ": " + valuation.problem);
        else if (*score != points)
            problems.push_back(solution.name + ": the valuer's score " + std::to_string(*score) + " is not the groups' " +
                               std::to_string(points));
        else if (solution.expectedScore && *score != *solution.expectedScore)
            problems.push_back(solution.name + ": scored " + std::to_string(*score) + ", expected " +
                               std::to_string(*solution.expectedScore));
        const bool good = score && *score == points && (!solution.expectedScore || *score == *solution.expectedScore);
        scoreRow.push_back({score ? std::to_string(*score) : statusName(checkFailed), good ? green : red});
        record.score = score;
        records.push_back(record);
    }

    checkInterrupt();
    rows.push_back({});
    rows.insert(rows.end(), groupRows.begin(), groupRows.end());
    rows.push_back(scoreRow);
    rows.push_back(expectedRow);
    printTable(rows);
}

// Every solution for every n.
void sweep(const std::vector<Solution>& solutions, Setup& setup, Footer& footer, std::vector<SolutionRecord>& records) {
    const fs::path inputDir = setup.scratch / "inputs";
    fs::create_directory(inputDir);
    const int minN = setup.options.description.minN;
    const auto count = static_cast<std::size_t>(setup.options.description.maxN - minN + 1);
    std::vector<fs::path> inputs;
    for (int n = minN; n <= setup.options.description.maxN; ++n) {
        inputs.push_back(inputDir / std::to_string(n));
        writeFile(inputs.back(), std::to_string(n) + "\r\n");
    }
    std::vector<std::string>& problems = footer.problems;
    const std::vector<Verdict> verdicts = judgeAll(solutions, inputs, setup, problems, isatty(STDERR_FILENO) != 0);

    constexpr std::size_t failuresShown = 10;
    std::vector<std::vector<Cell>> rows{{{"solution"}, {"passed"}, {"slowest run"}}};
    for (std::size_t index = 0; index < solutions.size(); ++index) {
        const Solution& solution = solutions[index];
        SolutionRecord record{solution.name, std::nullopt, std::nullopt, {}};
        if (!solution.notRun)
            for (std::size_t at = 0; at < count; ++at)
                record.runs.push_back({0, minN + static_cast<int>(at), verdicts[index * count + at]});
        records.push_back(record);
        if (solution.notRun) {
            rows.push_back({{solution.name}, {solution.notRun == compilationError ? "CE" : "-", red}, {""}});
            continue;
        }
        std::size_t passed = 0, slowest = 0;
        std::string failed;
        std::size_t failures = 0;
        bool checkReported = false;
        for (std::size_t at = 0; at < count; ++at) {
            const int n = minN + static_cast<int>(at);
            const Verdict& verdict = verdicts[index * count + at];
            if (verdict.cpuMs > verdicts[index * count + slowest].cpuMs) slowest = at;
            if (verdict.status == ok) {
                ++passed;
                continue;
            }
            // One checker report per solution: a broken checker fails every n.
            if (verdict.status == checkFailed && !std::exchange(checkReported, true))
                problems.push_back(solution.name + ", n = " + std::to_string(n) + ": " + verdict.reason);
            if (++failures <= failuresShown)
                failed += (failures > 1 ? ", n = " : "n = ") + std::to_string(n) + " " + statusName(verdict.status);
        }
        if (failures > failuresShown) failed += " and " + std::to_string(failures - failuresShown) + " more";
        if (failures > 0) problems.push_back(solution.name + ": " + failed);
        rows.push_back({{solution.name},
                        {std::to_string(passed) + "/" + std::to_string(count), failures == 0 ? green : red},
                        {"n = " + std::to_string(minN + static_cast<int>(slowest)) + ", " +
                         std::to_string(verdicts[index * count + slowest].cpuMs) + " ms"}});
    }
    printTable(rows);
}

constexpr const char* usage =
    "usage: judge [OPTION...] [SOLUTION[=SCORE]...]\n"
    "\n"
    "Validates the tests, runs the package's solver, solver_shifted and pattern_solver,\n"
    "the package's own wrong solutions and each SOLUTION on every test in a sandbox,\n"
    "checks and scores them, and prints a table. A SOLUTION is a source (.cpp .cc .cxx:\n"
    "g++ -O2 -std=c++17; .c: gcc -O2 -std=c11; .py: python3) or an executable; =SCORE\n"
    "is the score it must get. Exit status 0 only when every test validated, every\n"
    "solution ran, no check failed, each package solver scored 100 and each expected\n"
    "score matched.\n"
    "\n"
    "  --sweep               run the solvers and each SOLUTION for every n that the\n"
    "                        package allows instead; exit status 0 only when every\n"
    "                        run passed\n"
    "  --no-package          leave out the package's solvers and its wrong solutions\n"
    "  --solutions DIR       the package's wrong solutions (default: its solutions/)\n"
    "  --time-limit SECONDS  CPU time of a run (default: the package's)\n"
    "  --wall-limit SECONDS  wall-clock time of a run (default 3 times the CPU time)\n"
    "  --memory-limit MIB    memory of a run, and each process's stack (default: the\n"
    "                        package's)\n"
    "  --no-address-limit    without cgroups: no address-space limit, for\n"
    "                        AddressSanitizer builds; a run is then held to the memory\n"
    "                        limit by its peak resident memory\n"
    "  --output-limit MIB    size of any file a run writes (default 64)\n"
    "  --jobs N              runs at once (default: the number of cores)\n"
    "  --json FILE           also write every run and score to FILE\n"
    "  --no-sandbox          run the solutions without bubblewrap, unisolated\n"
    "  --no-cgroups          per-process limits only, as where no cgroup can be used\n"
    "  --data DIR            the tests 01 to 29 (default: the package's data/)\n"
    "  --validator PROGRAM, --checker PROGRAM, --valuer PROGRAM\n"
    "                        use these instead of the package's\n";

[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "judge: " << message << "\n\n" << usage;
    std::exit(2);
}

long parseMilliseconds(const std::string& option, const std::string& text) {
    const std::optional<double> seconds = parseNumber<double>(text);
    if (!seconds || !(*seconds >= 0.001 && *seconds <= 3600))
        usageError(option + " takes a number of seconds from 0.001 to 3600, not \"" + text + "\"");
    return std::lround(*seconds * 1000);
}

rlim_t parseMebibytes(const std::string& option, const std::string& text) {
    const std::optional<int> value = parseNumber<int>(text);
    if (!value || *value < 1 || *value > 1 << 20)
        usageError(option + " takes a number of MiB from 1 to 1048576, not \"" + text + "\"");
    return static_cast<rlim_t>(*value) * mebibyte;
}

NamedSolution parseSolution(const std::string& argument) {
    const std::size_t equals = argument.rfind('=');
    NamedSolution solution{argument.substr(0, equals), std::nullopt};
    if (equals != std::string::npos) {
        solution.expectedScore = parseNumber<int>(std::string_view(argument).substr(equals + 1));
        if (!solution.expectedScore || *solution.expectedScore < 0 || *solution.expectedScore > 100)
            usageError("the score in \"" + argument + "\" is not a number from 0 to 100");
    }
    if (!fs::is_regular_file(solution.path)) usageError("no such file: " + solution.path.string());
    solution.path = fs::absolute(solution.path);
    return solution;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::optional<long> wallMs;
    for (int index = 1; index < argc; ++index) {
        const std::string word = argv[index];
        auto value = [&]() -> std::string {
            if (index + 1 == argc) usageError(word + " needs a value");
            return argv[++index];
        };
        if (word == "--help") {
            std::cout << usage;
            std::exit(0);
        } else if (word == "--sweep") options.sweep = true;
        else if (word == "--no-package") options.package = false;
        else if (word == "--no-sandbox") options.sandbox = false;
        else if (word == "--no-cgroups") options.cgroups = false;
        else if (word == "--time-limit") options.limits.cpuMs = parseMilliseconds(word, value());
        else if (word == "--wall-limit") wallMs = parseMilliseconds(word, value());
        else if (word == "--memory-limit") options.limits.memoryBytes = parseMebibytes(word, value());
        else if (word == "--no-address-limit") options.limits.limitAddressSpace = false;
        else if (word == "--output-limit") options.limits.fileBytes = parseMebibytes(word, value());
        else if (word == "--jobs") {
            const std::string text = value();
            const std::optional<unsigned> jobs = parseNumber<unsigned>(text);
            if (!jobs || *jobs < 1 || *jobs > 1024) usageError("--jobs takes a number from 1 to 1024, not \"" + text + "\"");
            options.jobs = *jobs;
        } else if (word == "--json") options.json = fs::absolute(value());
        else if (word == "--solutions") options.solutions = value();
        else if (word == "--data") options.data = value();
        else if (word == "--validator") options.validator = value();
        else if (word == "--checker") options.checker = value();
        else if (word == "--valuer") options.valuer = value();
        else if (word.starts_with("--")) usageError("unknown option " + word);
        else options.named.push_back(parseSolution(word));
    }
    if (!options.package && options.named.empty()) usageError("no solution to run");
    options.limits.wallMs = wallMs.value_or(3 * options.limits.cpuMs);
    options.self = fs::read_symlink("/proc/self/exe");
    for (fs::path* path : {&options.data, &options.solutions, &options.validator, &options.checker, &options.valuer})
        *path = fs::absolute(*path);
    return options;
}

// The package's own wrong solutions, the folder's sources by file name, each
// with the score its first line declares; a file without that line is a
// problem line.
std::vector<NamedSolution> packageSolutions(const fs::path& dir, std::vector<std::string>& problems) {
    std::vector<NamedSolution> found;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return found;
    // The solutions are the sources; the folder's README is not one.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && isSource(entry.path())) found.push_back({entry.path(), std::nullopt});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path.filename() < b.path.filename(); });
    for (NamedSolution& solution : found) {
        solution.expectedScore = declaredScore(solution.path);
        if (!solution.expectedScore)
            problems.push_back(solution.path.string() + ": its first line is not \"// Scores N: what it gets wrong\"");
    }
    return found;
}

// The sandbox, tried once: a missing bubblewrap or one that cannot make a
// sandbox here stops the judge before any run.
fs::path sandboxProgram(const fs::path& scratch) {
    const std::optional<fs::path> bwrap = findInPath("bwrap");
    if (!bwrap)
        throw std::runtime_error(
            "bubblewrap is not installed: install the Debian package bubblewrap, or run with --no-sandbox (no isolation)");
    const fs::path trial = scratch / "trial";
    fs::create_directory(trial);
    Captured output;
    const Ending ending = spawn(sandboxCommand(*bwrap, {"/usr/bin/true", ""}, trial, Enforcement::cgroups), scratch, {}, toolWallMs,
                                ProcessGroup::own, &output);
    if (ending.exitStatus != 0)
        throw std::runtime_error("bubblewrap cannot make a sandbox here (" + firstLine(output.err) +
                                 "); run with --no-sandbox for no isolation");
    fs::remove(trial);
    return *bwrap;
}

int judgeMain(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    struct sigaction handler {};
    handler.sa_handler = onInterrupt;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &handler, nullptr);
    // A closed standard output must not kill the judge before it cleans up.
    handler.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &handler, nullptr);

    // Names first: a mistake on the command line leaves nothing behind.
    std::vector<std::string> folderProblems;
    std::vector<NamedSolution> named;
    // The wrong solutions belong to the table, not to the sweep, which must
    // pass on every n.
    if (options.package && !options.sweep) named = packageSolutions(options.solutions, folderProblems);
    named.insert(named.end(), options.named.begin(), options.named.end());
    // A solution's file name heads its column and names it in the problems.
    std::vector<std::string> names;
    if (options.package) names = {"solver", "solver_shifted", "pattern_solver"};
    for (const NamedSolution& solution : named) {
        const std::string name = solution.path.filename().string();
        if (std::find(names.begin(), names.end(), name) != names.end())
            usageError("two solutions are named " + name + "; give them different file names");
        names.push_back(name);
    }

    const TempDir scratch("twinroot-judge");
    Footer footer;
    const bool cgroups = options.cgroups && usableCgroups();
    Setup setup{options, cgroups ? Enforcement::cgroups : Enforcement::perProcess,
                options.sandbox ? sandboxProgram(scratch.path) : fs::path(), scratch.path, {}};
    if (!options.sandbox)
        footer.notes.push_back("warning: --no-sandbox: the runs were not isolated and could reach whatever the judge's user can");
    if (!cgroups)
        footer.notes.push_back(
            "note: no cgroups: memory, CPU time and processes were limited per process, not for the whole run");

    footer.problems = folderProblems;
    std::vector<Solution> solutions;
    if (options.package)
        for (auto [name, path] : {std::pair{"solver", TWINROOT_SOLVER}, {"solver_shifted", TWINROOT_SOLVER_SHIFTED},
                                  {"pattern_solver", TWINROOT_PATTERN_SOLVER}})
            solutions.push_back({name, {path, ""}, scoreInPackage(options.description, name), std::nullopt, std::nullopt});
    // The tests are validated before any solution is compiled or run.
    const std::vector<Test> tests = options.sweep ? std::vector<Test>{} : loadTests(options, scratch.path);
    for (const NamedSolution& solution : named)
        solutions.push_back(prepare(solution, solutions.size(), setup, footer.problems));
    std::vector<SolutionRecord> records;
    if (options.sweep) sweep(solutions, setup, footer, records);
    else judgeTests(tests, solutions, setup, footer, records);
    printFooter(footer);
    std::cout.flush();
    if (options.json) writeFile(*options.json, jsonReport(records, footer.problems, footer.notes));
    return footer.problems.empty() ? 0 : 1;
}

}  // namespace
}  // namespace twinroot

#ifndef TWINROOT_NO_MAIN
int main(int argc, char** argv) {
    // The run helper ends without the exit handlers: it has nothing to clean
    // up, and under AddressSanitizer the leak check at exit would cost more
    // than the run it made.
    if (argc > 1 && argv[1] == twinroot::runOneMode) {
        const int status = twinroot::runOne(argc, argv);
        std::cout.flush();
        _exit(status);
    }
    try {
        return twinroot::judgeMain(argc, argv);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "judge: " << error.what() << '\n';
        return 1;
    }
}
#endif
