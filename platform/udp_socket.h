// IPv4 datagram sockets: open and bind, send to an address, wait for a datagram
// until a deadline (ending early on a stop flag), and read one datagram without
// waiting. Sockets are plain handles (-1 none); addresses and ports are in host
// byte order.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

constexpr int kUdpNoSocket = -1;
constexpr uint32_t kUdpLoopback = 0x7F000001u;  // 127.0.0.1

struct UdpEndpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};
inline bool operator==(const UdpEndpoint& a, const UdpEndpoint& b) {
    return a.address == b.address && a.port == b.port;
}

// Dotted IPv4 text ("127.0.0.1") to an address; false for anything else.
bool udp_parse_address(const char* text, uint32_t* address);

// A non-blocking datagram socket bound to the address and port (port 0: one the
// system chooses); kUdpNoSocket when it cannot be created or bound.
int udp_open(uint32_t address, uint16_t port);
void udp_close(int socket);
// The address and port the socket is bound to.
bool udp_local_endpoint(int socket, UdpEndpoint* endpoint);

// Milliseconds of the machine's monotonic clock, the time base of the deadlines.
uint64_t udp_now_ms();

enum class UdpWait { readable, timed_out, stopped, failed };
// Waits until a datagram can be read or the deadline (udp_now_ms) has passed; a
// deadline in the past looks once without waiting. With a stop flag, the wait ends
// (stopped) within a few milliseconds of the flag being set.
UdpWait udp_wait_readable(int socket, uint64_t deadline_ms, const std::atomic<bool>* stop);

constexpr int32_t kUdpNothing = -1;  // no datagram waiting
constexpr int32_t kUdpFailed = -2;   // the read failed
// Reads one datagram without waiting: at most size bytes are stored, and the
// answer is the datagram's whole length (so a longer one shows as such), or
// kUdpNothing or kUdpFailed. The sender goes to *from.
int32_t udp_receive(int socket, uint8_t* buffer, uint32_t size, UdpEndpoint* from);
// Sends one datagram; the bytes sent, or kUdpFailed.
int32_t udp_send_to(int socket, const UdpEndpoint& to, const uint8_t* data, uint32_t length);

}  // namespace plat
