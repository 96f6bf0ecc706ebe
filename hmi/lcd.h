// The display's menu frame buffer: 160 x 80 pixels organised in columns, byte
// x * 10 + y / 8, bit 0x80 >> (y % 8) (the most significant bit is the top pixel of
// its byte); a set bit is a dark pixel. Zero at start.
#pragma once

#include <cstdint>

constexpr uint32_t kLcdWidth = 160;
constexpr uint32_t kLcdHeight = 80;
constexpr uint32_t kLcdBufferSize = kLcdWidth * kLcdHeight / 8;

extern uint8_t lcd_frame_buffer[kLcdBufferSize];

// Inverts the frame buffer where the full-screen bitmap has set pixels. `bitmap` is
// in the bitmap format (u16 width, u16 height, a 0 byte, then the columns, 10 bytes
// each); its width and height fields are not read.
void lcd_draw_screen(const uint8_t* bitmap);
