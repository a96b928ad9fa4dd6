// The reading layer in this process, over descriptors that hand the input
// over in pieces the way a slow pipe may: one read per byte, an end that
// arrives before more data, a descriptor that cannot be read.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cases.hpp"
#include "reading.hpp"

namespace {

using validator_test::validate;

// The validator's report for the input delivered as these records, one per
// read(2); an empty record reads as the end of the input.
std::string validateRecords(const std::vector<std::string>& records) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) throw std::runtime_error("socketpair");
    for (const std::string& record : records)
        if (send(sockets[1], record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()))
            throw std::runtime_error("send");
    shutdown(sockets[1], SHUT_WR);
    std::string report = validate(sockets[0]);
    close(sockets[0]);
    close(sockets[1]);
    return report;
}

// Every block boundary the reader can meet: between the first byte and the
// token, inside the token, between CR and LF, before the end.
TEST(ValidatorReading, OneBytePerRead) {
    for (const validator_test::Case& c : validator_test::cases()) {
        if (c.input.size() > 64) continue;
        SCOPED_TRACE(c.name);
        std::vector<std::string> bytes;
        for (char byte : c.input) bytes.emplace_back(1, byte);
        EXPECT_EQ(validateRecords(bytes), c.out);
    }
}

TEST(ValidatorReading, EndIsFinal) {
    EXPECT_EQ(validateRecords({"5", "", "\r\n"}), "FAIL Expected EOLN (stdin)\n");
    EXPECT_EQ(validateRecords({"5\r\n", "", "junk"}), "");
}

TEST(ValidatorReading, ReadErrorIsARejection) {
    const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(validate(directory), "FAIL Cannot read the input (stdin)\n");
    close(directory);
}

}  // namespace
