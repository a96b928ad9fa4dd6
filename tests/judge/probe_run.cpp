// A run that the worker's tests make in the sandbox:
//   leave   leaves what a run could hand to the next one: a process in a
//           session of its own, a file in its folder, a SysV shared memory
//           segment, a POSIX message queue, a key in its session and user
//           keyrings
//   look    prints each of those that it finds, one line each
//   spin MS uses MS milliseconds of CPU time, then writes the CPU time it
//           counted itself to its folder's "cpu"
//   linger  names itself twinroot-probe and sleeps for two seconds
//   fill    writes past its folder's size; exits with the error number it met
//   outside tries to write outside its folder; prints what happened
//   answer MODE  leaves twinroot.out as a file of MODE (octal), a link, a
//           FIFO or a folder
#include <fcntl.h>
#include <mqueue.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr key_t shmKey = 0x74770001;
constexpr const char* queueName = "/twinroot-probe";
constexpr int sessionKeyring = -3, userKeyring = -4;  // KEY_SPEC_SESSION_KEYRING, KEY_SPEC_USER_KEYRING

long addKey(int keyring) { return syscall(SYS_add_key, "user", "twinroot-probe", "x", 1, keyring); }
long findKey(int keyring) { return syscall(SYS_keyctl, 10 /* KEYCTL_SEARCH */, keyring, "user", "twinroot-probe", 0); }

double cpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000 + static_cast<double>(used.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "leave") {
        if (fork() == 0) {
            setsid();
            prctl(PR_SET_NAME, "twinroot-stray");
            sleep(30);
            _exit(0);
        }
        std::ofstream("leftover") << "x";
        shmget(shmKey, 4096, IPC_CREAT | 0666);
        mq_attr attributes{};
        attributes.mq_maxmsg = 1;
        attributes.mq_msgsize = 8;
        mq_open(queueName, O_CREAT | O_RDWR, 0666, &attributes);
        addKey(sessionKeyring);
        addKey(userKeyring);
        return 0;
    }
    if (mode == "look") {
        for (int pid = 2; pid < 64; ++pid)
            if (std::ifstream comm("/proc/" + std::to_string(pid) + "/comm"); comm && pid != getpid()) std::printf("process %d\n", pid);
        if (access("leftover", F_OK) == 0 || access("/box/leftover", F_OK) == 0) std::printf("file\n");
        if (shmget(shmKey, 0, 0) >= 0) std::printf("shared memory\n");
        if (mq_open(queueName, O_RDONLY) >= 0) std::printf("message queue\n");
        if (findKey(sessionKeyring) >= 0) std::printf("session key\n");
        if (findKey(userKeyring) >= 0) std::printf("user key\n");
        return 0;
    }
    if (mode == "spin" && argc == 3) {
        const double target = std::atof(argv[2]);
        while (cpuMs() < target) {
        }
        std::ofstream("cpu") << static_cast<long>(cpuMs());
        return 0;
    }
    if (mode == "linger") {
        prctl(PR_SET_NAME, "twinroot-probe");
        sleep(2);
        return 0;
    }
    if (mode == "fill") {
        // Files of 1 MiB each, none past the size limit of a file.
        static char block[1 << 16];
        for (int file = 0;; ++file) {
            const int fd = open(("big" + std::to_string(file)).c_str(), O_WRONLY | O_CREAT, 0644);
            for (int at = 0; at < 16; ++at)
                if (fd < 0 || write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) return errno;
            close(fd);
        }
    }
    if (mode == "outside") {
        for (const char* path : {"/x", "/tmp/y", "/dev/shm-z", "/programs/z", "/usr/z"}) {
            const int fd = open(path, O_WRONLY | O_CREAT, 0644);
            std::printf("%s: %s\n", path, fd < 0 ? std::strerror(errno) : "written");
        }
        return 0;
    }
    if (mode == "answer" && argc == 3) {
        const std::string kind = argv[2];
        if (kind == "link") return symlink("twinroot.in", "twinroot.out");
        if (kind == "fifo") return mkfifo("twinroot.out", 0644);
        if (kind == "folder") return mkdir("twinroot.out", 0755);
        std::ofstream("twinroot.out") << "13223140496\n";
        return chmod("twinroot.out", static_cast<mode_t>(std::strtol(argv[2], nullptr, 8)));
    }
    return 2;
}
