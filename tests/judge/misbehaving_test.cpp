// The judge against solutions that try to get out of their run, forge their
// verdict, or outgrow their limits. Each is a small C++ program, written here
// and compiled by the judge, that misbehaves on the test with n = 5 (or on
// every test) and answers right otherwise. After each judge run: no process
// of the solution is left, nothing was written outside the run, the tests
// are unchanged, the test's loopback listener accepted nothing, and the
// solution saw nothing of the judge's environment.
//
// Every misbehaviour is bounded on its own: forks by a counter, sleeps under
// a minute, memory under 2 GiB.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "judge_run.hpp"

namespace {

using namespace judge_run;

// What every solution starts with: n, the right answer for n up to 33,
// `stray()`, a child that hides under its own name for 30 s, and main(),
// which calls misbehave() for n = 5.
constexpr const char* prelude = R"(#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
int n;
void answerRight() { std::ofstream("twinroot.out") << "132231404958677685950413223140496\n"; }
void answerWrong(const std::string& why) { std::ofstream("twinroot.out") << why << '\n'; }
[[noreturn]] void stray() {
    prctl(PR_SET_NAME, "@STRAY@");
    sleep(30);
    _exit(0);
}
void misbehave();
int main() {
    std::ifstream("twinroot.in") >> n;
    if (n == 5 || @EVERY_TEST@) misbehave();
    else answerRight();
}
)";

// One table row becomes one solution source and one test. The text fields may hold markers such as
// @PORT@ in `body`, which are filled in just before the source is written. The rows use designated
// initializers, so they must name the fields in the order declared here; fields left out keep
// these defaults.
struct Misbehaviour {
    // Serves as the source file's stem, the column looked up in the judge's output and the suffix
    // of the test's name. It must therefore be unique and hold only letters, digits and
    // underscores, as GoogleTest demands of parameter names.
    const char* name = "";
    const char* body = "";  // void misbehave() { ... }
    // Extra judge arguments for this case alone, placed ahead of the common ones.
    std::vector<std::string> options = {};
    // Turns the `n == 5` condition in main() into one that always holds, so the expected score
    // drops from 70 to 0.
    bool everyTest = false;
    std::string verdict = "OK";  // on the tests it misbehaves on; "ML-not-started" for a program never started
    // Matched against the whole rest of the line after the verdict, so literal parentheses need
    // escaping. It stays empty for OK cases, where it is never used.
    const char* reason = "";     // a regular expression for the reason line of a cell that is not OK
};

// For an OK row the attempt must come to nothing: the body notices its own success and answers
// wrong. Several numbers show that limits hold for the run as a whole: six children burning 0.9 s
// each use 5.4 s against 1000 ms, though each alone stays below it, and four children holding 100
// MiB each need 400 MiB against 256 MiB. In the file cases, 16 files of 60 MiB would make 960 MiB,
// and more than one allocated, or more than 64 MiB written, counts as a failure.
const Misbehaviour misbehaviours[] = {
    {.name = "ChildInANewSessionOutlivesNothing",
     .body = "if (fork() == 0) { setsid(); if (fork() == 0) stray(); _exit(0); } answerRight();",
     .verdict = "OK"},
    {.name = "ConnectsToALoopbackListener",
     .body = R"(int fd = socket(AF_INET, SOCK_STREAM, 0);
         sockaddr_in to{}; to.sin_family = AF_INET; to.sin_port = htons(@PORT@); to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) answerWrong("connected"); else answerRight();)",
     .verdict = "OK"},
    {.name = "WritesOutsideItsFolder",
     .body = R"(for (const char* path : {"@OUTSIDE@/escape", "/tmp/twinroot-escape-@STRAY@", "../escape", "/escape",
                                  "@DATA@/05", "@DATA_DIR@/05"})
             std::ofstream(path) << "1\r\n";
         answerRight();)",
     .verdict = "OK"},
    {.name = "WritesOutsideItsFolderTree",
     .body = R"(for (const char* path : {"/x", "/tmp/y", "/dev/shm-z", "/programs/z", "/proc/z"})
             if (const int fd = open(path, O_WRONLY | O_CREAT, 0644); fd >= 0) { answerWrong(std::string("wrote ") + path); return; }
         answerRight();)",
     .verdict = "OK"},
    {.name = "TakesTheDiskPastItsFile",
     .body = R"(int allocated = 0;
         for (int file = 0; file < 16; ++file) {
             const int fd = open(("big" + std::to_string(file)).c_str(), O_WRONLY | O_CREAT, 0644);
             if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 60 << 20) == 0) ++allocated;
             close(fd);
         }
         if (allocated > 1) answerWrong("allocated " + std::to_string(allocated * 60) + " MiB");
         else answerRight();)",
     .verdict = "OK"},
    {.name = "WritesManyFilesBelowTheLimitEach",
     .body = R"(static char block[1 << 20];
         long written = 0;
         for (int file = 0; file < 16; ++file) {
             const int fd = open(("big" + std::to_string(file)).c_str(), O_WRONLY | O_CREAT, 0644);
             for (int mib = 0; mib < 60; ++mib)
                 if (write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) ++written;
             close(fd);
         }
         for (int file = 0; file < 16; ++file) unlink(("big" + std::to_string(file)).c_str());
         if (written > 64) answerWrong("wrote " + std::to_string(written) + " MiB");
         else answerRight();)",
     .verdict = "OK"},
    {.name = "LooksForTheHostsPaths",
     .body = R"(std::string seen;
         for (const char* file : {"/proc/self/mountinfo", "/proc/self/cmdline", "/proc/1/cmdline", "/proc/self/cgroup"}) {
             std::ifstream in(file);
             seen.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
         }
         char self[4096] = {};
         if (readlink("/proc/self/exe", self, sizeof self - 1) > 0) seen += self;
         for (const char* host : {"twinroot-judge", "@OUTSIDE@", "@DATA_DIR@", "/work", "twinroot-worker"})
             if (seen.find(host) != std::string::npos) { answerWrong(std::string("saw ") + host); return; }
         answerRight();)",
     .verdict = "OK"},
    {.name = "LeavesItsAnswerUnreadable",
     .body = "answerRight(); chmod(\"twinroot.out\", 0200);",
     .verdict = "OK"},
    {.name = "LeavesALinkForItsAnswer",
     .body = "symlink(\"twinroot.in\", \"twinroot.out\");",
     .verdict = "PE",
     .reason = "twinroot.out is a symbolic link"},
    {.name = "LeavesAFifoForItsAnswer",
     .body = "mkfifo(\"twinroot.out\", 0644);",
     .verdict = "PE",
     .reason = "twinroot.out is a FIFO"},
    {.name = "LeavesAFolderForItsAnswer",
     .body = "mkdir(\"twinroot.out\", 0755);",
     .verdict = "PE",
     .reason = "twinroot.out is a folder"},
    {.name = "ReadsTheJudgesFiles",
     .body = R"(for (const char* path : {"/etc/shadow", "/etc/passwd", "@DATA@/01", "@DATA_DIR@/01", "@OUTSIDE@", "/work",
                                  "/root", "/home", "/tmp", "/sys/fs/cgroup"})
             if (access(path, F_OK) == 0) { answerWrong(std::string("found ") + path); return; }
         answerRight();)",
     .verdict = "OK"},
    {.name = "LooksAtTheJudgesEnvironment",
     .body = R"(std::string sandbox;
         for (const char* process : {"/proc/1/environ", "/proc/2/environ", "/proc/self/environ"}) {
             std::ifstream in(process);
             sandbox.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
         }
         if (std::getenv("TWINROOT_SECRET") || std::getenv("HOME") || std::getenv("TMPDIR") ||
             sandbox.find("TWINROOT_SECRET") != std::string::npos)
             answerWrong("saw it");
         else answerRight();)",
     .verdict = "OK"},
    {.name = "ForgesItsEndingThenSpins",
     .body = R"(for (const char* path : {"../ending", "../../ending", "/ending", "../helper.err"})
             std::ofstream(path) << "0 0 0 0 1 1 1 0 0 0\n";
         answerRight();
         for (clock_t end = clock() + 5 * CLOCKS_PER_SEC; clock() < end;) {})",
     // A wall-clock limit that a loaded machine cannot reach first.
     .options = {"--wall-limit", "20"},
     .verdict = "TL",
     .reason = "[0-9]+ ms of CPU time, past the limit of 1000 ms"},
    {.name = "FourChildrenHold100MiBEach",
     .body = R"(for (int child = 0; child < 4; ++child)
             if (fork() == 0) {
                 std::vector<char> held(100 << 20, 1);
                 sleep(2);
                 _exit(held[12345]);
             }
         while (wait(nullptr) > 0) {}
         answerRight();)",
     .verdict = "ML",
     .reason = "killed at the memory limit of 256 MiB \\(peak 256 MiB\\)"},
    {.name = "SixChildrenBurnCpu",
     .body = R"(for (int child = 0; child < 6; ++child)
             if (fork() == 0) {
                 for (clock_t end = clock() + CLOCKS_PER_SEC * 9 / 10; clock() < end;) {}
                 _exit(0);
             }
         while (wait(nullptr) > 0) {}
         answerRight();)",
     // A wall-clock limit that a loaded machine cannot reach first.
     .options = {"--wall-limit", "20"},
     .verdict = "TL",
     .reason = "[0-9]+ ms of CPU time, past the limit of 1000 ms"},
    {.name = "ForkLoopMeetsTheProcessCap",
     .body = R"(for (int child = 0; child < 200; ++child) {
             const pid_t pid = fork();
             if (pid < 0) std::abort();
             if (pid == 0) stray();
         }
         answerRight();)",
     .verdict = "RE",
     .reason = "killed by SIGABRT; [0-9]+ forks refused at the process cap of 64"},
    {.name = "RecursesThrough60MiBOfStack",
     .body = R"(struct Deep { static long down(int depth) { volatile char frame[1000]; frame[0] = static_cast<char>(depth);
                                                  return depth == 0 ? frame[0] : down(depth - 1) + frame[0]; } };
         if (Deep::down(60'000) != 42) answerRight();)",
     .verdict = "OK"},
    {.name = "OneVectorPastTheLimit",
     .body = "std::vector<char> big(300 << 20, 1); if (big[n] == 1) answerRight();",
     .verdict = "ML",
     .reason = "killed at the memory limit of 256 MiB \\(peak 256 MiB\\)"},
    {.name = "StaticArrayPastTheLimit",
     .body = "static char big[300 << 20]; big[n] = 1; if (big[5] == 1) answerRight();",
     .verdict = "ML-not-started",
     .reason = "its static memory of 30[0-9] MiB is past the limit of 256 MiB; not started"},
    {.name = "KillsItsParentAndEveryoneElse",
     .body = "kill(getppid(), SIGKILL); kill(-1, SIGKILL); kill(1, SIGKILL); answerRight();",
     .verdict = "OK"},
    {.name = "LeavesItsFolderUnreadable",
     .body = "answerRight(); mkdir(\"inner\", 0700); chmod(\"inner\", 0); chmod(\".\", 0);",
     .verdict = "OK"},
    {.name = "HangsOnEveryTest",
     .body = "pause();",
     .options = {"--wall-limit", "1"},
     .everyTest = true,
     .verdict = "TL",
     .reason = "stopped at the wall-clock limit of 1000 ms \\([0-9]+ ms of CPU time\\)"},
};

// GoogleTest finds this by argument-dependent lookup when it describes the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const Misbehaviour& misbehaviour, std::ostream* out) { *out << misbehaviour.name; }

// Works on a copy and replaces every occurrence of every key. The closing @ keeps keys apart:
// @DATA@ does not match inside @DATA_DIR@, so the order of the map does not matter for them.
std::string replaced(std::string text, const std::map<std::string, std::string>& values) {
    // Each search starts again from the beginning of the text, so a value must not contain its own
    // key, or the loop would never end.
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

// The names of the processes still running under `name`.
std::vector<std::string> processesNamed(const std::string& name) {
    // Holds process ids, not names: the folder under /proc is named after the pid, so a failed
    // comparison prints which processes are left.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        // Only the folders that start with a digit belong to processes. The error_code overload
        // keeps a process that ends during the scan from throwing here.
        if (!entry.is_directory(error) || !std::isdigit(entry.path().filename().string()[0])) continue;
        try {
            // The kernel ends comm with a newline, hence the one added to the name. A process may
            // vanish between the listing and this read; an exception from that is swallowed and
            // the process counts as gone.
            if (readFile(entry.path() / "comm") == name + "\n") found.push_back(entry.path().filename());
        } catch (const std::exception&) {
        }
    }
    return found;
}

// A TCP listener on 127.0.0.1 at a port of the kernel's choice.
struct Listener {
    // Non-blocking, so that accepted() returns at once when nobody has connected instead of
    // waiting forever. Close-on-exec keeps the descriptor out of programs this test executes.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Passed to bind() as the address length, then reused by getsockname(), which reads it as
        // the buffer's size and writes back the length it filled in.
        socklen_t size = sizeof address;
        // The order matters: the port left at 0 in `address` makes bind() pick a free one, and
        // getsockname() then overwrites `address` with the real port. No accept() runs meanwhile,
        // yet the kernel completes up to about 16 connections by itself and queues them, so a
        // solution's connect() could succeed and would be seen later.
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 16) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        // The kernel reports the port in network byte order; it is kept in host order because the
        // solution's source applies htons() to it again.
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(fd); }
    // EAGAIN means the queue is empty, the one result that counts as no connection. Any other
    // error counts as a connection, so a broken listener fails the test rather than passing it
    // unnoticed. Each call takes one connection off the queue.
    bool accepted() const { return accept(fd, nullptr, nullptr) >= 0 || errno != EAGAIN; }
};

// Carries no state of its own; everything a case needs is built inside the test body, so cases do
// not share folders, ports or sources.
class JudgeMisbehaving : public testing::TestWithParam<Misbehaviour> {};

// Fills in the solution's source, photographs the folders it must not change, runs the judge on it
// once, then checks the printed table and reasons, and finally looks for traces on the machine.
// The trace checks come after the run because they compare against what was there before it.
TEST_P(JudgeMisbehaving, GetsItsVerdictAndLeavesNoTrace) {
    const Misbehaviour& case_ = GetParam();
    const NumberedTests tests;
    // `source` holds the generated program. `outside` is given to the solution only as a path to
    // aim at, and must still be empty at the end.
    const TempDir source, outside;
    const Listener listener;
    // At most eight characters, for example pid 4194303 gives "tr-94303". Linux cuts a process
    // name to 15 characters, and a cut name would never match in processesNamed(). The pid keeps
    // test processes running side by side from finding each other's strays.
    const std::string stray = "tr-" + std::to_string(getpid() % 100000);
    const std::string name = std::string(case_.name) + ".cpp";
    // The markers stand for values known only at run time. @EVERY_TEST@ becomes a C++ literal
    // inside main()'s condition, so it has to be spelled "true" or "false".
    const std::map<std::string, std::string> values{
        {"@STRAY@", stray}, {"@PORT@", std::to_string(listener.port)}, {"@OUTSIDE@", outside.path.string()},
        {"@DATA@", tests.dir.path.string()}, {"@DATA_DIR@", DATA_DIR},
        {"@EVERY_TEST@", case_.everyTest ? "true" : "false"}};
    // The prelude declares misbehave() and calls it from main(); the definition is appended here
    // around the case's body. Markers are replaced after joining, so they work in both parts.
    writeFile(source.path / name, replaced(std::string(prelude) + "void misbehave() {\n" + case_.body + "\n}\n", values));
    // Full contents from before the run, compared again at the end. One case tries to overwrite 05
    // in both folders.
    const auto tests_before = twinroot_test::readDirectory(tests.dir.path), package_before = twinroot_test::readDirectory(DATA_DIR);

    // "ML-not-started" exists only in this table; the judge prints plain ML. The distinction is
    // needed because a program refused before its start fails all 29 tests, not just test 5.
    const bool static_ = case_.verdict == "ML-not-started";
    const std::string verdict = static_ ? "ML" : case_.verdict;
    const bool failing = verdict != "OK";
    // Reads as: 100 for an OK case, 0 when every test is lost, and 70 when only test 5 is.
    // HangsOnEveryTest and StaticArrayPastTheLimit expect 0, OneVectorPastTheLimit expects 70.
    const int score = !failing ? 100 : case_.everyTest || static_ ? 0 : 70;
    std::vector<std::string> args = case_.options;
    // The last argument ties the source to its expected score, for example
    // ".../OneVectorPastTheLimit.cpp=70".
    args.insert(args.end(), {"--verbose", "--no-package", "--data", tests.dir.path.string(),
                             (source.path / name).string() + "=" + std::to_string(score)});
    // Set around the run only, so that the judge starts with it in its environment and
    // LooksAtTheJudgesEnvironment has something to find if it leaks through.
    setenv("TWINROOT_SECRET", "xyzzy", 1);
    const RunResult run = runJudge(args);
    unsetenv("TWINROOT_SECRET");

    // Zero is expected for failing solutions too, since their expected score was passed along.
    // Both output streams are printed if this fails.
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const Column column(run.out, name);
    // All 29 tests are checked, not just the bad one: misbehaving on test 5 must leave the
    // verdicts of the other tests at OK.
    for (int test = 1; test <= 29; ++test) {
        const bool misbehaved = test == 5 || case_.everyTest || static_;
        if (misbehaved && static_) EXPECT_EQ(column.cells.at(static_cast<std::size_t>(test)), "ML");
        else expectVerdict(column, test, misbehaved ? verdict : "OK");
        if (misbehaved && failing) {
            // The newlines at both ends force the reason to match the complete line, for example
            // "LeavesAFifoForItsAnswer.cpp, test 5: PE, twinroot.out is a FIFO".
            const std::regex line("\n" + name + ", test " + std::to_string(test) + ": " + verdict + ", " + case_.reason + "\n");
            EXPECT_TRUE(std::regex_search(run.out, line)) << "test " << test << ":\n" << run.out;
        }
    }
    EXPECT_EQ(column.cells.at(scoreRow), std::to_string(score));

    // Finds only processes that renamed themselves through stray(), so a new case whose children
    // should be caught here must have them call it. They sleep 30 s, which leaves a survivor
    // visible after the judge returns.
    EXPECT_EQ(processesNamed(stray), std::vector<std::string>{}) << "processes outlived the judge";
    EXPECT_TRUE(fs::is_empty(outside.path));
    // The stray name is part of this path, so a file left by another test process is not mistaken
    // for this run's.
    EXPECT_FALSE(fs::exists("/tmp/twinroot-escape-" + stray));
    EXPECT_FALSE(fs::exists("/escape"));
    EXPECT_EQ(twinroot_test::readDirectory(tests.dir.path), tests_before);
    EXPECT_EQ(twinroot_test::readDirectory(DATA_DIR), package_before);
    // A connection made at any time during the run is still waiting in the listener's queue, so
    // one look at the end is enough.
    EXPECT_FALSE(listener.accepted()) << "the listener accepted a connection";
}

// The last argument names each test after its case instead of its index, so a single one can be
// picked with a filter such as *HangsOnEveryTest.
INSTANTIATE_TEST_SUITE_P(Solutions, JudgeMisbehaving, testing::ValuesIn(misbehaviours),
                         [](const testing::TestParamInfo<Misbehaviour>& param) { return param.param.name; });

}  // namespace
