// LEDS (type 706): the four front LEDs and the backlight colour.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct LedsParams {
    // 26-byte texts: the LED labels and their alternative-language forms
    char LED1_Label[26];     // 7656
    char LED2_Label[26];     // 7657
    char LED3_Label[26];     // 7658
    char LED4_Label[26];     // 7659
    char LED1Alt_Label[26];  // 7660
    char LED2Alt_Label[26];  // 7661
    char LED3Alt_Label[26];  // 7662
    char LED4Alt_Label[26];  // 7663
};

struct LedsState {
    // published 16-bit value
    uint16_t LEDState;  // 7655: bit 0 backlight colour, bits 1..4 LEDs 1..4
    // private
    uint8_t start_delay;  // runs of the lamp test so far
};

#pragma pack(pop)

static_assert(sizeof(LedsParams) == 208);
static_assert(offsetof(LedsParams, LED1Alt_Label) == 104);
static_assert(offsetof(LedsParams, LED4Alt_Label) == 182);
static_assert(sizeof(LedsState) == 3);
