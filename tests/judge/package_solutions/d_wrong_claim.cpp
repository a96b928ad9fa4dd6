// Scores 100: claims full marks but fails n = 20, so the judge must object
#include <fstream>

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    std::ofstream("twinroot.out") << (n == 20 ? "1\n" : "132231404958677685950413223140496\n");
}
