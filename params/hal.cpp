#include "params/hal.h"

namespace {
uint8_t device_options[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
}  // namespace

void hal_apply_identity(const DeviceIdentity& id) {
    const uint16_t w10 = static_cast<uint16_t>(id.w10);
    const uint16_t w12 = static_cast<uint16_t>(id.w12);
    const uint16_t w16 = static_cast<uint16_t>(id.w16);
    uint8_t* o = device_options;
    o[1] = w12 & 0xF;
    o[2] = (w12 >> 4) & 0xF;
    o[3] = (w12 >> 8) & 0xF;
    o[7] = (w12 >> 12) & 0xF;
    o[4] = w10 & 0xF;
    o[5] = ((w10 >> 4) & 0xF) != 0 ? 1 : 0;
    o[12] = ((w10 >> 4) & 0xF) == 2 ? 1 : 0;
    o[6] = (w10 >> 8) & 0xF;
    o[8] = id.w14 == 2 ? 2 : 0;
    o[9] = (id.w14 == 1 || id.w14 == 2) ? 1 : 0;
    o[10] = 1;
    o[11] = static_cast<uint8_t>(id.model[3]);
    switch (w16 >> 4) {
        case 2: o[13] = 2; break;
        case 4: o[13] = 3; break;
        case 5: o[13] = 4; break;
        default: o[13] = 0; break;
    }
}

uint8_t hal_device_option(uint32_t n) { return n < 16 ? device_options[n] : 0; }
