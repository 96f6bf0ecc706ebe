// The parameter store, the images and the hardware cells back at their
// process-start state, and small builders of store contents for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "hmi/lcd.h"
#include "params/hal.h"
#include "params/nv_images.h"
#include "params/param_store.h"

// Erased images with a fresh header written, no faults, every flag and cell 0.
inline void store_fixture_reset() {
    hal_eeprom_inject_faults(0, 0);
    hal_set_device_type(0);
    hal_cells = HalSimCells{};
    std::memset(virtual_channels, 0, sizeof virtual_channels);
    std::memset(nv_eeprom_image, 0xFF, kNvImageSize);
    std::memset(nv_flash_image, 0xFF, kNvImageSize);
    std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    fb_store_reset_state();
    fb_store_write_header();
}

// A 16-bit value at a place of an image.
inline void store_fixture_put_record(uint8_t* at, uint16_t value) { std::memcpy(at, &value, sizeof value); }

inline uint32_t store_fixture_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct StoreFixtureSlot {
    uint16_t address;
    uint32_t value;
    uint8_t length;
};

// A valid header (format 20, checksum) with the given slots from slot 0 on.
inline StoreHeader store_fixture_header(std::initializer_list<StoreFixtureSlot> slots) {
    StoreHeader h{};
    h.format = kStoreFormat;
    uint32_t i = 0;
    for (const StoreFixtureSlot& s : slots) {
        h.slots[i].address = s.address;
        std::memcpy(h.slots[i].value, &s.value, 4);
        h.slots[i].length = s.length;
        ++i;
    }
    h.checksum = fb_store_checksum(reinterpret_cast<const uint8_t*>(&h), 50);
    return h;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
