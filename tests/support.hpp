// Small facts that several test suites share.
#pragma once

#include <string>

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

}  // namespace twinroot_test
