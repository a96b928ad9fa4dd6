// The built validator's peak memory on inputs far larger than its buffers.
// A test program of its own, small, because a child's peak counts what it
// shares with this process when it is forked.
#include <sys/resource.h>

#include <fstream>

#include <gtest/gtest.h>

#include "process.hpp"
#include "support.hpp"

namespace {

using twinroot_test::runProgram;
using twinroot_test::TempDir;

const char* const validator = VALIDATOR_PATH;

// Tokens up to this many bytes are quoted whole (validator/README.md).
constexpr std::size_t quoteLimit = 1 << 16;

// The largest peak resident size, in KiB, among the children waited for so
// far, this process's own size at each fork included: it never holds a large
// input itself.
long childrenPeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

struct LargeInput {
    std::string name;
    std::string prefix;
    char fill;  // repeated 64 MiB times between prefix and suffix
    std::string suffix;
    std::string out;
    int exitStatus;
};

constexpr std::size_t fillSize = std::size_t{64} << 20;

void writeLargeInput(const std::filesystem::path& path, const LargeInput& input) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << input.prefix;
    const std::string block(std::size_t{1} << 16, input.fill);
    for (std::size_t written = 0; written < fillSize; written += block.size()) file << block;
    file << input.suffix;
    ASSERT_TRUE(file.flush());
}

// Inputs of 64 MiB, a thousand times the bound of a token's quote, from a
// file: each run may peak at most 4 MiB above a one-line run, and under 8 MiB
// in all where no sanitizer's shadow memory counts.
TEST(ValidatorMemory, StaysFlatOnLargeInputs) {
    const std::vector<LargeInput> inputs = {
        {"token", "", '7', "\r\n", "FAIL Expected integer, but \"" + std::string(quoteLimit, '7') + "...\" found (stdin)\n", 3},
        {"leadingBlanks", "", ' ', "5\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},
        {"blanksAfterNumber", "5", '\t', "\r\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"dataAfterLineEnd", "5\r\n", '5', "", "FAIL Expected EOF (stdin)\n", 3},
        {"dataAfterEndMark", "5\r\n\x1a", '\0', "", "", 0},
    };
    TempDir dir;
    const std::vector<std::string> fromFile = {"-c", "exec \"$0\" < input", validator};
    twinroot_test::writeFile(dir.path / "input", "5\r\n");
    ASSERT_EQ(runProgram("/bin/sh", fromFile, "", dir.path).exitStatus, 0);
    const long floorKiB = childrenPeakKiB();
    for (const LargeInput& input : inputs) {
        SCOPED_TRACE(input.name);
        writeLargeInput(dir.path / "input", input);
        const auto result = runProgram("/bin/sh", fromFile, "", dir.path);
        EXPECT_EQ(result.exitStatus, input.exitStatus);
        EXPECT_EQ(result.out, input.out);
        EXPECT_LT(childrenPeakKiB() - floorKiB, 4 * 1024);
        if (!twinroot_test::addressSanitizer) {
            EXPECT_LT(childrenPeakKiB(), 8 * 1024);
        }
    }
}

}  // namespace
