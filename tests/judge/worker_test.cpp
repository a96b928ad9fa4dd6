// A worker on its own: real runs in its sandbox, or without one, with the
// cgroups where this machine has them or per process, and what one run can
// leave to the next.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "judge/worker.hpp"
#include "process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace twinroot;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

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

TEST(IdMap, TakesABlockOfUnusedIdsOnlyWhereTheJudgeMayMapThem) {
    const std::string everything = "         0          0 4294967295\n";
    const IdMap root = idMapFor(3, everything, everything, 0, 0);
    EXPECT_GE(root.hostUid, 0x60000000U);
    EXPECT_LT(root.hostUid + root.count, 0x70000001U);
    EXPECT_EQ(root.hostUid, root.hostGid);
    EXPECT_EQ(root.count, 65536U);
    EXPECT_NE(idMapFor(4, everything, everything, 0, 0).hostUid, root.hostUid);
    // Root of a namespace that maps its own id alone, and a normal user.
    const IdMap nested = idMapFor(3, "0 1000 1\n", "0 1000 1\n", 0, 0);
    EXPECT_EQ(nested.count, 1U);
    EXPECT_EQ(nested.hostUid, 0U);
    const IdMap user = idMapFor(3, everything, everything, 1000, 100);
    EXPECT_EQ(user.count, 1U);
    EXPECT_EQ(user.hostUid, 1000U);
    EXPECT_EQ(user.hostGid, 100U);
}

// Where and how runs are made.
struct Way {
    const char* name;
    bool sandboxed;
    bool cgroups;
};
constexpr Way ways[] = {{"sandbox, cgroups", true, true},
                        {"sandbox, per process", true, false},
                        {"no sandbox, cgroups", false, true},
                        {"no sandbox, per process", false, false}};

// This machine's cgroups, set up once as a judge does and undone at the
// end: none when it has no usable ones.
const std::optional<CgroupPlaces>& cgroups() {
    static const struct Machine {
        CgroupSetup setup = setUpCgroups();
        ~Machine() {
            if (setup.places) tearDownCgroups(*setup.places);
        }
    } machine;
    return machine.setup.places;
}

// A worker made the given way, with the folders of its runs in a temporary
// folder of its own; none (and the test says so) where the machine has no
// cgroups.
struct TestWorker {
    TempDir rooms;
    std::optional<Worker> worker;

    explicit TestWorker(const Way& way) {
        if (way.cgroups && !cgroups()) return;
        worker.emplace(WorkerSettings{JUDGE_PATH, way.sandboxed, rooms.path, way.cgroups ? cgroups() : std::nullopt}, 0);
    }
};

// 1 s of CPU time, `wallMs` of wall time (by default more than a loaded
// machine needs), `memoryMiB` and a cap of 16 processes.
Limits limits(rlim_t memoryMiB = 64, bool limitAddressSpace = true, long wallMs = 30'000) {
    return {1000, wallMs, memoryMiB * mebibyte, limitAddressSpace, 4 * mebibyte, 16};
}

RunResult runCommand(Worker& worker, std::vector<std::string> command, const Limits& runLimits = limits(),
                     std::vector<std::pair<std::string, std::uint64_t>> take = {{"log", 4096}}) {
    return worker.run({std::move(command), {"PATH=/usr/bin:/bin"}, {}, std::move(take), "log", runLimits});
}

RunResult runScript(Worker& worker, const std::string& script, const Limits& runLimits = limits()) {
    return runCommand(worker, {"/bin/sh", "-c", script}, runLimits);
}

std::string probe(Worker& worker) { return worker.programPath(PROBE_PATH); }

#define FOR_EACH_WAY(way, test, condition)                                               \
    for (const Way& way : ways)                                                          \
        if (!(condition)) continue;                                                      \
        else if (TestWorker test(way); !test.worker) GTEST_LOG_(INFO) << "no cgroups here: " << way.name; \
        else

TEST(Worker, ReportsTheExitStatusAndTheSignalEachWay) {
    FOR_EACH_WAY(way, test, true) {
        const Ending exited = runScript(*test.worker, "exit 3").ending;
        EXPECT_EQ(exited.exitStatus, 3) << way.name;
        EXPECT_EQ(exited.signal, 0) << way.name;
        EXPECT_FALSE(exited.stoppedAtWallLimit || exited.stoppedAtCpuLimit) << way.name;
        // The program is no namespace's first process: its own signals end it,
        // and an exit status of 128 + N is not signal N.
        const Ending self = runScript(*test.worker, "kill -TERM $$").ending;
        EXPECT_EQ(self.signal, SIGTERM) << way.name;
        EXPECT_EQ(self.exitStatus, -1) << way.name;
        EXPECT_EQ(runScript(*test.worker, "exit 139").ending.exitStatus, 139) << way.name;
    }
}

TEST(Worker, StopsARunAtTheWallClockLimit) {
    FOR_EACH_WAY(way, test, true) {
        // Killed, not ended by itself after its 20 s.
        const Ending ending = runScript(*test.worker, "sleep 20", limits(64, true, 2000)).ending;
        EXPECT_TRUE(ending.stoppedAtWallLimit) << way.name;
        EXPECT_GE(ending.wallMs, 2000) << way.name;
        EXPECT_LT(ending.wallMs, 20'000) << way.name;
    }
}

TEST(Worker, CountsTheCpuTimeOfEveryProcessWithCgroups) {
    FOR_EACH_WAY(way, test, way.cgroups) {
        const Ending ending = runScript(*test.worker, "for i in 1 2 3 4; do (while :; do :; done) & done; wait").ending;
        EXPECT_TRUE(ending.stoppedAtCpuLimit) << way.name;
        EXPECT_GE(ending.cpuMs, 1000) << way.name;
        EXPECT_FALSE(ending.stoppedAtWallLimit) << way.name;
    }
}

// The figures are the program's own: from its exec on, not the sandbox's.
TEST(Worker, ReportsTheCpuTimeTheProgramCountsItself) {
    FOR_EACH_WAY(way, test, true) {
        const RunResult result = runCommand(*test.worker, {probe(*test.worker), "spin", "200"}, limits(), {{"cpu", 64}});
        const long own = std::stol(result.taken[0].bytes);
        EXPECT_GE(own, 200) << way.name;
        EXPECT_LE(std::abs(result.ending.cpuMs - own), 5) << way.name << ": " << result.ending.cpuMs << " ms against " << own;
        EXPECT_GE(result.ending.wallMs, own - 5) << way.name;
    }
}

TEST(Worker, CapsTheProcessesWithCgroups) {
    FOR_EACH_WAY(way, test, way.cgroups) {
        EXPECT_GT(runScript(*test.worker, "i=0; while [ $i -lt 40 ]; do sleep 1 & i=$((i+1)); done; wait").ending.forkFailures, 0)
            << way.name;
        // The count is the run's own: the next run starts from nothing.
        EXPECT_EQ(runScript(*test.worker, "sleep 0.1 & sleep 0.1 & wait").ending.forkFailures, 0) << way.name;
    }
}

TEST(Worker, HoldsTheMemoryOfTheWholeRun) {
    // Two children of 40 MiB each pass a limit of 64 MiB together; each
    // holds its memory long enough for the other to start on a loaded machine.
    const std::string children =
        "for i in 1 2; do python3 -c 'import time; x = b\"x\" * (40 << 20); time.sleep(3)' & done; wait";
    FOR_EACH_WAY(way, test, way.cgroups) {
        const Ending ending = runScript(*test.worker, children).ending;
        EXPECT_GE(ending.oomKills, 1) << way.name;
        EXPECT_GE(ending.peakKiB, 60 * 1024) << way.name;
        EXPECT_LE(ending.peakKiB, 64 * 1024) << way.name;
        // The next run's peak is its own.
        const Ending small = runScript(*test.worker, "exit 0").ending;
        EXPECT_LT(small.peakKiB, 16 * 1024) << way.name;
        EXPECT_EQ(small.oomKills, 0) << way.name;
    }
    // Per process, each child fits; one process past the address-space limit
    // fails its allocation, and without it the peak shows.
    const std::string one = "exec python3 -c 'x = b\"x\" * (100 << 20)'";
    FOR_EACH_WAY(way, test, !way.cgroups) {
        EXPECT_EQ(runScript(*test.worker, children).ending.exitStatus, 0) << way.name;
        EXPECT_EQ(runScript(*test.worker, one).ending.exitStatus, 1) << way.name;
        const Ending unlimited = runScript(*test.worker, one, limits(64, false)).ending;
        EXPECT_EQ(unlimited.exitStatus, 0) << way.name;
        EXPECT_GE(unlimited.peakKiB, 100 * 1024) << way.name;
    }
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

TEST(Worker, LeavesNoProcessBehind) {
    const std::string marker = std::to_string(17 + getpid() % 1000) + ".125";
    FOR_EACH_WAY(way, test, true) {
        runScript(*test.worker, "setsid sleep " + marker + " & sleep 0.2; exit 0");
        EXPECT_FALSE(processWithArgument(marker)) << way.name;
    }
}

// One run leaves a process, a file, IPC objects and keys; the next run of the
// same sandbox finds none of them, where the run itself did.
TEST(Worker, GivesEachRunAFreshRoom) {
    FOR_EACH_WAY(way, test, way.sandboxed) {
        Worker& worker = *test.worker;
        const std::string program = probe(worker);
        const RunResult both = runScript(worker, program + " leave; " + program + " look");
        for (const char* found : {"file\n", "shared memory\n", "message queue\n", "session key\n", "user key\n"})
            EXPECT_NE(both.taken[0].bytes.find(found), std::string::npos) << way.name << ": " << found;
        runCommand(worker, {program, "leave"});
        const std::string seen = runCommand(worker, {program, "look"}).taken[0].bytes;
        // With one id for every run, the runs share that id's user keyring.
        EXPECT_EQ(seen, worker.ids().count > 1 ? "" : seen.find("user key") == 0 ? "user key\n" : "") << way.name;
    }
}

// A user namespace of its own would give a run every capability again.
TEST(Worker, RefusesTheRunAUserNamespace) {
    FOR_EACH_WAY(way, test, way.sandboxed) {
        const RunResult result = runScript(*test.worker, "unshare --user --map-root-user true");
        EXPECT_NE(result.ending.exitStatus, 0) << way.name;
        EXPECT_NE(result.taken[0].bytes.find("No space left on device"), std::string::npos) << way.name << ": " << result.taken[0].bytes;
    }
}

// Each run is an id of the worker's block, none of them root on the host,
// and no two runs share one.
TEST(Worker, RunsEachRunAsAnIdOfItsOwnThatIsNotRoot) {
    FOR_EACH_WAY(way, test, way.sandboxed && !way.cgroups) {
        Worker& worker = *test.worker;
        if (worker.ids().count == 1) GTEST_SKIP() << "the judge maps its own id alone here";
        std::vector<unsigned long> uids;
        for (int run = 0; run < 2; ++run) {
            std::optional<unsigned long> uid;
            std::thread runner([&] { runCommand(worker, {probe(worker), "linger"}); });
            for (int look = 0; look < 1500 && !uid; ++look) {
                for (const auto& entry : fs::directory_iterator("/proc")) try {
                        if (twinroot_test::readFile(entry.path() / "comm") != "twinroot-probe\n") continue;
                        std::ifstream status(entry.path() / "status");
                        for (std::string line; std::getline(status, line);)
                            if (line.starts_with("Uid:")) uid = std::stoul(line.substr(4));
                    } catch (const std::exception&) {
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            runner.join();
            ASSERT_TRUE(uid.has_value());
            uids.push_back(*uid);
        }
        for (unsigned long uid : uids) {
            EXPECT_GT(uid, worker.ids().hostUid);
            EXPECT_LT(uid, worker.ids().hostUid + worker.ids().count);
        }
        EXPECT_NE(uids[0], uids[1]);
    }
}

// The run's folder is a tmpfs of about the output limit's size, the only
// place it may write.
TEST(Worker, BoundsTheRunsFolderAndNothingElseIsWritable) {
    FOR_EACH_WAY(way, test, way.sandboxed) {
        Worker& worker = *test.worker;
        const RunResult filled = runCommand(worker, {probe(worker), "fill"});
        EXPECT_EQ(filled.ending.exitStatus, ENOSPC) << way.name;
        // The output limit, and 64 KiB for the input.
        EXPECT_EQ(filled.folderBytes, 4 * mebibyte + (64 << 10)) << way.name;
        EXPECT_EQ(runCommand(worker, {probe(worker), "outside"}).taken[0].bytes,
                  "/x: Read-only file system\n/tmp/y: No such file or directory\n/dev/shm-z: Read-only file system\n"
                  "/programs/z: Read-only file system\n/usr/z: Read-only file system\n")
            << way.name;
    }
}

// The judge takes the answer whatever the run made of it: a file it cannot
// read, a link, a FIFO, a folder.
TEST(Worker, TakesTheAnswerWhateverItIs) {
    const struct {
        const char* made;
        FileKind kind;
    } answers[] = {{"0200", FileKind::regular}, {"0000", FileKind::regular}, {"link", FileKind::link},
                   {"fifo", FileKind::fifo},   {"folder", FileKind::folder}};
    FOR_EACH_WAY(way, test, !way.cgroups) {
        for (const auto& answer : answers) {
            RunRequest request{{probe(*test.worker), "answer", answer.made}, {}, {{"twinroot.in", "1\r\n"}},
                               {{"twinroot.out", 100}}, "", limits()};
            const TakenFile taken = test.worker->run(request).taken[0];
            EXPECT_EQ(taken.kind, answer.kind) << way.name << ": " << answer.made;
            EXPECT_EQ(taken.bytes, answer.kind == FileKind::regular ? "13223140496\n" : "") << way.name << ": " << answer.made;
        }
    }
}

// A program that cannot start is the sandbox's failure, not a verdict, and
// the worker goes on.
TEST(Worker, ThrowsWhenTheProgramCannotStart) {
    FOR_EACH_WAY(way, test, !way.cgroups) {
        const TempDir dir;
        writeFile(dir.path / "garbage", "not a program\n");
        fs::permissions(dir.path / "garbage", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        try {
            runCommand(*test.worker, {test.worker->programPath(dir.path / "garbage")});
            ADD_FAILURE() << way.name << ": no failure";
        } catch (const SandboxFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find(": Exec format error"), std::string::npos) << failure.what();
        }
        EXPECT_EQ(runScript(*test.worker, "exit 4").ending.exitStatus, 4) << way.name;
    }
}

}  // namespace
