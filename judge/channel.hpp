// The messages between the judge and a worker's supervisor: each one a kind
// byte and a body of numbers and byte strings, sent on a stream socket with
// its length in front. Both sides are the judge's own program, so the format
// needs no versions; a message that does not parse is a broken peer.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace twinroot {

// What a message is.
enum class MessageKind : char {
    userNamespace = 'U',  // supervisor: my user namespace is made; map its ids
    mapped = 'M',         // judge: the ids are mapped
    ready = 'Y',          // supervisor: the sandbox is made
    run = 'R',            // judge: a run request
    kill = 'K',           // judge: end the run under way
    started = 'S',        // run: the program is starting, with the time just before its exec
    failed = 'F',         // run or supervisor: the sandbox or the run could not be made, and why
    ended = 'E',          // run: how the program ended, and the files taken from its folder
    gone = 'G',           // supervisor: the run's last process is gone; its figures are final
};

// A message body being written: numbers and byte strings, each with a length.
struct MessageWriter {
    std::string bytes;

    explicit MessageWriter(MessageKind kind) : bytes(1, static_cast<char>(kind)) {}
    MessageWriter& number(std::int64_t value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    MessageWriter& text(std::string_view value) {
        number(static_cast<std::int64_t>(value.size()));
        bytes.append(value);
        return *this;
    }
};

// A message body being read, which it holds; a read past its end or a bad
// length throws.
struct MessageReader {
    std::string message;
    MessageKind kind;
    std::string_view rest;

    explicit MessageReader(std::string bytes) : message(std::move(bytes)), kind(MessageKind{}), rest(message) {
        if (rest.empty()) throw std::runtime_error("an empty message");
        kind = static_cast<MessageKind>(rest[0]);
        rest.remove_prefix(1);
    }
    MessageReader(const MessageReader&) = delete;
    MessageReader& operator=(const MessageReader&) = delete;
    std::int64_t number() {
        std::int64_t value = 0;
        if (rest.size() < sizeof value) throw std::runtime_error("a message cut short");
        std::copy(rest.begin(), rest.begin() + sizeof value, reinterpret_cast<char*>(&value));
        rest.remove_prefix(sizeof value);
        return value;
    }
    std::string text() {
        const std::int64_t size = number();
        if (size < 0 || static_cast<std::uint64_t>(size) > rest.size()) throw std::runtime_error("a message cut short");
        std::string value(rest.substr(0, static_cast<std::size_t>(size)));
        rest.remove_prefix(static_cast<std::size_t>(size));
        return value;
    }
};

// Sends or receives all of `size` bytes; false when the peer has gone.
inline bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

inline bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

inline bool sendMessage(int fd, std::string_view message) {
    const std::uint64_t size = message.size();
    return writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) && writeAll(fd, message.data(), message.size());
}

inline bool sendMessage(int fd, const MessageWriter& message) { return sendMessage(fd, message.bytes); }

// The next message, or none when the peer has gone. A message longer than
// `maxBytes` is a broken peer.
inline std::optional<std::string> receiveMessage(int fd, std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size)) return std::nullopt;
    if (size == 0 || size > maxBytes) throw std::runtime_error("a message of " + std::to_string(size) + " bytes");
    std::string message(size, '\0');
    if (!readAll(fd, message.data(), message.size())) return std::nullopt;
    return message;
}

}  // namespace twinroot
