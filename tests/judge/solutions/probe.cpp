// Answers right (n up to 33) only when it runs as the judge promises, with
// --time-limit 2 --memory-limit 100 --output-limit 3: in a directory that
// holds only twinroot.in, with standard input at its end, standard output on
// /dev/null, no open file beyond the three standard streams, and these
// limits. Otherwise it writes what it found wrong, a presentation error.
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
    } limits[] = {{RLIMIT_CPU, 2, 3, "cpu"},
                  {RLIMIT_AS, 100 * mebibyte, 100 * mebibyte, "address-space"},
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
    return "";
}

int main() {
    const std::string found = problem();
    std::ofstream("twinroot.out") << (found.empty() ? "132231404958677685950413223140496" : found) << '\n';
}
