#include "links/service_requests.h"

#include <mutex>

#include "TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h"
#include "links/channels.h"

// The request handlers are listed here as they come to exist.
const SvcRequestHandler svc_request_table[256] = {};

uint16_t svc_received_length = 0;

namespace {

struct RequestSlot {
    uint8_t* buffer;
    uint32_t size;
};
RequestSlot request_slots[kSvcChannelCount];
ServiceReplySlot reply_slots[kChanWithBuffers];

ServiceReplySlot* reply_slot_of(uint16_t channel) {
    return channel < kChanWithBuffers ? &reply_slots[channel] : nullptr;
}

}  // namespace

void svc_set_request_buffer(uint8_t* buffer, uint32_t size, uint16_t channel) {
    if (channel < kSvcChannelCount) request_slots[channel] = RequestSlot{buffer, size};
}

uint8_t* svc_request_buffer(uint16_t channel) {
    return channel < kSvcChannelCount ? request_slots[channel].buffer : nullptr;
}

uint32_t svc_request_buffer_size(uint16_t channel) {
    return channel < kSvcChannelCount ? request_slots[channel].size : 0;
}

void svc_reply(const uint8_t* first, const uint8_t* last, uint16_t channel) {
    ServiceReplySlot* slot = reply_slot_of(channel);
    if (slot == nullptr || first == nullptr || last < first) return;
    *slot = ServiceReplySlot{1, first, static_cast<uint32_t>(last - first + 1)};
}

void svc_reply_none(uint16_t channel) {
    if (ServiceReplySlot* slot = reply_slot_of(channel)) slot->state = 0;
}

const ServiceReplySlot* svc_reply_slot(uint16_t channel) { return reply_slot_of(channel); }

void svc_channel_poll(uint16_t channel) {
    ServiceReplySlot* slot = reply_slot_of(channel);
    if (slot == nullptr) return;  // no transport: nothing to send, nothing to receive
    if (slot->state == 1) {
        const int16_t sent = chan_send(slot->first, slot->length, channel);
        if (sent == kChanDone || sent == kChanError) slot->state = 0;
        return;
    }
    if (slot->state != 0) {
        slot->state = 0;
        return;
    }
    if (chan_receive(&svc_received_length, channel) != kChanDone) return;
    {
        std::lock_guard<std::mutex> lock(rt_model_lock());
        svc_dispatch_request(channel);
    }
    chan_release(channel);
}

void svc_dispatch_request(uint16_t channel) {
    const uint8_t* request = svc_request_buffer(channel);
    if (request == nullptr || svc_received_length == 0) {
        svc_reply_none(channel);
        return;
    }
    if (SvcRequestHandler handler = svc_request_table[request[0]]) {
        handler(channel);
    } else {
        svc_reply_none(channel);
    }
}

void svc_power_on_reset() {
    for (RequestSlot& s : request_slots) s = RequestSlot{nullptr, 0};
    for (ServiceReplySlot& s : reply_slots) s = ServiceReplySlot{0, nullptr, 0};
    svc_received_length = 0;
}
