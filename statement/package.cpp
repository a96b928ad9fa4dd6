/*
 * Reads a test's n and runs the solver on the same test file for its answer, throwing
 * std::runtime_error instead of returning anything that is not purely decimal digits.
 */
#include "statement/package.hpp"
#include "tests/process.hpp"
#include "tests/support.hpp"

#include <stdexcept>

namespace statement {

namespace {

std::string testName(std::uint32_t test) { return twinroot_test::twoDigits(static_cast<int>(test)); }

bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::int32_t readTestN(const std::filesystem::path& dataDir, std::uint32_t test) {
    const std::string bytes = twinroot_test::readFile(dataDir / testName(test));
    const std::string digits = bytes.substr(0, bytes.find('\r'));
    // Nine digits at most keep the value within 999999999, so the stoi below cannot overflow.
    // Comparing all the bytes also rejects a missing CR, for which find gives npos, and any text
    // after the LF.
    if (!isDigits(digits) || digits.size() > 9 || bytes != digits + "\r\n")
        throw std::runtime_error("test " + testName(test) + " is not n and CR LF");
    return std::stoi(digits);
}

std::string solverAnswer(const std::filesystem::path& solver, const std::filesystem::path& dataDir, std::uint32_t test,
                         const std::string& inputName, const std::string& outputName) {
    const twinroot_test::TempDir dir;
    twinroot_test::writeFile(dir.path / inputName, twinroot_test::readFile(dataDir / testName(test)));
    const twinroot_test::RunResult run = twinroot_test::runProgram(solver, {}, "", dir.path);
    if (run.exitStatus != 0) throw std::runtime_error("the solver failed on test " + testName(test) + ": " + run.err);
    const std::string out = twinroot_test::readFile(dir.path / outputName);
    // At most one line feed is dropped; empty output or "No solution" then fails the digit check.
    const std::string answer = out.substr(0, out.size() - (out.ends_with('\n') ? 1 : 0));
    if (!isDigits(answer)) throw std::runtime_error("the solver gave no number for test " + testName(test));
    return answer;
}

}  // namespace statement
