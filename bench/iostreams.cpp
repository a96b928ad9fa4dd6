// The same as bench/streams.cpp through std::cin and std::cout, as the search
// solver read and wrote before it left out <iostream>: the standard stream
// objects' construction at start-up is the difference.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

int main() {
    if (std::freopen("twinroot.in", "r", stdin) == nullptr) return 1;
    std::int32_t n = 0;
    if (!(std::cin >> n) || n < 0) return 1;
    if (std::freopen("twinroot.out", "w", stdout) == nullptr) return 1;
    std::cout << std::string(static_cast<std::size_t>(n), '7');
    return std::cout.flush() ? 0 : 1;
}
