// The search solver's big number and search (solver.cpp included with its
// main compiled out) with C stdio in place of its streams, for
// bench/solvers.sh: n read with scanf, toDecimal written with fwrite. Not a
// deliverable (it drops the stream writer): it shows what the solver costs
// without the C++ streams' set-up. Input is trusted.
#define TWINROOT_NO_MAIN
#include "../solver/solver.cpp"

int main() {
    if (std::freopen("twinroot.in", "r", stdin) == nullptr) return 1;
    std::int32_t n = 0;
    if (std::scanf("%" SCNd32, &n) != 1 || n < 1 || n > 5000) return 1;
    BigNumber candidate;
    candidate.limbs[n / 6] = 1;
    candidate.length = static_cast<std::uint32_t>(n / 6 + 1);
    for (std::int32_t digits = 0; digits < n % 6; ++digits) candidate *= 10;
    candidate += BigNumber(1);
    std::uint32_t remainders[std::size(searchPrimes)];
#pragma GCC unroll 5
    for (std::size_t i = 0; i < std::size(searchPrimes); ++i) remainders[i] = candidate % (searchPrimes[i] * searchPrimes[i]);
    std::int32_t k = n;
    std::uint32_t square = 0;
    while (square == 0 && k < n + searchPasses) {
        for (std::size_t i = 0; i < std::size(searchPrimes) && square == 0; ++i)
            if (remainders[i] == 0) square = searchPrimes[i] * searchPrimes[i];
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
    if (std::freopen("twinroot.out", "w", stdout) == nullptr || square == 0) return 1;
    candidate /= square;
    while (candidate.digitCount() < static_cast<std::uint32_t>(k)) candidate *= 4;
    const std::string text = candidate.toDecimal() + '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
