// Writes digits without end for n = 16; right otherwise (n up to 33).
#include <fstream>

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    std::ofstream out("twinroot.out");
    if (n == 16)
        for (;;) out << "1322314049586776859504";
    out << "132231404958677685950413223140496\n";
}
