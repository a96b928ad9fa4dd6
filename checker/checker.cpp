// Answer checker for twinroot: is the contestant's X an answer for the test's n?
//
//     checker INPUT OUTPUT [ANSWER]
//
// INPUT is the test input file, OUTPUT the contestant's output; ANSWER, the
// jury's answer that a contest system passes as well, is never opened, since
// every valid X is right. The exit status is the verdict (0 accepted,
// 4 presentation error, 5 wrong answer, 6 check failed) and standard error
// gets one line that explains it.
//
// X is right when it has k >= n digits, no leading zero, and X written twice,
// X * (10^k + 1), is a perfect square. The checker decides that with an exact
// integer square root of its own, so it needs no library and shares no
// arithmetic with the solvers that it judges.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr int minN = 1;
constexpr int maxN = 2323;
constexpr std::size_t maxNDigits = 4;
// Far above the longest answer a solver needs (a few thousand digits), low
// enough that a runaway output costs a few megabytes and a second at most.
constexpr std::size_t maxOutputBytes = std::size_t{1} << 20;

// Big natural numbers: limbs in base 10^6, the least significant first, no
// zero limb on top (zero has no limbs). Decimal digits map to limbs directly.
using Limb = std::uint64_t;
using Number = std::vector<Limb>;
constexpr Limb limbBase = 1000000;
constexpr std::size_t limbDigits = 6;

void trim(Number& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

int compare(const Number& a, const Number& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Number add(Number a, const Number& b) {
    if (a.size() < b.size()) a.resize(b.size());
    Limb carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        carry += a[i] + (i < b.size() ? b[i] : 0);
        a[i] = carry % limbBase;
        carry /= limbBase;
    }
    if (carry != 0) a.push_back(carry);
    return a;
}

// a - b, for a >= b.
Number subtract(Number a, const Number& b) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Limb taken = (i < b.size() ? b[i] : 0) + borrow;
        borrow = a[i] < taken ? 1 : 0;
        a[i] = a[i] + borrow * limbBase - taken;
    }
    trim(a);
    return a;
}

// floor(a / 2).
Number halve(Number a) {
    Limb rest = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const Limb value = a[i] + rest * limbBase;
        a[i] = value / 2;
        rest = value % 2;
    }
    trim(a);
    return a;
}

// a * 10^(6 count).
Number shiftUp(const Number& a, std::size_t count) {
    if (a.empty()) return a;
    Number shifted(count);
    shifted.insert(shifted.end(), a.begin(), a.end());
    return shifted;
}

// floor(a / 10^(6 count)).
Number shiftDown(const Number& a, std::size_t count) {
    return count >= a.size() ? Number{} : Number(a.data() + count, a.data() + a.size());
}

// Products: their exact coefficients in 64 bits, then the carries. A
// coefficient is a sum of at most min(|a|, |b|) products of two limbs. Short
// factors go the schoolbook way, longer ones by Karatsuba's method, whose
// operands' coefficients at a depth d of its recursion are below 2^d 10^6,
// about n / 2^d of them, with 2^d below 2 n / schoolbookLimit.
constexpr std::size_t schoolbookLimit = 48;
constexpr std::size_t karatsubaLimit = 3000;
static_assert(2 * karatsubaLimit * karatsubaLimit / (schoolbookLimit - 1) * (limbBase - 1) * (limbBase - 1) <
              (std::uint64_t{1} << 63));
// The longest go through number-theoretic transforms modulo two primes below
// 2^30, each with a generator of its multiplicative group, of sizes that are
// powers of two dividing both primes less one (up to 2^23); a coefficient is
// below the two primes' product for factors of up to 753650 limbs, so the
// Chinese remainder theorem gives it exactly. The moduli are constants, which
// lets the compiler reduce by multiplications.
constexpr std::uint64_t firstPrime = 998244353;  // 119 * 2^23 + 1
constexpr std::uint64_t firstGenerator = 3;
constexpr std::uint64_t secondPrime = 754974721;  // 45 * 2^24 + 1
constexpr std::uint64_t secondGenerator = 11;
// The longest factors the checker multiplies: its longest X written twice,
// in limbs, and a few more.
static_assert((2 * maxOutputBytes / limbDigits + 16) * (limbBase - 1) * (limbBase - 1) < firstPrime * secondPrime);

template <std::uint64_t prime>
constexpr std::uint64_t power(std::uint64_t base, std::uint64_t exponent) {
    std::uint64_t result = 1;
    for (; exponent > 0; exponent /= 2, base = base * base % prime)
        if (exponent % 2 != 0) result = result * base % prime;
    return result;
}

// At half + j, w^j for the w of order 2 half: the order in which the
// transforms take them.
template <std::uint64_t prime, std::uint64_t generator>
std::vector<std::uint64_t> rootsOfUnity(std::size_t size) {
    std::vector<std::uint64_t> roots(size);
    for (std::size_t half = 1; half < size; half *= 2) {
        const std::uint64_t w = power<prime>(generator, (prime - 1) / (2 * half));
        std::uint64_t x = 1;
        for (std::size_t j = 0; j < half; ++j, x = x * w % prime) roots[half + j] = x;
    }
    return roots;
}

// The transform in place, from natural into bit-reversed order.
template <std::uint64_t prime>
void transform(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& roots) {
    for (std::size_t half = a.size() / 2; half > 0; half /= 2)
        for (std::size_t start = 0; start < a.size(); start += 2 * half)
            for (std::size_t j = 0; j < half; ++j) {
                const std::uint64_t u = a[start + j], v = a[start + j + half];
                a[start + j] = u + v < prime ? u + v : u + v - prime;
                a[start + j + half] = (u + prime - v) * roots[half + j] % prime;
            }
}

// The same transform from bit-reversed into natural order.
template <std::uint64_t prime>
void transformBack(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& roots) {
    for (std::size_t half = 1; half < a.size(); half *= 2)
        for (std::size_t start = 0; start < a.size(); start += 2 * half)
            for (std::size_t j = 0; j < half; ++j) {
                const std::uint64_t u = a[start + j], v = a[start + j + half] * roots[half + j] % prime;
                a[start + j] = u + v < prime ? u + v : u + v - prime;
                a[start + j + half] = u >= v ? u - v : u + prime - v;
            }
}

// The coefficients of a * b modulo `prime`, `size` of them: the transform of
// the two transforms' product is the product's coefficients times the size,
// in the order 0, size - 1, ..., 1.
template <std::uint64_t prime, std::uint64_t generator>
std::vector<std::uint64_t> convolution(const Number& a, const Number& b, std::size_t size) {
    const std::vector<std::uint64_t> roots = rootsOfUnity<prime, generator>(size);
    std::vector<std::uint64_t> left(a);
    left.resize(size);
    transform<prime>(left, roots);
    if (&a == &b) {
        for (std::uint64_t& x : left) x = x * x % prime;
    } else {
        std::vector<std::uint64_t> right(b);
        right.resize(size);
        transform<prime>(right, roots);
        for (std::size_t i = 0; i < size; ++i) left[i] = left[i] * right[i] % prime;
    }
    transformBack<prime>(left, roots);
    std::reverse(left.begin() + 1, left.end());
    const std::uint64_t inverseSize = power<prime>(size, prime - 2);
    for (std::uint64_t& x : left) x = x * inverseSize % prime;
    return left;
}

// c += a * b for coefficients a of m, b of n: the schoolbook way, two
// coefficients of a in each pass over b (half the loads and stores of c).
void schoolbook(const std::uint64_t* a, std::size_t m, const std::uint64_t* b, std::size_t n, std::uint64_t* c) {
    std::size_t i = 0;
    for (; i + 1 < m; i += 2) {
        std::uint64_t due = 0;  // a[i + 1] b[j - 1], for c[i + j]
        for (std::size_t j = 0; j < n; ++j) {
            c[i + j] += a[i] * b[j] + due;
            due = a[i + 1] * b[j];
        }
        c[i + n] += due;
    }
    if (i < m)
        for (std::size_t j = 0; j < n; ++j) c[i + j] += a[i] * b[j];
}

// c += a * a for coefficients a of n: each product of two of them once, doubled.
void schoolbookSquare(const std::uint64_t* a, std::size_t n, std::uint64_t* c) {
    for (std::size_t i = 0; i < n; i += 2) {
        c[2 * i] += a[i] * a[i];
        if (i + 1 == n) break;
        const std::uint64_t twice[] = {2 * a[i], 2 * a[i + 1]};
        c[2 * i + 1] += twice[0] * a[i + 1];
        c[2 * i + 2] += a[i + 1] * a[i + 1];
        schoolbook(twice, 2, a + i + 2, n - i - 2, c + 2 * i + 2);
    }
}

// c += a * b for coefficients a and b of n each, by Karatsuba's three
// products of halves: a0 b0, a1 b1 and (a0 + a1) (b0 + b1); three squares
// for a square.
void karatsuba(const std::uint64_t* a, const std::uint64_t* b, std::size_t n, std::uint64_t* c) {
    if (n <= schoolbookLimit) return a == b ? schoolbookSquare(a, n, c) : schoolbook(a, n, b, n, c);
    const std::size_t low = n / 2, high = n - low;
    std::vector<std::uint64_t> aSums(a + low, a + n), bSums(b + low, b + n), outer(4 * high + 2 * low);
    for (std::size_t i = 0; i < low; ++i) {
        aSums[i] += a[i];
        bSums[i] += b[i];
    }
    std::uint64_t* const middle = outer.data();
    std::uint64_t* const lows = middle + 2 * high;
    std::uint64_t* const highs = lows + 2 * low;
    karatsuba(aSums.data(), a == b ? aSums.data() : bSums.data(), high, middle);
    karatsuba(a, b, low, lows);
    karatsuba(a + low, b + low, high, highs);
    for (std::size_t i = 0; i < 2 * low; ++i) {
        c[i] += lows[i];
        middle[i] -= lows[i];
    }
    for (std::size_t i = 0; i < 2 * high; ++i) {
        c[2 * low + i] += highs[i];
        c[low + i] += middle[i] - highs[i];
    }
}

// The coefficients of a * b, |a| + |b| of them at least.
std::vector<std::uint64_t> coefficients(const Number& a, const Number& b) {
    const std::size_t shorter = std::min(a.size(), b.size()), longer = std::max(a.size(), b.size());
    std::vector<std::uint64_t> c(a.size() + b.size());
    if (shorter <= schoolbookLimit) {
        schoolbook(a.data(), a.size(), b.data(), b.size(), c.data());
        return c;
    }
    if (longer <= karatsubaLimit) {
        std::vector<std::uint64_t> left(a), right(b);
        left.resize(longer);
        right.resize(longer);
        c.resize(2 * longer);
        karatsuba(left.data(), &a == &b ? left.data() : right.data(), longer, c.data());
        return c;
    }
    std::size_t size = 1;
    while (size < c.size()) size *= 2;
    const std::vector<std::uint64_t> first = convolution<firstPrime, firstGenerator>(a, b, size);
    const std::vector<std::uint64_t> second = convolution<secondPrime, secondGenerator>(a, b, size);
    constexpr std::uint64_t firstInverse = power<secondPrime>(firstPrime % secondPrime, secondPrime - 2);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = first[i] + firstPrime * ((second[i] + secondPrime - first[i] % secondPrime) * firstInverse % secondPrime);
    return c;
}

Number multiply(const Number& a, const Number& b) {
    Number product = coefficients(a, b);
    Limb carry = 0;
    for (Limb& limb : product) {
        carry += limb;
        limb = carry % limbBase;
        carry /= limbBase;
    }
    trim(product);
    return product;
}

// |a - b|, and whether a < b.
std::pair<Number, bool> difference(const Number& a, const Number& b) {
    const bool less = compare(a, b) < 0;
    return {less ? subtract(b, a) : subtract(a, b), less};
}

// floor(a * 10^(6 count)) for a = n / 10^(6 |n|), n read as a fraction below 1.
Number fraction(const Number& n, std::size_t count) {
    return count >= n.size() ? shiftUp(n, count - n.size()) : shiftDown(n, n.size() - count);
}

// 10^(6 precision) / sqrt(a), for n read as a fraction a in [0.01, 1), to a
// few units in its last limb. Newton's iteration y + y (1 - a y^2) / 2 needs
// no division and doubles the limbs that are right at each step; the sign of
// 1 - a y^2 is taken as it comes.
Number inverseRoot(const Number& n, std::size_t precision) {
    if (precision <= 2) {
        double a = 0;  // from the top three limbs, right to about 10^-16
        for (std::size_t i = 1; i <= 3 && i <= n.size(); ++i)
            a += static_cast<double>(n[n.size() - i]) / std::pow(1e6, static_cast<double>(i));
        auto y = static_cast<Limb>(std::pow(1e6, static_cast<double>(precision)) / std::sqrt(a));
        Number limbs;
        for (; y > 0; y /= limbBase) limbs.push_back(y % limbBase);
        return limbs;
    }
    const std::size_t half = precision / 2 + 1;
    const Number y = inverseRoot(n, half);
    // a y^2 to 10^(-6 scale), then 1 - a y^2 to 10^(-6 precision).
    const std::size_t scale = precision + 2 + 2 * half;
    const auto [error, above] = difference(shiftUp(Number{1}, scale), multiply(fraction(n, precision + 2), multiply(y, y)));
    const Number step = halve(shiftDown(multiply(y, shiftDown(error, scale - precision)), half));
    const Number scaled = shiftUp(y, precision - half);
    return above ? subtract(scaled, step) : add(scaled, step);
}

// 2 r + 1, what (r + 1)^2 adds to r^2.
Number oddAfter(const Number& r) { return add(add(r, r), Number{1}); }

// sqrt(n) within a few units, for n of 2 m limbs, m at least 4, with a top
// limb of 10^4 or more (so n read as a fraction is at least 0.01). The
// inverse root y to about half the root's limbs gives the root to as many,
// r0 = a y 10^(6 half); a Newton step for the root, r0 + (n - r0^2) / (2 r0)
// at the root's scale with y for 1 / sqrt(n), gives it whole.
Number approximateRoot(const Number& n) {
    const std::size_t whole = n.size() / 2, half = whole / 2 + 2;
    const Number y = inverseRoot(n, half);
    const Number r0 = shiftDown(multiply(fraction(n, half + 2), y), half + 2);
    const auto [error, above] = difference(n, shiftUp(multiply(r0, r0), 2 * (whole - half)));
    const Number step = halve(shiftDown(multiply(shiftDown(error, whole - 1), y), half + 1));
    const Number root = shiftUp(r0, whole - half);
    return above ? subtract(root, step) : add(root, step);
}

// Whether the decimal number of `digits` (one at least) is a perfect square.
bool isPerfectSquare(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return true;
    // Zeros before it for an even number of digits, then zeros after it, as
    // many as make 8 limbs or more and an even number of limbs: times 100^j
    // the number is a square exactly when it was one, and its top limb is
    // 10^4 or more.
    std::string padded = digits.substr(first);
    if (padded.size() % 2 != 0) padded.insert(0, 1, '0');
    padded.resize(std::max(8 * limbDigits, (padded.size() + 2 * limbDigits - 1) / (2 * limbDigits) * (2 * limbDigits)), '0');
    Number n(padded.size() / limbDigits);
    for (std::size_t i = 0; i < n.size(); ++i)
        for (std::size_t j = padded.size() - (i + 1) * limbDigits; j < padded.size() - i * limbDigits; ++j)
            n[i] = n[i] * 10 + static_cast<Limb>(padded[j] - '0');
    // The root moved to floor(sqrt(n)) exactly, whatever its approximation was.
    Number root = approximateRoot(n);
    Number square = multiply(root, root);
    while (compare(square, n) > 0) {
        root = subtract(root, Number{1});
        square = subtract(square, oddAfter(root));
    }
    for (Number next = add(square, oddAfter(root)); compare(next, n) <= 0; next = add(square, oddAfter(root))) {
        square = std::move(next);
        root = add(root, Number{1});
    }
    return compare(square, n) == 0;
}

enum Status { accepted = 0, presentationError = 4, wrongAnswer = 5, checkFailed = 6 };

struct Verdict {
    Status status;
    std::string message;
};

// Up to `limit` bytes from the start of the file; nothing on failure, with
// errno's value in `error` and the reason in `problem`.
std::optional<std::string> readPrefix(const char* path, std::size_t limit, int& error, std::string& problem) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) {
        error = errno;
        problem = std::string("cannot open ") + path + ": " + std::strerror(error);
        return std::nullopt;
    }
    // In blocks, so that a short file costs no more than its length.
    std::string bytes;
    char block[1 << 16];
    std::size_t got = 0;
    do {
        got = std::fread(block, 1, std::min(sizeof block, limit - bytes.size()), file.get());
        bytes.append(block, got);
    } while (got > 0 && bytes.size() < limit);
    if (std::ferror(file.get())) {
        error = errno;
        problem = std::string("cannot read ") + path + ": " + std::strerror(error);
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
    if (!isPerfectSquare(x + x)) return {wrongAnswer, digits + " that written twice are not a perfect square"};
    return {accepted, digits + " for n = " + std::to_string(n) + ", written twice a perfect square"};
}

Verdict check(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) return {checkFailed, "usage: checker INPUT OUTPUT [ANSWER]"};
    int error = 0;
    std::string problem;
    // The longest n, CR LF, and the one byte after them that must be 0x1A if
    // there is one: nothing further decides.
    const std::optional<std::string> input = readPrefix(argv[1], maxNDigits + 3, error, problem);
    if (!input) return {checkFailed, problem};
    const int n = parseTestInput(*input);
    if (n < minN)
        return {checkFailed, std::string(argv[1]) + " is not a test input: n from " + std::to_string(minN) + " to " +
                                 std::to_string(maxN) + ", CR LF and the end of the file expected"};
    const std::optional<std::string> output = readPrefix(argv[2], maxOutputBytes + 1, error, problem);
    // A solution that wrote no output file has no answer, whether or not the
    // contest system looked for the file before it asked the checker.
    if (!output && error == ENOENT) return {presentationError, "no output file"};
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
