// The service layer over the channel switch: one request slot per channel (the
// buffer a request arrives in and its reply is built in), one reply slot per
// channel with a transport, the poll that sends a pending reply or takes one
// request, and the dispatch of a request by its type byte. Runtime thread only.
#pragma once

#include <cstdint>

constexpr uint16_t kSvcChannelCount = 3;  // 0 UDP, 1 Modbus tunnel, 2 no transport

struct ServiceReplySlot {
    uint16_t state;          // 0 nothing to send, 1 a reply pending
    const uint8_t* first;    // first reply byte
    uint32_t length;
};

// A request handler gets the channel index; it reads the request from the
// channel's request buffer and ends with svc_reply or svc_reply_none.
using SvcRequestHandler = void (*)(uint16_t channel);
// Handlers by request type; an empty row drops the request (no action, no reply).
extern const SvcRequestHandler svc_request_table[256];

// Length of the message just received; one for all channels.
extern uint16_t svc_received_length;

void svc_set_request_buffer(uint8_t* buffer, uint32_t size, uint16_t channel);
uint8_t* svc_request_buffer(uint16_t channel);
uint32_t svc_request_buffer_size(uint16_t channel);
// A reply of [first, last], the last byte included.
void svc_reply(const uint8_t* first, const uint8_t* last, uint16_t channel);
void svc_reply_none(uint16_t channel);
const ServiceReplySlot* svc_reply_slot(uint16_t channel);

// One poll: a pending reply is sent (and nothing received); else one whole request
// is taken and dispatched under the model lock. Channel 2 finds nothing.
void svc_channel_poll(uint16_t channel);
void svc_dispatch_request(uint16_t channel);

// Empties the request and reply slots, as at process start.
void svc_power_on_reset();
