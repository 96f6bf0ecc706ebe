// The hardware layer's device options: 16 bytes derived from the device identity
// that the engineering tool hands over (fitted option cards, outputs, language,
// software option, model character). Byte 10 is 1 from the start, the others 0.
#pragma once

#include <cstdint>

// The identity's fields that the options come from.
struct DeviceIdentity {
    int16_t w10, w12, w14, w16;  // option words at bytes 10, 12, 14 and 16 of the record
    char model[64];              // model text at byte 28
};

void hal_apply_identity(const DeviceIdentity& identity);
// Option byte n (0..15); 0 for any other n.
uint8_t hal_device_option(uint32_t n);
