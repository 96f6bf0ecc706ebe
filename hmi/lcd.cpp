#include "hmi/lcd.h"

uint8_t lcd_frame_buffer[kLcdBufferSize];

void lcd_draw_screen(const uint8_t* bitmap) {
    if (bitmap == nullptr) return;
    // A full-screen bitmap's columns have the frame buffer's own layout.
    const uint8_t* pixels = bitmap + 5;
    for (uint32_t i = 0; i < kLcdBufferSize; ++i) lcd_frame_buffer[i] ^= pixels[i];
}
