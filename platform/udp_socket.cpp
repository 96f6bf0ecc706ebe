#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// A stop flag is looked at this often while a wait runs.
constexpr uint64_t kStopSliceMs = 10;
// One poll waits at most this long; a longer wait polls again.
constexpr uint64_t kLongestPollMs = 60000;

sockaddr_in to_sockaddr(const UdpEndpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

UdpEndpoint from_sockaddr(const sockaddr_in& a) {
    return UdpEndpoint{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

}  // namespace

bool udp_parse_address(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return false;
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1) return false;
    *address = ntohl(a.s_addr);
    return true;
}

int udp_open(uint32_t address, uint16_t port) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return kUdpNoSocket;
    const sockaddr_in a = to_sockaddr(UdpEndpoint{address, port});
    if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return kUdpNoSocket;
    }
    return s;
}

void udp_close(int socket) {
    if (socket >= 0) ::close(socket);
}

bool udp_local_endpoint(int socket, UdpEndpoint* endpoint) {
    if (socket < 0 || endpoint == nullptr) return false;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&a), &n) != 0 || a.sin_family != AF_INET) return false;
    *endpoint = from_sockaddr(a);
    return true;
}

uint64_t udp_now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

UdpWait udp_wait_readable(int socket, uint64_t deadline_ms, const std::atomic<bool>* stop) {
    if (socket < 0) return UdpWait::failed;
    pollfd p{};
    p.fd = socket;
    p.events = POLLIN;
    for (;;) {
        if (stop != nullptr && stop->load()) return UdpWait::stopped;
        const uint64_t now = udp_now_ms();
        uint64_t wait = deadline_ms > now ? deadline_ms - now : 0;
        wait = std::min<uint64_t>(wait, stop != nullptr ? kStopSliceMs : kLongestPollMs);
        const int r = poll(&p, 1, static_cast<int>(wait));
        if (r > 0) return (p.revents & POLLIN) != 0 ? UdpWait::readable : UdpWait::failed;
        if (r < 0 && errno != EINTR) return UdpWait::failed;
        if (r == 0 && udp_now_ms() >= deadline_ms) return UdpWait::timed_out;
    }
}

int32_t udp_receive(int socket, uint8_t* buffer, uint32_t size, UdpEndpoint* from) {
    if (socket < 0) return kUdpFailed;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    for (;;) {
        // MSG_TRUNC answers the datagram's real length even when it did not fit.
        const ssize_t r = recvfrom(socket, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &n);
        if (r >= 0) {
            if (from != nullptr) *from = from_sockaddr(a);
            return static_cast<int32_t>(std::min<ssize_t>(r, INT32_MAX));
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kUdpNothing : kUdpFailed;
    }
}

int32_t udp_send_to(int socket, const UdpEndpoint& to, const uint8_t* data, uint32_t length) {
    if (socket < 0) return kUdpFailed;
    const sockaddr_in a = to_sockaddr(to);
    for (;;) {
        const ssize_t r = sendto(socket, data, length, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        if (r >= 0) return static_cast<int32_t>(r);
        if (errno != EINTR) return kUdpFailed;
    }
}

}  // namespace plat
