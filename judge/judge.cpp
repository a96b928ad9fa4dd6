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
// This file is the command line and the order of work; worker.cpp makes the
// runs in the workers' sandboxes, verdict.cpp holds the rules, report.cpp the
// output.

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
#include "judge/process.hpp"
#include "judge/supervisor.hpp"
#include "judge/verdict.hpp"
#include "judge/worker.hpp"

namespace twinroot {
namespace {

constexpr int processCap = 64;
// The compiler's first lines shown below the table for a compile error, and
// the most of its output that is kept.
constexpr std::size_t compilerLinesShown = 5;
constexpr std::uint64_t compilerLogBytes = 64 << 10;
// The compiler runs in the sandbox as a run does, under limits of its own:
// a source can make it grow (an #include of /dev/zero), run for ever, or
// write a program of any size.
constexpr Limits compilerLimits{60'000, 60'000, 2048 * mebibyte, true, 256 * mebibyte, processCap};
// The exit status of a judge whose sandbox failed twice in a row.
constexpr int sandboxFailed = 3;

void onInterrupt(int) { interrupted = true; }

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Test {
    int number;
    int group;  // 1-based index into the package's groups
    int n;
    fs::path input;
};

// The program a run starts, and the interpreter that reads it, if any.
struct Program {
    fs::path path;
    std::string interpreter;  // empty for an executable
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
    bool verbose = false;  // every reason line instead of the summary
    unsigned jobs = coresAvailable();
    Limits limits{description.timeLimitMs, 0, static_cast<rlim_t>(description.memoryLimitMib) * mebibyte, true, 64 * mebibyte,
                  processCap};
    fs::path self;  // the judge's own program, each worker's supervisor
    fs::path data = TWINROOT_DATA;
    fs::path solutions = TWINROOT_SOLUTIONS;
    fs::path validator = TWINROOT_VALIDATOR;
    fs::path checker = TWINROOT_CHECKER;
    fs::path valuer = TWINROOT_VALUER;
    std::optional<fs::path> json;
    std::vector<NamedSolution> named;
};

// What every run shares: the options, the workers (one per job, each with
// its sandbox), the scratch folder, and the sandbox's failure that stops the
// judge.
struct Setup {
    const Options& options;
    std::vector<std::unique_ptr<Worker>> workers;
    fs::path scratch;
    std::atomic<unsigned long> nextJob{0};
    std::mutex failureMutex;
    std::optional<std::string> sandboxFailure;
};

// A run in a worker's sandbox, made once more when the sandbox failed; a
// second failure stops the judge (the runs under way finish first).
std::optional<RunResult> runInSandbox(Worker& worker, const RunRequest& request, Setup& setup) {
    for (int attempt = 0;; ++attempt) {
        try {
            return worker.run(request);
        } catch (const SandboxFailure& failure) {
            if (attempt == 0) continue;
            const std::lock_guard lock(setup.failureMutex);
            if (!setup.sandboxFailure) setup.sandboxFailure = failure.what();
            interrupted = true;
            return std::nullopt;
        }
    }
}

// The environment of a run: the sandbox's own, or the judge's without it.
std::vector<std::string> runEnvironment(const Setup& setup, std::vector<std::string> sandboxed) {
    if (setup.options.sandbox) return sandboxed;
    std::vector<std::string> own;
    for (char** variable = environ; *variable; ++variable) own.emplace_back(*variable);
    return own;
}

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

// Why an executable file without a known extension cannot start in the
// sandbox, if it cannot: a program for this machine (its ELF class, byte
// order and machine are the judge's own), or a script whose #! interpreter
// is a program of the system's, which the sandbox has.
std::optional<std::string> cannotStart(const fs::path& file) {
    const std::string head = readFile(file).substr(0, 256), self = readFile("/proc/self/exe").substr(0, 20);
    if (head.starts_with("\177ELF"))
        return head.size() >= 20 && head.substr(4, 2) == self.substr(4, 2) && head.substr(18, 2) == self.substr(18, 2)
                   ? std::nullopt
                   : std::optional<std::string>("a program for another machine");
    if (!head.starts_with("#!")) return "neither a program nor a script with a #! line";
    const std::size_t start = head.find_first_not_of(" \t", 2);
    const std::string interpreter = start == std::string::npos ? "" : head.substr(start, head.find_first_of(" \t\r\n", start) - start);
    if (!interpreter.starts_with("/usr/") && !interpreter.starts_with("/bin/"))
        return "its #! interpreter \"" + interpreter + "\" is not under /usr or /bin";
    if (access(interpreter.c_str(), X_OK) != 0) return "its #! interpreter " + interpreter + " is missing";
    return std::nullopt;
}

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

// The compile error of a compiler run that did not give a program: the
// limit it met, if any, and its first lines. A compiler whose files passed
// their limit says so itself, in the kernel's words: a program of its was
// stopped at the file-size limit, or the folder had no space left.
std::string compileError(const std::string& compiler, const RunResult& compiled, Enforcement enforcement) {
    const Ending& ending = compiled.ending;
    const std::string& log = compiled.taken[1].bytes;
    std::string message = compiler + " " + describe(ending);
    if (const std::optional<RunStatus> status = runStatus(ending, compilerLimits, enforcement);
        status && status->status != runTimeError)
        message = compiler + " passed a limit: " + status->reason;
    else if (compiled.taken[0].cut || ending.signal == SIGXFSZ || log.find(strsignal(SIGXFSZ)) != std::string::npos ||
             log.find(std::strerror(ENOSPC)) != std::string::npos)
        message = compiler + " passed a limit: its files reached the limit of " +
                  mebibytes(static_cast<long>(compilerLimits.fileBytes / 1024));
    std::istringstream lines(log);
    std::size_t shown = 0;
    for (std::string line; shown < compilerLinesShown && std::getline(lines, line); ++shown)
        message += (shown ? "\n    " : ":\n    ") + printable(line);
    return message;
}

// The solution to run for a named file: a source is compiled in the sandbox
// into the scratch directory first. What stops it is a problem line.
Solution prepare(const NamedSolution& named, std::size_t index, Setup& setup, std::vector<std::string>& problems) {
    Solution solution{printable(named.path.filename().string()), {named.path, ""}, named.expectedScore, std::nullopt,
                      std::nullopt};
    const Language* language = languageOf(named.path);
    auto cannotRun = [&](const std::string& why) {
        problems.push_back(solution.name + ": " + why);
        solution.notRun = checkFailed;
        return solution;
    };
    if (!language) {
        if (access(named.path.c_str(), X_OK) != 0) return cannotRun("not executable and no known extension");
        if (const std::optional<std::string> why = cannotStart(named.path)) return cannotRun(printable(*why));
    } else if (!language->interpreter.empty()) {
        if (access(language->interpreter.c_str(), X_OK) != 0)
            return cannotRun(language->interpreter + " is missing: install the Debian package " + language->debianPackage);
        solution.program.interpreter = language->interpreter;
    } else {
        const std::optional<fs::path> compiler = findInPath(language->compile[0]);
        if (!compiler)
            return cannotRun(language->compile[0] + " is missing: install the Debian package " + language->debianPackage);
        checkInterrupt();
        std::cerr << "compiling " << printable(named.path.string()) << '\n';
        // The source alone, in the run's folder under its own name; the
        // program and the compiler's messages are taken back from there.
        const std::string source = named.path.filename().string();
        RunRequest request{{compiler->string()}, runEnvironment(setup, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TMPDIR=."}),
                           {{source, readFile(named.path)}}, {{"solution", compilerLimits.fileBytes}, {"compiler.log", compilerLogBytes}},
                           "compiler.log", compilerLimits};
        request.command.insert(request.command.end(), language->compile.begin() + 1, language->compile.end());
        request.command.insert(request.command.end(), {"-o", "solution", source});
        const std::optional<RunResult> compiled = runInSandbox(*setup.workers[0], request, setup);
        checkInterrupt();
        const std::vector<TakenFile>& taken = compiled->taken;
        if (compiled->ending.exitStatus != 0 || compiled->ending.oomKills > 0 || taken[0].kind != FileKind::regular ||
            taken[0].cut) {
            problems.push_back(solution.name + ": CE, " + compileError(language->compile[0], *compiled, setup.workers[0]->enforcement()));
            solution.notRun = compilationError;
            return solution;
        }
        solution.program.path = setup.scratch / "programs" / ("solution-" + std::to_string(index));
        writeFile(solution.program.path, taken[0].bytes);
        fs::permissions(solution.program.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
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

// One run of a solution on one input in a worker's sandbox, in a fresh folder
// that holds only the input file, then the check of its answer, which the
// judge has taken from the run's folder into a file of its own.
Verdict judgeRun(const Solution& solution, const fs::path& input, Worker& worker, Setup& setup) {
    if (solution.statically) return {solution.statically->status, 0, 0, 0, solution.statically->reason, false};
    const Options& options = setup.options;
    const std::string inputName = options.description.name + ".in", outputName = options.description.name + ".out";
    RunRequest request{{}, runEnvironment(setup, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "PWD=/box"}),
                       {{inputName, readFile(input)}}, {{outputName, options.limits.fileBytes}}, "", options.limits};
    if (!solution.program.interpreter.empty()) request.command.push_back(solution.program.interpreter);
    request.command.push_back(worker.programPath(solution.program.path));
    const std::optional<RunResult> result = runInSandbox(worker, request, setup);
    if (!result) return {runTimeError, 0, 0, 0, "not judged: the sandbox failed", false};
    const Ending& ending = result->ending;
    Verdict verdict{ok, ending.cpuMs, ending.wallMs, ending.peakKiB, {}};
    if (const std::optional<RunStatus> status = runStatus(ending, options.limits, worker.enforcement())) {
        verdict.status = status->status;
        verdict.reason = status->reason;
        return verdict;
    }
    // The checker treats a missing file as its own failure; here it is the
    // solution's, as in the contest system, and so is anything but a
    // regular file.
    const TakenFile& answer = result->taken[0];
    if (answer.kind != FileKind::regular) {
        verdict.status = presentationError;
        verdict.reason = answer.kind == FileKind::missing ? "no file " + outputName : outputName + " is " + describe(answer.kind);
        return verdict;
    }
    const fs::path job = setup.scratch / ("job-" + std::to_string(setup.nextJob++));
    fs::create_directory(job);
    struct Remove {
        const fs::path& dir;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } remove{job};
    const fs::path output = job / outputName, report = job / "checker.err";
    writeFile(output, answer.bytes);
    const Ending checked = spawn({options.checker.string(), input.string(), output.string()}, job,
                                 {"/dev/null", "/dev/null", report.string()}, toolWallMs);
    const std::string text = printable(firstLine(readFile(report)));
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

// Runs `count` jobs on `workers` threads; `work(job, thread)` must not
// throw. Stops taking jobs once interrupted.
template <class Work>
void runInParallel(std::size_t count, std::size_t workers, Work work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&](std::size_t thread) {
        for (std::size_t job; !interrupted && (job = next++) < count;) work(job, thread);
    };
    // Threads join when they go, also when starting one more fails.
    std::vector<std::jthread> threads;
    try {
        for (std::size_t index = 0; index < std::min(workers, count); ++index) threads.emplace_back(loop, index);
    } catch (...) {
        next = count;
        throw;
    }
}

// Every solution's verdicts on `inputs`, in parallel, in solution-major order.
std::vector<Verdict> judgeAll(const std::vector<Solution>& solutions, const std::vector<fs::path>& inputs, Setup& setup,
                              bool progress) {
    const std::size_t total = solutions.size() * inputs.size();
    std::vector<Verdict> verdicts(total);
    std::mutex mutex;
    std::size_t done = 0, shownPercent = 0;
    runInParallel(total, setup.workers.size(), [&](std::size_t job, std::size_t thread) {
        const Solution& solution = solutions[job / inputs.size()];
        if (solution.notRun) verdicts[job] = {*solution.notRun, 0, 0, 0, {}, false};
        else verdicts[job] = judgeRun(solution, inputs[job % inputs.size()], *setup.workers[thread], setup);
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
    else if (!valuation.score) valuation.problem = "valuer printed \"" + printable(out) + "\" for a score";
    else return valuation;
    valuation.score.reset();
    if (!err.empty()) valuation.problem += "; its messages:\n" + printableLines(err.substr(0, err.size() - err.ends_with('\n')));
    return valuation;
}

std::string expectedText(const std::optional<int>& expected) {
    return expected ? " (expected " + std::to_string(*expected) + ")" : "";
}

// The summary of a solution that ran: its score and the expected one, its
// slowest run against the CPU-time limit, then a line for each group it fails
// with the group's first failing test, its reason, and how many more fail.
void summarise(const Solution& solution, const std::string& score, const std::vector<Test>& tests,
               const std::vector<Verdict>& verdicts, std::size_t groups, long cpuLimitMs, std::vector<std::string>& summary) {
    std::string line = solution.name + ": score " + score + expectedText(solution.expectedScore);
    std::optional<std::size_t> slowest;
    for (std::size_t at = 0; at < tests.size(); ++at)
        if (verdicts[at].ran && (!slowest || verdicts[at].cpuMs > verdicts[*slowest].cpuMs)) slowest = at;
    if (slowest)
        line += "; slowest test " + std::to_string(tests[*slowest].number) + ": " + std::to_string(verdicts[*slowest].cpuMs) +
                " ms of " + std::to_string(cpuLimitMs) + " ms";
    summary.push_back(line);
    for (std::size_t group = 1; group <= groups; ++group) {
        std::optional<std::size_t> first;
        int more = 0;
        for (std::size_t at = 0; at < tests.size(); ++at) {
            if (static_cast<std::size_t>(tests[at].group) != group || verdicts[at].status == ok) continue;
            if (first) ++more;
            else first = at;
        }
        if (!first) continue;
        const Verdict& verdict = verdicts[*first];
        summary.push_back("    group " + std::to_string(group) + ", test " + std::to_string(tests[*first].number) + ": " +
                          statusName(verdict.status) + ", " + verdict.reason +
                          (more == 0 ? "" : "; " + std::to_string(more) + (more == 1 ? " more fails" : " more fail")));
    }
}

// The table of every solution on every test.
void judgeTests(const std::vector<Test>& tests, const std::vector<Solution>& solutions, Setup& setup, Footer& footer,
                std::vector<SolutionRecord>& records) {
    const Options& options = setup.options;
    std::vector<fs::path> inputs;
    for (const Test& test : tests) inputs.push_back(test.input);
    std::vector<std::string>& problems = footer.problems;
    const std::vector<Verdict> all = judgeAll(solutions, inputs, setup, false);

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
            if (options.verbose && verdict.status != ok)
                footer.reasons.push_back(solution.name + ", test " + std::to_string(test.number) + ": " +
                                         statusName(verdict.status) + ", " + verdict.reason);
            // One checker report per solution: a broken checker fails every test.
            if (verdict.status == checkFailed && !std::exchange(checkReported, true))
                problems.push_back(solution.name + ", test " + std::to_string(test.number) + ": " + verdict.reason);
        }
        if (solution.notRun) {
            for (auto& row : groupRows) row.push_back({"-"});
            scoreRow.push_back({solution.notRun == compilationError ? "CE" : "-", red});
            if (!options.verbose)
                footer.summary.push_back(solution.name + ": " + (solution.notRun == compilationError ? "CE" : "not run") +
                                         expectedText(solution.expectedScore));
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
        if (!options.verbose)
            summarise(solution, scoreRow.back().text, tests, verdicts, groups.size(), options.limits.cpuMs, footer.summary);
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
    const std::vector<Verdict> verdicts = judgeAll(solutions, inputs, setup, isatty(STDERR_FILENO) != 0);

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
    "score matched. Below the table: a summary line per solution and one per group\n"
    "it fails, with its first failing test.\n"
    "\n"
    "  -v, --verbose         every failing test's reason instead of the summary\n"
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
    "  --no-sandbox          run the solutions without the sandbox, unisolated\n"
    "  --no-cgroups          per-process limits only, as where no cgroup can be used\n"
    "  --data DIR            the tests 01 to 29 (default: the package's data/)\n"
    "  --validator PROGRAM, --checker PROGRAM, --valuer PROGRAM\n"
    "                        use these instead of the package's\n";

// The message may hold words of the command line: it is shown clean.
[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "judge: " << printable(message) << "\n\n" << usage;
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
    std::error_code error;
    const fs::file_type type = fs::status(solution.path, error).type();
    if (type == fs::file_type::directory) usageError("a folder, not a solution file: " + solution.path.string());
    if (type != fs::file_type::regular) {
        const bool exists = type != fs::file_type::not_found && type != fs::file_type::none;
        usageError((exists ? "not a regular file: " : "no such file: ") + solution.path.string());
    }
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
        else if (word == "--verbose" || word == "-v") options.verbose = true;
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
            problems.push_back(printable(solution.path.string()) + ": its first line is not \"// Scores N: what it gets wrong\"");
    }
    return found;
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
    // A solution's file name, as the judge shows it, heads its column and
    // names it in the problems.
    std::vector<std::string> names;
    if (options.package) names = {"solver", "solver_shifted", "pattern_solver"};
    for (const NamedSolution& solution : named) {
        const std::string name = printable(solution.path.filename().string());
        if (std::find(names.begin(), names.end(), name) != names.end())
            usageError("two solutions are named " + name + "; give them different file names");
        names.push_back(name);
    }

    const TempDir scratch("twinroot-judge");
    fs::create_directory(scratch.path / "programs");
    Footer footer;
    const CgroupSetup cgroups = options.cgroups ? setUpCgroups() : CgroupSetup{std::nullopt, "no cgroups: --no-cgroups"};
    // Undone once every worker, and with it its cgroup, has gone.
    struct TearDown {
        const CgroupSetup& cgroups;
        ~TearDown() {
            if (cgroups.places) tearDownCgroups(*cgroups.places);
        }
    } tearDown{cgroups};
    Setup setup{options, {}, scratch.path, {}, {}, {}};
    if (!options.sandbox)
        footer.notes.push_back("warning: --no-sandbox: the runs were not isolated and could reach whatever the judge's user can");
    if (!cgroups.places)
        footer.notes.push_back(
            "note: no cgroups: memory, CPU time and processes were limited per process, not for the whole run (" +
            cgroups.note.substr(cgroups.note.starts_with("no cgroups: ") ? std::string_view("no cgroups: ").size() : 0) + ")");
    // The workers' sandboxes, made before any run: a sandbox that cannot be
    // made here stops the judge.
    try {
        const WorkerSettings settings{options.self, options.sandbox, scratch.path, cgroups.places};
        for (unsigned index = 0; index < options.jobs; ++index) setup.workers.push_back(std::make_unique<Worker>(settings, index));
    } catch (const SandboxFailure& failure) {
        std::cerr << "judge: " << printable(failure.what()) << '\n';
        return sandboxFailed;
    }

    footer.problems = folderProblems;
    std::vector<Solution> solutions;
    if (options.package)
        for (auto [name, path] : {std::pair{"solver", TWINROOT_SOLVER}, {"solver_shifted", TWINROOT_SOLVER_SHIFTED},
                                  {"pattern_solver", TWINROOT_PATTERN_SOLVER}})
            solutions.push_back({name, {path, ""}, scoreInPackage(options.description, name), std::nullopt, std::nullopt});
    // The tests are validated before any solution is compiled or run.
    const std::vector<Test> tests = options.sweep ? std::vector<Test>{} : loadTests(options, scratch.path);
    std::vector<SolutionRecord> records;
    try {
        for (const NamedSolution& solution : named)
            solutions.push_back(prepare(solution, solutions.size(), setup, footer.problems));
        if (options.sweep) sweep(solutions, setup, footer, records);
        else judgeTests(tests, solutions, setup, footer, records);
    } catch (const std::exception&) {
        if (!setup.sandboxFailure) throw;
    }
    if (setup.sandboxFailure) {
        std::cout.flush();
        std::cerr << "judge: the sandbox failed twice in a row, no verdict is given: " << printable(*setup.sandboxFailure)
                  << '\n';
        return sandboxFailed;
    }
    printFooter(footer);
    std::cout.flush();
    if (options.json) writeFile(*options.json, jsonReport(records, footer.problems, footer.notes));
    return footer.problems.empty() ? 0 : 1;
}

}  // namespace
}  // namespace twinroot

#ifndef TWINROOT_NO_MAIN
int main(int argc, char** argv) {
    // A worker's supervisor ends without the exit handlers: it has nothing
    // to clean up, and its rooms are forks of it.
    if (argc > 1 && argv[1] == twinroot::superviseMode) _exit(twinroot::supervise(argc, argv));
    try {
        return twinroot::judgeMain(argc, argv);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "judge: " << twinroot::printableLines(error.what()) << '\n';
        return 1;
    }
}
#endif
