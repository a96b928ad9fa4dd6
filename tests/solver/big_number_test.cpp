// BigNumber of the search solver: its edge cases, then every operation
// against GMP on random numbers that cross limb borders.
#define TWINROOT_NO_MAIN
#include "solver/solver.cpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <typeinfo>

namespace {

// Empty when the record keeps its invariants, else what is broken.
std::string brokenInvariant(const BigNumber& x) {
    if (x.base != 1000000) return "base changed";
    // Tested before the top limb is read, since a length past capacity would make the next line
    // index outside limbs.
    if (x.length > capacity) return "length past capacity";
    if (x.length > 0 && x.limbs[x.length - 1] == 0) return "top limb zero";
    // Runs over the whole capacity, not just the limbs in use: a limb left behind above length
    // breaks the record even when the number still prints correctly.
    for (std::uint32_t i = 0; i < capacity; ++i) {
        if (x.limbs[i] >= x.base) return "limb " + std::to_string(i) + " not below base";
        if (i >= x.length && x.limbs[i] != 0) return "limb " + std::to_string(i) + " above length not zero";
    }
    return "";
}

// "{limbs in use} decimal digitCount", e.g. "{1 100000} 100000000001 12".
std::string show(const BigNumber& x) {
    // A broken record yields the reason in place of the number, so a case that compares show's
    // text also checks the invariants and its failure says what went wrong.
    if (const std::string broken = brokenInvariant(x); !broken.empty()) return broken;
    std::string text = "{";
    // Limbs run from the least significant up: {1 100000} stands for 1 + 100000 * 10^6 =
    // 100000000001.
    for (std::uint32_t i = 0; i < x.length; ++i) text += (i == 0 ? "" : " ") + std::to_string(x.limbs[i]);
    return text + "} " + x.toDecimal() + " " + std::to_string(x.digitCount());
}

// Puts the sign of compare and the result of operator< into one text, so that a disagreement
// between the two shows up as a mismatch.
std::string order(const BigNumber& a, const BigNumber& b) {
    const std::int32_t c = compare(a, b);
    return std::string(c < 0 ? "negative" : c == 0 ? "zero" : "positive") + (a < b ? ", less" : ", not less");
}

// Takes limbs from the least significant up and stores them as given, without trimming or
// checking. The caller must pass at most capacity limbs, each below 1000000, with a nonzero last
// one, or the record starts out broken.
BigNumber fromLimbs(const std::vector<std::uint32_t>& limbs) {
    BigNumber x;
    for (const std::uint32_t limb : limbs) x.limbs[x.length++] = limb;
    return x;
}

// Multiplies up from 1, so exponent 0 gives 1. The base goes through operator*= and has to lie in
// 1 to 4294. An overflow on the way throws out of here, which the case for 10^5999 times 10 avoids
// by doing its last multiplication itself.
BigNumber power(std::uint32_t base, int exponent) {
    BigNumber x(1);
    for (int i = 0; i < exponent; ++i) x *= base;
    return x;
}

// 10^6000 - 1: all 1000 limbs 999999.
BigNumber largest() { return fromLimbs(std::vector<std::uint32_t>(capacity, 999999)); }

struct Case {
    const char* name;
    // A function and not a finished string, so that the work happens inside the try block of run;
    // an exception thrown while the table is being built would end the program before any test.
    std::function<std::string()> compute;
    const char* expected;  // "throws": a default std::exception, the type's only failure
};

std::string run(const Case& c) {
    try {
        return c.compute();
    } catch (const std::exception& e) {
        // typeid of the reference gives the dynamic type, so a derived exception such as
        // std::out_of_range comes back with its type name appended and does not match "throws".
        return typeid(e) == typeid(std::exception) ? "throws" : std::string("throws ") + typeid(e).name();
    }
}

const Case cases[] = {
    {"default is zero", [] { return show(BigNumber()); }, "{} 0 1"},
    {"zero from 0", [] { return show(BigNumber(0)); }, "{} 0 1"},
    {"zero mod 1, 7, 4294", [] { return std::to_string(BigNumber() % 1) + std::to_string(BigNumber() % 7) + std::to_string(BigNumber() % 4294); }, "000"},
    {"zero divided by 7", [] { return show(BigNumber() /= 7); }, "{} 0 1"},
    {"largest 32-bit value", [] { return show(BigNumber(4294967295u)); }, "{967295 4294} 4294967295 10"},
    {"10^11 + 1, lower limb padded", [] { return show(power(10, 11) += BigNumber(1)); }, "{1 100000} 100000000001 12"},
    {"999999 + 1", [] { return show(BigNumber(999999) += BigNumber(1)); }, "{0 1} 1000000 7"},
    {"999999 + 1 - 1", [] { return show((BigNumber(999999) += BigNumber(1)) -= BigNumber(1)); }, "{999999} 999999 6"},
    {"seven limbs, one of them 5917",
     [] { return show(fromLimbs({467456, 313609, 159763, 5917, 852071, 698224, 378})); },
     "{467456 313609 159763 5917 852071 698224 378} 378698224852071005917159763313609467456 39"},
    {"10^12, zero limbs below the top", [] { return show(power(10, 12)); }, "{0 0 1} 1000000000000 13"},
    {"carry into a run of zero limbs",
     [] { return show(fromLimbs({999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 999999, 5}) *= 2); },
     "{999998 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 999998 11} 11999998000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001999998 122"},
    {"1000001 against 1000002", [] { return order(BigNumber(1000001), BigNumber(1000002)); }, "negative, less"},
    {"1000002 against 1000001", [] { return order(BigNumber(1000002), BigNumber(1000001)); }, "positive, not less"},
    {"zero against zero", [] { return order(BigNumber(), BigNumber(0)); }, "zero, not less"},
    {"more limbs against fewer", [] { return order(BigNumber(1000000), BigNumber(999999)); }, "positive, not less"},
    {"fewer limbs against more", [] { return order(BigNumber(999999), BigNumber(1000000)); }, "negative, less"},
    {"limb 999 of a short number", [] { return std::to_string(BigNumber(5).limb(999)); }, "0"},
    {"limb 1000", [] { return std::to_string(BigNumber(5).limb(1000)); }, "throws"},
    {"10^5999, the largest power of ten",
     [] {
         // 5999 = 6 * 999 + 5, so 999 zero limbs lie below a top limb of 10^5 and the digits come
         // to 999 * 6 + 6 = 6000. Only the measurements are compared, as the number itself would
         // fill the table.
         const BigNumber x = power(10, 5999);
         return std::to_string(x.length) + " limbs, top " + std::to_string(x.limbs[999]) + ", " + std::to_string(x.digitCount()) +
                " digits, " + std::to_string(x.toDecimal().size()) + " characters";
     },
     "1000 limbs, top 100000, 6000 digits, 6000 characters"},
    {"10^5999 times 10", [] { return show(power(10, 5999) *= 10); }, "throws"},
    {"10^6000 - 1 plus 1", [] { return show(largest() += BigNumber(1)); }, "throws"},
    {"10^6000 - 1 minus 1 plus 1 fits", [] { return std::to_string((largest() -= BigNumber(1)).digitCount()); }, "6000"},
    {"(10^11 + 1) / 121", [] { return show((power(10, 11) += BigNumber(1)) /= 121); }, "{446281 826} 826446281 9"},
    {"(10^11 + 1) / 121 times 4 twice", [] { return show((((power(10, 11) += BigNumber(1)) /= 121) *= 4) *= 4); }, "{140496 13223} 13223140496 11"},
    {"10^12 + 10 - 9, no borrow", [] { return show((power(10, 12) += BigNumber(10)) -= BigNumber(9)); }, "{1 0 1} 1000000000001 13"},
    {"10^12 - 1, borrow through zero limbs", [] { return show(power(10, 12) -= BigNumber(1)); }, "{999999 999999} 999999999999 12"},
    {"5 - 6", [] { return show(BigNumber(5) -= BigNumber(6)); }, "throws"},
    {"10^6 - 10^12", [] { return show(power(10, 6) -= power(10, 12)); }, "throws"},
    {"copying sum keeps its operands",
     [] {
         const BigNumber a(999999), b(1);
         // 999999 + 1 carries into a second limb, so a sum that was written into an operand would
         // change that operand's length as well as its limbs.
         const BigNumber sum = a + b;
         return show(sum) + " / " + show(a) + " / " + show(b);
     },
     "{0 1} 1000000 7 / {999999} 999999 6 / {1} 1 1"},
    {"copying difference keeps its operands",
     [] {
         const BigNumber a(1000000), b(1);
         // The reverse of the sum: the borrow empties the top limb, and the result must drop from
         // two limbs to one while a keeps both.
         const BigNumber difference = a - b;
         return show(difference) + " / " + show(a);
     },
     "{999999} 999999 6 / {0 1} 1000000 7"},
    {"factor 4294, the largest", [] { return show(BigNumber(999999) *= 4294); }, "{995706 4293} 4293995706 10"},
    {"divisor 4294, the largest", [] { return show(BigNumber(4294967295u) /= 4294); }, "{225 1} 1000225 7"},
    {"modulus 4294, the largest", [] { return std::to_string(BigNumber(4294967295u) % 4294); }, "1145"},
    {"factor 0", [] { return show(BigNumber(7) *= 0); }, "throws"},
    {"factor 4295", [] { return show(BigNumber(7) *= 4295); }, "throws"},
    {"divisor 0", [] { return show(BigNumber(7) /= 0); }, "throws"},
    {"divisor 0 of zero", [] { return show(BigNumber() /= 0); }, "throws"},
    {"divisor 4295", [] { return show(BigNumber(7) /= 4295); }, "throws"},
    {"modulus 0", [] { return std::to_string(BigNumber(7) % 0); }, "throws"},
    {"modulus 4295", [] { return std::to_string(BigNumber(7) % 4295); }, "throws"},
    {"stream width and fill apply to the whole number",
     [] {
         std::ostringstream out;
         // Ten digits in a width of 15 leave five fill characters in front. The width must be used
         // up by the number: if it lasted, the '|' would be padded too, and if it went to the
         // first limb alone, the stars would be counted against 4294.
         out << std::setw(15) << std::setfill('*') << BigNumber(4294967295u) << '|' << BigNumber();
         return out.str();
     },
     "*****4294967295|0"},
};

TEST(BigNumber, EdgeCases) {
    for (const Case& c : cases) EXPECT_EQ(run(c), c.expected) << c.name;
}

// The reference value of x, from its limbs alone.
mpz_class value(const BigNumber& x) {
    mpz_class v = 0;
    // Horner's scheme from the top limb down: {1 100000} gives 100000, then 100000 * 1000000 + 1.
    // The test i-- > 0 compares before it decrements, so the unsigned index visits length - 1 to 0
    // and a zero of length 0 skips the loop.
    for (std::uint32_t i = x.length; i-- > 0;) v = v * 1000000 + x.limbs[i];
    return v;
}

// 10^6000, the first value that no longer fits in 1000 limbs of six digits. checkOperations
// expects success strictly below it and an exception from it on.
const mpz_class limit = [] {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 6000);
    return p;
}();

// Random limbs, biased towards 0 and 999999 so that carries and borrows run
// across many limbs. One number in four is mostly zero limbs, in runs longer
// than the eight that multiplication passes over at once, with carries into them.
BigNumber randomNumber(std::mt19937& random, std::uint32_t maxLength) {
    BigNumber x;
    // Length 0 is a possible draw, so zero turns up among the operands. maxLength must not exceed
    // capacity, as the limbs are written by index.
    const std::uint32_t length = std::uniform_int_distribution<std::uint32_t>(0, maxLength)(random);
    const bool sparse = random() % 4 == 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        // In a sparse number about eleven limbs in twelve are skipped and keep the zero that the
        // default constructor gave them.
        if (sparse && random() % 12 != 0) continue;
        switch (random() % 4) {
            case 0: x.limbs[i] = 0; break;
            case 1: x.limbs[i] = 999999; break;
            default: x.limbs[i] = std::uniform_int_distribution<std::uint32_t>(0, 999999)(random);
        }
    }
    // The topmost limbs drawn may be zero, which brokenInvariant does not allow, so trim has to
    // run after length is set. The result can therefore be shorter than the length drawn.
    x.length = length;
    x.trim();
    return x;
}

// Stays within 1 to 4294, because 0 and 4295 throw as factor, divisor and modulus, and
// checkOperations counts on small being valid. The upper end matches 32-bit arithmetic: 999999 *
// 4294 = 4293995706 is below 2^32, while 999999 * 4295 = 4294995705 is not. Half of the draws come
// from the fixed list, so the ends are hit often.
std::uint32_t randomSmall(std::mt19937& random) {
    constexpr std::uint32_t edges[] = {1, 2, 10, 121, 361, 1000, 4293, 4294};
    if (random() % 2 == 0) return edges[random() % std::size(edges)];
    return std::uniform_int_distribution<std::uint32_t>(1, 4294)(random);
}

// Checks one pair of numbers, with the sizes they have, against GMP.
void checkOperations(const BigNumber& a, const BigNumber& b, std::uint32_t small) {
    const mpz_class va = value(a), vb = value(b);
    const std::string where = "a = " + va.get_str() + ", b = " + vb.get_str() + ", small = " + std::to_string(small);

    EXPECT_EQ(a.toDecimal(), va.get_str()) << where;
    EXPECT_EQ(a.digitCount(), va.get_str().size()) << where;
    std::ostringstream streamed;
    streamed << a;
    EXPECT_EQ(streamed.str(), va.get_str()) << where;
    // Only the sign of compare is tested, never its size, so compare may return any negative or
    // positive value.
    EXPECT_EQ(compare(a, b) < 0, va < vb) << where;
    EXPECT_EQ(compare(a, b) == 0, va == vb) << where;
    EXPECT_EQ(compare(a, b) > 0, va > vb) << where;
    EXPECT_EQ(a < b, va < vb) << where;

    const mpz_class sum = va + vb;
    // The exact sum decides which outcome is due, so a sum of exactly 10^6000 must throw. The
    // fitting branch tests += and the copying + separately.
    if (sum < limit) {
        BigNumber x = a;
        x += b;
        EXPECT_EQ(brokenInvariant(x), "") << where;
        EXPECT_EQ(value(x), sum) << where;
        EXPECT_EQ(value(a + b), sum) << where;
    } else {
        BigNumber x = a;
        // Accepts any type derived from std::exception, and the value left in x is not looked at.
        // The exact type is pinned down by run in the edge cases.
        EXPECT_THROW(x += b, std::exception) << where;
    }

    // Equal numbers take this branch, and their difference must come out as a zero with length 0
    // to pass brokenInvariant.
    if (vb <= va) {
        BigNumber x = a;
        x -= b;
        EXPECT_EQ(brokenInvariant(x), "") << where;
        EXPECT_EQ(value(x), va - vb) << where;
        EXPECT_EQ(value(a - b), va - vb) << where;
    } else {
        BigNumber x = a;
        EXPECT_THROW(x -= b, std::exception) << where;
    }

    const mpz_class product = va * small;
    if (product < limit) {
        BigNumber x = a;
        x *= small;
        EXPECT_EQ(brokenInvariant(x), "") << where;
        EXPECT_EQ(value(x), product) << where;
    } else {
        BigNumber x = a;
        EXPECT_THROW(x *= small, std::exception) << where;
    }

    // Needs no overflow branch: small is at least 1, so the quotient never exceeds a.
    BigNumber quotient = a;
    quotient /= small;
    EXPECT_EQ(brokenInvariant(quotient), "") << where;
    // GMP's operators return expression templates; wrapping them in mpz_class gives both sides one
    // type that can be compared and printed. Its division truncates, which for these non-negative
    // values is rounding down.
    EXPECT_EQ(value(quotient), mpz_class(va / small)) << where;
    EXPECT_EQ(mpz_class(a % small), mpz_class(va % small)) << where;
}

TEST(BigNumber, AgreesWithGmpOnRandomNumbers) {
    // The fixed seed makes the generator deliver the same sequence in each run, so a failure can
    // be repeated.
    std::mt19937 random(2323);
    for (int i = 0; i < 2000; ++i) {
        // Shifted right by a random amount, so that values of one limb and of two come up alike.
        const auto v = static_cast<std::uint32_t>(random() >> (random() % 32));
        const BigNumber x(v);
        ASSERT_EQ(brokenInvariant(x), "") << v;
        ASSERT_EQ(value(x), mpz_class(v)) << v;
    }
    for (int i = 0; i < 20000; ++i) {
        // Nine pairs in ten have at most four limbs, which makes equal lengths and small
        // differences common; every tenth pair has up to 40, room for long runs of zeros and
        // carries.
        const std::uint32_t maxLength = i % 10 == 0 ? 40 : 4;
        const BigNumber a = randomNumber(random, maxLength), b = randomNumber(random, maxLength);
        checkOperations(a, b, randomSmall(random));
        // Stops after the first bad pair, since each message carries both numbers in full and
        // thousands of rounds may follow.
        if (testing::Test::HasFailure()) return;
    }
}

// Numbers that fill the capacity, so that sums and products run past it.
TEST(BigNumber, AgreesWithGmpAtCapacity) {
    std::mt19937 random(6000);
    for (int i = 0; i < 200; ++i) {
        BigNumber a = randomNumber(random, capacity), b = randomNumber(random, capacity);
        if (i % 2 == 0) {
            // With 999999 on top, a is at least 999999 * 10^5994. Any small from 2 up then
            // overflows the product, and any b of 1000 limbs overflows the sum. Limbs between the
            // old length and the top are already zero, so raising length keeps the record valid.
            a.limbs[capacity - 1] = 999999;
            a.length = capacity;
        }
        checkOperations(a, b, randomSmall(random));
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
