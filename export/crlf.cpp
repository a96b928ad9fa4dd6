// crlf: copies standard input to standard output with each LF turned into
// CR LF.
//
// The Kattis exports' tests end their lines with LF, as those formats want of
// every text file; the package's validator and checker read a test as the
// package writes it, with CR LF, so the exports' run scripts hand them the
// test through this filter. CR LF in the input becomes CR CR LF, which the
// validator rejects. Exit status 0, or 1 when reading or writing fails.

#include <cstdio>

int main() {
    static char in[1 << 16];
    static char out[2 << 16];
    std::size_t read;
    while ((read = std::fread(in, 1, sizeof in, stdin)) > 0) {
        std::size_t written = 0;
        for (std::size_t i = 0; i < read; ++i) {
            if (in[i] == '\n') out[written++] = '\r';
            out[written++] = in[i];
        }
        if (std::fwrite(out, 1, written, stdout) != written) return 1;
    }
    return std::ferror(stdin) || std::fflush(stdout) != 0 ? 1 : 0;
}
