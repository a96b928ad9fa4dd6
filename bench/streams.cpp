// The search solver's stream structure alone, for bench/solvers.sh: n read
// from twinroot.in with one extraction from a std::istream, and n characters
// written to twinroot.out with one string insertion into a std::ostream, both
// over solver.cpp's own FileBuffer on the reopened stdin and stdout; no
// <iostream>, no arithmetic. Given the answer's length, it costs what the
// solver's streams cost.
#define TWINROOT_NO_MAIN
#include "../solver/solver.cpp"

int main() {
    if (std::freopen("twinroot.in", "r", stdin) == nullptr) return 1;
    FileBuffer inBuffer(stdin);
    std::istream in(&inBuffer);
    std::int32_t n = 0;
    if (!(in >> n) || n < 0) return 1;
    if (std::freopen("twinroot.out", "w", stdout) == nullptr) return 1;
    FileBuffer outBuffer(stdout);
    std::ostream out(&outBuffer);
    out << std::string(static_cast<std::size_t>(n), '7');
    return out.flush() ? 0 : 1;
}
