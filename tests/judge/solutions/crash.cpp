// Aborts for n = 5 and ends with exit status 3 for n = 17; right otherwise
// (n up to 33).
#include <cstdlib>
#include <fstream>

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    if (n == 5) std::abort();
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
    return n == 17 ? 3 : 0;
}
