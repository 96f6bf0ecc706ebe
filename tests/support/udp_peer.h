// The far end of the UDP block transfer on loopback, as the engineering tool is:
// a socket of its own on a port the system chooses and raw datagrams for scripted
// exchanges. Whole exchanges go through the tool's own service link
// (tools/program_builder/service_link.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <optional>
#include <vector>

#include "links/udp_transfer.h"
#include "platform/udp_socket.h"

using Datagram = std::vector<uint8_t>;

inline Datagram udp_datagram(uint8_t type, uint16_t block, uint32_t sequence, const Datagram& payload = {}) {
    Datagram d(kUdpHeaderSize);
    udp_put_header(d.data(), UdpBlockHeader{type, block, sequence});
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

inline Datagram udp_ack(uint16_t block, uint32_t sequence) { return udp_datagram(kUdpBlockAck, block, sequence); }

// A free loopback port for a socket that another process opens later. It is taken
// below the system's ephemeral range: a port the system handed out and closed again
// could be handed to any other socket bound to port 0 (the tool ends of the tests
// running beside this one) before the instrument binds it.
inline uint16_t udp_free_port() {
    uint32_t low = 32768;
    if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        unsigned first = 0, last = 0;
        if (std::fscanf(f, "%u %u", &first, &last) == 2 && first > 2048) low = first;
        std::fclose(f);
    }
    const uint32_t base = low > 16384 ? low - 12288 : 1024;
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<uint16_t>(base + pick() % (low - base));
        const int s = plat::udp_open(plat::kUdpLoopback, port);
        if (s == plat::kUdpNoSocket) continue;
        plat::udp_close(s);
        return port;
    }
    const int s = plat::udp_open(plat::kUdpLoopback, 0);
    plat::UdpEndpoint e{};
    plat::udp_local_endpoint(s, &e);
    plat::udp_close(s);
    return e.port;
}

class UdpPeer {
public:
    UdpPeer() {
        socket_ = plat::udp_open(plat::kUdpLoopback, 0);
        plat::udp_local_endpoint(socket_, &self_);
    }
    ~UdpPeer() { plat::udp_close(socket_); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    bool ok() const { return socket_ != plat::kUdpNoSocket; }
    const plat::UdpEndpoint& endpoint() const { return self_; }
    void aim_at(uint16_t port) { target_ = plat::UdpEndpoint{plat::kUdpLoopback, port}; }

    bool send(const Datagram& d) {
        return plat::udp_send_to(socket_, target_, d.data(), static_cast<uint32_t>(d.size())) ==
               static_cast<int32_t>(d.size());
    }
    // The next datagram within wait_ms (0: only one already waiting).
    std::optional<Datagram> receive(uint32_t wait_ms) {
        if (plat::udp_wait_readable(socket_, plat::udp_now_ms() + wait_ms, nullptr) != plat::UdpWait::readable)
            return std::nullopt;
        Datagram d(2 * kUdpDatagramSize);
        const int32_t n = plat::udp_receive(socket_, d.data(), static_cast<uint32_t>(d.size()), nullptr);
        if (n < 0) return std::nullopt;
        d.resize(static_cast<size_t>(n));
        return d;
    }
    // The next n datagrams, each waited for up to wait_ms; fewer when they stop coming.
    std::vector<Datagram> take(size_t n, uint32_t wait_ms = 5000) {
        std::vector<Datagram> all;
        while (all.size() < n) {
            std::optional<Datagram> d = receive(wait_ms);
            if (!d) break;
            all.push_back(std::move(*d));
        }
        return all;
    }
    // True when no datagram waits.
    bool quiet() { return !receive(0).has_value(); }

private:
    int socket_ = plat::kUdpNoSocket;
    plat::UdpEndpoint self_{};
    plat::UdpEndpoint target_{};
};
