// The checker's own arithmetic, reached through its source with main compiled
// out, against GMP: products the schoolbook way, by Karatsuba's method and
// through the transforms, and the perfect-square decision on random squares,
// their neighbours, squares with one digit changed and other numbers: at
// every length up to 3000 digits, around the lengths where the products
// change ways, and at the longest X written twice that the checker reads.
#define TWINROOT_NO_MAIN
#include "checker/checker.cpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string decimal(const Number& a) {
    if (a.empty()) return "0";
    std::string digits = std::to_string(a.back());
    for (std::size_t i = a.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(a[i]);
        digits += std::string(limbDigits - limb.size(), '0') + limb;
    }
    return digits;
}

bool gmpSaysSquare(const std::string& digits) {
    const mpz_class x(digits, 10);
    return mpz_perfect_square_p(x.get_mpz_t()) != 0;
}

void expectAsGmp(const std::string& digits, const std::string& what) {
    EXPECT_EQ(isPerfectSquare(digits), gmpSaysSquare(digits))
        << what << ", " << digits.size() << " digits: " << digits.substr(0, 40) << (digits.size() > 40 ? "..." : "");
}

mpz_class tenToThe(unsigned long exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

// Random numbers from fixed seeds, so that every run checks the same ones.
struct Random {
    gmp_randclass gmp{gmp_randinit_mt};
    std::mt19937_64 engine{20231};

    Random() { gmp.seed(16); }

    // A number of exactly `digits` digits.
    mpz_class ofDigits(unsigned long digits) {
        const mpz_class lowest = tenToThe(digits - 1);
        return lowest + gmp.get_z_range(tenToThe(digits) - lowest);
    }

    // A square of exactly `digits` digits.
    mpz_class squareOfDigits(unsigned long digits) {
        mpz_class low = sqrt(tenToThe(digits - 1));
        if (low * low < tenToThe(digits - 1)) ++low;
        const mpz_class high = sqrt(tenToThe(digits) - 1);
        const mpz_class root = low + gmp.get_z_range(high - low + 1);
        return root * root;
    }

    // The digits with the one at a random place replaced by another.
    std::string withOneDigitChanged(std::string digits) {
        const std::size_t place = engine() % digits.size();
        digits[place] = static_cast<char>('0' + (digits[place] - '0' + 1 + static_cast<int>(engine() % 9)) % 10);
        return digits;
    }

    Number limbs(std::size_t count) {
        Number a(count);
        for (Limb& limb : a) limb = engine() % limbBase;
        if (count > 0 && a.back() == 0) a.back() = 1;
        return a;
    }
};

// A square of `digits` digits, its neighbours, the square with one digit
// changed, and another number of as many digits.
void expectAsGmpAround(Random& random, unsigned long digits) {
    const mpz_class square = random.squareOfDigits(digits);
    expectAsGmp(square.get_str(), "random square");
    expectAsGmp(mpz_class(square - 1).get_str(), "random square - 1");
    expectAsGmp(mpz_class(square + 1).get_str(), "random square + 1");
    expectAsGmp(random.withOneDigitChanged(square.get_str()), "random square, one digit changed");
    expectAsGmp(random.ofDigits(digits).get_str(), "random number");
}

TEST(Multiply, AgreesWithGmpInEachWay) {
    struct Sizes {
        std::size_t left, right;
    };
    // Empty and short factors, both sides of the schoolbook limit (48) and of
    // Karatsuba's (3000), factors of unequal length, and the transforms.
    const Sizes sizes[] = {{0, 0},       {0, 7},       {1, 1},       {2, 3},       {47, 48},
                           {48, 48},     {49, 49},     {48, 2000},   {49, 2000},   {100, 101},
                           {1000, 1500}, {2999, 3000}, {3000, 3000}, {3000, 3001}, {3001, 3001},
                           {500, 5000},  {4096, 4096}, {20000, 20001}};
    Random random;
    for (const auto& [left, right] : sizes) {
        const Number a = random.limbs(left), b = random.limbs(right);
        const Number nines(left, limbBase - 1), moreNines(right, limbBase - 1);
        SCOPED_TRACE(std::to_string(left) + " by " + std::to_string(right) + " limbs");
        EXPECT_EQ(decimal(multiply(a, b)), mpz_class(mpz_class(decimal(a)) * mpz_class(decimal(b))).get_str());
        EXPECT_EQ(decimal(multiply(a, a)), mpz_class(mpz_class(decimal(a)) * mpz_class(decimal(a))).get_str());
        EXPECT_EQ(decimal(multiply(nines, moreNines)),
                  mpz_class(mpz_class(decimal(nines)) * mpz_class(decimal(moreNines))).get_str());
    }
}

// The largest coefficients the transforms meet in the checker: the square of
// its longest root, every limb 999999.
TEST(Multiply, AgreesWithGmpOnTheLongestSquareOfNines) {
    const Number nines((2 * maxOutputBytes / limbDigits + 2) / 2, limbBase - 1);
    const mpz_class x(decimal(nines));
    EXPECT_EQ(decimal(multiply(nines, nines)), mpz_class(x * x).get_str());
}

TEST(PerfectSquare, AgreesWithGmpAtEveryLength) {
    Random random;
    for (unsigned long digits = 1; digits <= 3000; ++digits) expectAsGmpAround(random, digits);
}

TEST(PerfectSquare, AgreesWithGmpOnNumbersOfNinesAndZeros) {
    expectAsGmp("0", "zero");
    expectAsGmp("000", "zeros");
    expectAsGmp("0049", "49 after zeros");
    expectAsGmp("0050", "50 after zeros");
    for (unsigned long k = 1; k <= 60; ++k) {
        const mpz_class power = tenToThe(k), nines = power - 1, ninesAndOne = power + 1;
        for (const mpz_class& x : {mpz_class(power), mpz_class(nines), mpz_class(ninesAndOne),
                                   mpz_class(power * power), mpz_class(power * power - 1), mpz_class(4 * power * power),
                                   mpz_class(nines * nines), mpz_class(nines * nines - 1), mpz_class(nines * nines + 1),
                                   mpz_class(ninesAndOne * ninesAndOne), mpz_class(ninesAndOne * ninesAndOne - 1)})
            expectAsGmp(x.get_str(), "10^" + std::to_string(k) + " and its neighbours, squared or not");
    }
}

// Where the products change ways: a root of about 3000 limbs at 36000 digits
// (its square the last by Karatsuba's method), its halves at 72000.
TEST(PerfectSquare, AgreesWithGmpAroundTheTransforms) {
    Random random;
    for (const unsigned long digits : {35999UL, 36000UL, 36001UL, 36012UL, 36013UL, 71999UL, 72012UL, 150001UL})
        expectAsGmpAround(random, digits);
}

TEST(PerfectSquare, AgreesWithGmpAtTheLongestAnswer) {
    const unsigned long digits = 2 * maxOutputBytes;
    Random random;
    const mpz_class square = random.squareOfDigits(digits);
    expectAsGmp(square.get_str(), "random square");
    expectAsGmp(mpz_class(square + 1).get_str(), "random square + 1");
    const mpz_class nines = tenToThe(digits / 2) - 1;
    expectAsGmp(mpz_class(nines * nines).get_str(), "nines squared");
    expectAsGmp(mpz_class(nines * nines - 1).get_str(), "nines squared - 1");
}

}  // namespace
