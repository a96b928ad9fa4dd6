// Small facts that several test suites share.
#pragma once

#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace twinroot_test {

// AddressSanitizer reserves terabytes of address space when a program
// starts and keeps freed memory in quarantine, so memory figures and
// address-space limits mean something else in the sanitize build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool addressSanitizer = false;
#endif

// A test's file name in data/: its number in two digits, "01" to "29".
inline std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// The capture groups of every line of `text` that matches `pattern` whole.
inline std::vector<std::vector<std::string>> matchingLines(const std::string& text, const std::string& pattern) {
    const std::regex line(pattern);
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string s; std::getline(in, s);) {
        std::smatch match;
        if (std::regex_match(s, match, line)) rows.emplace_back(std::next(match.begin()), match.end());
    }
    return rows;
}

}  // namespace twinroot_test
