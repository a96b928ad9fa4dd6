// Valid answers built independently of the solvers, from the identity
// X (10^k + 1) = (t (10^k + 1) / p)^2 for X = t^2 (10^k + 1) / p^2.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace twinroot_test {

// 16 (10^k + 1) / 121 for k = 11 (mod 22): a 22-digit block repeated, then
// the 11-digit answer for k = 11.
inline std::string elevenAnswer(std::size_t k) {
    std::string x;
    for (std::size_t i = 0; i < k / 22; ++i) x += "1322314049586776859504";
    return x + "13223140496";
}

// 4^j (10^k + 1) / p^2 with just enough factors 4 for k digits, for p^2
// dividing 10^k + 1.
inline std::string searchAnswer(unsigned long k, unsigned long p) {
    mpz_class x;
    mpz_ui_pow_ui(x.get_mpz_t(), 10, k);
    x = (x + 1) / (p * p);
    while (x.get_str().size() < k) x *= 4;
    return x.get_str();
}

}  // namespace twinroot_test
