#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

struct AddressCase {
    const char* name;
    const char* text;
    bool valid;
    uint32_t address;
};

class UdpParseAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(UdpParseAddressTest, ParsesDottedIpv4Only) {
    uint32_t address = 0xDEADBEEF;
    EXPECT_EQ(plat::udp_parse_address(GetParam().text, &address), GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(address, GetParam().address);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UdpParseAddressTest,
    ::testing::Values(AddressCase{"Loopback", "127.0.0.1", true, 0x7F000001u},
                      AddressCase{"EveryAddress", "0.0.0.0", true, 0},
                      AddressCase{"Broadcast", "255.255.255.255", true, 0xFFFFFFFFu},
                      AddressCase{"Private", "192.168.10.2", true, 0xC0A80A02u},
                      AddressCase{"OctetTooLarge", "256.0.0.1", false, 0},
                      AddressCase{"ThreeOctets", "1.2.3", false, 0}, AddressCase{"Empty", "", false, 0},
                      AddressCase{"HostName", "localhost", false, 0}, AddressCase{"Ipv6", "::1", false, 0},
                      AddressCase{"LeadingBlank", " 127.0.0.1", false, 0},
                      AddressCase{"TrailingBlank", "127.0.0.1 ", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UdpParseAddressTest, NullTextIsNoAddress) {
    uint32_t address = 0;
    EXPECT_FALSE(plat::udp_parse_address(nullptr, &address));
}

class UdpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = plat::udp_open(plat::kUdpLoopback, 0);
        b_ = plat::udp_open(plat::kUdpLoopback, 0);
        ASSERT_NE(a_, plat::kUdpNoSocket);
        ASSERT_NE(b_, plat::kUdpNoSocket);
        ASSERT_TRUE(plat::udp_local_endpoint(a_, &ea_));
        ASSERT_TRUE(plat::udp_local_endpoint(b_, &eb_));
    }
    void TearDown() override {
        plat::udp_close(a_);
        plat::udp_close(b_);
    }
    // Waits until b can read (loopback delivers at once, the wait is a margin).
    bool b_readable() const {
        return plat::udp_wait_readable(b_, plat::udp_now_ms() + 5000, nullptr) == plat::UdpWait::readable;
    }

    int a_ = plat::kUdpNoSocket, b_ = plat::kUdpNoSocket;
    plat::UdpEndpoint ea_{}, eb_{};
};

TEST_F(UdpSocketTest, Port0GivesEachSocketAPortOfItsOwn) {
    EXPECT_EQ(ea_.address, plat::kUdpLoopback);
    EXPECT_NE(ea_.port, 0);
    EXPECT_NE(ea_.port, eb_.port);
}

TEST_F(UdpSocketTest, BoundPortCannotBeBoundAgain) {
    EXPECT_EQ(plat::udp_open(plat::kUdpLoopback, ea_.port), plat::kUdpNoSocket);
}

TEST_F(UdpSocketTest, DatagramArrivesWithItsBytesAndSender) {
    const uint8_t out[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(plat::udp_send_to(a_, eb_, out, sizeof out), 5);
    ASSERT_TRUE(b_readable());

    uint8_t in[16] = {};
    plat::UdpEndpoint from{};
    EXPECT_EQ(plat::udp_receive(b_, in, sizeof in, &from), 5);
    EXPECT_EQ(std::vector<uint8_t>(in, in + 5), std::vector<uint8_t>(out, out + 5));
    EXPECT_EQ(from, ea_);
}

TEST_F(UdpSocketTest, LongerDatagramShowsItsWholeLengthAndFillsOnlyTheBuffer) {
    std::vector<uint8_t> out(20, 0xAB);
    ASSERT_EQ(plat::udp_send_to(a_, eb_, out.data(), 20), 20);
    ASSERT_TRUE(b_readable());

    uint8_t in[12] = {};
    EXPECT_EQ(plat::udp_receive(b_, in, 10, nullptr), 20);
    EXPECT_EQ(in[9], 0xAB);
    EXPECT_EQ(in[10], 0);
}

TEST_F(UdpSocketTest, ReceiveWithNothingWaitingAnswersNothing) {
    uint8_t in[4];
    EXPECT_EQ(plat::udp_receive(b_, in, sizeof in, nullptr), plat::kUdpNothing);
}

TEST_F(UdpSocketTest, PastDeadlineLooksOnceWithoutWaiting) {
    EXPECT_EQ(plat::udp_wait_readable(b_, 0, nullptr), plat::UdpWait::timed_out);
    const uint8_t out[] = {9};
    plat::udp_send_to(a_, eb_, out, 1);
    ASSERT_TRUE(b_readable());
    EXPECT_EQ(plat::udp_wait_readable(b_, 0, nullptr), plat::UdpWait::readable);
}

TEST_F(UdpSocketTest, StopFlagEndsAWait) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(plat::udp_wait_readable(b_, plat::udp_now_ms() + 60000, &stop), plat::UdpWait::stopped);
}

TEST(UdpNoSocketTest, EveryOperationFails) {
    uint8_t byte = 0;
    plat::UdpEndpoint e{};
    EXPECT_EQ(plat::udp_wait_readable(plat::kUdpNoSocket, 0, nullptr), plat::UdpWait::failed);
    EXPECT_EQ(plat::udp_receive(plat::kUdpNoSocket, &byte, 1, &e), plat::kUdpFailed);
    EXPECT_EQ(plat::udp_send_to(plat::kUdpNoSocket, e, &byte, 1), plat::kUdpFailed);
    EXPECT_FALSE(plat::udp_local_endpoint(plat::kUdpNoSocket, &e));
    plat::udp_close(plat::kUdpNoSocket);
}

}  // namespace
