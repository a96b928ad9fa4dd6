// libFuzzer: arbitrary groups, score lists and result streams through the
// valuer's types, under the sanitizers. Aborts when an invariant breaks.
#define TWINROOT_NO_MAIN
#include "valuer/valuer.cpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <sstream>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// A test number near either end of the 32-bit range. Groups stay small:
// isConsistent spends a bit per test of the set, and the unit tests cover
// groups of all 2^32 test numbers.
std::uint32_t testNumber(FuzzedDataProvider& data) {
    const auto offset = data.ConsumeIntegralInRange<std::uint32_t>(0, 40);
    return data.ConsumeBool() ? offset : std::numeric_limits<std::uint32_t>::max() - offset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TestSet set(data.ConsumeIntegral<std::int32_t>(), data.ConsumeIntegral<std::int32_t>());
    const int groupCount = data.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < groupCount; ++i) {
        const std::int32_t kind = data.ConsumeIntegralInRange(-1, 3);
        const std::uint32_t first = testNumber(data);
        // Wraps below first near the top: a group the set refuses.
        const std::uint32_t last = first + data.ConsumeIntegralInRange<std::uint32_t>(0, 63);
        const std::int32_t score = data.ConsumeIntegral<std::int32_t>();
        const TestGroup group(kind, first, last, score, data.ConsumeRandomLengthString(200));
        const bool valid = group.isValid();
        if (kind == PerTestScores && valid) {
            require(group.testScores.size() == group.size());
            std::int64_t sum = 0;
            for (const std::int32_t entry : group.testScores) sum += entry;
            require(group.score == score || group.score == saturate(sum));
        }
        if (kind == EvenSplit && valid && group.size() <= 64) {
            std::int64_t sum = 0;
            for (std::uint64_t t = group.firstTest; t <= group.lastTest; ++t)
                sum += group.testValue(static_cast<std::uint32_t>(t));
            require(sum == group.score);
        }
        require(set.addGroup(group, data.ConsumeIntegralInRange(0, 2)) == valid);
        require(set.groups.size() == set.groupStages.size());
    }
    std::istringstream in(data.ConsumeRemainingBytesAsString());
    const CheckResults results(in);
    require(results.passed.size() == static_cast<std::size_t>(results.resultCount));
    set.isConsistent(data.ConsumeIntegral<std::int32_t>());
    set.totalScore(results);
    return 0;
}
