#include "hmi/lcd.h"

#include <algorithm>
#include <cstring>

#include "data/common/screen_bitmaps.h"
#include "params/param_store.h"
#include "params/program_settings.h"

static_assert(kStoreDisplaySize == kLcdBufferSize, "the stored display image is the frame buffer");

uint8_t lcd_frame_buffer[kLcdBufferSize];
uint8_t lcd_page_buffer[kLcdBufferSize];
uint8_t lcd_image[kLcdImageSize];

namespace {

constexpr int kWidth = static_cast<int>(kLcdWidth);
constexpr int kHeight = static_cast<int>(kLcdHeight);

// Both surfaces keep eight rows in a byte, the top row in the most significant bit;
// they differ in where the byte of (x, row / 8) lies.
struct Surface {
    uint8_t* bytes;
    uint32_t column_step;
    uint32_t page_step;

    uint8_t& byte(int x, int page) const {
        return bytes[static_cast<uint32_t>(x) * column_step + static_cast<uint32_t>(page) * page_step];
    }
    static uint8_t mask(int y) { return static_cast<uint8_t>(0x80u >> (y % 8)); }
    bool on_screen(int x, int y) const { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    bool pixel(int x, int y) const { return (byte(x, y / 8) & mask(y)) != 0; }
    void invert(int x, int y) const {
        if (on_screen(x, y)) byte(x, y / 8) = static_cast<uint8_t>(byte(x, y / 8) ^ mask(y));
    }
};

constexpr Surface frame{lcd_frame_buffer, kLcdHeight / 8, 1};
constexpr Surface page{lcd_page_buffer, 1, kLcdWidth};

// The part of [start, start + length) inside [0, limit); empty for a length <= 0.
struct Span {
    int from;
    int to;  // exclusive
    bool empty() const { return to <= from; }
};
Span clip(int start, int length, int limit) {
    if (length <= 0) return {0, 0};
    const long long end = static_cast<long long>(start) + length;
    return {std::max(start, 0), static_cast<int>(std::min<long long>(end, limit))};
}

// Sets or clears the rows [top, bottom) of every column in [left, right): per column
// the first byte with the rows from top % 8 down, the last with the rows up to
// (bottom - 1) % 8, the bytes between whole.
void fill_rect(const Surface& s, Span cols, Span rows, bool set) {
    if (cols.empty() || rows.empty()) return;
    const int first = rows.from / 8, last = (rows.to - 1) / 8;
    for (int x = cols.from; x < cols.to; ++x) {
        for (int p = first; p <= last; ++p) {
            const int lo = p == first ? rows.from % 8 : 0;
            const int hi = p == last ? (rows.to - 1) % 8 : 7;
            const uint8_t m = static_cast<uint8_t>((0xFFu >> lo) & (0xFFu << (7 - hi)));
            uint8_t& b = s.byte(x, p);
            b = static_cast<uint8_t>(set ? (b | m) : (b & ~m));
        }
    }
}

bool bitmap_pixel(const LcdBitmap& b, int column, int row) {
    const uint32_t per_column = (b.height + 7u) / 8u;
    const uint8_t byte = b.pixels[static_cast<uint32_t>(column) * per_column + static_cast<uint32_t>(row) / 8u];
    return (byte & (0x80u >> (row % 8))) != 0;
}

// Inverts the first `columns` x `rows` pixels of the bitmap at (x, y).
void xor_bitmap(const Surface& s, const LcdBitmap& b, int x, int y, int columns, int rows) {
    if (b.pixels == nullptr) return;
    columns = std::min(columns, static_cast<int>(b.width));
    rows = std::min(rows, static_cast<int>(b.height));
    const Span cols = clip(x, columns, kWidth), ys = clip(y, rows, kHeight);
    for (int c = cols.from; c < cols.to; ++c) {
        for (int r = ys.from; r < ys.to; ++r) {
            if (bitmap_pixel(b, c - x, r - y)) s.invert(c, r);
        }
    }
}

// Inverts one glyph column whose rows all lie on the screen, eight rows at a time: each
// byte of the glyph falls on one byte of the surface, or on two when y is not a
// multiple of 8.
void xor_column(const Surface& s, const uint8_t* column, int height, int x, int y) {
    const int shift = y % 8;
    int p = y / 8;
    for (int r = 0; r < height; r += 8, ++p) {
        uint8_t bits = column[r / 8];
        if (height - r < 8) bits = static_cast<uint8_t>(bits & (0xFFu << (8 - (height - r))));
        s.byte(x, p) = static_cast<uint8_t>(s.byte(x, p) ^ (bits >> shift));
        const uint8_t below = static_cast<uint8_t>(bits << (8 - shift));
        if (shift != 0 && below != 0) s.byte(x, p + 1) = static_cast<uint8_t>(s.byte(x, p + 1) ^ below);
    }
}

void xor_glyph(const Surface& s, const LcdGlyph& g, uint16_t height, int x, int y) {
    const uint32_t per_column = (height + 7u) / 8u;
    const bool rows_inside = y >= 0 && static_cast<long long>(y) + height <= kHeight;
    for (int c = 0; c < g.width; ++c) {
        const uint8_t* column = g.data + static_cast<uint32_t>(c) * per_column;
        if (rows_inside) {
            if (x + c >= 0 && x + c < kWidth) xor_column(s, column, height, x + c, y);
            continue;
        }
        for (int r = 0; r < height; ++r) {
            if ((column[r / 8] & (0x80u >> (r % 8))) != 0) s.invert(x + c, y + r);
        }
    }
}

// The screen's edges end a text on the frame buffer (`edges`); on the page buffer
// each pixel is clipped instead.
void draw_text(const Surface& s, const char* text, int x, int y, const LcdFont& font, bool edges) {
    if (text == nullptr || font.strip.pixels == nullptr) return;
    const uint16_t height = font.strip.height;
    if (edges && static_cast<long long>(y) + height > kHeight) return;
    long long at = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == ' ') {
            at += font.gap + font.width;
            if (edges && at > kWidth) return;
            continue;
        }
        const LcdGlyph g = lcd_glyph(font, c);
        if (g.data == nullptr) return;
        if (edges && at + g.width > kWidth) return;
        if (at > kWidth) return;  // nothing further can show
        xor_glyph(s, g, height, static_cast<int>(at), y);
        at += g.width + font.gap;
    }
}

void to_image(const Surface& s) {
    std::memset(lcd_image, 0, kLcdImageSize);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (!s.pixel(x, y)) continue;
            uint8_t& b = lcd_image[y * 20 + x / 8];
            b = static_cast<uint8_t>(b | (0x80u >> (x % 8)));
        }
    }
}

}  // namespace

LcdBitmap lcd_bitmap_from_bytes(const uint8_t* stored) {
    if (stored == nullptr) return {};
    return {static_cast<uint16_t>(stored[0] | stored[1] << 8), static_cast<uint16_t>(stored[2] | stored[3] << 8),
            stored + kLcdBitmapHeaderSize};
}

LcdGlyph lcd_glyph(const LcdFont& font, uint8_t character) {
    if (character < font.first || character > font.last) character = font.default_char;
    if (character < font.first || character > font.last || font.strip.pixels == nullptr) return {};
    const uint32_t index = font.char_map != nullptr ? font.char_map[character - font.first]
                                                    : static_cast<uint32_t>(character - font.first);
    if (index >= font.glyph_count) return {};
    uint32_t column = index * font.width;
    uint8_t width = font.width;
    if (font.widths != nullptr) {
        column = font.widths[index].column;
        width = font.widths[index].width;
    }
    if (column + width > font.strip.width) return {};
    return {font.strip.pixels + column * ((font.strip.height + 7u) / 8u), width};
}

void lcd_fill(uint8_t flag) { std::memset(lcd_frame_buffer, flag == 1 ? 0xFF : 0x00, kLcdBufferSize); }

void lcd_rect(const LcdRect& r, uint8_t mode) {
    fill_rect(frame, clip(r.x, r.width, kWidth), clip(r.y, r.height, kHeight), mode == 1);
}

void lcd_xor_bitmap(const LcdBitmap& bitmap, const LcdRect& r) {
    xor_bitmap(frame, bitmap, r.x, r.y, r.width, r.height);
}

void lcd_draw_screen(const uint8_t* stored) {
    lcd_xor_bitmap(lcd_bitmap_from_bytes(stored), {0, 0, kHeight, kWidth});
}

void lcd_draw_text(const char* text, int x, int y, const LcdFont& font) { draw_text(frame, text, x, y, font, true); }

void lcd_to_image() { to_image(frame); }

void lcd_load_display_image(const uint8_t* image, uint32_t size) {
    const bool replace_blank = prog_settings().replace_blank_display_image;
    if (replace_blank) std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    if (image != nullptr) std::memcpy(lcd_frame_buffer, image, size < kLcdBufferSize ? size : kLcdBufferSize);
    if (!replace_blank) return;
    for (uint8_t b : lcd_frame_buffer) {
        if (b != 0) return;
    }
    lcd_draw_screen(startup_screen_bitmap.data());
}

void lcd_page_fill(uint8_t flag) { std::memset(lcd_page_buffer, flag != 0 ? 0xFF : 0x00, kLcdBufferSize); }

void lcd_page_rect(int x, int y, int width, int height, uint8_t set) {
    fill_rect(page, clip(x, width, kWidth), clip(y, height, kHeight), set != 0);
}

void lcd_page_xor_bitmap(const LcdBitmap& bitmap, int x, int y) {
    xor_bitmap(page, bitmap, x, y, bitmap.width, bitmap.height);
}

void lcd_page_draw_text(int x, int y, const char* text, const LcdFont& font) {
    draw_text(page, text, x, y, font, false);
}

void lcd_page_to_image() { to_image(page); }
