// What the judge's process-level tests share: running the built judge with a
// temporary directory of its own, tests numbered by n, and reading its table.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "judge/files.hpp"
#include "judge/worker.hpp"
#include "process.hpp"
#include "support.hpp"

namespace judge_run {

namespace fs = std::filesystem;
using twinroot_test::readFile;
using twinroot_test::RunResult;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

// The cgroups a judge left behind: each is named after the process that
// made it, which removes it before it ends. (Judges of other tests may be
// running at the same time, with their cgroups; the folder is looked at again
// once its maker is gone.)
inline std::vector<std::string> leftoverCgroups() {
    std::vector<std::string> found;
    static const std::optional<twinroot::CgroupPlaces> places =
        twinroot::findCgroups(readFile("/proc/self/cgroup"), readFile("/proc/self/mountinfo"), "/").places;
    if (!places) return found;
    for (const fs::path& dir : {places->memory, places->pids, places->cpu}) {
        std::error_code error;
        for (auto entry = fs::directory_iterator(dir, error); !error && entry != fs::directory_iterator(); entry.increment(error))
            if (const std::string name = entry->path().filename().string();
                entry->is_directory() && name.starts_with("twinroot-judge-") &&
                !fs::exists("/proc/" + name.substr(name.rfind('-') + 1)) && fs::exists(entry->path()))
                found.push_back(entry->path().string());
    }
    return found;
}

using twinroot_test::addressSanitizer;
using twinroot_test::twoDigits;

// Runs `program` with `args` and no standard input, its standard output on
// a new pseudo-terminal of `columns` columns (whose output processing is off,
// so that the bytes read are the program's own) and its standard error on a
// pipe, and waits for it to end.
inline RunResult runOnTerminal(const fs::path& program, const std::vector<std::string>& args, unsigned short columns) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) throw std::runtime_error("no pseudo-terminal");
    const winsize size{50, columns, 0, 0};
    const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    int errPipe[2];
    if (screen < 0 || ioctl(terminal, TIOCSWINSZ, &size) != 0 || tcgetattr(screen, &settings) != 0 ||
        pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot set up the pseudo-terminal");
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(screen, TCSANOW, &settings);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int none = open("/dev/null", O_RDONLY);
        if (none < 0 || dup2(none, 0) < 0 || dup2(screen, 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(screen);
    close(errPipe[1]);
    // The terminal reads EIO once the last of the program's processes that
    // held it has closed it.
    RunResult result;
    int fds[2] = {terminal, errPipe[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    char buffer[65536];
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (poll(polled, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int index = 0; index < 2; ++index) {
            if (fds[index] < 0 || polled[index].revents == 0) continue;
            const ssize_t got = read(fds[index], buffer, sizeof buffer);
            if (got > 0) sinks[index]->append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) {
                close(fds[index]);
                fds[index] = -1;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Runs the judge, `run(judge)`, with a temporary directory of its own, which
// must be empty again when the judge has ended.
template <class Run>
RunResult withJudgeTmpdir(Run run) {
    const TempDir tmp;
    const char* saved = std::getenv("TMPDIR");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TMPDIR", tmp.path.c_str(), 1);
    RunResult result = run(fs::path(JUDGE_PATH));
    if (previous) setenv("TMPDIR", previous->c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(tmp.path)) << "the judge left files behind";
    EXPECT_EQ(leftoverCgroups(), std::vector<std::string>{});
    return result;
}

// Runs the judge with a temporary directory of its own; in a session of its
// own, when a test sends a signal to the judge's process group.
inline RunResult runJudge(const std::vector<std::string>& args, bool ownSession = false) {
    return withJudgeTmpdir([&](const fs::path& judge) {
        std::vector<std::string> sessionArgs{"--wait", judge.string()};
        sessionArgs.insert(sessionArgs.end(), args.begin(), args.end());
        return ownSession ? twinroot_test::runProgram("/usr/bin/setsid", sessionArgs) : twinroot_test::runProgram(judge, args);
    });
}

// The same with the judge's standard output on a terminal `columns` wide.
inline RunResult runJudgeOnTerminal(const std::vector<std::string>& args, unsigned short columns) {
    return withJudgeTmpdir([&](const fs::path& judge) { return runOnTerminal(judge, args, columns); });
}

// 29 tests whose n is the test's number, so that a solution can fail chosen
// tests by their n.
struct NumberedTests {
    TempDir dir;
    NumberedTests() {
        for (int test = 1; test <= 29; ++test) writeFile(dir.path / twoDigits(test), std::to_string(test) + "\r\n");
    }
};

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The judge's lines without the footer's notes, which depend on the
// machine (one without cgroups adds a line), and without the blank line that
// sets them apart.
inline std::vector<std::string> linesWithoutNotes(const std::string& text) {
    std::vector<std::string> kept;
    for (const std::string& line : lines(text)) {
        if (line.starts_with("note: ") || line.starts_with("warning: ")) continue;
        if (line.empty() && !kept.empty() && kept.back().empty()) continue;
        kept.push_back(line);
    }
    if (!kept.empty() && kept.back().empty()) kept.pop_back();
    return kept;
}

// The table's lines: a heading, 29 test rows, a blank line, four group rows,
// the score row and the expected-score row.
constexpr std::size_t firstGroupRow = 31, scoreRow = 35, expectedRow = 36;

// One solution's column of the judge's table, cut out of every line at the
// place of its heading.
struct Column {
    std::vector<std::string> cells;  // index: the table's line

    Column(const std::string& table, const std::string& name) {
        const std::vector<std::string> rows = lines(table);
        const std::string& heading = rows.at(0);
        std::size_t start = heading.find("  " + name);
        while (start != std::string::npos && start + 2 + name.size() < heading.size() &&
               heading[start + 2 + name.size()] != ' ')
            start = heading.find("  " + name, start + 1);
        if (start == std::string::npos) throw std::runtime_error("no column " + name);
        start += 2;
        const std::size_t end = heading.find_first_not_of(' ', start + name.size());
        for (const std::string& row : rows) {
            std::string cell = row.size() > start ? row.substr(start, end - start) : "";
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
    }
};

// A test's cell shows the verdict, the CPU time and the peak memory.
inline void expectVerdict(const Column& column, int test, const std::string& verdict) {
    const std::string& cell = column.cells.at(static_cast<std::size_t>(test));
    EXPECT_TRUE(std::regex_match(cell, std::regex(verdict + " [0-9]+ ms [0-9]+ MiB"))) << "test " << test << ": " << cell;
}

// The reason line below the table for a cell that is not OK.
inline void expectReason(const std::string& out, const std::string& solution, int test, const std::string& verdict) {
    const std::string start = "\n" + std::regex_replace(solution, std::regex("\\."), "\\.") + ", test " +
                              std::to_string(test) + ": " + verdict + ", [^\\n]+\\n";
    EXPECT_TRUE(std::regex_search(out, std::regex(start))) << solution << ", test " << test << ":\n" << out;
}

}  // namespace judge_run
