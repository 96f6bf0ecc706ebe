// KEYS (type 733): the four front keys as digital outputs.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct KeysParams {
    int16_t Debounce;  // 7670: 16-bit configuration value; the run does not use it
};

struct KeysState {
    int16_t KeyStates;  // 7669: the key word of the last run
};

#pragma pack(pop)

static_assert(sizeof(KeysParams) == 2);
static_assert(sizeof(KeysState) == 2);
