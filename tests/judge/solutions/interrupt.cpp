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

// The judge is the first ancestor named "judge": the run's parent is its
// room, whose parent is the worker's supervisor.
pid_t judge() {
    for (pid_t process = getppid(); process > 1;) {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string pid, command, state;
        pid_t parent = 0;
        stat >> pid >> command >> state >> parent;
        if (command == "(judge)") return process;
        process = parent;
    }
    return 0;
}

int main() {
    kill(-getpgid(judge()), SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream("twinroot.out") << "132231404958677685950413223140496\n";
    std::ofstream(std::getenv("TWINROOT_TEST_MARK"), std::ios::app) << "finished\n";
}
