// The search solver's search written with GMP's C++ class and iostreams, for
// comparison in bench/solvers.sh: the same answers from twinroot.in to
// twinroot.out, with GMP's arithmetic and std::cin and std::cout. Input is
// trusted.
#include <gmpxx.h>

#include <cstdio>
#include <iostream>

int main() {
    if (std::freopen("twinroot.in", "r", stdin) == nullptr) return 1;
    int n = 0;
    if (!(std::cin >> n) || n < 1) return 1;
    mpz_class candidate, lowest;
    mpz_ui_pow_ui(candidate.get_mpz_t(), 10, static_cast<unsigned long>(n));
    candidate += 1;
    constexpr unsigned long primes[] = {7, 11, 13, 17, 19};
    const auto start = static_cast<unsigned long>(n);
    unsigned long k = start, square = 0;
    while (square == 0 && k < start + 24) {
        for (const unsigned long p : primes) {
            if (mpz_divisible_ui_p(candidate.get_mpz_t(), p * p) != 0) {
                square = p * p;
                break;
            }
        }
        if (square == 0) {
            ++k;
            candidate = candidate * 10 - 9;
        }
    }
    if (std::freopen("twinroot.out", "w", stdout) == nullptr) return 1;
    if (square == 0) {
        std::cout << "No solution\n";
    } else {
        mpz_divexact_ui(candidate.get_mpz_t(), candidate.get_mpz_t(), square);
        mpz_ui_pow_ui(lowest.get_mpz_t(), 10, k - 1);  // the least number of k digits
        while (candidate < lowest) candidate *= 4;
        std::cout << candidate << '\n';
    }
    return std::cout.flush() ? 0 : 1;
}
