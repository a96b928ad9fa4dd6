// The search solver's search written with GMP and C stdio, for comparison in
// bench/solvers.sh: the same answers from twinroot.in to twinroot.out, with
// GMP's arithmetic and no C++ streams. Input is trusted.
#include <gmp.h>

#include <cstdio>

int main() {
    if (std::freopen("twinroot.in", "r", stdin) == nullptr) return 1;
    int n = 0;
    if (std::scanf("%d", &n) != 1 || n < 1) return 1;
    mpz_t candidate, lowest;
    mpz_inits(candidate, lowest, nullptr);
    mpz_ui_pow_ui(candidate, 10, static_cast<unsigned long>(n));
    mpz_add_ui(candidate, candidate, 1);
    constexpr unsigned long primes[] = {7, 11, 13, 17, 19};
    const auto start = static_cast<unsigned long>(n);
    unsigned long k = start, square = 0;
    while (square == 0 && k < start + 24) {
        for (const unsigned long p : primes) {
            if (mpz_divisible_ui_p(candidate, p * p) != 0) {
                square = p * p;
                break;
            }
        }
        if (square == 0) {
            ++k;
            mpz_mul_ui(candidate, candidate, 10);
            mpz_sub_ui(candidate, candidate, 9);
        }
    }
    if (std::freopen("twinroot.out", "w", stdout) == nullptr) return 1;
    if (square == 0) {
        std::fputs("No solution\n", stdout);
    } else {
        mpz_divexact_ui(candidate, candidate, square);
        mpz_ui_pow_ui(lowest, 10, k - 1);  // the least number of k digits
        while (mpz_cmp(candidate, lowest) < 0) mpz_mul_ui(candidate, candidate, 4);
        mpz_out_str(stdout, 10, candidate);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
