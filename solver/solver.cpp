// twinroot, search solver: for n from twinroot.in, write to twinroot.out a
// number X of k >= n digits such that X written twice in a row is a square.
//
// X written twice is X * (10^k + 1). When p^2 divides 10^k + 1 and
// X = 4^j * (10^k + 1) / p^2 has exactly k digits, that product is the square
// of 2^j * (10^k + 1) / p. So: try k = n, n + 1, ... and the primes 7, 11, 13,
// 17, 19; divide at the first hit and multiply by 4 up to k digits.
//
// Built twice: solver_shifted is compiled with DIGIT_OFFSET=24 and starts its
// search 24 digits higher. With TWINROOT_STDIO defined (solver_stdio,
// solver_shifted_stdio) the problem name is empty, and n comes from standard
// input and the answer goes to standard output, for contest systems that give
// no files.

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>

#ifndef DIGIT_OFFSET
#define DIGIT_OFFSET 0
#endif

constexpr std::int32_t digitOffset = DIGIT_OFFSET;
#ifdef TWINROOT_STDIO
constexpr char problemName[] = "";
#else
constexpr char problemName[] = "twinroot";
#endif

constexpr std::uint32_t capacity = 1000;  // limbs, 6000 decimal digits
constexpr std::uint32_t limbBase = 1000000;
// The arithmetic keeps every intermediate in 32 bits: r * base + limb and
// f * limb + carry stay below 2^32 exactly while the small operand is <= 4294.
constexpr std::uint32_t maxSmallOperand = 4294;
static_assert(std::uint64_t{maxSmallOperand} * limbBase - 1 <= std::numeric_limits<std::uint32_t>::max());
static_assert(std::uint64_t{maxSmallOperand + 1} * limbBase - 1 > std::numeric_limits<std::uint32_t>::max());
// toDecimal writes the lower limbs' digits in pairs: six a limb.
static_assert(limbBase == 1000000);

// Decimal text of a 32-bit value, through one static buffer (not reentrant).
std::string formatUnsigned(std::uint32_t value) {
    static char buffer[11];
    std::snprintf(buffer, sizeof buffer, "%" PRIu32, value);
    return buffer;
}

// A non-negative integer of at most `capacity` limbs in base `base`, least
// significant limb first. Invariants: every limb is below `base`, the top
// limb in use is nonzero (zero has length 0), and every limb from `length`
// on is 0, which the two-number operations rely on when they read the other
// operand past its length. Running past the capacity throws std::exception.
struct BigNumber {
    std::uint32_t base = limbBase;
    std::uint32_t length = 0;
    std::uint32_t limbs[capacity] = {};

    BigNumber() = default;

    explicit BigNumber(std::uint32_t value) {
        for (; value != 0; value /= base) limbs[length++] = value % base;
    }

    // Checked against the capacity, not the length: limbs above the length read as 0.
    std::uint32_t limb(std::uint32_t index) const {
        if (index >= capacity) throw std::exception();
        return limbs[index];
    }

    BigNumber& operator+=(const BigNumber& other) {
        const std::uint32_t limit = std::max(length, other.length);
        std::uint32_t carry = 0, i = 0;
        for (; i < limit || carry != 0; ++i) {
            // other.limb(i) first: a sum that needs limb 1000 throws there,
            // before limbs[i] would be read past the array.
            const std::uint32_t otherLimb = other.limb(i);
            const std::uint32_t t = limbs[i] + otherLimb + carry;
            limbs[i] = t % base;
            carry = t / base;
        }
        length = std::max(length, i);
        return *this;
    }

    // Needs other <= *this; otherwise the borrow runs on to limb 1000 and throws.
    BigNumber& operator-=(const BigNumber& other) {
        std::uint32_t borrow = 0;
        for (std::uint32_t i = 0; i < other.length || borrow != 0; ++i) {
            const std::uint32_t s = other.limb(i) + borrow;
            if (limbs[i] >= s) {
                limbs[i] -= s;
                borrow = 0;
            } else {
                limbs[i] = limbs[i] + base - s;
                borrow = 1;
            }
        }
        trim();
        return *this;
    }

    BigNumber& operator*=(std::uint32_t factor) {
        checkSmallOperand(factor);
        std::uint32_t carry = 0, i = 0;
        for (; carry != 0 || i < length; ++i) {
            if (i == capacity) throw std::exception();
            // A zero limb with no carry into it stays zero. All limbs of the
            // search's candidates 10^k + 1 but the lowest and the top one are
            // such: pass over them without dividing, eight at a time. The top
            // limb is never zero, so a run of eight never reaches it and i
            // stays below the length.
            if (carry == 0) {
                while (i + 8 < length && eightZeros(limbs + i)) i += 8;
                if (limbs[i] == 0) continue;
            }
            const std::uint32_t t = factor * limbs[i] + carry;
            limbs[i] = t % base;
            carry = t / base;
        }
        length = std::max(length, i);
        return *this;
    }

    // Drops the remainder.
    BigNumber& operator/=(std::uint32_t divisor) {
        checkSmallOperand(divisor);
        std::uint32_t r = 0;
        for (std::uint32_t i = length; i-- > 0;) {
            const std::uint32_t t = r * base + limbs[i];
            limbs[i] = t / divisor;
            r = t % divisor;
        }
        trim();
        return *this;
    }

    std::uint32_t operator%(std::uint32_t modulus) const {
        checkSmallOperand(modulus);
        std::uint32_t r = 0;
        for (std::uint32_t i = length; i-- > 0;) r = (r * base + limbs[i]) % modulus;
        return r;
    }

    // 1 for zero.
    std::uint32_t digitCount() const {
        if (length == 0) return 1;
        const auto digitsPerLimb = static_cast<std::uint32_t>(formatUnsigned(base - 1).size());
        return digitsPerLimb * (length - 1) + static_cast<std::uint32_t>(formatUnsigned(limbs[length - 1]).size());
    }

    std::string toDecimal() const {
        if (length == 0) return "0";
        const std::size_t digitsPerLimb = formatUnsigned(base - 1).size();
        std::string text = formatUnsigned(limbs[length - 1]);
        // Every lower limb is exactly digitsPerLimb digits, leading zeros
        // included, written here from the right, two digits at a time from a
        // table of the hundred pairs: a formatted print per limb would cost
        // more than the whole search, and a digit at a time twice the
        // divisions.
        static constexpr char pairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        const std::size_t topDigits = text.size();
        text.resize(topDigits + digitsPerLimb * (length - 1));
        char* end = &text[topDigits];
        for (std::uint32_t i = length - 1; i-- > 0;) {
            end += digitsPerLimb;
            char* digit = end;
            for (std::uint32_t limb = limbs[i]; digit != end - digitsPerLimb; limb /= 100) {
                digit -= 2;
                digit[0] = pairs[2 * (limb % 100)];
                digit[1] = pairs[2 * (limb % 100) + 1];
            }
        }
        return text;
    }

    // A zero or too large operand would overflow the 32-bit intermediates or divide by zero.
    static void checkSmallOperand(std::uint32_t operand) {
        if (operand < 1 || operand > maxSmallOperand) throw std::exception();
    }

    // One test for eight limbs: their OR.
    static bool eightZeros(const std::uint32_t* run) {
        return (run[0] | run[1] | run[2] | run[3] | run[4] | run[5] | run[6] | run[7]) == 0;
    }

    void trim() {
        while (length > 0 && limbs[length - 1] == 0) --length;
    }
};

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    BigNumber sum = a;
    return sum += b;
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    BigNumber difference = a;
    return difference -= b;
}

// Negative, zero or positive as a < b, a == b, a > b; only the sign means anything.
std::int32_t compare(const BigNumber& a, const BigNumber& b) {
    if (a.length != b.length) return static_cast<std::int32_t>(a.length) - static_cast<std::int32_t>(b.length);
    for (std::uint32_t i = a.length; i-- > 0;)
        if (a.limbs[i] != b.limb(i)) return static_cast<std::int32_t>(a.limbs[i]) - static_cast<std::int32_t>(b.limb(i));
    return 0;
}

bool operator<(const BigNumber& a, const BigNumber& b) { return compare(a, b) < 0; }

// One string insertion, so the stream's width and fill apply as to any string.
std::ostream& operator<<(std::ostream& out, const BigNumber& number) { return out << number.toDecimal(); }

// p^2 divides 10^k + 1 exactly for k = 21 (mod 42), 11 (mod 22), 39 (mod 78),
// 136 (mod 272), 171 (mod 342); the smaller prime wins where two qualify.
constexpr std::uint32_t searchPrimes[] = {7, 11, 13, 17, 19};
// Any 22 consecutive k hold one with k = 11 (mod 22), so 24 passes always suffice.
constexpr std::int32_t searchPasses = 24;

// The stream buffer under the program's std::istream and std::ostream: the
// C stdio FILE itself, one character at a time in and straight through to its
// own buffer out, as std::cin and std::cout do when synchronised with stdio,
// so the streams use whatever stdin and stdout have been reopened on. The
// program includes <istream> and <ostream> but not <iostream>, whose eight
// standard stream objects every program that includes it constructs at
// start-up (their cost is in bench/README.md).
struct FileBuffer : std::streambuf {
    std::FILE* file;
    char current = 0;  // the character read by underflow and not yet taken

    explicit FileBuffer(std::FILE* stream) : file(stream) {}

    // Reads no further than the character asked for, so nothing beyond what
    // the extraction looks at is taken from the FILE.
    int_type underflow() override {
        const int c = std::fgetc(file);
        if (c == EOF) return traits_type::eof();
        current = static_cast<char>(c);
        setg(&current, &current, &current + 1);
        return traits_type::to_int_type(current);
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, file) == EOF ? traits_type::eof() : c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file));
    }

    int sync() override { return std::fflush(file) == 0 ? 0 : -1; }
};

#ifndef TWINROOT_NO_MAIN
int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int main() {
    // An empty problem name keeps the standard input and output the program was started with.
    const bool named = problemName[0] != '\0';
    const std::string inName = named ? std::string(problemName) + ".in" : "standard input";
    const std::string outName = named ? std::string(problemName) + ".out" : "standard output";
    const std::string tooLarge = "n is too large: the search would pass 6000 digits";

    // "r" and "w" are text mode on every platform; the input is checked and the
    // search done before twinroot.out is created, so a failure leaves no answer file.
    if (named && std::freopen(inName.c_str(), "r", stdin) == nullptr) return fail("cannot open " + inName);
    FileBuffer inBuffer(stdin);
    std::istream in(&inBuffer);
    std::int32_t n = 0;
    if (!(in >> n)) return fail("cannot read a 32-bit integer n from " + inName);
    if (n < 1) return fail("n is below 1 in " + inName);
    // Far beyond the capacity anyway; refused here only so that the shift cannot overflow.
    if (n > std::numeric_limits<std::int32_t>::max() - digitOffset) return fail(tooLarge);
    n += digitOffset;

    BigNumber candidate;
    std::int32_t k = n;
    std::uint32_t square = 0;  // p * p of the prime that ends the search; 0 while none has
    try {
        // 10^n: a 1 in limb n / 6, then n mod 6 multiplications by 10. Built from
        // 1 by multiplications alone it would take n / 3 passes over the limbs
        // (1000 is the largest power of ten within the small-operand limit), a
        // quadratic build that was two thirds of the search's instructions.
        const auto top = static_cast<std::uint32_t>(n / 6);
        if (top >= capacity) throw std::exception();
        candidate.limbs[top] = 1;
        candidate.length = top + 1;
        for (std::int32_t digits = 0; digits < n % 6; ++digits) candidate *= 10;
        candidate += BigNumber(1);
        // The candidate's remainders by the five squares, taken once and then
        // carried from pass to pass: a remainder of the whole candidate is a
        // chain of hundreds of dependent divisions, while 10^k + 1 = r (mod q)
        // gives 10^(k+1) + 1 = 10 r - 9 (mod q); adding q - 9 keeps it
        // positive.
        std::uint32_t remainders[std::size(searchPrimes)];
        // Unrolled, each modulus of the five long remainders is a constant,
        // which the compiler divides by with a multiplication instead.
#pragma GCC unroll 5
        for (std::size_t i = 0; i < std::size(searchPrimes); ++i) remainders[i] = candidate % (searchPrimes[i] * searchPrimes[i]);
        // A larger n has thrown above: here n < 6000, and n + searchPasses cannot overflow.
        while (square == 0 && k < n + searchPasses) {
            for (std::size_t i = 0; i < std::size(searchPrimes); ++i) {
                if (remainders[i] == 0) {
                    square = searchPrimes[i] * searchPrimes[i];
                    break;
                }
            }
            if (square == 0) {
                ++k;
                candidate *= 10;
                candidate -= BigNumber(9);
                for (std::size_t i = 0; i < std::size(searchPrimes); ++i) {
                    const std::uint32_t q = searchPrimes[i] * searchPrimes[i];
                    remainders[i] = (remainders[i] * 10 + q - 9) % q;
                }
            }
        }
        if (square != 0) {
            candidate /= square;
            while (candidate.digitCount() < static_cast<std::uint32_t>(k)) candidate *= 4;
        }
    } catch (const std::exception&) {
        return fail(tooLarge);
    }

    if (named && std::freopen(outName.c_str(), "w", stdout) == nullptr) return fail("cannot create " + outName);
    FileBuffer outBuffer(stdout);
    std::ostream out(&outBuffer);
    if (square == 0)
        out << "No solution\n";
    else
        out << candidate << '\n';
    if (!out.flush()) return fail("cannot write " + outName);
    return 0;
}
#endif
