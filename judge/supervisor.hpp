// The inside of a worker: the supervisor, the judge's own program started as
//   twinroot-supervisor --supervise SANDBOXED ROOMS
// with the socket to the judge at descriptor 3 and the run cgroup's
// cgroup.procs files from descriptor 4 on.
//
// Sandboxed, it makes its sandbox once: a user namespace whose ids the judge
// maps, then mount, network, UTS and IPC namespaces, and a read-only root of
// its own (the system's /usr, a few devices, /programs). Then, for each run,
// it makes a room: a child in fresh PID, mount and IPC namespaces that mounts
// the run's folder (a tmpfs of the output limit's size) and its /proc, starts
// the program as the run's own user, waits for it, ends every process left,
// takes the asked-for files from the folder and reports. The room's first
// process is the PID namespace's init: when it goes, everything of the run
// goes, and the folder with its mount namespace.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "judge/channel.hpp"
#include "judge/worker.hpp"

namespace twinroot {

constexpr std::string_view superviseMode = "--supervise";
constexpr int socketFd = 3, firstJoinFd = 4;

// Everything the supervisor is told for one run: the request, the programs
// to put into /programs first, and the run's user and group in the sandbox.
struct RoomOrder {
    RunRequest request;
    std::vector<BoxFile> installs;
    uid_t uid = 0;
    gid_t gid = 0;
};
MessageWriter encode(const RoomOrder& order);
RoomOrder decodeRoomOrder(MessageReader& message);

// How the program ended, as the room saw it: its status, the wall-clock time
// from just before its exec to its end, its own resource use (of it and the
// children it waited for), and the folder's files.
struct RoomReport {
    Ending ending;
    std::vector<TakenFile> taken;
    std::uint64_t folderBytes = 0;
};
MessageWriter encode(const RoomReport& report);
RoomReport decodeRoomReport(MessageReader& message);

// The supervisor's main: returns its exit status.
int supervise(int argc, char** argv);

}  // namespace twinroot
