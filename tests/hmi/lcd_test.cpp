// The display's drawing operations on both surfaces, told as geometry: what each
// drawing darkens, read back through the surfaces' address formulas, with a small
// synthetic font whose glyphs are easy to tell apart.
#include "hmi/lcd.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pixel readers follow the formulas of hmi/lcd.h, not the code under test.
bool frame_px(int x, int y) { return (lcd_frame_buffer[x * 10 + y / 8] & (0x80u >> (y % 8))) != 0; }
// Eight rows of one column share a byte, and 160 bytes make a band of eight rows. The top row is
// the highest bit, so pixel (4, 9) is byte 1 * 160 + 4 = 164 with mask 0x80 >> 1 = 0x40. The frame
// buffer has the same bit order but stores column after column, ten bytes each.
bool page_px(int x, int y) { return (lcd_page_buffer[(y / 8) * 160 + x] & (0x80u >> (y % 8))) != 0; }
// The image runs row by row, 20 bytes a row with the leftmost pixel in the highest bit, so here
// the mask comes from x and not from y. Pixel (9, 3) is byte 3 * 20 + 1 = 61, mask 0x40.
bool image_px(int x, int y) { return (lcd_image[y * 20 + x / 8] & (0x80u >> (x % 8))) != 0; }

// A 10-row font (two bytes a column) of four glyphs, gap 1, a blank advancing 4:
//   'A' 1 column, all rows;  'B' 2 columns, rows 0-1;
//   'C' 3 columns, row 9;    'D' 2 columns, all rows (also the default).
constexpr uint8_t kStrip[] = {
    0xFF, 0xC0,                          // A
    0xC0, 0x00, 0xC0, 0x00,              // B
    0x00, 0x40, 0x00, 0x40, 0x00, 0x40,  // C
    0xFF, 0xC0, 0xFF, 0xC0,              // D
};
// First column and width of each glyph, counted in columns of the strip and not in bytes. 'C'
// starts at column 3, which is byte 3 * 2 = 6; the last span ends at column 7, the last of the
// eight that the strip holds.
constexpr LcdGlyphSpan kSpans[] = {{0, 1}, {1, 2}, {3, 3}, {6, 2}};
// Without a map (the null) the character's distance from 'A' picks the span. The 3 is the blank's
// own width, to which the gap of 1 is added.
const LcdFont kFont{'A', 'D', 1, 3, 'D', 4, {8, 10, kStrip}, nullptr, kSpans};

// A 3 x 10 bitmap: column 0 all rows, column 1 row 0, column 2 row 9.
constexpr uint8_t kBitmapPixels[] = {0xFF, 0xC0, 0x80, 0x00, 0x00, 0x40};
// Stored column by column like the font strip: ten rows need two bytes, and the low six bits of
// each second byte are padding.
const LcdBitmap kBitmap{3, 10, kBitmapPixels};

// Inclusive columns x0..x1 and rows y0..y1.
struct Area {
    int x0, y0, x1, y1;
};
enum class Surface { frame, page };

struct GeometryCase {
    const char* name;
    Surface surface;
    // A plain function pointer, so the lambdas in the table cannot capture; a case that needs
    // something drawn beforehand does that inside its own lambda.
    void (*draw)();
    // The expected picture is the union of these areas, so they may overlap. An empty list demands
    // a blank surface.
    std::vector<Area> dark;
};

// Must stay above kCases, which copies it: objects of one source file are initialised in the order
// of their definitions, and below the table it would be copied before it is built.
const std::vector<Area> kWholeScreen = {{0, 0, 159, 79}};
// The screen less the rectangle {10, 10, 5, 5}.
const std::vector<Area> kScreenWithHole = {{0, 0, 159, 9}, {0, 10, 9, 14}, {15, 10, 159, 14}, {0, 15, 159, 79}};

// lcd_rect takes x, y, height, width, but lcd_page_rect takes the width before the height: {3, 2,
// 3, 1} is three rows of one column. A glyph advances by its width plus the gap. In "D  D" from
// 150 the D moves x to 153, the first blank to 157 and the second to 161, beyond column 159, so
// the text ends there; with a single blank the second D still fits at 157..158. Frame buffer text
// and bitmaps invert what they cover, which is why a text drawn twice vanishes.
const GeometryCase kCases[] = {
    // Rectangles on the frame buffer
    {"OnePixel", Surface::frame, [] { lcd_rect({0, 0, 1, 1}, 1); }, {{0, 0, 0, 0}}},
    {"RectInsideOneByte", Surface::frame, [] { lcd_rect({3, 2, 3, 1}, 1); }, {{3, 2, 3, 4}}},
    {"RectAcrossTwoBytes", Surface::frame, [] { lcd_rect({4, 6, 4, 2}, 1); }, {{4, 6, 5, 9}}},
    {"RectOverThreeBytes", Surface::frame, [] { lcd_rect({10, 5, 14, 1}, 1); }, {{10, 5, 10, 18}}},
    {"RectClippedAtTheBottomRight", Surface::frame, [] { lcd_rect({150, 70, 20, 20}, 1); }, {{150, 70, 159, 79}}},
    {"FrameAtTheTopLeftDrawsItsVisiblePart", Surface::frame, [] { lcd_rect({-1, -1, 12, 10}, 1); }, {{0, 0, 8, 10}}},
    {"HugeRectFillsTheScreen", Surface::frame, [] { lcd_rect({0, 0, INT_MAX, INT_MAX}, 1); }, kWholeScreen},
    {"ZeroHeightDrawsNothing", Surface::frame, [] { lcd_rect({0, 0, 0, 10}, 1); }, {}},
    {"ZeroWidthDrawsNothing", Surface::frame, [] { lcd_rect({0, 0, 10, 0}, 1); }, {}},
    {"NegativeHeightDrawsNothing", Surface::frame, [] { lcd_rect({5, 5, -3, 4}, 1); }, {}},
    {"RectBeyondTheRightEdgeDrawsNothing", Surface::frame, [] { lcd_rect({INT_MAX - 1, 0, 10, 10}, 1); }, {}},
    {"RectLeftOfTheScreenDrawsNothing", Surface::frame, [] { lcd_rect({INT_MIN, 0, 10, 10}, 1); }, {}},
    {"ModeZeroClears", Surface::frame, [] { lcd_fill(1), lcd_rect({10, 10, 5, 5}, 0); }, kScreenWithHole},
    {"ModeTwoClears", Surface::frame, [] { lcd_fill(1), lcd_rect({10, 10, 5, 5}, 2); }, kScreenWithHole},
    {"FillOneSets", Surface::frame, [] { lcd_fill(1); }, kWholeScreen},
    {"FillTwoClears", Surface::frame, [] { lcd_fill(1), lcd_fill(2); }, {}},
    // Text on the frame buffer
    {"GlyphAtTheOrigin", Surface::frame, [] { lcd_draw_text("A", 0, 0, kFont); }, {{0, 0, 0, 9}}},
    {"GlyphShiftedAcrossBytes", Surface::frame, [] { lcd_draw_text("A", 5, 3, kFont); }, {{5, 3, 5, 12}}},
    {"GlyphsAdvanceByWidthAndGap", Surface::frame, [] { lcd_draw_text("AB", 0, 0, kFont); },
     {{0, 0, 0, 9}, {2, 0, 3, 1}}},
    {"BlankAdvancesGapPlusWidth", Surface::frame, [] { lcd_draw_text("A B", 0, 0, kFont); },
     {{0, 0, 0, 9}, {6, 0, 7, 1}}},
    {"GlyphPastTheRightEdgeEndsTheText", Surface::frame, [] { lcd_draw_text("DDA", 157, 0, kFont); },
     {{157, 0, 158, 9}}},
    {"BlankPastTheRightEdgeEndsTheText", Surface::frame, [] { lcd_draw_text("D  D", 150, 0, kFont); },
     {{150, 0, 151, 9}}},
    {"BlankUpToTheRightEdgeGoesOn", Surface::frame, [] { lcd_draw_text("D D", 150, 0, kFont); },
     {{150, 0, 151, 9}, {157, 0, 158, 9}}},
    {"TextReachingTheBottomDraws", Surface::frame, [] { lcd_draw_text("A", 0, 70, kFont); }, {{0, 70, 0, 79}}},
    {"TextPastTheBottomDrawsNothing", Surface::frame, [] { lcd_draw_text("A", 0, 71, kFont); }, {}},
    {"CharacterOutsideTheFontDrawsTheDefault", Surface::frame, [] { lcd_draw_text("Z\xFF", 0, 0, kFont); },
     {{0, 0, 1, 9}, {3, 0, 4, 9}}},
    {"TextDrawnTwiceVanishes", Surface::frame, [] { lcd_draw_text("ABCD", 3, 4, kFont), lcd_draw_text("ABCD", 3, 4, kFont); },
     {}},
    {"TextOverASetRectComesOutWhite", Surface::frame, [] { lcd_rect({0, 0, 10, 8}, 1), lcd_draw_text("A", 0, 0, kFont); },
     {{1, 0, 7, 9}}},
    {"TextAboveTheTopDrawsItsVisibleRows", Surface::frame, [] { lcd_draw_text("A", 0, -2, kFont); }, {{0, 0, 0, 7}}},
    {"TextLeftOfTheScreenDrawsItsVisibleColumns", Surface::frame, [] { lcd_draw_text("AB", -2, 0, kFont); },
     {{0, 0, 1, 1}}},
    // Bitmaps on the frame buffer
    {"BitmapDrawsItsOwnSize", Surface::frame, [] { lcd_xor_bitmap(kBitmap, {2, 1, 80, 160}); },
     {{2, 1, 2, 10}, {3, 1, 3, 1}, {4, 10, 4, 10}}},
    {"BitmapCutToTheRectsWidth", Surface::frame, [] { lcd_xor_bitmap(kBitmap, {2, 1, 80, 2}); },
     {{2, 1, 2, 10}, {3, 1, 3, 1}}},
    {"BitmapCutToTheRectsHeight", Surface::frame, [] { lcd_xor_bitmap(kBitmap, {2, 1, 1, 160}); }, {{2, 1, 3, 1}}},
    {"BitmapClippedAtTheScreensEdges", Surface::frame, [] { lcd_xor_bitmap(kBitmap, {158, 75, 80, 160}); },
     {{158, 75, 158, 79}, {159, 75, 159, 75}}},
    {"BitmapInvertsWhatIsThere", Surface::frame, [] { lcd_rect({2, 1, 10, 3}, 1), lcd_xor_bitmap(kBitmap, {2, 1, 80, 160}); },
     {{3, 2, 3, 10}, {4, 1, 4, 9}}},
    {"StoredScreenReadsItsOwnStride", Surface::frame,
     [] {
         // The last two bytes are the pixels. At eight rows a column takes one byte: 0x81 darkens
         // rows 0 and 7 of column 0, 0x18 rows 3 and 4 of column 1. Stepping by the ten bytes of a
         // frame buffer column would miss the second one.
         constexpr uint8_t stored[] = {2, 0, 8, 0, 0, 0x81, 0x18};
         lcd_draw_screen(stored);
     },
     {{0, 0, 0, 0}, {0, 7, 0, 7}, {1, 3, 1, 4}}},
    // The page buffer
    {"PageRect", Surface::page, [] { lcd_page_rect(100, 0, 10, 80, 1); }, {{100, 0, 109, 79}}},
    {"PageRectClippedRight", Surface::page, [] { lcd_page_rect(155, 0, 20, 80, 1); }, {{155, 0, 159, 79}}},
    {"PageRectClippedTopLeft", Surface::page, [] { lcd_page_rect(-5, -5, 10, 10, 1); }, {{0, 0, 4, 4}}},
    {"PageRectOffTheScreenDrawsNothing", Surface::page, [] { lcd_page_rect(160, 0, 10, 80, 1), lcd_page_rect(0, -90, 10, 10, 1); },
     {}},
    {"PageRectClears", Surface::page, [] { lcd_page_fill(1), lcd_page_rect(10, 10, 5, 5, 0); }, kScreenWithHole},
    {"PageFillTwoSets", Surface::page, [] { lcd_page_fill(2); }, kWholeScreen},
    {"PageFillZeroClears", Surface::page, [] { lcd_page_fill(1), lcd_page_fill(0); }, {}},
    {"PageTextClippedPixelByPixel", Surface::page, [] { lcd_page_draw_text(159, 0, "DD", kFont); }, {{159, 0, 159, 9}}},
    {"PageTextShiftedAcrossBytes", Surface::page, [] { lcd_page_draw_text(7, 13, "AC", kFont); },
     {{7, 13, 7, 22}, {9, 22, 11, 22}}},
    {"PageTextNotCheckedAtTheBottom", Surface::page, [] { lcd_page_draw_text(0, 75, "A", kFont); }, {{0, 75, 0, 79}}},
    {"PageTextFarOffTheScreenDrawsNothing", Surface::page, [] { lcd_page_draw_text(INT_MAX - 2, INT_MIN, "ABCD", kFont); },
     {}},
    {"PageBitmapDrawsWhole", Surface::page, [] { lcd_page_xor_bitmap(kBitmap, 2, 1); },
     {{2, 1, 2, 10}, {3, 1, 3, 1}, {4, 10, 4, 10}}},
    {"PageBitmapClippedTopLeft", Surface::page, [] { lcd_page_xor_bitmap(kBitmap, -1, -1); }, {{1, 8, 1, 8}}},
};

class LcdGeometryTest : public ::testing::TestWithParam<GeometryCase> {
protected:
    // Both surfaces are globals that keep the previous case's pixels. The one not drawn on is
    // cleared too, because the test ends by requiring it to be zero.
    void SetUp() override {
        std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
        std::memset(lcd_page_buffer, 0, kLcdBufferSize);
    }
};

TEST_P(LcdGeometryTest, DarkensExactlyItsPixels) {
    const GeometryCase& c = GetParam();
    c.draw();
    // Wrong pixels are counted and just the first is described, so a shifted drawing gives one
    // readable failure instead of up to 12800.
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 160; ++x) {
            bool expected = false;
            // Dark is expected as soon as one area holds the pixel. Pixels outside the areas are
            // compared as well, so drawing too much fails just like drawing too little.
            for (const Area& a : c.dark) expected = expected || (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1);
            const bool actual = c.surface == Surface::frame ? frame_px(x, y) : page_px(x, y);
            if (actual == expected) continue;
            if (wrong++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + (actual ? "dark" : "light");
        }
    }
    EXPECT_EQ(wrong, 0) << c.name << ": first wrong pixel " << first;
    // The other surface stays untouched.
    const uint8_t* other = c.surface == Surface::frame ? lcd_page_buffer : lcd_frame_buffer;
    // The assertion leaves the test at the first touched byte, which keeps a stray fill from
    // reporting each byte of the buffer.
    for (uint32_t i = 0; i < kLcdBufferSize; ++i) ASSERT_EQ(other[i], 0) << c.name << " byte " << i;
}

// GoogleTest builds the test's name from this string, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LcdGeometryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// Checks raw bytes, with no pixel reader between: a mistake shared by the drawing code and the
// readers would pass the geometry cases but not this.
TEST(LcdTest, RectMasksFollowTheByteLayoutOfEachSurface) {
    std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    std::memset(lcd_page_buffer, 0, kLcdBufferSize);
    lcd_rect({3, 2, 3, 1}, 1);   // rows 2..4 of column 3: one byte
    lcd_rect({4, 6, 4, 1}, 1);   // rows 6..9 of column 4: two bytes
    // The same two rectangles as above, with width and height in the page functions' order.
    lcd_page_rect(3, 2, 1, 3, 1);
    lcd_page_rect(4, 6, 1, 4, 1);
    // Column 3 begins at byte 3 * 10 = 30; rows 2, 3 and 4 give 0x20 + 0x10 + 0x08 = 0x38.
    EXPECT_EQ(lcd_frame_buffer[30], 0x38);
    // Rows 6 and 7 are the two lowest bits of the column's first byte; rows 8 and 9 are the two
    // highest bits of the next.
    EXPECT_EQ(lcd_frame_buffer[40], 0x03);
    EXPECT_EQ(lcd_frame_buffer[41], 0xC0);
    EXPECT_EQ(lcd_page_buffer[3], 0x38);
    EXPECT_EQ(lcd_page_buffer[4], 0x03);
    // The rest of column 4 lies a whole band further on, at 160 + 4, where the frame buffer has it
    // in the neighbouring byte.
    EXPECT_EQ(lcd_page_buffer[164], 0xC0);
}

TEST(LcdTest, BothSurfacesConvertIntoTheRowMajorImage) {
    struct Pixel {
        int x, y;
    };
    // Two opposite corners and three points whose bit positions differ between the layouts: (8, 7)
    // is the lowest bit of a buffer byte but the highest bit of an image byte, so a mixed-up axis
    // shows.
    const Pixel pixels[] = {{0, 0}, {9, 3}, {159, 79}, {8, 7}, {100, 40}};
    for (bool from_page : {false, true}) {
        SCOPED_TRACE(from_page ? "page buffer" : "frame buffer");
        std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
        std::memset(lcd_page_buffer, 0, kLcdBufferSize);
        std::memset(lcd_image, 0xA5, kLcdImageSize);  // stale picture: cleared first
        for (const Pixel& p : pixels) {
            if (from_page) lcd_page_rect(p.x, p.y, 1, 1, 1);
            else lcd_rect({p.x, p.y, 1, 1}, 1);
        }
        from_page ? lcd_page_to_image() : lcd_to_image();
        int dark = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 160; ++x) dark += image_px(x, y);
        }
        // Five dark pixels in total, together with the five checked by position below, prove that
        // no other pixel is dark.
        EXPECT_EQ(dark, 5);
        for (const Pixel& p : pixels) EXPECT_TRUE(image_px(p.x, p.y)) << p.x << ", " << p.y;
        EXPECT_EQ(lcd_image[0], 0x80);
        EXPECT_EQ(lcd_image[3 * 20 + 1], 0x40);
        // The last pixel is the last bit of the image: byte 79 * 20 + 19 = 1599, and 159 % 8 = 7
        // gives mask 0x01.
        EXPECT_EQ(lcd_image[79 * 20 + 19], 0x01);
    }
}

TEST(LcdTest, GlyphLookUpGivesTheGlyphsColumnsAndRefusesWhatTheStripDoesNotHold) {
    // The pointer goes straight into the strip, with no copy: column 3 at two bytes a column.
    EXPECT_EQ(lcd_glyph(kFont, 'C').data, kStrip + 3 * 2);
    EXPECT_EQ(lcd_glyph(kFont, 'C').width, 3);
    EXPECT_EQ(lcd_glyph(kFont, '@').data, kStrip + 6 * 2);  // below the range: the default 'D'
    // Above the range the default is taken as well; its width of 2 tells 'D' from 'A' and 'C'.
    EXPECT_EQ(lcd_glyph(kFont, 0xFF).width, 2);

    // A font with a map and fixed widths: glyph i at column 2 * i.
    constexpr uint8_t map[] = {1, 0, 7};
    // With null spans each glyph has the fixed width 2. The map turns 'x', 'y', 'z' into glyphs 1,
    // 0 and 7.
    const LcdFont mapped{'x', 'z', 1, 2, 'x', 4, {8, 10, kStrip}, map, nullptr};
    // 'x' is glyph 1, so it starts at column 2 * 1 and byte 2 * 2 = 4.
    EXPECT_EQ(lcd_glyph(mapped, 'x').data, kStrip + 2 * 2);
    EXPECT_EQ(lcd_glyph(mapped, 'y').data, kStrip);
    EXPECT_EQ(lcd_glyph(mapped, 'z').data, nullptr);  // glyph 7 of a font of 4

    // Columns 7 and 8 are asked for, but the strip ends at column 7. A span that fits only partly
    // is refused whole.
    constexpr LcdGlyphSpan past_the_strip[] = {{7, 2}};
    const LcdFont broken{'A', 'A', 1, 2, 'A', 1, {8, 10, kStrip}, nullptr, past_the_strip};
    EXPECT_EQ(lcd_glyph(broken, 'A').data, nullptr);
    std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    // Text drawing has to cope with the null glyph data that the look-up returns for this font,
    // and must leave the buffer as it was.
    lcd_draw_text("AAA", 0, 0, broken);
    for (uint8_t b : lcd_frame_buffer) ASSERT_EQ(b, 0);
}

}  // namespace

#include <filesystem>

#include "data/common/screen_bitmaps.h"
#include "tests/support/golden_screen.h"

namespace {

TEST(LcdTest, TheStartUpScreenDrawsAsItsPicture) {
    std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    lcd_draw_screen(startup_screen_bitmap.data());
    lcd_to_image();
    EXPECT_TRUE(expect_image_eq("splash", lcd_image));
}

TEST(LcdTest, GoldenScreensRoundTripThroughPlainPbm) {
    // Just the first and the last pixel are set, so a shifted, mirrored or truncated picture
    // cannot survive the round trip.
    uint8_t image[kLcdImageSize] = {};
    image[0] = 0x80;
    image[79 * 20 + 19] = 0x01;
    const std::string pbm = image_to_pbm(image);
    // The width comes before the height, and the pixels follow as digits without separators: the
    // dark corner, then its light neighbour.
    EXPECT_EQ(pbm.substr(0, 12), "P1\n160 80\n10");
    uint8_t back[kLcdImageSize];
    ASSERT_TRUE(pbm_to_image(pbm, back));
    EXPECT_EQ(std::memcmp(image, back, kLcdImageSize), 0);
    // Swapped dimensions are refused, and so are a text cut short and one with a digit too many:
    // the reader insists on exactly one screen.
    EXPECT_FALSE(pbm_to_image("P1\n80 160\n", back));
    EXPECT_FALSE(pbm_to_image(pbm.substr(0, pbm.size() - 2), back));
    EXPECT_FALSE(pbm_to_image(pbm + "1", back));
    // A missing golden file must count as a mismatch; otherwise a mistyped name would let a screen
    // test pass.
    EXPECT_FALSE(image_matches_pbm_file(GOLDEN_SCREEN_DIR "/no_such_golden.pbm", "none", image));
}

TEST(LcdTest, AScreenThatDiffersFromItsGoldenNamesTheDifferenceAndLeavesItsPictures) {
    std::memset(lcd_frame_buffer, 0, kLcdBufferSize);
    lcd_draw_screen(startup_screen_bitmap.data());
    // Height 2 and width 3 from (5, 7) cover columns 5..7 and rows 7..8, the very range that the
    // message has to name.
    lcd_rect({5, 7, 2, 3}, 1);  // inside the double frame: six pixels more
    lcd_to_image();
    // The comparison returns its result instead of failing the test, so a mismatch can be the
    // expected outcome here and its message can be read.
    const ::testing::AssertionResult r = image_matches_pbm_file(GOLDEN_SCREEN_DIR "/splash.pbm", "splash", lcd_image);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("columns 5..7, rows 7..8"), std::string::npos) << r.message();
    // The pictures are looked for beside the test program, whose path Linux gives through this
    // link, and not in the working directory.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    for (const char* kind : {"actual", "expected", "diff"}) {
        const std::string png = exe + "/splash." + kind + ".png";
        EXPECT_TRUE(std::filesystem::exists(png)) << png;
        // Removed so that pictures left by this run cannot satisfy the next one.
        std::filesystem::remove(png);
    }
}

}  // namespace
