// The judge's cgroup unit on its own: where it finds the cgroups on fake
// trees of every kind of machine, and on this machine's real cgroups (v1 or
// v2, whichever it has) a worker's cgroup reused for runs of a real forked
// child, each run's figures its own.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "judge/cgroups.hpp"
#include "process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace twinroot;
using twinroot_test::readFile;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

constexpr rlim_t mebibyte = rlim_t{1} << 20;

// mountinfo lines of the usual kinds.
std::string v1Mount(const std::string& point, const std::string& options) {
    return "33 32 0:30 / " + point + " rw,relatime - cgroup cgroup rw," + options + "\n";
}
std::string v2Mount(const std::string& point, const std::string& root = "/") {
    return "42 32 0:39 " + root + " " + point + " rw,relatime - cgroup2 cgroup2 rw,nsdelegate\n";
}
const std::string v1Mounts = v1Mount("/sys/fs/cgroup/cpu", "cpu") + v1Mount("/sys/fs/cgroup/cpuacct", "cpuacct") +
                             v1Mount("/sys/fs/cgroup/memory", "memory") + v1Mount("/sys/fs/cgroup/pids", "pids") +
                             v1Mount("/sys/fs/cgroup/systemd", "xattr,name=systemd");
const std::string otherMounts = "22 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                                "23 22 0:5 / /sys rw - sysfs sysfs rw\n";

TEST(FindCgroups, FindsEachKindOfMachinesCgroups) {
    struct Case {
        const char* what;
        const char* procSelfCgroup;
        std::string mountinfo;
        std::vector<std::pair<std::string, std::string>> files;  // below the root: path, content
        std::optional<CgroupVersion> version;
        std::vector<std::string> places;  // memory, pids, cpu below the root; or words of the note
    };
    const std::string session = "sys/fs/cgroup/user.slice/user-0.slice/session-1.scope";
    const std::string delegated = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/run-7.scope";
    const std::vector<std::pair<std::string, std::string>> v1Files{
        {"sys/fs/cgroup/memory/a/b/memory.limit_in_bytes", ""}, {"sys/fs/cgroup/pids/cgroup.procs", ""},
        {"sys/fs/cgroup/cpuacct/x/cpuacct.usage", ""}, {"sys/fs/cgroup/cpu,cpuacct/x/cpuacct.usage", ""},
        {"sys/fs/cgroup/unified/cgroup.controllers", ""}};
    const Case cases[] = {
        {"v1 hierarchies, cpu and cpuacct apart, and a v2 tree without controllers (hybrid, as systemd mounts it)",
         "9:name=systemd:/\n8:pids:/\n4:memory:/a/b\n2:cpuacct:/x\n1:cpu:/\n0::/\n",
         otherMounts + v1Mounts + v2Mount("/sys/fs/cgroup/unified"), v1Files, CgroupVersion::v1,
         {"sys/fs/cgroup/memory/a/b", "sys/fs/cgroup/pids", "sys/fs/cgroup/cpuacct/x"}},
        {"v1 with cpu and cpuacct mounted together, no v2 tree", "8:pids:/\n4:memory:/a/b\n2:cpu,cpuacct:/x\n",
         v1Mount("/sys/fs/cgroup/cpu,cpuacct", "cpu,cpuacct") + v1Mount("/sys/fs/cgroup/memory", "memory") +
             v1Mount("/sys/fs/cgroup/pids", "pids"),
         v1Files, CgroupVersion::v1, {"sys/fs/cgroup/memory/a/b", "sys/fs/cgroup/pids", "sys/fs/cgroup/cpu,cpuacct/x"}},
        {"v2 only, a root login", "0::/user.slice/user-0.slice/session-1.scope\n",
         otherMounts + v2Mount("/sys/fs/cgroup"), {{session + "/cgroup.controllers", "cpuset cpu io memory pids\n"}},
         CgroupVersion::v2, {session, session, session}},
        {"v2 only, a normal user in a delegated scope",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/run-7.scope\n", v2Mount("/sys/fs/cgroup"),
         {{delegated + "/cgroup.controllers", "cpu memory pids\n"}}, CgroupVersion::v2, {delegated, delegated, delegated}},
        {"v2, in the leaf that another judge made", "0::/user.slice/user-0.slice/session-1.scope/twinroot-leaf\n",
         v2Mount("/sys/fs/cgroup"), {{session + "/cgroup.controllers", "cpu memory pids\n"}}, CgroupVersion::v2,
         {session, session, session}},
        {"v2 in a container whose tree is mounted from its own cgroup", "0::/docker/abc\n",
         v2Mount("/sys/fs/cgroup", "/docker/abc"), {{"sys/fs/cgroup/cgroup.controllers", "cpu memory pids\n"}},
         CgroupVersion::v2, {"sys/fs/cgroup", "sys/fs/cgroup", "sys/fs/cgroup"}},
        {"v2 and v1 both with controllers: v2", "4:memory:/a/b\n8:pids:/\n2:cpuacct:/x\n0::/u\n",
         v1Mounts + v2Mount("/sys/fs/cgroup/unified"), {{"sys/fs/cgroup/unified/u/cgroup.controllers", "cpu memory pids\n"},
                                                        {"sys/fs/cgroup/memory/a/b/memory.limit_in_bytes", ""},
                                                        {"sys/fs/cgroup/pids/cgroup.procs", ""},
                                                        {"sys/fs/cgroup/cpuacct/x/cpuacct.usage", ""}},
         CgroupVersion::v2, {"sys/fs/cgroup/unified/u", "sys/fs/cgroup/unified/u", "sys/fs/cgroup/unified/u"}},
        {"v2, a delegation without cpu", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/run-7.scope\n",
         v2Mount("/sys/fs/cgroup"), {{delegated + "/cgroup.controllers", "memory pids\n"}}, std::nullopt,
         {"no cgroups: the judge's cgroup", "run-7.scope lacks the cpu controller of cgroup v2",
          "systemd-run --user --scope -p Delegate=yes"}},
        {"v2, a session scope with no controllers", "0::/user.slice/user-0.slice/session-1.scope\n",
         v2Mount("/sys/fs/cgroup"), {{session + "/cgroup.controllers", ""}}, std::nullopt,
         {"lacks the cpu, memory, pids controllers of cgroup v2", "Delegate=yes"}},
        {"v1 with a hierarchy missing", "4:memory:/a/b\n2:cpuacct:/x\n",
         v1Mount("/sys/fs/cgroup/cpuacct", "cpuacct") + v1Mount("/sys/fs/cgroup/memory", "memory"), v1Files,
         std::nullopt, {"no cgroups: neither a cgroup v2 tree nor the cgroup v1 memory, pids and cpuacct hierarchies"}},
        {"v1 with a cgroup folder missing", "8:pids:/gone\n4:memory:/a/b\n2:cpuacct:/x\n", v1Mounts, v1Files,
         std::nullopt, {"no cgroups: neither"}},
        {"no cgroup file system", "0::/\n", otherMounts, {}, std::nullopt, {"no cgroups: neither"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir root;
        for (const auto& [file, content] : c.files) {
            fs::create_directories((root.path / file).parent_path());
            writeFile(root.path / file, content);
        }
        const CgroupSetup found = findCgroups(c.procSelfCgroup, c.mountinfo, root.path);
        ASSERT_EQ(found.places.has_value(), c.version.has_value()) << found.note;
        if (!found.places) {
            for (const std::string& words : c.places) EXPECT_NE(found.note.find(words), std::string::npos) << found.note;
            continue;
        }
        EXPECT_EQ(found.places->version, *c.version);
        EXPECT_EQ(found.note, "");
        const std::vector<fs::path> places{found.places->memory, found.places->pids, found.places->cpu};
        for (std::size_t index = 0; index < places.size(); ++index)
            EXPECT_EQ(places[index].lexically_relative(root.path), fs::path(c.places[index]));
    }
}

TEST(WorkerCgroup, ThrowsNamingThePathAndTheErrorAndLeavesNothing) {
    const TempDir dir;
    const CgroupPlaces gone{CgroupVersion::v2, dir.path / "gone", dir.path / "gone", dir.path / "gone"};
    try {
        WorkerCgroup worker(gone, "w");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot make the cgroup " + (dir.path / "gone/w").string() + ": No such file or directory");
    }
    // A plain folder: the cgroup's folder is made, its cgroup.procs is missing.
    const CgroupPlaces plain{CgroupVersion::v1, dir.path, dir.path, dir.path};
    try {
        WorkerCgroup worker(plain, "w");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot open " + (dir.path / "w/cgroup.procs").string() + ": No such file or directory");
    }
    EXPECT_TRUE(fs::is_empty(dir.path));
}

// Why this machine gives this user no cgroups, or nothing when it does: it
// has them and they are the user's (root's, or delegated).
std::string whyNoCgroups() {
    const CgroupSetup found = findCgroups(readFile("/proc/self/cgroup"), readFile("/proc/self/mountinfo"), "/");
    if (!found.places) return "no cgroups here: " + found.note;
    if (access(found.places->memory.c_str(), W_OK) != 0)
        return "cgroups here, but not this user's to make: " + found.places->memory.string();
    return "";
}

// The machine's own cgroups, set up as the judge sets them up; a test that
// needs them skips where there are none, and fails where there are some
// that the judge cannot set up.
class RealCgroups : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = whyNoCgroups(); !why.empty()) GTEST_SKIP() << why;
        setup = setUpCgroups();
        ASSERT_TRUE(setup.places) << setup.note;
        std::cout << "cgroup " << (setup.places->version == CgroupVersion::v1 ? "v1" : "v2") << " at "
                  << setup.places->memory.string() << '\n';
    }
    void TearDown() override {
        if (setup.places) tearDownCgroups(*setup.places);
    }
    CgroupSetup setup;
};

// How a child that ran in the worker's cgroup ended.
struct Ended {
    int status;
    long cpuMs;  // its own, from wait4
};

// A point in a child's run where it waits until the parent has sampled the
// cgroup once.
struct Hold {
    int toParent, fromParent;
    void operator()() const {
        char byte = 'h';
        if (write(toParent, &byte, 1) != 1 || read(fromParent, &byte, 1) != 1) _exit(121);
    }
};

// Forks a child that joins the worker's cgroup through its descriptors and
// ends with `body`'s value; samples the cgroup at each of the child's holds.
Ended runInCgroup(WorkerCgroup& worker, const std::function<int(const Hold&)>& body) {
    int up[2], down[2];
    if (pipe2(up, O_CLOEXEC) != 0 || pipe2(down, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        for (int fd : worker.joinFds())
            if (write(fd, "0", 1) != 1) _exit(120);
        _exit(body(Hold{up[1], down[0]}));
    }
    close(up[1]);
    close(down[0]);
    char byte;
    while (read(up[0], &byte, 1) == 1) {
        worker.sample();
        if (write(down[1], &byte, 1) != 1) break;
    }
    close(up[0]);
    close(down[1]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4");
    return {status, (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L};
}

// Touches `bytes` of fresh memory, which stays charged while it is held;
// volatile, so that no write is left out.
void touch(rlim_t bytes) {
    volatile char* memory = static_cast<char*>(std::malloc(bytes));
    if (memory == nullptr) _exit(122);
    for (rlim_t at = 0; at < bytes; at += 4096) memory[at] = 1;
}

void spin(long cpuMs) {
    timespec now{};
    do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    while (now.tv_sec * 1000L + now.tv_nsec / 1'000'000L < cpuMs);
}

TEST_F(RealCgroups, EachRunOfAReusedCgroupHasItsOwnFigures) {
    WorkerCgroup worker(*setup.places, "worker-0");
    EXPECT_TRUE(worker.empty());

    // Memory past the limit: the OOM killer ends it at the limit.
    worker.prepare(32 * mebibyte, 16);
    const Ended oom = runInCgroup(worker, [](const Hold&) {
        touch(64 * mebibyte);
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(oom.status) && WTERMSIG(oom.status) == SIGKILL) << oom.status;
    EXPECT_TRUE(worker.empty());
    const RunUsage first = worker.usage();
    EXPECT_GE(first.oomKills, 1);
    EXPECT_GE(first.memoryMax, 1);
    EXPECT_GE(first.peakKiB, 28 * 1024);
    EXPECT_LE(first.peakKiB, 32 * 1024);
    EXPECT_EQ(first.forkFailures, 0);

    // A small run after it: none of the first run's figures.
    worker.prepare(32 * mebibyte, 16);
    const Ended small = runInCgroup(worker, [](const Hold& hold) {
        touch(4 * mebibyte);
        hold();
        return 3;
    });
    EXPECT_TRUE(WIFEXITED(small.status) && WEXITSTATUS(small.status) == 3) << small.status;
    const RunUsage second = worker.usage();
    EXPECT_EQ(second.oomKills, 0);
    EXPECT_EQ(second.memoryMax, 0);
    EXPECT_GE(second.peakKiB, 3 * 1024);
    EXPECT_LT(second.peakKiB, 16 * 1024);

    // CPU time: the child's own, seen while it runs too.
    worker.prepare(32 * mebibyte, 16);
    const Ended busy = runInCgroup(worker, [](const Hold& hold) {
        spin(300);
        hold();
        return 0;
    });
    const RunUsage third = worker.usage();
    EXPECT_GE(third.cpuMs, 295);
    EXPECT_LE(third.cpuMs, busy.cpuMs + 2);

    // Forks past the cap: each refusal counted, none of them the CPU run's.
    worker.prepare(32 * mebibyte, 4);
    const Ended forks = runInCgroup(worker, [](const Hold&) {
        int gate[2];
        if (pipe(gate) != 0) return 123;
        int refused = 0;
        for (int child = 0; child < 20; ++child) {
            const pid_t pid = fork();
            if (pid < 0) ++refused;
            if (pid == 0) {
                char byte;
                close(gate[1]);
                _exit(static_cast<int>(read(gate[0], &byte, 1)));
            }
        }
        close(gate[1]);
        while (wait(nullptr) > 0) {
        }
        return refused;
    });
    ASSERT_TRUE(WIFEXITED(forks.status)) << forks.status;
    const RunUsage fourth = worker.usage();
    EXPECT_EQ(WEXITSTATUS(forks.status), 17);  // the child and three of its children fit
    EXPECT_EQ(fourth.forkFailures, 17);
    EXPECT_LT(fourth.cpuMs, 100);
    EXPECT_EQ(fourth.oomKills, 0);

    // And a last run: nothing of any earlier one.
    worker.prepare(32 * mebibyte, 16);
    runInCgroup(worker, [](const Hold&) { return 0; });
    const RunUsage last = worker.usage();
    EXPECT_LT(last.cpuMs, 100);
    EXPECT_EQ(last.forkFailures, 0);
    EXPECT_EQ(last.oomKills, 0);
    EXPECT_LT(last.peakKiB, 16 * 1024);
}

TEST_F(RealCgroups, WhatStaysChargedCountsNeitherInTheLimitNorInThePeak) {
    // Page cache of a file that outlives the run stays charged to the
    // cgroup (on tmpfs it cannot even be reclaimed).
    const TempDir dir;
    const fs::path file = dir.path / "cache";
    WorkerCgroup worker(*setup.places, "worker-1");
    worker.prepare(64 * mebibyte, 16);
    runInCgroup(worker, [&](const Hold&) {
        writeFile(file, std::string(24 * mebibyte, 'c'));
        return 0;
    });
    EXPECT_GE(fs::file_size(file), 24 * mebibyte);
    worker.prepare(32 * mebibyte, 16);
    const Ended ran = runInCgroup(worker, [](const Hold& hold) {
        touch(28 * mebibyte);
        hold();
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.status;
    const RunUsage usage = worker.usage();
    EXPECT_EQ(usage.oomKills, 0);
    // What stayed charged may shrink during the run: a little less than the
    // child's own 28 MiB, but none of the file's 24.
    EXPECT_GE(usage.peakKiB, 27 * 1024);
    EXPECT_LE(usage.peakKiB, 32 * 1024);
}

TEST_F(RealCgroups, PrepareRefusesACgroupThatHoldsAProcess) {
    WorkerCgroup worker(*setup.places, "worker-2");
    worker.prepare(32 * mebibyte, 16);
    const Ended ended = runInCgroup(worker, [&](const Hold&) {
        try {
            worker.prepare(32 * mebibyte, 16);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()).ends_with(" still holds processes") ? 0 : 1;
        }
        return 2;
    });
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status;
}

// The cgroup a process is in, per hierarchy, as /proc/PID/cgroup says.
std::string cgroupOf(pid_t pid) { return readFile("/proc/" + std::to_string(pid) + "/cgroup"); }

TEST(SetUpCgroups, MovesItsCgroupsProcessesIntoALeafAndTheLastJudgeMovesThemBack) {
    const std::string mine = cgroupOf(getpid()), parents = cgroupOf(getppid());
    const CgroupSetup found = findCgroups(mine, readFile("/proc/self/mountinfo"), "/");
    if (const std::string why = whyNoCgroups(); !why.empty()) GTEST_SKIP() << why;
    if (found.places->version != CgroupVersion::v2 || !fs::exists(found.places->memory / "cgroup.type"))
        GTEST_SKIP() << "cgroup v1, or the root of the v2 tree, which may hold processes itself";
    const fs::path base = found.places->memory;
    const std::string control = readFile(base / "cgroup.subtree_control");
    const CgroupSetup setup = setUpCgroups();
    ASSERT_TRUE(setup.places) << setup.note;
    EXPECT_EQ(setup.places->memory.parent_path(), base);
    EXPECT_EQ(readFile(base / "cgroup.procs"), "");
    EXPECT_NE(cgroupOf(getpid()).find("/twinroot-leaf\n"), std::string::npos);
    if (parents == mine) {
        EXPECT_NE(cgroupOf(getppid()).find("/twinroot-leaf\n"), std::string::npos);
    }
    for (const char* controller : {"cpu", "memory", "pids"})
        EXPECT_NE(readFile(setup.places->memory / "cgroup.controllers").find(controller), std::string::npos) << controller;

    // A second judge started meanwhile shares the cgroup, and leaves it set
    // up when it ends first.
    const pid_t second = fork();
    if (second == 0) {
        const CgroupSetup other = setUpCgroups();
        const bool shared = other.places && other.places->memory.parent_path() == base;
        if (other.places) tearDownCgroups(*other.places);
        _exit(shared && fs::exists(base / "twinroot-leaf") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    tearDownCgroups(*setup.places);
    EXPECT_FALSE(fs::exists(setup.places->memory));
    EXPECT_FALSE(fs::exists(base / "twinroot-leaf"));
    EXPECT_EQ(cgroupOf(getpid()), mine);
    EXPECT_EQ(cgroupOf(getppid()), parents);
    EXPECT_EQ(readFile(base / "cgroup.subtree_control"), control);
}

TEST(SetUpCgroups, TearsDownWhatItMade) {
    if (const std::string why = whyNoCgroups(); !why.empty()) GTEST_SKIP() << why;
    const CgroupSetup setup = setUpCgroups();
    ASSERT_TRUE(setup.places) << setup.note;
    for (const fs::path& dir : {setup.places->memory, setup.places->pids, setup.places->cpu}) {
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
        EXPECT_EQ(dir.filename(), "twinroot-judge-" + std::to_string(getpid()));
    }
    tearDownCgroups(*setup.places);
    for (const fs::path& dir : {setup.places->memory, setup.places->pids, setup.places->cpu}) EXPECT_FALSE(fs::exists(dir)) << dir;
}

}  // namespace
