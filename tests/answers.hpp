// Answers worked out independently of the solvers, with GMP or from the
// decimal expansion of the quotient, from the identity
// X (10^k + 1) = (t (10^k + 1) / p)^2 for X = t^2 (10^k + 1) / p^2.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace twinroot_test {

// 16 (10^length + 1) / 121 for length = 11 (mod 22), from the expansion
// 16/121 = 0.(1322314049586776859504): the period (length - 11) / 22 times,
// then its first 11 digits with the last raised by one.
inline std::string elevenAnswer(std::size_t length) {
    std::string digits;
    for (std::size_t i = 0; i < length / 22; ++i) digits += "1322314049586776859504";
    return digits + "13223140496";
}

inline mpz_class tenToThe(unsigned long exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

// 4^j (10^k + 1) / p^2 with just enough factors 4 for k digits, for p^2
// dividing 10^k + 1.
inline std::string searchAnswer(unsigned long k, unsigned long p) {
    mpz_class x = (tenToThe(k) + 1) / (p * p);
    while (x.get_str().size() < k) x *= 4;
    return x.get_str();
}

struct SearchEnd {
    unsigned long k;
    unsigned long prime;
};

// Where the search from `start` ends: the least k >= start, and for it the
// first of 7, 11, 13, 17, 19, whose square divides 10^k + 1.
inline SearchEnd searchEnd(unsigned long start) {
    for (unsigned long k = start;; ++k) {
        const mpz_class q = tenToThe(k) + 1;
        for (const unsigned long p : {7UL, 11UL, 13UL, 17UL, 19UL})
            if (mpz_divisible_ui_p(q.get_mpz_t(), p * p) != 0) return {k, p};
    }
}

}  // namespace twinroot_test
