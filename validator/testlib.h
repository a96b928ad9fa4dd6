// The validation mode of the contest library's API, as far as validator.cpp
// uses it: registerValidation(), the input stream inf with readInt, readEoln
// and readEof, and the failure report. Written for this package, to one fixed
// behaviour where builds of the library differ: strict reading of raw bytes,
// CR LF as the only line end, the report on standard output alone, tokens
// quoted as they stand. A contest system that brings its own copy of the
// library compiles validator.cpp against that instead.
//
// It builds on POSIX systems and on Windows. There it reads through the C
// runtime's _read on a standard input switched to binary mode, names that
// MinGW and MSVC both provide; standard output stays a text stream, so the
// report's line end is the platform's (CR LF on Windows).
//
// A failed read does not return: it writes one line, "FAIL " + message +
// " (stdin)", to standard output and ends the process with exit status 3.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A test of this reading layer may set this to receive the whole report line
// in place of having it written and the process ended. It must not return;
// the tests' handlers throw. Nothing in validator.cpp sets it.
inline void (*failureHandler)(const std::string& report) = nullptr;

struct InStream {
    // One read(2) per block, never one per byte: a token may be 1 GiB long.
    static constexpr std::size_t blockSize = 1 << 16;
    // Only tokens of at most 20 bytes can hold a number, so of a longer token
    // nothing but its length and its quote matter. Up to this many bytes it is
    // kept and quoted whole; a longer one is quoted as its first quoteLimit
    // bytes and then "...", which keeps memory flat. The quote of a shortened
    // token is longer than quoteLimit, so it cannot be taken for a whole one.
    static constexpr std::size_t quoteLimit = 1 << 16;
    static_assert(quoteLimit >= 4096, "ordinary tokens are quoted whole");
    static constexpr int endOfInput = -1;
    // 0x1A counts as the end of the input at the start of the token and where
    // the end is required; everywhere else it is an ordinary byte.
    static constexpr int endMark = 0x1A;

    struct Token {
        std::string head;           // the first quoteLimit bytes at most
        std::uint64_t length = 0;   // of the whole token

        std::string quoted() const { return '"' + head + (length > head.size() ? "..." : "") + '"'; }
    };

    int fd;
    unsigned char buffer[blockSize];
    std::size_t next = 0, end = 0;  // the unread bytes are buffer[next, end)
    bool atEnd = false;             // the end once seen is final, as with a terminal's end of file

    explicit InStream(int descriptor) : fd(descriptor) {}

    // The variable name only changes the wording of the library's named range
    // message; validator.cpp passes "" and so gets the unnamed form, the only
    // one written here.
    int readInt(int minValue, int maxValue, const std::string& /*variableName*/ = "") {
        const Token token = readToken();
        const long long value = toInt64(token);
        if (value < INT_MIN || value > INT_MAX) fail("Expected int32, but " + token.quoted() + " found");
        if (value < minValue || value > maxValue)
            fail("Integer " + std::to_string(value) + " violates the range [" + std::to_string(minValue) + ", " +
                 std::to_string(maxValue) + "]");
        return static_cast<int>(value);
    }

    // Strict mode: the line end is CR LF and nothing else.
    void readEoln() {
        if (get() != '\r') fail("Expected EOLN");
        if (get() != '\n') fail("Expected EOLN");
    }

    // Whatever follows a 0x1A here is accepted unseen.
    void readEof() {
        const int byte = get();
        if (byte != endOfInput && byte != endMark) fail("Expected EOF");
    }

    [[noreturn]] static void fail(const std::string& message) {
        const std::string report = "FAIL " + message + " (stdin)\n";
        if (failureHandler != nullptr) failureHandler(report);
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::exit(3);
    }

    static bool isBlank(int byte) { return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' '; }

    // Nothing is skipped before the token, not even a line end. The token
    // runs to the first blank byte, which stays unread, or to the real end.
    Token readToken() {
        const int first = peek();
        if (first == endOfInput || first == endMark) fail("Unexpected end of file - token expected");
        if (isBlank(first)) fail("Unexpected white-space - token expected");
        Token token;
        while (peek() != endOfInput) {
            const std::size_t start = next;
            next = findBlank(start);
            const std::size_t count = next - start;
            token.head.append(reinterpret_cast<const char*>(buffer + start),
                              std::min(count, quoteLimit - token.head.size()));
            token.length += count;
            if (next != end) break;
        }
        return token;
    }

    // The conversion rules in their order. The digits are gathered in
    // unsigned arithmetic, which wraps: the tests for a value that turned
    // negative or wrapped past 2^64 depend on it, and signed overflow would
    // let the compiler drop them.
    static long long toInt64(const Token& token) {
        const std::string& bytes = token.head;
        if (bytes == "-9223372036854775808") return LLONG_MIN;
        const std::string notInteger = "Expected integer, but " + token.quoted() + " found";
        const bool minus = token.length >= 2 && bytes[0] == '-';
        if (token.length > 20) fail(notInteger);
        // From here the token is at most 20 bytes, so bytes holds all of it.
        std::uint64_t value = 0;
        std::size_t leadingZeros = 0;
        const std::size_t first = minus ? 1 : 0;
        for (std::size_t i = first; i < bytes.size(); ++i) {
            const char digit = bytes[i];
            if (digit < '0' || digit > '9') fail(notInteger);
            if (digit == '0' && leadingZeros == i - first) ++leadingZeros;
            value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        if (value > static_cast<std::uint64_t>(LLONG_MAX)) fail(notInteger);
        if (leadingZeros > 0 && (value != 0 || minus)) fail(notInteger);
        if (leadingZeros > 1) fail(notInteger);
        const long long result = minus ? -static_cast<long long>(value) : static_cast<long long>(value);
        if (token.length >= 19 && std::to_string(result) != bytes)
            fail("Expected int64, but " + token.quoted() + " found");
        return result;
    }

    // The position of the first blank byte in buffer[from, end), or end.
    // Every blank byte is below 0x21, and a word has a byte below 0x21 when
    // (word - 0x2121...) & ~word has a high bit set. So 32 bytes at a time
    // are tested at once, a loop the compiler turns into vector code, and
    // only a chunk that has such a byte is looked at byte by byte. This keeps
    // a long token within reach of a plain copy's speed.
    std::size_t findBlank(std::size_t from) const {
        constexpr std::uint64_t ones = 0x0101010101010101u, highBits = 0x8080808080808080u;
        constexpr std::size_t chunk = 32;
        while (from != end) {
            if (end - from >= chunk) {
                std::uint64_t words[chunk / 8];
                std::memcpy(words, buffer + from, chunk);
                std::uint64_t low = 0;
                for (const std::uint64_t word : words) low |= (word - ones * 0x21) & ~word;
                if ((low & highBits) == 0) {
                    from += chunk;
                    continue;
                }
            }
            for (const std::size_t stop = std::min(from + chunk, end); from != stop; ++from)
                if (isBlank(buffer[from])) return from;
        }
        return end;
    }

    int peek() {
        if (next == end && !fill()) return endOfInput;
        return buffer[next];
    }

    int get() {
        const int byte = peek();
        if (byte != endOfInput) ++next;
        return byte;
    }

    // A read error is a failure, not an end: taking it for the end could
    // accept a file of which only the start was seen.
    bool fill() {
        while (!atEnd) {
            const long long count = readBlock();
            if (count > 0) {
                next = 0;
                end = static_cast<std::size_t>(count);
                return true;
            }
            if (count == 0) atEnd = true;
            else if (errno != EINTR) fail("Cannot read the input");
        }
        return false;
    }

    long long readBlock() {
#ifdef _WIN32
        return _read(fd, buffer, static_cast<unsigned>(sizeof buffer));
#else
        return read(fd, buffer, sizeof buffer);
#endif
    }
};

inline InStream inf{-1};

// Strict reading is the only mode this layer has. read(2) on a POSIX
// descriptor hands over the bytes untranslated; on Windows standard input
// starts in text mode, where CR LF would arrive as LF and a 0x1A byte as the
// end of the file, so it is switched to binary mode before the first read. A
// switch that fails leaves text mode in force, and the input cannot be read
// as it stands.
inline void registerValidation() {
#ifdef _WIN32
    const int fd = _fileno(stdin);
    if (_setmode(fd, _O_BINARY) == -1) InStream::fail("Cannot read the input");
    inf.fd = fd;
#else
    inf.fd = STDIN_FILENO;
#endif
}
