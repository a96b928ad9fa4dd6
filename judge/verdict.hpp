// The judge's verdict rules: the contest system's status codes, the status
// of a run from how it ended, and the groups' points. No I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/worker.hpp"

namespace twinroot {

// A group of tests, from the package's description. The valuer alone scores;
// the judge knows the groups to label its rows, to show each group's points
// and to cross-check the total.
struct TestGroup {
    int firstTest;
    int lastTest;
    int score;
};

// The contest system's status codes, as the valuer receives them; compile
// errors never reach the valuer.
enum Status {
    ok = 0,
    compilationError = 1,
    runTimeError = 2,
    timeLimit = 3,
    presentationError = 4,
    wrongAnswer = 5,
    checkFailed = 6,
    memoryLimit = 12
};

const char* statusName(Status status);

// One run's result as the table, the reasons and the JSON file show it.
struct Verdict {
    Status status = ok;
    long cpuMs = 0;
    long wallMs = 0;
    long peakKiB = 0;
    std::string reason;  // why it is not OK; empty for OK
    bool ran = true;     // false when nothing was started, and the figures are 0
};

// The status of a run that is not sent to the checker, with its reason, if
// any: the time limits, then the memory limit, then an abnormal end.
struct RunStatus {
    Status status;
    std::string reason;
};
std::optional<RunStatus> runStatus(const Ending& ending, const Limits& limits, Enforcement enforcement);

// The verdict for a program whose loaded segments alone pass the memory
// limit, which is never started; none when it fits.
std::optional<RunStatus> staticMemoryStatus(std::optional<rlim_t> staticBytes, const Limits& limits);

// A group's points: all or nothing. `verdicts` are in test order.
int groupPoints(const TestGroup& group, const std::vector<Verdict>& verdicts);

// "12 MiB", rounded up.
std::string mebibytes(long kibibytes);

}  // namespace twinroot
