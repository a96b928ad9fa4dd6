// Keeps sixteen threads busy for n = 5, each for at most 5 s of wall-clock
// time; right otherwise (n up to 33). The threads get small stacks: by
// default each would reserve the stack limit, which is the memory limit, and
// without cgroups the address-space limit would refuse the second.
#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

void* spin(void*) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
    }
    return nullptr;
}

int main() {
    int n = 0;
    std::ifstream("twinroot.in") >> n;
    if (n == 5) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 1 << 20);
        pthread_t threads[16];
        for (pthread_t& thread : threads)
            if (pthread_create(&thread, &attributes, spin, nullptr) != 0) std::abort();
        for (pthread_t& thread : threads) pthread_join(thread, nullptr);
    }
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
}
