// The checker's decision alone, for bench/checker.sh: whether X written
// twice is a perfect square, by the checker's own arithmetic (its source with
// main compiled out) and by GMP (mpz_set_str and mpz_perfect_square_p), on X
// from a file, inside one process. The two take turns RUNS times; prints the
// median time of each in microseconds, the checker's first.
//
//     checker_square RUNS FILE
#define TWINROOT_NO_MAIN
#include "../checker/checker.cpp"

#include <gmpxx.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

template <typename Decide>
double micros(Decide decide) {
    const auto start = std::chrono::steady_clock::now();
    if (!decide()) std::exit(2);  // every benchmarked answer is right
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    const int runs = std::stoi(argv[1]);
    std::string x;
    std::ifstream(argv[2]) >> x;
    const std::string twice = x + x;
    std::vector<double> own, gmp;
    for (int run = 0; run < runs; ++run) {
        own.push_back(micros([&] { return isPerfectSquare(twice); }));
        gmp.push_back(micros([&] {
            const mpz_class n(twice, 10);
            return mpz_perfect_square_p(n.get_mpz_t()) != 0;
        }));
    }
    std::cout << median(own) << "\n" << median(gmp) << "\n";
}
