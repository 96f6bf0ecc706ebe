// Byte offsets of the fields of an instance header in target memory (natural
// alignment). Element 0 of a block context holds the header's address.
#pragma once

#include <cstdint>

constexpr uint32_t kHdrPinOffset = 0;    // u16: byte offset of the record element in the context
constexpr uint32_t kHdrGroup = 2;        // u16: class group
constexpr uint32_t kHdrLevel = 4;        // u16: 16 - priority level index
constexpr uint32_t kHdrHandle = 6;       // u16: object index
constexpr uint32_t kHdrInstance = 8;     // u16: instance number
constexpr uint32_t kHdrCycleTime = 12;   // u32: period of the level in ms
constexpr uint32_t kHdrStoreOffset = 16; // u32: place of the record in the parameter store
constexpr uint32_t kHdrFlags = 20;       // u16: store flags
constexpr uint32_t kHdrLoadHook = 24;    // u32: load-hook token
constexpr uint32_t kHdrClass = 28;       // u32: class-descriptor token, 0 for none
constexpr uint32_t kHdrStatePointer = 32; // u32: published state, 0 for none
constexpr uint32_t kHdrPhase = 36;       // u8: 0 registration, 1 init due, 2 running
constexpr uint32_t kHdrStateArea = 37;   // the state area follows the phase byte
