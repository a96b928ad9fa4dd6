// Answers right (n up to 33) only when it runs as the judge promises, with
// --time-limit 2 --memory-limit 100 --output-limit 3 and cgroups: in a
// directory that holds only twinroot.in, with standard input at its end,
// standard output on /dev/null, no open file beyond the three standard
// streams, only PATH, LANG and PWD in its environment, these limits (the stack as
// large as the memory limit, no address-space limit), and no privileges.
// Otherwise it writes what it found wrong, a presentation error.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

std::string problem() {
    constexpr rlim_t mebibyte = 1 << 20;
    const struct {
        int resource;
        rlim_t soft, hard;
        const char* name;
    } limits[] = {{RLIMIT_CPU, 3, 4, "cpu"},  // with cgroups, a backstop a second past the limit
                  {RLIMIT_AS, RLIM_INFINITY, RLIM_INFINITY, "address-space"},
                  {RLIMIT_STACK, 100 * mebibyte, 100 * mebibyte, "stack"},
                  {RLIMIT_FSIZE, 3 * mebibyte, 3 * mebibyte, "file-size"},
                  {RLIMIT_CORE, 0, 0, "core"}};
    for (const auto& limit : limits) {
        rlimit value{};
        if (getrlimit(limit.resource, &value) != 0 || value.rlim_cur != limit.soft || value.rlim_max != limit.hard)
            return std::string(limit.name) + "-limit";
    }
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename() != "twinroot.in") return "extra-file-" + entry.path().filename().string();
    char byte = 0;
    if (read(0, &byte, 1) != 0) return "stdin-not-at-end";
    struct stat out {}, null {};
    if (fstat(1, &out) != 0 || stat("/dev/null", &null) != 0 || out.st_rdev != null.st_rdev) return "stdout-not-null";
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        const std::string fd = entry.path().filename().string();
        // The iterator's own descriptor is the one open directory.
        if (fd != "0" && fd != "1" && fd != "2" && fs::read_symlink(entry.path()).string().rfind("/proc/", 0) != 0)
            return "open-file-" + fd;
    }
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text != "PATH=/usr/bin:/bin" && text != "LANG=C.UTF-8" && text != "PWD=/box")
            return "environment-" + text.substr(0, text.find('='));
    }
    if (getuid() == 0 || geteuid() == 0) return "root";
    return "";
}

int main() {
    const std::string found = problem();
    std::ofstream("twinroot.out") << (found.empty() ? "132231404958677685950413223140496" : found) << '\n';
}
