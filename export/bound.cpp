// bound: the Kattis exports' input validator for each group's bound on n.
//
//     bound [max_n N] < test
//
// n is the decimal number that the test starts with. Exit status 42 when no
// bound is given or n <= N; 43, with one FAIL line on standard output, when n
// is above N; 1 when N is not a number. Arguments it does not know are
// ignored. Whether the test is well formed is the package validator's
// question, which runs beside this one on every test.

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int accepted = 42, rejected = 43;
// More digits than this are above any bound: N itself has at most nine.
constexpr std::size_t maxDigits = 9;

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// A plain decimal number of at most maxDigits digits.
bool readBound(const char* text, long& bound) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > maxDigits) return false;
    bound = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (!isDigit(text[i])) return false;
        bound = bound * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    long bound = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "max_n") != 0) continue;
        if (i + 1 == argc || !readBound(argv[i + 1], bound)) {
            std::fputs("bound: max_n takes a number of up to 9 digits\n", stderr);
            return 1;
        }
        ++i;
    }
    std::string digits;
    int c;
    while (digits.size() <= maxDigits && isDigit(c = std::getchar())) digits += static_cast<char>(c);
    if (bound < 0 || digits.empty()) return accepted;
    if (digits.size() <= maxDigits && std::stol(digits) <= bound) return accepted;
    std::printf("FAIL n = %s%s is above the group's bound max_n = %ld\n", digits.substr(0, maxDigits).c_str(),
                digits.size() > maxDigits ? "..." : "", bound);
    return rejected;
}
