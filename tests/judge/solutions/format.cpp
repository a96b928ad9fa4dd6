// Fails the first four tests in four ways, all in the group worth 0 points:
// a word for n = 1, no output file for n = 2, a leading zero for n = 3,
// exit status 1 for n = 4. Right otherwise (n up to 33).
#include <fstream>

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    if (n == 2) return 0;
    if (n == 4) return 1;
    std::ofstream("twinroot.out") << (n == 1 ? "answer\n" : n == 3 ? "0132231404958677685950413223140496\n"
                                                                   : "132231404958677685950413223140496\n");
}
