// The judge's sandbox and process layer on its own: where it finds the
// cgroups, and real runs through the run helper (the built judge) in each
// way a run can be made, with cgroups or per process, in the sandbox or not.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "judge/sandbox.hpp"
#include "process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace twinroot;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

TEST(FindCgroups, ReadsTheJudgesPlaceInEachHierarchy) {
    const TempDir root;
    for (const char* file : {"memory/a/b/cgroup.procs", "pids/cgroup.procs", "cpuacct/x/cpuacct.usage",
                             "unified/u/cgroup.procs", "pids/a/cgroup.procs"}) {
        fs::create_directories((root.path / file).parent_path());
        writeFile(root.path / file, "");
    }
    struct Case {
        const char* what;
        const char* procSelfCgroup;
        std::optional<std::vector<std::string>> places;  // memory, pids, cpuacct, unified below the root
    };
    const Case cases[] = {
        {"v1 hierarchies and the v2 tree", "4:memory:/a/b\n8:pids:/\n2:cpuacct:/x\n1:cpu:/\n0::/u\n",
         std::vector<std::string>{"memory/a/b", "pids", "cpuacct/x", "unified/u"}},
        {"cpu and cpuacct mounted together", "4:memory:/a/b\n8:pids:/a\n2:cpu,cpuacct:/x\n0::/u\n",
         std::vector<std::string>{"memory/a/b", "pids/a", "cpuacct/x", "unified/u"}},
        {"only the v2 tree", "0::/u\n", std::nullopt},
        {"no v2 tree", "4:memory:/a/b\n8:pids:/\n2:cpuacct:/x\n", std::nullopt},
        {"a hierarchy whose folder is missing", "4:memory:/gone\n8:pids:/\n2:cpuacct:/x\n0::/u\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CgroupPlaces> found = findCgroups(c.procSelfCgroup, root.path);
        ASSERT_EQ(found.has_value(), c.places.has_value()) << c.what;
        if (!found) continue;
        const std::vector<fs::path> places{found->memory, found->pids, found->cpuacct, found->unified};
        for (std::size_t index = 0; index < places.size(); ++index)
            EXPECT_EQ(fs::relative(places[index], root.path).lexically_normal(), fs::path((*c.places)[index])) << c.what;
    }
}

TEST(FindCgroups, FindsThisProcesssCgroupsUsableAsRoot) {
    const std::optional<CgroupPlaces> places = findCgroups(twinroot_test::readFile("/proc/self/cgroup"), "/sys/fs/cgroup");
    if (!places || geteuid() != 0) GTEST_SKIP() << "no v1 memory, pids and cpuacct hierarchies here, or not root";
    EXPECT_TRUE(usableCgroups().has_value());
}

TEST(StaticMemory, SumsAnExecutablesLoadedSegments) {
    const std::optional<rlim_t> judge = staticMemory(JUDGE_PATH);
    ASSERT_TRUE(judge.has_value());
    EXPECT_GT(*judge, rlim_t{4096});
    EXPECT_LT(*judge, 64 * mebibyte);
    const TempDir dir;
    writeFile(dir.path / "script", "#!/bin/sh\n");
    EXPECT_EQ(staticMemory(dir.path / "script"), std::nullopt);
    EXPECT_EQ(staticMemory(dir.path / "missing"), std::nullopt);
}

// Where and how a run is made.
struct Way {
    const char* name;
    Enforcement enforcement;
    bool sandboxed;
};
constexpr Way cgroupsSandboxed{"cgroups, sandboxed", Enforcement::cgroups, true};
constexpr Way cgroupsDirect{"cgroups, no sandbox", Enforcement::cgroups, false};
constexpr Way perProcessSandboxed{"per process, sandboxed", Enforcement::perProcess, true};
constexpr Way perProcessDirect{"per process, no sandbox", Enforcement::perProcess, false};

// The run helper's cgroups are the v1 hierarchies', as root; elsewhere the
// ways with cgroups are left out.
bool cgroupsHere() {
    static const bool usable = usableCgroups().has_value();
    return usable;
}
constexpr const char* noCgroups = "no cgroups for the run helper here (the v1 memory, pids and cpuacct hierarchies, as root)";

// Of `ways`, those this machine can run.
std::vector<Way> here(std::initializer_list<Way> ways) {
    std::vector<Way> result;
    for (const Way& way : ways)
        if (cgroupsHere() || way.enforcement == Enforcement::perProcess) result.push_back(way);
    return result;
}

// A shell script run the given way, under 1 s of CPU time, `wallMs` of wall
// time (by default more than a loaded machine needs), `memoryMiB` and a cap
// of 16 processes.
Ending runScript(const Way& way, const std::string& script, rlim_t memoryMiB = 64, bool limitAddressSpace = true,
                 long wallMs = 30'000) {
    const TempDir dir;
    const fs::path workDir = dir.path / "run";
    fs::create_directory(workDir);
    writeFile(dir.path / "script.sh", script);
    const Program program{dir.path / "script.sh", "/bin/sh"};
    const std::vector<std::string> command =
        way.sandboxed ? sandboxCommand("/usr/bin/bwrap", program, workDir, way.enforcement) : directCommand(program);
    const Limits limits{1000, wallMs, memoryMiB * mebibyte, limitAddressSpace, mebibyte, 16};
    return launch(JUDGE_PATH, command, workDir, limits, way.enforcement, way.sandboxed);
}

bool processWithArgument(const std::string& argument) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        try {
            const std::string cmdline = twinroot_test::readFile(entry.path() / "cmdline");
            if (cmdline.find(argument) != std::string::npos && cmdline.find("sh") == std::string::npos) return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

TEST(Launch, ReportsTheExitStatusAndTheSignalEachWay) {
    for (const Way& way : here({cgroupsSandboxed, cgroupsDirect, perProcessSandboxed, perProcessDirect})) {
        const Ending exited = runScript(way, "exit 3\n");
        EXPECT_EQ(exited.exitStatus, 3) << way.name;
        EXPECT_EQ(exited.signal, 0) << way.name;
        EXPECT_FALSE(exited.stoppedAtWallLimit || exited.stoppedAtCpuLimit) << way.name;
        // bubblewrap ends with 128 + N for a run that signal N ended, and the
        // helper reads it back so: an exit status of 139 in the sandbox is
        // SIGSEGV.
        const Ending shell = runScript(way, "sh -c 'kill -SEGV $$'; exit $?\n");
        EXPECT_EQ(shell.exitStatus, way.sandboxed ? -1 : 128 + SIGSEGV) << way.name;
        EXPECT_EQ(shell.signal, way.sandboxed ? SIGSEGV : 0) << way.name;
        // The first process of a PID namespace (the program itself, without
        // cgroups) ignores its own signals.
        const Ending self = runScript(way, "exec python3 -c 'import os, signal; os.kill(os.getpid(), signal.SIGTERM)'\n");
        if (way.enforcement == Enforcement::cgroups || !way.sandboxed) {
            EXPECT_EQ(self.signal, SIGTERM) << way.name;
            EXPECT_EQ(self.exitStatus, -1) << way.name;
        }
    }
}

TEST(Launch, StopsARunAtTheWallClockLimit) {
    for (const Way& way : here({cgroupsSandboxed, cgroupsDirect, perProcessSandboxed, perProcessDirect})) {
        // Killed, not ended by itself after its 20 s.
        const Ending ending = runScript(way, "sleep 20\n", 64, true, 2000);
        EXPECT_TRUE(ending.stoppedAtWallLimit) << way.name;
        EXPECT_GE(ending.wallMs, 2000) << way.name;
        EXPECT_LT(ending.wallMs, 20'000) << way.name;
    }
}

TEST(Launch, CountsTheCpuTimeOfEveryProcessWithCgroups) {
    if (!cgroupsHere()) GTEST_SKIP() << noCgroups;
    const std::string script = "for i in 1 2 3 4; do (while :; do :; done) & done; wait\n";
    for (const Way& way : {cgroupsSandboxed, cgroupsDirect}) {
        const Ending ending = runScript(way, script);
        EXPECT_TRUE(ending.stoppedAtCpuLimit) << way.name;
        EXPECT_GE(ending.cpuMs, 1000) << way.name;
        EXPECT_FALSE(ending.stoppedAtWallLimit) << way.name;
    }
}

TEST(Launch, CapsTheProcessesWithCgroups) {
    if (!cgroupsHere()) GTEST_SKIP() << noCgroups;
    const std::string script = "i=0; while [ $i -lt 40 ]; do sleep 1 & i=$((i+1)); done; wait\n";
    for (const Way& way : {cgroupsSandboxed, cgroupsDirect}) {
        const Ending ending = runScript(way, script);
        EXPECT_GT(ending.forkFailures, 0) << way.name;
    }
    EXPECT_EQ(runScript(cgroupsSandboxed, "sleep 0.1 & sleep 0.1 & wait\n").forkFailures, 0);
}

TEST(Launch, HoldsTheMemoryOfTheWholeRun) {
    // Two children of 40 MiB each pass a limit of 64 MiB together; each
    // holds its memory long enough for the other to start on a loaded machine.
    const std::string children =
        "for i in 1 2; do python3 -c 'import time; x = b\"x\" * (40 << 20); time.sleep(3)' & done; wait\n";
    for (const Way& way : here({cgroupsSandboxed, cgroupsDirect})) {
        const Ending ending = runScript(way, children);
        EXPECT_GE(ending.oomKills, 1) << way.name;
        EXPECT_GE(ending.peakKiB, 60 * 1024) << way.name;
        EXPECT_LE(ending.peakKiB, 64 * 1024) << way.name;
    }
    // Per process, each child fits.
    for (const Way& way : {perProcessSandboxed, perProcessDirect}) {
        const Ending ending = runScript(way, children);
        EXPECT_EQ(ending.exitStatus, 0) << way.name;
        EXPECT_EQ(ending.oomKills, 0) << way.name;
    }
    // One process past the address-space limit fails its allocation, and
    // without it the peak shows.
    const std::string one = "exec python3 -c 'x = b\"x\" * (100 << 20)'\n";
    for (const Way& way : {perProcessSandboxed, perProcessDirect}) {
        EXPECT_EQ(runScript(way, one).exitStatus, 1) << way.name;
        const Ending unlimited = runScript(way, one, 64, false);
        EXPECT_EQ(unlimited.exitStatus, 0) << way.name;
        EXPECT_GE(unlimited.peakKiB, 100 * 1024) << way.name;
    }
}

TEST(Launch, LeavesNoProcessBehind) {
    const std::string marker = std::to_string(17 + getpid() % 1000) + ".125";
    for (const Way& way : here({cgroupsSandboxed, cgroupsDirect, perProcessSandboxed})) {
        runScript(way, "setsid sleep " + marker + " & sleep 0.2; exit 0\n");
        EXPECT_FALSE(processWithArgument(marker)) << way.name;
    }
}

TEST(Launch, ThrowsWhenTheProgramCannotStart) {
    const TempDir dir;
    fs::create_directory(dir.path / "run");
    EXPECT_THROW(launch(JUDGE_PATH, {(dir.path / "missing").string()}, dir.path / "run", {1000, 2000, 64 * mebibyte, true, mebibyte, 16},
                        Enforcement::cgroups, false),
                 std::runtime_error);
}

}  // namespace
