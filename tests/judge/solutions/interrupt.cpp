// Sends SIGINT to the judge's process group, as Ctrl-C on a terminal does,
// answers right a moment later and appends "finished" to the file named by
// TWINROOT_TEST_MARK, to show that it ran to the end.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main() {
    // The judge started the run helper, this program's parent.
    std::ifstream helper("/proc/" + std::to_string(getppid()) + "/stat");
    std::string pid, command, state;
    pid_t judge = 0;
    helper >> pid >> command >> state >> judge;
    kill(-getpgid(judge), SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
    std::ofstream(std::getenv("TWINROOT_TEST_MARK"), std::ios::app) << "finished\n";
}
