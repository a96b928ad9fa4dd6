// Scores 60: right only for n <= 319: its digit array is sized for the subtask n <= 300
// It searches as the reference solver does: the first k >= n where p^2 divides
// 10^k + 1 for p = 7, 11, 13, 17 or 19, then X = 4^j (10^k + 1) / p^2 with
// exactly k digits. The array holds 320 digits (k <= n + 21 for n <= 300); the
// search stops there and prints "No solution" for every n >= 320, so from
// test 16 (n = 408) on.
#include <cstdio>
#include <cstring>
#include <initializer_list>

int main() {
#ifndef TWINROOT_STDIO
    if (!std::freopen("twinroot.in", "r", stdin) || !std::freopen("twinroot.out", "w", stdout)) return 1;
#endif
    int n = 0;
    if (std::scanf("%d", &n) != 1) return 1;
    const int maxDigits = 320;
    static int x[maxDigits + 1];  // the digits of X, most significant first
    for (int k = n; k <= maxDigits; ++k)
        for (int p : {7, 11, 13, 17, 19}) {
            // Long division of 10^k + 1, the digits 1, k - 1 zeros, 1, by p^2.
            const int q = p * p;
            int rest = 0, length = 0;
            for (int i = 0; i <= k; ++i) {
                rest = rest * 10 + (i == 0 || i == k ? 1 : 0);
                if (length > 0 || rest >= q) x[length++] = rest / q;
                rest %= q;
            }
            if (rest != 0) continue;
            while (length < k) {  // times 4 adds at most one digit
                int carry = 0;
                for (int i = length - 1; i >= 0; --i) {
                    const int t = x[i] * 4 + carry;
                    x[i] = t % 10;
                    carry = t / 10;
                }
                if (carry > 0) {
                    std::memmove(x + 1, x, sizeof x[0] * static_cast<std::size_t>(length++));
                    x[0] = carry;
                }
            }
            for (int i = 0; i < length; ++i) std::putchar('0' + x[i]);
            std::putchar('\n');
            return 0;
        }
    std::puts("No solution");
}
