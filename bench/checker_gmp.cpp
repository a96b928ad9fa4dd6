// The checker as it was built with GMP, for comparison in bench/checker.sh:
// the same verdicts and messages from the same files (but for a missing
// OUTPUT, "check failed" here), with GMP's mpz_perfect_square_p deciding
// whether X written twice is a perfect square. checker/checker.cpp is the
// checker.

#include <gmpxx.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

constexpr int minN = 1;
constexpr int maxN = 2323;
constexpr std::size_t maxNDigits = 4;
// Far above the longest answer a solver needs (a few thousand digits), low
// enough that a runaway output costs a few megabytes and a second at most.
constexpr std::size_t maxOutputBytes = std::size_t{1} << 20;

enum Status { accepted = 0, presentationError = 4, wrongAnswer = 5, checkFailed = 6 };

struct Verdict {
    Status status;
    std::string message;
};

// Up to `limit` bytes from the start of the file; nothing on failure, with
// the reason in `problem`.
std::optional<std::string> readPrefix(const char* path, std::size_t limit, std::string& problem) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) {
        problem = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes(limit, '\0');
    bytes.resize(std::fread(bytes.data(), 1, limit, file.get()));
    if (std::ferror(file.get())) {
        problem = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// n from a test input file as the validator admits it: n in canonical
// decimal, CR LF, then the end of the file or an end-of-file mark byte 0x1A
// (what follows the mark is no part of the file). 0 for any other file.
int parseTestInput(const std::string& bytes) {
    std::size_t digits = 0;
    int n = 0;
    while (digits < bytes.size() && isDigit(bytes[digits]) && digits <= maxNDigits)
        n = n * 10 + (bytes[digits++] - '0');
    if (digits == 0 || digits > maxNDigits || bytes[0] == '0' || n > maxN) return 0;
    if (bytes.compare(digits, 2, "\r\n") != 0) return 0;
    const std::size_t rest = digits + 2;
    if (rest < bytes.size() && bytes[rest] != '\x1a') return 0;
    return n;
}

Verdict judge(int n, const std::string& output) {
    if (output.size() > maxOutputBytes)
        return {wrongAnswer, "output longer than " + std::to_string(maxOutputBytes) + " bytes"};
    std::size_t begin = 0;
    while (begin < output.size() && isBlank(output[begin])) ++begin;
    std::size_t end = begin;
    while (end < output.size() && !isBlank(output[end])) ++end;
    std::size_t after = end;
    while (after < output.size() && isBlank(output[after])) ++after;

    const std::string x = output.substr(begin, end - begin);
    if (x.empty()) return {presentationError, "empty output"};
    for (const char c : x)
        if (!isDigit(c)) return {presentationError, "the answer is not a decimal number"};
    if (after < output.size()) return {presentationError, "more than one token"};

    const std::string digits = std::to_string(x.size()) + " digits";
    if (x[0] == '0') return {wrongAnswer, "leading zero"};
    if (x.size() < static_cast<std::size_t>(n))
        return {wrongAnswer, digits + ", fewer than n = " + std::to_string(n)};
    // X written twice is X * (10^k + 1), the square that the problem asks for.
    const mpz_class twice(x + x, 10);
    if (mpz_perfect_square_p(twice.get_mpz_t()) == 0)
        return {wrongAnswer, digits + " that written twice are not a perfect square"};
    return {accepted, digits + " for n = " + std::to_string(n) + ", written twice a perfect square"};
}

Verdict check(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) return {checkFailed, "usage: checker INPUT OUTPUT [ANSWER]"};
    std::string problem;
    // The longest n, CR LF, and the one byte after them that must be 0x1A if
    // there is one: nothing further decides.
    const std::optional<std::string> input = readPrefix(argv[1], maxNDigits + 3, problem);
    if (!input) return {checkFailed, problem};
    const int n = parseTestInput(*input);
    if (n < minN)
        return {checkFailed, std::string(argv[1]) + " is not a test input: n from " + std::to_string(minN) + " to " +
                                 std::to_string(maxN) + ", CR LF and the end of the file expected"};
    const std::optional<std::string> output = readPrefix(argv[2], maxOutputBytes + 1, problem);
    if (!output) return {checkFailed, problem};
    return judge(n, *output);
}

const char* statusName(Status status) {
    switch (status) {
    case accepted: return "ok";
    case presentationError: return "presentation error";
    case wrongAnswer: return "wrong answer";
    default: return "check failed";
    }
}

#ifndef TWINROOT_NO_MAIN
int main(int argc, char* argv[]) {
    const Verdict verdict = check(argc, argv);
    std::fprintf(stderr, "%s: %s\n", statusName(verdict.status), verdict.message.c_str());
    return verdict.status;
}
#endif
