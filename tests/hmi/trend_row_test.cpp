// The operation page's trend row on the running panel: trend 1 samples input 1 into
// its ring, the HMI block draws the row into the display image as the engineering
// tool gets it, and Down and Up on the row move the shown history. The input is a
// registered universal input whose published fields the test writes itself (its own
// functions are taken out of the table).
#include <gtest/gtest.h>

#include <vector>

#include "blocks/universal_ip.h"
#include "data/common/menu_row_names.h"
#include "profiler/trend_view.h"
#include "tests/support/panel_harness.h"

namespace {

constexpr uint16_t kTrend = 135;  // trend 1, of input 1
constexpr uint16_t kViewMode = 9001, kMaximum = 9002, kMinimum = 9003, kInterval = 9005;
constexpr int kGraphRight = 156;  // the newest sample's column

// The device's functions with the universal input's taken out.
const std::vector<FbTypeFunctions> kWithoutInputCode = fb_functions_without(BT_UNIVERSAL_IP);

bool lit(const uint8_t* image, int x, int y) { return (image[y * 20 + x / 8] & (0x80u >> (x % 8))) != 0; }

class TrendRowTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override { return {{BT_UNIVERSAL_IP, OBJ_INPUT_1}, {BT_TREND_VIEW, kTrend}}; }

    void SetUp() override {
        PanelHarness::SetUp();
        fb_functions = kWithoutInputCode.data();
        trend_power_on_reset();
        saved_flag_ = input_unit_flags[0];
        input_unit_flags[0] = 0;  // values as the blocks carry them
        set_float(kTrend, TREND_IN_InputPtr, OBJ_INPUT_1);
        set_state_field<float>(OBJ_INPUT_1, offsetof(UniversalIpState, range_high), 100.0f);
        set_state_field<float>(OBJ_INPUT_1, offsetof(UniversalIpState, range_low), 0.0f);
        set_state_field<uint8_t>(OBJ_INPUT_1, offsetof(UniversalIpState, valid), 255);
        input(50.0f);
    }
    void TearDown() override {
        fb_functions = fb_device_functions;
        input_unit_flags[0] = saved_flag_;
        PanelHarness::TearDown();
    }

    void input(float v) const { set_state_field<float>(OBJ_INPUT_1, offsetof(UniversalIpState, ScaledPV), v); }
    // The cursor on the operation page's trend row, drawn by the next HMI cycle.
    void show_trend_row() {
        uint32_t at = kMenuNone;
        for (uint32_t k = 0; k < menu_row_count(1); ++k) {
            if (menu_row_def(menu_cursor_word(HmiCursor{1, static_cast<uint8_t>(k), 0, 0})) == R_OpTrend1) at = k;
        }
        ASSERT_NE(at, kMenuNone);
        ASSERT_TRUE(menu_row_visible(menu_cursor_word(HmiCursor{1, static_cast<uint8_t>(at), 0, 0})));
        menu_set_cursor(1, static_cast<uint8_t>(at), 0, 0);
        menu_enter_row();
        idle(1);
    }
    // HMI cycles until the trend has taken its next sample.
    void to_next_sample() {
        const uint32_t w = trend_ring(1)->write;
        for (int n = 0; n < 100 && trend_ring(1)->write == w; ++n) idle(1);
    }
    // The highest lit row of a column of the graph, between the value's cursor mark
    // above and the scale and slot marks below; -1 for none.
    static int highest(const uint8_t* image, int x) {
        for (int y = 9; y <= 66; ++y) {
            if (lit(image, x, y)) return y;
        }
        return -1;
    }
    // The columns from the newest leftwards that show a sample.
    static int columns(const uint8_t* image) {
        int n = 0;
        for (int x = kGraphRight; x > 0 && highest(image, x) >= 0; --x) ++n;
        return n;
    }
    // The row of a value between the window's ends, 62 rows from h - 72 to h - 10.
    static int row_of(float v) {
        const double top = param_float(kMaximum), bottom = param_float(kMinimum);
        return static_cast<int>(78 - (v - bottom) * 62.0 / (top - bottom) - 10.0);
    }

    uint8_t saved_flag_ = 0;
};

TEST_F(TrendRowTest, TheRowDrawsTheSampledRingAndTheKeysMoveThroughIt) {
    start_up();
    set_param(kViewMode, 1);  // the value alone, a sample a second; the row shows from now on
    // A falling value: 49 first, 20 the newest, at the right. Each column runs from its
    // sample's row to the newer sample's, so its highest pixel is its own sample.
    constexpr int kSamples = 30;
    for (int i = 0; i < kSamples; ++i) {
        input(49.0f - i);
        to_next_sample();
    }
    ASSERT_EQ(trend_ring(1)->write, static_cast<uint32_t>(kSamples));
    show_trend_row();
    ASSERT_LT(param_float(kMinimum), 20.0f);
    ASSERT_GT(param_float(kMaximum), 49.0f);
    const uint8_t* image = screen();
    EXPECT_EQ(columns(image), kSamples);
    EXPECT_NEAR(highest(image, kGraphRight), row_of(20.0f), 1);
    EXPECT_NEAR(highest(image, kGraphRight - 10), row_of(30.0f), 1);

    // Down: one sample back; the latest but one is the newest shown, the oldest leaves
    // the left end, and Interval tells the age.
    press(kDown);
    image = screen();
    EXPECT_EQ(param_int(kInterval), -1);
    EXPECT_EQ(columns(image), kSamples - 1);
    EXPECT_NEAR(highest(image, kGraphRight), row_of(21.0f), 1);
    // Up: the latest sample again.
    press(kUp);
    image = screen();
    EXPECT_EQ(param_int(kInterval), 1);
    EXPECT_EQ(columns(image), kSamples);
    EXPECT_NEAR(highest(image, kGraphRight), row_of(20.0f), 1);
}

}  // namespace
