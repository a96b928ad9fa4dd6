// Computes forever for n = 6 and sleeps forever for n = 7; right otherwise
// (n up to 33).
#include <unistd.h>

#include <fstream>

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    if (n == 6)
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
    if (n == 7)
        for (;;) pause();
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
}
