// The trend views on the block rig: sampling by the time base, the view modes, the
// display window with its margin, minimum span and range clamp, the rescale every ten
// samples, Interval while following and scrolled back, the reset and the unit code.
// The input drawn is a registered universal input whose published fields the test
// writes itself (its own functions are taken out of the table).
#include "profiler/trend_view.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "blocks/universal_ip.h"
#include "tests/support/block_rig.h"

namespace {

constexpr uint16_t kInput = 1, kTrend = 135;
constexpr uint16_t kSample = 9000, kViewMode = 9001, kMaximum = 9002, kIPStatus = 9006;
constexpr float kNoValue = -FLT_MAX;

#define SRC(field) offsetof(UniversalIpState, field)
#define TST(field) offsetof(TrendViewState, field)

// The device's functions with the universal input's taken out.
const std::vector<FbTypeFunctions> kWithoutInputCode = fb_functions_without(BT_UNIVERSAL_IP);

class TrendViewTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        fb_functions = kWithoutInputCode.data();
        trend_power_on_reset();
    }
    void TearDown() override {
        fb_functions = fb_device_functions;
        BlockRig::TearDown();
    }

    // The input (range 0..100, valid) and trend 1 on a level of `period_ms`.
    void lay_out_trend(uint16_t sample, uint16_t mode, uint16_t period_ms = 100) {
        lay_out({{BT_UNIVERSAL_IP, kInput}, {BT_TREND_VIEW, kTrend, period_ms}});
        set_float(kTrend, TREND_IN_InputPtr, kInput);
        source(50.0f);
        set_state_field<float>(kInput, SRC(range_high), 100.0f);
        set_state_field<float>(kInput, SRC(range_low), 0.0f);
        set_record_field<uint16_t>(kTrend, offsetof(TrendViewParams, Sample), sample);
        set_record_field<uint16_t>(kTrend, offsetof(TrendViewParams, ViewMode), mode);
        start();
    }
    void source(float value, uint16_t status = 0, uint8_t valid = 255) const {
        set_state_field<float>(kInput, SRC(ScaledPV), value);
        set_state_field<uint16_t>(kInput, SRC(IP_Status), status);
        set_state_field<uint8_t>(kInput, SRC(valid), valid);
    }
    // Runs until the next sample is taken; answers the runs it took.
    unsigned run_to_sample() const {
        const uint32_t w = ring().write;
        unsigned runs = 0;
        while (ring().write == w && runs < 100000) {
            run();
            ++runs;
        }
        return runs;
    }
    // n samples of one value (and set point).
    void samples(unsigned n, float value, float setpoint = 0.0f) const {
        source(value);
        set_float(kTrend, TREND_IN_Setpoint, setpoint);
        for (unsigned i = 0; i < n; ++i) run_to_sample();
    }
    static TrendRing& ring() { return *trend_ring(1); }
    static const TrendSample& slot(uint32_t i) { return ring().slots[i % kTrendSlots]; }
    static bool empty(const TrendSample& s) {
        TrendSample blank;
        std::memset(&blank, 0xFF, sizeof blank);
        return std::memcmp(&s, &blank, sizeof s) == 0;
    }
    float maximum() const { return state_field<float>(kTrend, TST(Maximum)); }
    float minimum() const { return state_field<float>(kTrend, TST(Minimum)); }
    float current() const { return state_field<float>(kTrend, TST(CurrentValue)); }
    int16_t interval() const { return state_field<int16_t>(kTrend, TST(Interval)); }
};

TEST_F(TrendViewTest, EachInstanceHasItsRingAndTheRigsTrendIsTheFirst) {
    lay_out_trend(0, 1);
    EXPECT_EQ(tgt_load16(header(kTrend) + kHdrInstance), 1);
    EXPECT_EQ(trend_ring(1), &trend_rings[0]);
    EXPECT_EQ(trend_ring(2), &trend_rings[1]);
    EXPECT_EQ(trend_ring(0), nullptr);
    EXPECT_EQ(trend_ring(3), nullptr);
    EXPECT_TRUE(empty(slot(0)) && empty(slot(kTrendSlots - 1)));
}

TEST_F(TrendViewTest, SamplesComeAtTheTimeBaseAndIntervalShowsItInSecondsOrMinutes) {
    struct Case {
        uint16_t sample;
        unsigned runs;  // 100 ms runs between samples
        int16_t interval;
    };
    const Case cases[] = {{0, 10, 1}, {1, 20, 2}, {3, 100, 10}, {5, 300, 30}, {6, 600, 1}, {8, 3000, 5}, {11, 18000, 30}};
    lay_out_trend(0, 1);
    for (const Case& c : cases) {
        set_param(kSample, c.sample);  // discards the history
        EXPECT_EQ(ring().write, 0u);
        EXPECT_EQ(run_to_sample(), 1u) << c.sample;  // the first sample at once
        EXPECT_EQ(interval(), c.interval) << c.sample;
        EXPECT_EQ(run_to_sample(), c.runs) << c.sample;
        EXPECT_EQ(run_to_sample(), c.runs) << c.sample;
        EXPECT_EQ(ring().write, 3u) << c.sample;
    }
}

TEST_F(TrendViewTest, ALevelSlowerThanASecondStepsByItsPeriod) {
    lay_out_trend(3, 1, 2000);  // 10 s samples, 2 s a run
    run_to_sample();
    EXPECT_EQ(run_to_sample(), 5u);
    EXPECT_EQ(run_to_sample(), 5u);
}

TEST_F(TrendViewTest, ViewModesFillTheSlots) {
    // Mode 1 the value, 2 the value and the set point, 3 the interval's extremes;
    // 0 samples whatever the interval left (0 and 0 after the first sample).
    struct Case {
        uint16_t mode;
        float high, low, current;
    };
    const Case cases[] = {{0, 0.0f, 0.0f, 0.0f}, {1, 57.0f, 0.0f, 57.0f}, {2, 57.0f, 33.0f, 57.0f}, {3, 61.0f, 41.0f, 51.0f}};
    for (const Case& c : cases) {
        lay_out_trend(0, c.mode);
        set_float(kTrend, TREND_IN_Setpoint, 33.0f);
        source(50.0f);
        run();  // the first sample
        const float values[] = {45.0f, 61.0f, 41.0f, 52.0f, 50.0f, 49.0f, 44.0f, 60.0f, 55.0f, 57.0f};
        for (float v : values) {
            source(v, 3);
            run();
        }
        ASSERT_EQ(ring().write, 2u) << c.mode;
        EXPECT_EQ(+slot(1).high, c.high) << c.mode;
        EXPECT_EQ(+slot(1).low, c.low) << c.mode;
        EXPECT_EQ(+slot(1).status, 3) << c.mode;
        EXPECT_EQ(current(), c.current) << c.mode;
        if (c.mode != 3) {
            EXPECT_EQ(param_int(kIPStatus), 3) << c.mode;
        }
    }
}

TEST_F(TrendViewTest, MarksTellEveryTenthSlotAndTheAlarm) {
    lay_out_trend(0, 1);
    for (uint32_t i = 0; i < 12; ++i) {
        set_byte(kTrend, TREND_IN_AnyAlarm, i == 4 ? 255 : 0);
        samples(1, 50.0f);
    }
    const uint8_t expected[12] = {0xF0, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF};
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(+slot(i).marks, expected[i]) << i;
}

TEST_F(TrendViewTest, TheWindowHasAMarginAMinimumSpanAndStaysInTheRange) {
    struct Case {
        float a, b;  // the sample highs and lows (mode 2: value and set point)
        float maximum, minimum;
    };
    const Case cases[] = {
        {20.0f, 80.0f, 83.0f, 17.0f},  // 5 % margin of the span
        {50.0f, 50.0f, 51.0f, 49.0f},  // widened to 2 % of the range around the data
        {50.0f, 50.5f, 51.5f, 49.0f},
        {10.0f, 99.0f, 100.0f, 5.55f},  // never above the range
        {0.5f, 0.5f, 1.5f, 0.0f},       // never below it
    };
    for (const Case& c : cases) {
        lay_out_trend(0, 2);
        samples(3, c.a, c.b);
        EXPECT_FLOAT_EQ(maximum(), c.maximum) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(minimum(), c.minimum) << c.a << " " << c.b;
    }
}

TEST_F(TrendViewTest, WithTheValueAloneTheLowsAreLeftOutOfTheWindow) {
    lay_out_trend(0, 1);
    samples(3, 60.0f);
    EXPECT_FLOAT_EQ(maximum(), 61.0f);
    EXPECT_FLOAT_EQ(minimum(), 59.0f);
}

TEST_F(TrendViewTest, TenSamplesAfterARescaleTheWindowIsComputedAgain) {
    lay_out_trend(0, 2);
    samples(kTrendSlots + 5, 40.0f, 40.0f);  // a full ring: every slot of the window holds a sample
    ASSERT_FLOAT_EQ(maximum(), 41.0f);
    const int32_t left = state_field<int32_t>(kTrend, TST(window_countdown));
    ASSERT_GT(left, 0);
    // Data inside the window leave it as it is until the countdown runs out.
    for (int32_t n = 1; n < left; ++n) {
        samples(1, 40.5f, 40.0f);
        EXPECT_FLOAT_EQ(maximum(), 41.0f) << n;
    }
    samples(1, 40.5f, 40.0f);
    EXPECT_FLOAT_EQ(maximum(), 41.5f);
    EXPECT_FLOAT_EQ(minimum(), 39.0f);
    EXPECT_EQ(state_field<int32_t>(kTrend, TST(window_countdown)), 10);
    // A sample outside the window rescales it at once.
    samples(1, 45.0f, 40.0f);
    EXPECT_FLOAT_EQ(maximum(), 45.25f);
}

TEST_F(TrendViewTest, ScrolledBackTheDisplayStaysWhileTheRingMovesOnAndIntervalTellsTheAge) {
    lay_out_trend(3, 1);  // 10 s a sample
    for (int i = 0; i < 6; ++i) samples(1, 10.0f + static_cast<float>(i));
    EXPECT_EQ(interval(), 10);
    EXPECT_EQ(current(), 15.0f);
    trend_display_back(1);
    trend_display_back(1);
    run();
    EXPECT_EQ(ring().display, 4u);
    EXPECT_EQ(interval(), -20);
    EXPECT_EQ(current(), 13.0f);
    samples(1, 30.0f);
    EXPECT_EQ(ring().display, 4u);
    EXPECT_EQ(interval(), -30);
    EXPECT_EQ(current(), 13.0f);
    for (int i = 0; i < 5; ++i) trend_display_forward(1);  // stops at W
    run();
    EXPECT_EQ(ring().display, ring().write);
    EXPECT_EQ(interval(), 10);
    EXPECT_EQ(current(), 30.0f);
}

TEST_F(TrendViewTest, TheDisplayGoesBackNoFurtherThanTheOldestSampleAndFollowsAgainAtTheFront) {
    lay_out_trend(0, 1);
    samples(kTrendSlots + 3, 20.0f);
    for (uint32_t i = 0; i < 2 * kTrendSlots; ++i) trend_display_back(1);
    run();
    EXPECT_EQ(ring().display, (ring().write + 1) % kTrendSlots);
    EXPECT_EQ(interval(), -static_cast<int16_t>(kTrendSlots - 1));
    for (uint32_t i = 0; i < kTrendSlots - 1; ++i) trend_display_forward(1);
    samples(1, 20.0f);
    EXPECT_EQ(ring().display, ring().write);  // back at the front it follows the new samples
}

TEST_F(TrendViewTest, WithoutAValidSourceNothingHappens) {
    struct Case {
        float pointer;
        uint8_t valid;
    };
    const Case cases[] = {{kNoValue, 255}, {0.0f, 255}, {135.0f, 255}, {1.5f, 255}, {NAN, 255}, {1.0f, 0}};
    for (const Case& c : cases) {
        lay_out_trend(0, 1);
        set_float(kTrend, TREND_IN_InputPtr, c.pointer);
        source(50.0f, 0, c.valid);
        set_state_field<float>(kTrend, TST(Maximum), 7.0f);
        run(30);
        EXPECT_EQ(ring().write, 0u) << c.pointer;
        EXPECT_TRUE(empty(slot(0))) << c.pointer;
        EXPECT_EQ(maximum(), 7.0f) << c.pointer;
    }
}

TEST_F(TrendViewTest, ChangingTheSampleOrTheViewModeDiscardsTheHistory) {
    for (uint16_t id : {kSample, kViewMode}) {
        lay_out_trend(0, 1);
        samples(5, 50.0f);
        trend_display_back(1);
        set_param(id, 2);
        EXPECT_EQ(ring().write, 0u) << id;
        EXPECT_EQ(ring().display, 0u) << id;
        for (uint32_t i = 0; i < kTrendSlots; ++i) EXPECT_TRUE(empty(slot(i))) << id << " " << i;
        run();
        EXPECT_EQ(ring().write, 1u) << id;  // the countdown starts again: a sample at once
    }
}

TEST_F(TrendViewTest, TheWindowAndValueReadInTheInputsTemperatureUnit) {
    lay_out_trend(0, 1);
    samples(3, 212.0f);
    set_state_field<float>(kInput, SRC(range_high), 400.0f);
    samples(1, 212.0f);
    input_unit_flags[0] = 0;
    EXPECT_FLOAT_EQ(param_float(kMaximum), maximum());
    input_unit_flags[0] = 255;  // the input shows degrees Celsius
    EXPECT_NEAR(param_float(kMaximum), (maximum() - 32.0f) / 1.8f, 0.06);
    EXPECT_NEAR(param_float(9004), 100.0f, 0.06);
    set_float(kTrend, TREND_IN_InputPtr, kNoValue);  // no input: no conversion
    EXPECT_FLOAT_EQ(param_float(kMaximum), maximum());
}

}  // namespace
