// twinroot, closed-form solver: for n from twinroot.in, write to twinroot.out
// X = 16 * (10^L + 1) / 121 for the least L >= n with L = 11 (mod 22).
//
// X has L digits, so X written twice is X * (10^L + 1) = (4 * (10^L + 1) / 11)^2.
// 16/121 repeats with a period of 22 digits, so X is (L - 11) / 22 copies of
// the period and then its first 11 digits with the last one raised by one:
// nothing needs computing but L.
//
// With TWINROOT_STDIO defined (pattern_solver_stdio) n comes from standard
// input and the answer goes to standard output, for contest systems that give
// no files.

#include <cstdint>
#include <cstdio>

#ifdef TWINROOT_STDIO
constexpr bool standardStreams = true;
constexpr char inName[] = "standard input";
constexpr char outName[] = "standard output";
#else
constexpr bool standardStreams = false;
constexpr char inName[] = "twinroot.in";
constexpr char outName[] = "twinroot.out";
#endif
constexpr char block[] = "1322314049586776859504";
constexpr char tail[] = "13223140496";
constexpr std::size_t blockLength = sizeof block - 1;
constexpr std::size_t tailLength = sizeof tail - 1;

// Reads an integer as "%d" does (white space skipped, an optional sign, then
// digits), but refuses a value outside 32 bits, which "%d" leaves undefined.
bool readInt(std::FILE* in, std::int32_t& n) {
    int c = std::fgetc(in);
    while (c == ' ' || (c >= '\t' && c <= '\r')) c = std::fgetc(in);
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = std::fgetc(in);
    if (c < '0' || c > '9') return false;
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(in)) {
        value = value * 10 + (c - '0');
        if (value > limit) return false;
    }
    n = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

// For n >= 1 the least L >= n with L = 11 (mod 22); for every n <= 11 at most
// 32, which gets the tail alone. In 64 bits, so that no 32-bit n overflows.
std::int64_t answerLength(std::int32_t n) {
    const std::int64_t b = n % 2 != 0 ? n : std::int64_t{n} + 1;
    // With b = 2m + 1 the test says m + c = 5 (mod 11), so L = 2(m + c) + 1 = 11 (mod 22).
    std::int64_t c = 0;
    while ((9 * (b / 2) + 9 * c + 10) % 11 != 0) ++c;
    return b + 2 * c;
}

#ifndef TWINROOT_NO_MAIN
int main() {
    std::FILE* in = standardStreams ? stdin : std::fopen(inName, "r");
    if (in == nullptr) {
        std::printf("Couldn't open file %s\n", inName);
        return 1;
    }
    std::int32_t n = 0;
    if (!readInt(in, n)) {
        std::fprintf(stderr, "cannot read a 32-bit integer n from %s\n", inName);
        std::fclose(in);
        return 1;
    }
    const std::int64_t length = answerLength(n);

    std::FILE* out = standardStreams ? stdout : std::fopen(outName, "w");
    if (out == nullptr) {
        std::printf("Couldn't open file %s\n", outName);
        std::fclose(in);
        return 1;
    }
    bool written = true;
    for (std::int64_t count = 0; written && count < (length - 11) / 22; ++count)
        written = std::fwrite(block, 1, blockLength, out) == blockLength;
    written = written && std::fwrite(tail, 1, tailLength, out) == tailLength;
    // Flushed and checked before the close: some C runtimes (Wine's among
    // them) return success from fclose even when its final flush failed.
    written = written && std::fflush(out) == 0;
    std::fclose(in);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", outName);
        return 1;
    }
    return 0;
}
#endif
