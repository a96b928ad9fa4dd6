// Shared by the process-level tests: run a real built program as a child
// process in a directory of the test's own, feed its standard input, collect
// its standard output and standard error byte for byte.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "../judge/files.hpp"

namespace twinroot_test {

using twinroot::readFile;
using twinroot::writeFile;

// A fresh empty directory for a test, removed with everything in it.
struct TempDir : twinroot::TempDir {
    TempDir() : twinroot::TempDir("twinroot-test") {}
};

struct RunResult {
    int exitStatus = -1;  // the exit status, or -1 when a signal ended the process
    int signal = 0;       // the signal that ended the process, or 0
    std::string out;      // everything written to standard output
    std::string err;      // everything written to standard error
};

// Every entry of a directory by name: a file's bytes, "<directory>" for a
// directory, "-> TARGET" for a symbolic link, which is not followed.
inline std::map<std::string, std::string> readDirectory(const std::filesystem::path& dir) {
    std::map<std::string, std::string> entries;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir)) {
        const std::filesystem::path& path = entry.path();
        std::string& content = entries[path.filename().string()];
        if (entry.is_symlink()) content = "-> " + std::filesystem::read_symlink(path).string();
        else if (entry.is_directory()) content = "<directory>";
        else content = readFile(path);
    }
    return entries;
}

// Runs `program` with `args` (argv[1] on) in `workDir`, with `input` as its
// whole standard input, and waits for it to end. Output is collected while
// input is written, so neither side can block the other.
inline RunResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args = {},
                            const std::string& input = "", const std::filesystem::path& workDir = ".") {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = workDir.string();

    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || dup2(inPipe[0], 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    // A child that stops reading early must not kill the test with SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);

    RunResult result;
    std::size_t written = 0;
    // Non-blocking, so that a large input cannot stall while the child waits
    // for its own output to be read.
    int inFd = inPipe[1];
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    int outFd = outPipe[0], errFd = errPipe[0];
    char buffer[65536];
    while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
        pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (inFd >= 0 && fds[0].revents != 0) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        for (auto [index, fd, sink] : {std::tuple{1, &outFd, &result.out}, std::tuple{2, &errFd, &result.err}}) {
            if (*fd < 0 || fds[index].revents == 0) continue;
            const ssize_t n = read(*fd, buffer, sizeof buffer);
            if (n > 0) {
                sink->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(*fd);
                *fd = -1;
            }
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace twinroot_test
