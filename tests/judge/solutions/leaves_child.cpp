// Answers right, leaving a child behind that has written one byte to the FIFO
// named by TWINROOT_TEST_FIFO and keeps it open for 30 s.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

int main() {
    int opened[2];
    if (pipe(opened) != 0) return 1;
    if (fork() == 0) {
        const int fifo = open(std::getenv("TWINROOT_TEST_FIFO"), O_WRONLY);
        if (fifo < 0 || write(fifo, "x", 1) != 1) _exit(1);
        close(opened[1]);
        sleep(30);
        _exit(0);
    }
    // The parent goes on once the child holds the FIFO.
    close(opened[1]);
    char ignored;
    if (read(opened[0], &ignored, 1) != 0) return 1;
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
}
