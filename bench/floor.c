/* The cheapest possible solver run, for comparison: start, read the answer
   length from twinroot.in, write that many digits to twinroot.out. */
#include <stdio.h>
#include <string.h>

int main(void) {
    static char digits[1 << 16];
    long length = 0;
    FILE* in = fopen("twinroot.in", "r");
    if (in == NULL || fscanf(in, "%ld", &length) != 1 || length < 0 || length > (long)sizeof digits) return 1;
    fclose(in);
    memset(digits, '7', (size_t)length);
    FILE* out = fopen("twinroot.out", "w");
    if (out == NULL || fwrite(digits, 1, (size_t)length, out) != (size_t)length || fclose(out) != 0) return 1;
    return 0;
}
