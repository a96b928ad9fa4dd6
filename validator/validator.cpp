// Accepts a test input of twinroot only if it holds one integer n,
// 1 <= n <= 2323, without sign or leading zeros, then CR LF, then the end.
#include "testlib.h"

int main() {
    registerValidation();
    inf.readInt(1, 2323, "");
    inf.readEoln();
    inf.readEof();
    return 0;
}
