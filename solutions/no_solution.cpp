// Scores 0: prints "No solution" for every n, though every n has an answer
#include <cstdio>

int main() {
#ifndef TWINROOT_STDIO
    if (!std::freopen("twinroot.in", "r", stdin) || !std::freopen("twinroot.out", "w", stdout)) return 1;
#endif
    int n = 0;
    if (std::scanf("%d", &n) != 1) return 1;
    std::puts("No solution");
}
