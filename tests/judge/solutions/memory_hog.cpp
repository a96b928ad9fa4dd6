// For n = 14 fills 384 MiB, one MiB at a time, before it answers: under a
// 256 MiB address-space limit an allocation fails and the program aborts;
// without one it ends normally after using more than 256 MiB. Right
// otherwise (n up to 33).
#include <cstddef>
#include <fstream>
#include <memory>
#include <vector>

int main() {
    constexpr std::size_t mebibyte = 1 << 20, page = 4096;
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t pages = 0;
    if (n == 14)
        for (int block = 0; block < 384; ++block) {
            blocks.push_back(std::make_unique<char[]>(mebibyte));
            for (std::size_t at = 0; at < mebibyte; at += page) blocks.back()[at] = 1;
            for (std::size_t at = 0; at < mebibyte; at += page) pages += static_cast<std::size_t>(blocks.back()[at]);
        }
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
    return pages == (n == 14 ? 384 * mebibyte / page : 0) ? 0 : 1;
}
