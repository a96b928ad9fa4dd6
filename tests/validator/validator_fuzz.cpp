// libFuzzer target over the reading layer. On every input: no crash, no
// allocation over 8 MiB (-malloc_limit_mb), and the verdict holds: accepted
// exactly when the input is a canonical decimal from 1 to 2323, then CR LF,
// then the end or a 0x1A byte followed by anything. A rejection must be one
// report line of a known class, quoting the token as it stands.
//
// A failed read ends the process. Here failureHandler throws the report
// instead (reading.hpp), so one process judges every input and libFuzzer
// keeps its coverage, which a fork per input would lose with the child. The
// input reaches the reader through a memory file, by the same read(2) calls
// as standard input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "reading.hpp"

namespace {

bool wellFormed(const std::string& input) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < input.size() && digits < 5 && input[digits] >= '0' && input[digits] <= '9')
        value = value * 10 + static_cast<unsigned>(input[digits++] - '0');
    if (digits == 0 || input[0] == '0' || value > 2323) return false;
    if (input.compare(digits, 2, "\r\n") != 0) return false;
    return input.size() == digits + 2 || input[digits + 2] == '\x1a';
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool knownReport(const std::string& report, const std::string& input) {
    if (!startsWith(report, "FAIL ") || !endsWith(report, " (stdin)\n")) return false;
    const std::string message = report.substr(5, report.size() - 5 - 9);
    for (const char* fixed : {"Unexpected end of file - token expected", "Unexpected white-space - token expected",
                              "Expected EOLN", "Expected EOF"})
        if (message == fixed) return true;
    if (startsWith(message, "Integer ") && endsWith(message, " violates the range [1, 2323]")) return true;
    // Fuzz inputs stay far below the quote's bound, so the token is quoted whole.
    const std::string token = input.substr(0, input.find_first_of("\t\n\r "));
    for (const char* kind : {"integer", "int64", "int32"})
        if (message == std::string("Expected ") + kind + ", but \"" + token + "\" found") return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int fd = memfd_create("validator-fuzz", MFD_CLOEXEC);
    if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    const std::string report = validator_test::validate(fd);
    close(fd);
    if (report.empty() != wellFormed(input)) std::abort();
    if (!report.empty() && !knownReport(report, input)) std::abort();
    return 0;
}
