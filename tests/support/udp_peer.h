// The far end of the UDP block transfer on loopback, as the engineering tool is:
// a socket of its own on a port the system chooses, raw datagrams for scripted
// exchanges, and the tool's side of a whole exchange (send a message block by
// block, each acknowledged; receive one, acknowledging each block). The tool
// follows the one sequence counter shared by both directions: each data block it
// sends carries the number after the last one seen either way.
#pragma once

#include <algorithm>
#include <cstdint>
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

// A free loopback port: one the system hands out, closed again at once.
inline uint16_t udp_free_port() {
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

    uint32_t sequence() const { return sequence_; }
    void set_sequence(uint32_t s) { sequence_ = s; }

    // The tool's send: each block under the next sequence number, waiting up to
    // wait_ms for its acknowledgement, three tries a block.
    bool send_message(const uint8_t* data, size_t length, uint32_t wait_ms) {
        const uint16_t blocks = static_cast<uint16_t>(length == 0 ? 1 : (length + kUdpBlockSize - 1) / kUdpBlockSize);
        for (uint16_t b = 1; b <= blocks; ++b) {
            const size_t offset = static_cast<size_t>(b - 1) * kUdpBlockSize;
            const size_t n = std::min<size_t>(kUdpBlockSize, length - offset);
            const Datagram payload(data + offset, data + offset + n);
            bool acknowledged = false;
            for (int attempt = 0; attempt < 3 && !acknowledged; ++attempt) {
                ++sequence_;
                if (!send(udp_datagram(b == blocks ? kUdpBlockLast : kUdpBlockMore, b, sequence_, payload)))
                    return false;
                acknowledged = wait_for_ack(b, wait_ms);
            }
            if (!acknowledged) return false;
        }
        return true;
    }
    // The tool's receive: blocks in order, each acknowledged; a repeat is
    // acknowledged again. Nothing within wait_ms ends it without a message.
    std::optional<Datagram> receive_message(uint32_t wait_ms) {
        Datagram message;
        uint16_t expected = 1;
        for (;;) {
            const std::optional<Datagram> d = receive(wait_ms);
            if (!d) return std::nullopt;
            if (d->size() < kUdpHeaderSize) continue;
            const UdpBlockHeader h = udp_get_header(d->data());
            if (h.type == kUdpBlockAck) continue;
            if (h.sequence == sequence_) {
                send(udp_ack(h.block, h.sequence));
                continue;
            }
            if (h.block != expected) return std::nullopt;
            message.insert(message.end(), d->begin() + kUdpHeaderSize, d->end());
            sequence_ = h.sequence;
            send(udp_ack(h.block, h.sequence));
            if (h.type == kUdpBlockLast) return message;
            ++expected;
        }
    }

private:
    bool wait_for_ack(uint16_t block, uint32_t wait_ms) {
        const uint64_t deadline = plat::udp_now_ms() + wait_ms;
        for (;;) {
            const uint64_t now = plat::udp_now_ms();
            const std::optional<Datagram> d = receive(deadline > now ? static_cast<uint32_t>(deadline - now) : 0);
            if (!d) return false;
            if (d->size() < kUdpHeaderSize) continue;
            const UdpBlockHeader h = udp_get_header(d->data());
            if (h.type == kUdpBlockAck && h.block == block && h.sequence == sequence_) return true;
        }
    }

    int socket_ = plat::kUdpNoSocket;
    plat::UdpEndpoint self_{};
    plat::UdpEndpoint target_{};
    uint32_t sequence_ = 0;
};
