// The tuning of both algorithms, open loop: pre-tunes on scripted process values
// through the control block, the pure rules (correction ladder, ratio estimates,
// apply rules, restarts, band adaptation) on a loop's copy, and the self-tune state
// machines fed synthetic deviation waveforms. Input 1 spans 0..100, so bands read in
// percent; 10 cycles per second.
#include "tests/support/control_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "blocks/ctlalgo.h"
#include "blocks/tune_a.h"
#include "blocks/tune_b.h"
#include "blocks/tune_shells.h"
#include "blocks/valve.h"
#include "data/common/data_set.h"
#include "data/common/default_records.h"
#include "params/instance_header.h"
#include "params/param_store.h"

namespace {

// Six digits are enough here: the bands derived from it are checked to within 1e-3, and 12 / pi =
// 3.820 moves by only a few millionths if more digits are added.
constexpr float kPi = 3.14159f;

// Common ground for the tests that need a control loop. It fixes the record to known values but
// does not start the loops, so a test can still change the record before it calls start_loops().
class TuneTest : public ControlRig {
protected:
    // The base set-up has to come first because the layout and the record writes work on the rig
    // it prepares. The tuning values 10, 10, 30 and 7 are the starting point of the worked numbers
    // below, and several tests read them back to show that nothing was written.
    void SetUp() override {
        ControlRig::SetUp();
        lay_out_loops(100);
        set_input(1, 0.0f, 100.0f);
        SET_REC(CtrlType, uint16_t{0});
        SET_REC(CtrlAction, uint16_t{0});
        SET_REC(Bias, int16_t{0});
        SET_REC(PB1_1, 10.0f);
        SET_REC(PB2_1, 10.0f);
        SET_REC(Reset_1, 30.0f);
        SET_REC(Rate_1, 7.0f);
        SET_REC(Overlap_1, 0.0f);
        SET_REC(PriPwrLoLim, 0.0f);
        SET_REC(PriPwrUpLim, 100.0f);
        SET_REC(SecPwrLoLim, 0.0f);
        SET_REC(SecPwrUpLim, 100.0f);
        SET_REC(AntiWULimit, 100.0f);
        SET_REC(LpAlType, uint16_t{0});
        SET_REC(MotTravelTime, 60.0f);
        SET_REC(MinMotOnTime, 0.0f);
    }
    // Goes through the parameter interface instead of poking the state. A finished or stopped
    // pre-tune clears PTEnable, so each further run needs a new request.
    void request_pretune() { set_param(par_id("ORLA_CONTROL_PTEnable_93"), 1); }
    bool record_marked() const { return (tgt_load16(header(kLoop1Object) + kHdrFlags) & kStoreFlagSave) != 0; }
    // Clears only the save bit and keeps the other header flags. Call it just before the step
    // under test, otherwise a mark left by earlier writes would satisfy record_marked().
    void clear_mark() const {
        tgt_store16(header(kLoop1Object) + kHdrFlags,
                    static_cast<uint16_t>(tgt_load16(header(kLoop1Object) + kHdrFlags) & ~kStoreFlagSave));
    }
    // The loop as the algorithms see it in a cycle, for the pure rules.
    ControlLoop loop() const { return ctl_load(context(kLoop1Object)); }
};

// --- Pre-tune of algorithm A -----------------------------------------------------------

// From 40 % towards 50 %: the trigger at 45 %. The PV passes it, rises 2 % above it
// in `rise` cycles and comes back by more than the noise band.
void script_rise(const std::function<void(float)>& cycle_pv, uint32_t rise) {
    // The first sample fixes the start of the run, and with a set-point of 50 the trigger lies
    // halfway at 45. The caller supplies the set-point through the callback.
    cycle_pv(40.0f);
    cycle_pv(45.5f);  // past the trigger: count 0, extreme 45.5
    // The last step has k equal to rise, so the ramp ends exactly on 47.0 whatever its length;
    // with 50 cycles each step is 0.03. The return is not part of the script: the caller sends the
    // falling sample itself.
    for (uint32_t k = 1; k <= rise; ++k) cycle_pv(45.5f + 1.5f * static_cast<float>(k) / static_cast<float>(rise));
}

// The first fields are the conditions of the run, the last ones the values expected in the record
// afterwards.
struct PretuneACase {
    const char* name;
    uint16_t cps;
    uint16_t ctrl_type;
    float sec_up_lim;
    float band;  // PB1 (and PB2 of a dual output)
    // Reset is twice the whole seconds up to the turning point and Rate a quarter of Reset,
    // truncated: 50 cycles at 10 per second are 5 s, so Reset is 10 and Rate 2.
    float reset, rate;
};

class PretuneA : public TuneTest, public ::testing::WithParamInterface<PretuneACase> {};

// Overshoot 2 % above the trigger: a = 6; the turning point 50 cycles after it.
TEST_P(PretuneA, GivesTheSetFromTheOvershootAndTheTurningTime) {
    const PretuneACase& c = GetParam();
    SET_REC(CtrlType, c.ctrl_type);
    SET_REC(SecPwrUpLim, c.sec_up_lim);
    start_loops();
    // Written straight into the state after the start, so the same 50 cycles stand for a different
    // time: at 3 per second they are 16.7 s, of which 16 count.
    SET_ST(cycles_per_second, c.cps);
    request_pretune();
    // Cleared after the request, so a mark found at the end comes from the cycles that follow and
    // not from the parameter write.
    clear_mark();
    script_rise([this](float pv) { cycle(pv, 50.0f); }, 50);
    // At the peak of 47.0 the run must still be going, because the turning point is known only
    // once the value has come back.
    ASSERT_EQ(+st().PTStatus, 1);
    EXPECT_EQ(+st().tune.pt_extreme_time, 50);
    // 46.8 is 0.2 below the peak of 47.0, more than the noise band of 0.15, so this one sample
    // ends the run.
    cycle(46.8f, 50.0f);
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().PTEnable, 0);
    // A single output gives 6 / pi = 1.910. The dual case limits the secondary to 60 %, so the
    // divisor is 160 x pi / 200 = 2.513 and the band 2.387.
    EXPECT_NEAR(+rec().PB1_1, c.band, 1e-3);
    // With a single output PB2 must keep the 10 from SetUp; only a dual output gets the new band
    // in both.
    EXPECT_NEAR(+rec().PB2_1, c.ctrl_type == 1 ? c.band : 10.0f, 1e-3);
    EXPECT_FLOAT_EQ(+rec().Reset_1, c.reset);
    EXPECT_FLOAT_EQ(+rec().Rate_1, c.rate);
    EXPECT_TRUE(record_marked());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PretuneA,
    ::testing::Values(PretuneACase{"Single", 10, 0, 100, 6.0f / kPi, 10, 2},
                      // 50 / 3 = 16 whole seconds: Reset 32, Rate 8
                      PretuneACase{"ThreeCyclesPerSecond", 3, 0, 100, 6.0f / kPi, 32, 8},
                      // Ymax = (100 + 60) x pi / 200
                      PretuneACase{"Dual", 10, 1, 60, 6.0f / (160.0f * kPi / 200.0f), 10, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// With a dual output both halves of the experiment show: the primary at its upper limit until the
// trigger at 45, then the secondary at its upper limit with the primary off.
TEST_F(TuneTest, PretuneADrivesFullOnThenFullTheOtherWay) {
    SET_REC(CtrlType, uint16_t{1});
    start_loops();
    request_pretune();
    cycle(40.0f, 50.0f);
    EXPECT_FLOAT_EQ(pri(), 100.0f);
    EXPECT_FLOAT_EQ(sec(), 0.0f);
    EXPECT_EQ(get_byte(kLoop1Object, kCtlUsePriCT), kDigOn);
    cycle(45.5f, 50.0f);
    EXPECT_FLOAT_EQ(pri(), 0.0f);
    EXPECT_FLOAT_EQ(sec(), 100.0f);
}

// The mirror image of the rising run: from 60 towards 50 the trigger is at 55, the secondary
// drives first and the extreme is a minimum.
TEST_F(TuneTest, PretuneAFromANegativeDeviationStartsDownwards) {
    SET_REC(CtrlType, uint16_t{1});
    start_loops();
    request_pretune();
    cycle(60.0f, 50.0f);  // trigger at 55
    EXPECT_EQ(+st().tune.pt_negative, kDigOn);
    EXPECT_FLOAT_EQ(pri(), 0.0f);
    EXPECT_FLOAT_EQ(sec(), 100.0f);
    cycle(54.5f, 50.0f);
    EXPECT_FLOAT_EQ(pri(), 100.0f);
    // Falls from 54.5 to 53.0 in 20 cycles, 2 % beyond the trigger, so the band must equal that of
    // the rising run while the time is shorter.
    for (int k = 1; k <= 20; ++k) cycle(54.5f - 1.5f * static_cast<float>(k) / 20.0f, 50.0f);
    cycle(53.2f, 50.0f);  // back by more than 0.15 from 53
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_NEAR(+rec().PB1_1, 6.0f / kPi, 1e-3);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 4.0f);  // 20 / 10 x 2
}

TEST_F(TuneTest, PretuneAStopsWithoutResultOnASetPointChange) {
    start_loops();
    request_pretune();
    cycle(40.0f, 50.0f);
    cycle(46.0f, 50.0f);
    // The value is still rising here, so no return can have ended the run; the move of the
    // set-point from 50 to 55 is the only cause left.
    cycle(46.5f, 55.0f);
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().PTEnable, 0);
    EXPECT_FLOAT_EQ(+rec().PB1_1, 10.0f);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 30.0f);
}

TEST_F(TuneTest, PretuneATimesOutWithTheLongestIntegralTime) {
    start_loops();
    request_pretune();
    cycle(40.0f, 50.0f);
    cycle(46.0f, 50.0f);
    // Jumps close to the end of the 16-bit count instead of running 65534 cycles. The next cycle
    // reaches 65535 and still runs, the one after wraps to 0 and counts as the time-out.
    SET_ST(tune.pt_count, uint16_t{65534});
    // Holding 46.0 gives neither a new extreme nor a return, so only the count can end the run.
    cycle(46.0f, 50.0f);
    ASSERT_EQ(+st().PTStatus, 1);
    cycle(46.0f, 50.0f);  // the count wraps
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().tune.pt_extreme_time, 65535);
    // 65535 cycles are 6553 s and twice that is far above the limit, so Reset stops at 6000 and
    // Rate is a quarter of it.
    EXPECT_FLOAT_EQ(+rec().Reset_1, 6000.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 1500.0f);
}

// The first run leaves a turning time of 50 cycles in the state. If the second run did not clear
// it at its trigger, Reset would come out as 10 again.
TEST_F(TuneTest, ASecondPretuneDoesNotReuseTheFirstOnesTime) {
    start_loops();
    request_pretune();
    script_rise([this](float pv) { cycle(pv, 50.0f); }, 50);
    cycle(46.8f, 50.0f);
    ASSERT_FLOAT_EQ(+rec().Reset_1, 10.0f);
    cycle(40.0f, 50.0f);
    request_pretune();
    cycle(40.0f, 50.0f);
    cycle(46.0f, 50.0f);  // the trigger is the extreme
    // One percent below the extreme of 46.0 and only one cycle after it, so the turning time is
    // still 0 when the result is worked out.
    cycle(45.0f, 50.0f);  // and the return follows at once
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 1.0f) << "no time since the trigger: 0 s becomes 1";
    // A quarter of a Reset of 1 truncates to 0.
    EXPECT_FLOAT_EQ(+rec().Rate_1, 0.0f);
}

// --- Pre-tune of algorithm B -----------------------------------------------------------

struct PretuneBCase {
    // There are no expected values in the case, since each one must give the same Reset and Rate
    // and the band depends only on the overshoot.
    const char* name;
    uint16_t cps;
    uint16_t ctrl_type;
};

class PretuneB : public TuneTest, public ::testing::WithParamInterface<PretuneBCase> {};

// Overshoot 2 %: a = 12, PB1 = 12 / pi; the return 40 cycles after the trigger:
// Reset 20 at any cycle rate, Rate 0.
TEST_P(PretuneB, GivesTheSetFromTheOvershootAndTheReturnTime) {
    SET_REC(ControlSelect, uint16_t{1});
    SET_REC(CtrlType, GetParam().ctrl_type);
    start_loops();
    SET_ST(cycles_per_second, GetParam().cps);
    request_pretune();
    cycle(40.0f, 50.0f);
    // Algorithm B steers a valve, so the direction shows as a drive of +50 or -50 and the primary
    // output carries no value.
    EXPECT_FLOAT_EQ(get_float(kLoop1Object, kCtlVMDPower), 50.0f);
    EXPECT_EQ(pri(), kNoValue);
    cycle(45.5f, 50.0f);
    EXPECT_FLOAT_EQ(get_float(kLoop1Object, kCtlVMDPower), -50.0f);
    for (int k = 1; k <= 20; ++k) cycle(45.5f + 1.5f * static_cast<float>(k) / 20.0f, 50.0f);
    // The peak of 47.0 is reached on cycle 20 and held for 19 more, which puts the return on cycle
    // 40. The expected time of 40 shows that B counts to the return, where A counts to the
    // extreme.
    for (int k = 21; k < 40; ++k) cycle(47.0f, 50.0f);
    EXPECT_EQ(+st().PTStatus, 1);
    cycle(46.8f, 50.0f);
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().tune.pt_extreme_time, 40);
    EXPECT_NEAR(+rec().PB1_1, 12.0f / kPi, 1e-3);
    EXPECT_NEAR(+rec().PB2_1, GetParam().ctrl_type == 1 ? 12.0f / kPi : 10.0f, 1e-3);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 20.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PretuneB,
                         ::testing::Values(PretuneBCase{"Single", 10, 0}, PretuneBCase{"ThreeCyclesPerSecond", 3, 0},
                                           PretuneBCase{"Dual", 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case breaks one condition and leaves the others in order. The 4.9 % of NearTheSetPoint is
// too close to the set-point, while the 10 % used by the other cases is enough to start a run
// elsewhere in these tests.
struct RefusalBCase {
    const char* name;
    uint8_t man, under_range;
    float dev;
};

class PretuneBRefusal : public TuneTest, public ::testing::WithParamInterface<RefusalBCase> {};

TEST_P(PretuneBRefusal, DropsTheRequestWithoutAReason) {
    const RefusalBCase& c = GetParam();
    SET_REC(ControlSelect, uint16_t{1});
    start_loops();
    set_byte(kLoop1Object, kCtlManCtrl, c.man);
    set_byte(kLoop1Object, kCtlUnderRng, c.under_range);
    // The block inputs are set before the request, so the very first cycle that sees the request
    // already finds the obstacle.
    request_pretune();
    cycle_dev(c.dev);
    EXPECT_EQ(+st().PTEnable, 0);
    EXPECT_EQ(+st().PTStatus, 0);
    // A refusal leaves no trace: the request is dropped, no run is started and the secondary
    // status stays 0.
    EXPECT_EQ(+st().PTSecStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PretuneBRefusal,
                         ::testing::Values(RefusalBCase{"Manual", 255, 0, 10}, RefusalBCase{"NearTheSetPoint", 0, 0, 4.9f},
                                           RefusalBCase{"InputFault", 0, 255, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuneTest, PretuneBStopsOnASetPointChangeOrManual) {
    SET_REC(ControlSelect, uint16_t{1});
    start_loops();
    request_pretune();
    cycle(40.0f, 50.0f);
    ASSERT_EQ(+st().PTStatus, 1);
    // The value is still below the trigger at 45, so the unchanged band of 10 shows a stop and not
    // an early result.
    cycle(41.0f, 52.0f);
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_FLOAT_EQ(+rec().PB1_1, 10.0f);
    // A second run on the new set-point of 52, left unchanged from here on, so that switching to
    // manual is the only reason for the next stop.
    request_pretune();
    cycle(41.0f, 52.0f);
    ASSERT_EQ(+st().PTStatus, 1);
    set_byte(kLoop1Object, kCtlManCtrl, kDigOn);
    cycle(41.0f, 52.0f);
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().PTEnable, 0);
}

// From 10 % above the set-point: closing first, opening past the trigger at 55 %, and
// no return within 65536 cycles: the longest Reset, the band from the overshoot.
TEST_F(TuneTest, PretuneBFromANegativeDeviationTimesOutWithTheLongestReset) {
    SET_REC(ControlSelect, uint16_t{1});
    start_loops();
    request_pretune();
    cycle(60.0f, 50.0f);
    EXPECT_EQ(+st().tune.pt_negative, kDigOn);
    EXPECT_FLOAT_EQ(get_float(kLoop1Object, kCtlVMDPower), -50.0f);
    // Passes the trigger at 55 by 0.5 % and then stays put. The overshoot is therefore fixed at
    // 0.5 % and no return can occur before the count runs out.
    cycle(54.5f, 50.0f);
    EXPECT_FLOAT_EQ(get_float(kLoop1Object, kCtlVMDPower), 50.0f);
    SET_ST(tune.pt_count, uint16_t{65534});
    cycle(54.5f, 50.0f);
    ASSERT_EQ(+st().PTStatus, 1);
    cycle(54.5f, 50.0f);  // the count wraps
    EXPECT_EQ(+st().PTStatus, 0);
    EXPECT_EQ(+st().tune.pt_extreme_time, 65535);
    // 3 / pi is 0.955, so a pre-tune may write a band below the 1.0 to which enabling the
    // self-tune raises it.
    EXPECT_NEAR(+rec().PB1_1, 3.0f / kPi, 1e-3);  // 0.5 % beyond the trigger, x 6
    EXPECT_FLOAT_EQ(+rec().Reset_1, 6000.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 0.0f);
}

// --- Pure rules ------------------------------------------------------------------------

TEST(TuneLadder, GivesTheFactorOfTheFirstRowThatHolds) {
    // The factor is a step function without interpolation: 1.0 and 1.49 give the same 1.332, and
    // 1.5 already belongs to the next row. Factors above 1 widen the band, a ratio of 6 leaves it
    // alone and higher ratios narrow it.
    const struct {
        float ratio, factor;
    } cases[] = {{0.5f, 1.535f}, {1.0f, 1.332f}, {1.49f, 1.332f}, {1.5f, 1.203f}, {2.5f, 1.109f},
                 {4.0f, 1.039f}, {5.0f, 1.012f}, {6.0f, 1.0f},    {7.0f, 0.984f}, {9.0f, 0.965f},
                 {14.9f, 0.934f}, {15.0f, 0.891f}, {100.0f, 0.891f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(tune_correction_factor_a(c.ratio), c.factor) << c.ratio;
}

// Two half-waves, each given by its area and its length in cycles, with the answers expected from
// both algorithms. The estimate works with f = b / a, so 100 and 200 give f = 2.
struct RatioCase {
    const char* name;
    float area1, area2;
    uint32_t a, b;
    uint8_t ok_a, ok_b;
    float ratio_a, ratio_b;  // st_ratio after the estimate
};

class RatioEstimate : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioEstimate, FollowsTheAreasOfTheTwoHalfWaves) {
    const RatioCase& c = GetParam();
    TuneState a{}, b{};
    // Both algorithms get identical states, so any difference in the answers comes from their
    // rules. The 42 is a marker: finding it again means that the estimate was refused before a
    // ratio was written.
    for (TuneState* t : {&a, &b}) {
        t->noise_band = 0.15f;
        t->st_area1 = c.area1;
        t->st_area2 = c.area2;
        t->st_ratio = 42.0f;
    }
    EXPECT_EQ(tune_selftune_ratio_a(a, c.a, c.b), c.ok_a);
    EXPECT_EQ(tune_selftune_ratio_b(b, c.a, c.b), c.ok_b);
    EXPECT_NEAR(+a.st_ratio, c.ratio_a, 1e-4);
    EXPECT_NEAR(+b.st_ratio, c.ratio_b, 1e-4);
    EXPECT_GE(+a.st_area1, 0.0f) << "the areas are kept as sizes";
}

// There are two kinds of refusal. TooSmall and NoLength leave the old ratio, whereas A in the
// Implausible case answers 0 but still sets the ratio to 100, the value that also stands for no
// damping measured.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatioEstimate,
    ::testing::Values(
        // equal half-waves (f = 1): ratio = area1 / area2
        RatioCase{"EqualHalves", 10.0f, -5.0f, 100, 100, 1, 1, 2.0f, 2.0f},
        // f = 2 needs area2 / area1 above 1: A refuses, B takes the formula
        RatioCase{"Implausible", 10.0f, 5.0f, 100, 200, 0, 1, 100.0f, -6.0f},
        // below the noise band per cycle: no estimate, the ratio untouched
        RatioCase{"TooSmall", 0.1f, 5.0f, 100, 100, 0, 0, 42.0f, 42.0f},
        RatioCase{"NoLength", 10.0f, 5.0f, 0, 100, 0, 0, 42.0f, 42.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The quantity that selects the rule is x = period / Reset. Above 3 the long-period rule applies,
// otherwise the short one, and a period below 30 s changes nothing.
struct ApplyCase {
    const char* name;
    float period_s;
    float reset;
    float ratio;
    bool growth;
    float pb1, reset_after;  // PB1 10 % before
};

class ApplyA : public TuneTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyA, ScalesTheBandAndTheIntegralTime) {
    const ApplyCase& c = GetParam();
    SET_REC(Reset_1, c.reset);
    start_loops();
    ControlLoop l = loop();
    // The evaluation takes the period in cycles, so seconds are multiplied by the 10 cycles per
    // second of the rig.
    l.s.tune.st_period = c.period_s * 10.0f;
    l.s.tune.st_ratio = c.ratio;
    tune_apply_evaluation_a(l, c.growth);
    EXPECT_NEAR(+rec().PB1_1, c.pb1, 1e-3);
    EXPECT_FLOAT_EQ(+rec().Reset_1, c.reset_after);
    // Rate is rewritten along with a new Reset, as its truncated quarter: 48 gives 12 and 22 gives
    // 5. Where Reset keeps its value, Rate is not checked.
    if (c.reset_after != c.reset) {
        EXPECT_FLOAT_EQ(+rec().Rate_1, std::trunc(c.reset_after / 4.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyA,
    ::testing::Values(
        // x = 120 / 30 = 4: t = 1.6
        ApplyCase{"LongDecaying", 120, 30, 1.5f, false, 10.0f / 1.6f, 48},
        ApplyCase{"LongOverdamped", 120, 30, 0.8f, false, 10.0f, 48},
        ApplyCase{"LongRatio3", 120, 30, 3.0f, false, 10.0f / 1.6f, 30},
        ApplyCase{"LongRatio8", 120, 30, 8.0f, false, 10.0f / 1.6f, 18},
        ApplyCase{"LongTimeAtItsLimit", 15000, 3000, 1.5f, false, 10.0f / 2.0f, 5999},
        // x = 2: kt = 1
        ApplyCase{"ShortBelowOne", 60, 30, 0.8f, false, 20.0f, 30},
        ApplyCase{"ShortRatio2", 60, 30, 2.0f, false, 11.09f, 30},
        ApplyCase{"ShortGrowth", 60, 30, 99.0f, true, 8.91f, 30},
        // x = 1: kt = 0.75 (ratio >= 1) or 0.625 (growth)
        ApplyCase{"ShortRatio1", 30, 30, 1.0f, false, 13.32f / 0.75f, 22},
        ApplyCase{"ShortGrowthX1", 30, 30, 1.5f, true, 12.03f * 0.625f, 18},
        // kt would lengthen 5999: it stays
        ApplyCase{"ShortAtTheLongestTime", 15000, 5999, 2.0f, false, 11.09f, 5999},
        ApplyCase{"PeriodBelow30s", 29, 30, 1.5f, false, 10.0f, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuneTest, ApplyAKeepsASmallBandAndScalesTheOutputInUse) {
    SET_REC(PB1_1, 4.0f);
    start_loops();
    ControlLoop l = loop();
    l.s.tune.st_period = 1200.0f;
    l.s.tune.st_ratio = 1.5f;
    tune_apply_evaluation_a(l, false);
    EXPECT_NEAR(+rec().PB1_1, 4.0f, 1e-4) << "5 % or less: only the time lengthens";
    EXPECT_FLOAT_EQ(+rec().Reset_1, 48.0f);

    // Reset has to go back to 30 as well. With the 48 just written, x would be 120 / 48 = 2.5 and
    // the short-period rule would apply instead of the long one.
    SET_REC(PB1_1, 10.0f);
    SET_REC(Reset_1, 30.0f);
    SET_REC(CtrlType, uint16_t{1});
    // A fresh copy is needed after the record changes, because the old one was taken while the
    // loop still had a single output.
    l = loop();
    l.s.tune.st_period = 1200.0f;
    l.s.tune.st_ratio = 1.5f;
    l.s.tune.st_sec_used = kDigOn;
    tune_apply_evaluation_a(l, false);
    EXPECT_NEAR(+rec().PB1_1, 10.0f, 1e-4) << "only the secondary was used";
    EXPECT_NEAR(+rec().PB2_1, 10.0f / 1.6f, 1e-4);
}

// Three ways in for a value that is not finite: a band, an integral time and a measured ratio. B's
// results set Rate to 0, so the 7 still in the record shows that its call wrote nothing either.
TEST_F(TuneTest, AResultThatIsNoNumberChangesNothing) {
    start_loops();
    ControlLoop l = loop();
    tune_apply_result_a(l, NAN, 10.0f, 30.0f);
    tune_apply_result_b(l, 10.0f, INFINITY);
    l.s.tune.st_period = 1200.0f;
    l.s.tune.st_ratio = NAN;
    tune_apply_evaluation_a(l, false);
    EXPECT_FLOAT_EQ(+rec().PB1_1, 10.0f);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 30.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 7.0f);
}

struct ApplyBCase {
    const char* name;
    float period_s;
    float ratio;
    // These flags are judged before x is. Without a large deviation a ratio up to 1.5 means well
    // damped, and small steps only narrow the band, with both rules ignoring the period once it
    // reaches 30 s.
    uint8_t big_seen, small_steps;
    // The estimate from the second peak. It replaces the first one when its ratio is lower, so the
    // 100 used in most cases keeps it out of play.
    float b_ratio, b_period_s;
    float pb1, reset_after;  // PB1 10 %, Reset 30 before
};

class ApplyB : public TuneTest, public ::testing::WithParamInterface<ApplyBCase> {};

TEST_P(ApplyB, ScalesTheBandAndTheTimeAndSetsTheWorkingBand) {
    const ApplyBCase& c = GetParam();
    SET_REC(ControlSelect, uint16_t{1});
    start_loops();
    ControlLoop l = loop();
    // Set by hand because the algorithm, which reads the band each cycle, does not run here.
    l.s.pb1_pct = 10.0f;
    TuneState& t = l.s.tune;
    t.st_period = c.period_s * 10.0f;
    t.st_ratio = c.ratio;
    t.st_big_seen = c.big_seen;
    t.small_steps = c.small_steps;
    t.b_ratio = c.b_ratio;
    t.b_period = c.b_period_s * 10.0f;
    // Starts away from PB1, so the check further down can tell that the evaluation moved the
    // working band to the new PB1.
    t.st_band = 1.0f;
    tune_apply_evaluation_b(l, false);
    EXPECT_NEAR(+rec().PB1_1, c.pb1, 1e-3);
    EXPECT_FLOAT_EQ(+rec().Reset_1, c.reset_after);
    EXPECT_FLOAT_EQ(+rec().PB2_1, 10.0f) << "PB2 untouched";
    if (c.period_s >= 30.0f) {
        EXPECT_FLOAT_EQ(+rec().Rate_1, 0.0f);
        EXPECT_NEAR(+l.s.tune.st_band, c.pb1, 1e-3);
    }
}

// In SecondPeakEstimate the lower ratio of 1.2 wins and brings its own period of 120 s: x is 4
// instead of 60 / 30 = 2, hence the factor 1.6 on both values. The large deviation seen keeps the
// well-damped rule from taking that ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyB,
    ::testing::Values(ApplyBCase{"WellDampedAndSmall", 120, 1.2f, 0, 0, 100, 0, 12.0f, 36},
                      ApplyBCase{"SmallSteps", 120, 3.0f, 1, 255, 100, 0, 8.8f, 30},
                      ApplyBCase{"LongDecaying", 120, 1.8f, 1, 0, 100, 0, 10.0f / 1.6f, 48},
                      ApplyBCase{"ShortBelowOne", 60, 0.8f, 1, 0, 100, 0, 20.0f, 30},
                      // the second peak's estimate is the lower ratio: its period (s) and ratio
                      ApplyBCase{"SecondPeakEstimate", 60, 100.0f, 1, 0, 1.2f, 120, 10.0f / 1.6f, 48},
                      ApplyBCase{"PeriodBelow30s", 29, 1.2f, 0, 0, 100, 0, 10.0f, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// The starting set breaks each limit on purpose: a fractional Reset, a PB1 below 1.0 and a PB2
// above 999.9. The output is dual so that PB2 counts too.
TEST_F(TuneTest, EnablingTheSelfTuneOfALimitsTheSetAndSavesIt) {
    SET_REC(Reset_1, 30.7f);
    SET_REC(PB1_1, 0.5f);
    SET_REC(PB2_1, 2000.0f);
    SET_REC(CtrlType, uint16_t{1});
    start_loops();
    clear_mark();
    set_param(par_id("ORLA_CONTROL_STEnable_93"), 1);
    cycle_dev(0.0f);
    EXPECT_EQ(+st().STStatus, 1);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 30.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 7.0f) << "a quarter of Reset";
    EXPECT_FLOAT_EQ(+rec().PB1_1, 1.0f);
    EXPECT_NEAR(+rec().PB2_1, 999.9f, 1e-3);
    EXPECT_TRUE(record_marked());
    EXPECT_FLOAT_EQ(+st().tune.noise_band, 0.15f);
    EXPECT_FLOAT_EQ(+st().tune.st_limit, 1.0f);
}

TEST_F(TuneTest, EnablingTheSelfTuneOfBStartsWithATenthOfTheBand) {
    SET_REC(ControlSelect, uint16_t{1});
    SET_REC(Reset_1, 30.7f);
    start_loops();
    cycle_dev(0.0f);
    // Planted away from 100 and 0, so that the reset of the estimates on enabling can be seen.
    SET_ST(valve.upper_est, 40.0f);
    SET_ST(valve.lower_est, 30.0f);
    clear_mark();
    set_param(par_id("ORLA_CONTROL_STEnable_93"), 1);
    cycle_dev(0.0f);
    EXPECT_EQ(+st().STStatus, 1);
    EXPECT_FLOAT_EQ(+st().tune.st_band, 1.0f);
    EXPECT_FLOAT_EQ(+st().valve.upper_est, 100.0f);
    EXPECT_FLOAT_EQ(+st().valve.lower_est, 0.0f);
    EXPECT_EQ(+st().tune.est_expand, kDigOn);
    EXPECT_FLOAT_EQ(+rec().Reset_1, 30.0f);
    EXPECT_FLOAT_EQ(+rec().Rate_1, 0.0f);
    EXPECT_FLOAT_EQ(+rec().PB1_1, 10.0f);
    EXPECT_TRUE(record_marked());
    // Ten times the gain: 0.001 % demands a move of 0.1 %, a drive of 30 x 0.05 x 10.
    SET_ST(pid.integral, 0.0f);
    // On the working band of 1 %, a deviation of 0.001 % asks for 0.001 / 1 x 100 = 0.1 %. On PB1
    // itself it would be 0.01 %, a tenth of that.
    cycle_dev(0.001f);
    EXPECT_NEAR(get_float(kLoop1Object, kCtlVMDPower), 15.0f, 1e-3);
}

// Run times and their average are in seconds. The last four fields are the state expected after a
// single call.
struct AdaptCase {
    const char* name;
    float drive, last_drive;
    float run_time, prev_run_time, avg;
    float dev;  // st_dev
    float min_on;
    float band_after, avg_after, run_after, prev_after;
};

class BandAdaptation : public TuneTest, public ::testing::WithParamInterface<AdaptCase> {};

// Working band 12 %, PB1 10 %, noise band 0.15 %.
TEST_P(BandAdaptation, WidensOrNarrowsByTheTimeBetweenDriveStarts) {
    const AdaptCase& c = GetParam();
    SET_REC(MinMotOnTime, c.min_on);
    start_loops();
    ControlLoop l = loop();
    // PB1 is the floor of the working band: RareStartsNarrow computes 12 x 0.532 = 6.4 and ends at
    // 10.
    l.s.pb1_pct = 10.0f;
    TuneState& t = l.s.tune;
    t.noise_band = 0.15f;
    t.st_band = 12.0f;
    t.st_dev = c.dev;
    t.run_time = c.run_time;
    t.prev_run_time = c.prev_run_time;
    t.adapt_avg = c.avg;
    // A start is recognised by comparing the two drives: from 0 to a drive, or from one sign to
    // the other. An unchanged drive or a stop only lets the run time go on.
    l.s.valve.tune_drive = c.drive;
    l.s.valve.last_drive = c.last_drive;
    tune_adapt_b(l);
    EXPECT_NEAR(+t.st_band, c.band_after, 1e-4);
    EXPECT_NEAR(+t.adapt_avg, c.avg_after, 1e-4);
    EXPECT_NEAR(+t.run_time, c.run_after, 1e-5);
    EXPECT_NEAR(+t.prev_run_time, c.prev_after, 1e-5);
    // The current drive is stored in each case, also when nothing was adapted, since the next call
    // needs it to recognise a start.
    EXPECT_FLOAT_EQ(+l.s.valve.last_drive, c.drive);
}

// An adaptation sets the average back to 64, the run time to 0 and keeps the finished run as the
// previous one. Starts that may not adapt still begin a new run but leave the average at 20. While
// running, one cycle adds 0.1 s, from 3 to 3.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandAdaptation,
    ::testing::Values(
        // starts every 20 s with a deviation: F = 8 / 20 + 0.875 = 1.275
        AdaptCase{"FrequentStartsWiden", 50, 0, 20, 20, 20, 1.0f, 1, 12.0f * 1.275f, 64, 0, 20},
        // a quiet deviation: F = 32 / 20 + 0.5, limited to 2
        AdaptCase{"QuietDeviation", 50, 0, 20, 20, 20, 0.01f, 1, 24.0f, 64, 0, 20},
        AdaptCase{"AReversalCounts", -50, 50, 20, 20, 20, -1.0f, 1, 12.0f * 1.275f, 64, 0, 20},
        // F = 8 / 64 + 0.875 = 1: nothing to adapt
        AdaptCase{"SteadyRhythm", 50, 0, 64, 64, 64, 1.0f, 1, 12.0f, 64, 0, 64},
        // rare starts narrow, not below PB1: F = 32 / 1000 + 0.5
        AdaptCase{"RareStartsNarrow", 50, 0, 1000, 1000, 1000, 0.01f, 1, 10.0f, 64, 0, 1000},
        AdaptCase{"AgainstTheDeviation", 50, 0, 20, 20, 20, -1.0f, 1, 12.0f, 64, 0, 20},
        AdaptCase{"NoMinimumOnTime", 50, 0, 20, 20, 20, 1.0f, 0, 12.0f, 20, 0, 20},
        AdaptCase{"NoPreviousRun", 50, 0, 20, 0, 20, 1.0f, 1, 12.0f, 20, 0, 20},
        AdaptCase{"Running", 50, 50, 3, 20, 20, 1.0f, 1, 12.0f, 20, 3.1f, 20},
        AdaptCase{"Stopped", 0, 0, 3, 20, 20, 1.0f, 1, 12.0f, 20, 3.1f, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuneTest, TheModelIndicationFollowsTheSelfTuneOrTheProvenModel) {
    SET_REC(ControlSelect, uint16_t{1});
    start_loops();
    // An answer of 255 means the model is off. With the self-tune enabled and its status at 1, a
    // state or quiet count other than 0 keeps it on. With the self-tune disabled it takes a valid
    // model and a deviation beyond the noise band on the side given by the sign.
    const struct {
        uint16_t st_enable, st_status;
        uint32_t state;
        uint8_t quiet, valid;
        int8_t sign;
        float dev;
        uint8_t off;
    } cases[] = {
        {1, 1, 3, 0, 0, 1, 0.0f, 0},   {1, 1, 0, 5, 0, 1, 0.0f, 0},   {1, 1, 0, 0, 255, 1, 1.0f, 255},
        {1, 0, 3, 5, 255, 1, 1.0f, 255}, {0, 0, 0, 0, 255, 1, 1.0f, 0}, {0, 0, 0, 0, 255, -1, 1.0f, 255},
        {0, 0, 0, 0, 255, 1, 0.1f, 255}, {0, 0, 0, 0, 0, 1, 1.0f, 255},
    };
    for (const auto& c : cases) {
        ControlLoop l = loop();
        l.p.STEnable = c.st_enable;
        l.s.STStatus = c.st_status;
        l.s.tune.st_state = c.state;
        l.s.tune.quiet_count = c.quiet;
        l.s.tune.model_valid = c.valid;
        l.s.tune.st_sign = c.sign;
        l.s.tune.st_dev = c.dev;
        l.s.tune.noise_band = 0.15f;
        EXPECT_EQ(tune_model_off_b(l), c.off) << c.st_enable << " " << c.st_status << " " << c.state << " "
                                              << +c.quiet << " " << +c.valid << " " << c.dev;
    }
}

// --- The self-tune state machines on synthetic waveforms --------------------------------

// The factors of the apply rules restated for a single output with a band above 5 %:
// by the period over Reset, the ratio and whether the result came through growth.
struct Expected {
    float pb1, reset;
};
struct Factors {
    float kb, kt;
};
// A second, independent statement of the rules, so the waveform tests can predict a result from
// whatever period and ratio the analysis measured. The hand-worked ApplyA cases cover the same
// branches with fixed numbers.
Factors factors_by_period(float x, float ratio, bool growth) {
    float kb = 1.0f, kt = 1.0f;
    if (x > 3.0f) {
        // Lies between 1.2 and 2: x just above 3 gives 1.2, and from x = 5 on the limit holds.
        const float t = std::min(x / 2.5f, 2.0f);
        if (ratio <= 1.0f) {
            kt = t;
        } else {
            kb = 1.0f / t;
            // The time follows the damping: longer up to a ratio of 2, unchanged below 6 and
            // shorter from 6 on. With x = 4 a Reset of 30 becomes 48, 30 or 18.
            kt = ratio <= 2.0f ? t : (ratio < 6.0f ? 1.0f : 1.0f / t);
        }
    } else {
        const auto lim = [](float v) { return std::clamp(v, 0.5f, 2.0f); };
        // Has to be asked before the ratio, because a result reached through growth can carry a
        // high one: at x = 2 a ratio of 99 gives 0.891 x 1. Growth multiplies the ladder factor by
        // kt, a decaying response divides by it.
        if (growth) {
            kt = lim(0.375f * x + 0.25f);
            kb = tune_correction_factor_a(ratio) * kt;
        } else if (ratio >= 1.0f) {
            kt = lim(0.25f * x + 0.5f);
            kb = tune_correction_factor_a(ratio) / kt;
        } else {
            kt = lim(0.375f * x + 0.25f);
            kb = 2.0f;
        }
    }
    return {kb, kt};
}
Expected applied(float pb1, float reset, Factors k) {
    // Reset is truncated before and after scaling, since only whole seconds are stored: 30.7
    // counts as 30, and 30 x 0.625 = 18.75 becomes 18. The limits come last, so a result never
    // leaves 1 to 999.9 % and 4 to 5999 s.
    return {std::clamp(pb1 * k.kb, 1.0f, 999.9f), std::clamp(std::trunc(std::trunc(reset) * k.kt), 4.0f, 5999.0f)};
}
Expected rule_a(float pb1, float reset, float period_s, float ratio, bool growth) {
    if (period_s < 30.0f) return {pb1, reset};
    return applied(pb1, reset, factors_by_period(period_s / reset, ratio, growth));
}
// Algorithm B's: a well-damped response without a large deviation and an analysis of
// small moves only come first; a long period keeps a band of 5 % or less.
Expected rule_b(float pb1, float reset, float period_s, float ratio, bool big_seen, bool small_steps, bool growth) {
    if (period_s < 30.0f) return {pb1, reset};
    // The order matters: this test precedes the one for small steps, so a response that satisfies
    // both gets the factor 1.2 and not 0.88.
    if (ratio <= 1.5f && !big_seen) return applied(pb1, reset, {1.2f, 1.2f});
    if (small_steps) return applied(pb1, reset, {0.88f, 1.0f});
    const float x = period_s / reset;
    // With a band of 5 % or less only the time is lengthened, whatever the ratio. At x = 4 a Reset
    // of 30 goes to 48 and the band stays.
    if (x > 3.0f && pb1 <= 5.0f) return applied(pb1, reset, {1.0f, std::min(x / 2.5f, 2.0f)});
    return applied(pb1, reset, factors_by_period(x, ratio, growth));
}

// The deviation is scripted, so a changed band or time does not react on the waveform. That keeps
// the period and ratio under the test's control, and the expected set is then worked out from what
// the analysis measured.
class SelfTuneWaves : public TuneTest {
protected:
    // Runs the self-tune of algorithm A on the waveform dev(t) (t in s) for n cycles,
    // a loop copy stepping by itself; answers how many results changed the set.
    int run_a(const std::function<float(double)>& dev, uint32_t n, bool* through_growth = nullptr) {
        ControlLoop l = loop();
        l.p.STEnable = 1;
        l.dev = 0.0f;
        // Only the tuner is stepped, not the control algorithm around it, so the flags it reads
        // are given here by hand.
        l.s.saturated = l.s.aw_hold = 0;
        l.s.pri_active = kDigOn;
        // The first step with the self-tune enabled only restarts it. It runs on a zero deviation
        // and before the loop, so the waveform starts on a fresh state.
        tune_selftune_a(l);  // the restart
        int results = 0;
        float pb1 = ctlalgo_get_pb1_pct(l), reset = ctlalgo_get_reset(l);
        for (uint32_t i = 0; i < n; ++i) {
            l.dev = dev(i / 10.0);
            tune_selftune_a(l);
            // State 10 is the one that follows a growing oscillation.
            if (l.s.tune.st_state == 10 && through_growth != nullptr) *through_growth = true;
            const float p = ctlalgo_get_pb1_pct(l), r = ctlalgo_get_reset(l);
            // Results are recognised by their effect. One that leaves both PB1 and Reset as they
            // were, as a period below 30 s does, is not counted.
            if (p != pb1 || r != reset) {
                ++results;
                // After the step that applied the result the period is in seconds, although the
                // evaluation takes it in cycles. Together with before_ and after_ it describes the
                // last change only.
                last_period_ = l.s.tune.st_period;
                last_ratio_ = l.s.tune.st_ratio;
                before_ = {pb1, reset};
                after_ = {p, r};
                pb1 = p;
                reset = r;
            }
        }
        state_ = l.s.tune;
        return results;
    }
    // A valve loop's copy whose self-tune has just restarted.
    ControlLoop restarted_b() {
        SET_REC(ControlSelect, uint16_t{1});
        start_loops();
        ControlLoop l = loop();
        l.p.STEnable = 1;
        // Must be in place before the restart, which takes a tenth of it as the working band.
        l.s.pb1_pct = ctlalgo_get_pb1_pct(l);
        l.s.saturated = l.s.aw_hold = 0;
        l.dev = 0.0f;
        tune_selftune_b(l);
        return l;
    }
    // The same for algorithm B. Algorithm B clears the small-step flag on every large
    // demanded move; with `large_moves` the test does so before each step.
    int run_b(const std::function<float(double)>& dev, uint32_t n, bool large_moves, bool* through_growth = nullptr) {
        ControlLoop l = restarted_b();
        int results = 0;
        bool was_growing = false;
        float pb1 = ctlalgo_get_pb1_pct(l), reset = ctlalgo_get_reset(l);
        for (uint32_t i = 0; i < n; ++i) {
            l.dev = dev(i / 10.0);
            l.s.pb1_pct = ctlalgo_get_pb1_pct(l);  // as algorithm B reads it each cycle
            if (large_moves) l.s.tune.small_steps = 0;
            tune_selftune_b(l);
            if (l.s.tune.st_state == 10 && through_growth != nullptr) *through_growth = true;
            const float p = ctlalgo_get_pb1_pct(l), r = ctlalgo_get_reset(l);
            // Checked on each step, since a working band that is not finite would spoil the steps
            // after it without necessarily showing up in the set.
            EXPECT_TRUE(std::isfinite(l.s.tune.st_band)) << i;
            if (p != pb1 || r != reset) {
                ++results;
                // By the time the new set is visible the state has already moved on to 17, so
                // growth can be told only from the state of the step before.
                const bool growth = l.s.tune.st_state == 17 && was_growing;
                changes_.push_back({{pb1, reset}, {p, r}, l.s.tune.st_period, l.s.tune.st_ratio,
                                    l.s.tune.st_big_seen != 0, l.s.tune.small_steps != 0, growth});
                pb1 = p;
                reset = r;
            }
            was_growing = l.s.tune.st_state == 10;
        }
        state_ = l.s.tune;
        valve_ = l.s.valve;
        rate_ = ctlalgo_get_rate(l);
        return results;
    }
    // One change of the set by algorithm B's self-tune, with what its rule takes.
    struct Change {
        Expected before, after;
        float period_s, ratio;
        bool big_seen, small_steps, growth;
    };
    // Every change made as the rule of B gives it from the observed period and ratio.
    void expect_changes_by_rule_b() const {
        for (size_t i = 0; i < changes_.size(); ++i) {
            const Change& c = changes_[i];
            SCOPED_TRACE(::testing::Message() << "change " << i << ": period " << c.period_s << " s, ratio " << c.ratio
                                               << ", from PB1 " << c.before.pb1 << " %, Reset " << c.before.reset << " s");
            const Expected e =
                rule_b(c.before.pb1, c.before.reset, c.period_s, c.ratio, c.big_seen, c.small_steps, c.growth);
            EXPECT_NEAR(c.after.pb1, e.pb1, 1e-3);
            EXPECT_FLOAT_EQ(c.after.reset, e.reset);
        }
    }
    // Grows with each run_b, so a test that runs it more than once has to clear it in between.
    std::vector<Change> changes_;
    float last_period_ = 0.0f, last_ratio_ = 0.0f;
    Expected before_{}, after_{};
    TuneState state_{};
    ValveModel valve_{};
    float rate_ = 0.0f;
};

// The hump 5 x (t / 40) x e^(1 - t / 40) reaches 5 at t = 40 s and then fades without changing
// sign. After the 600 s of the run it is far below the noise band, so a single result is expected.
TEST_F(SelfTuneWaves, OneOverdampedPeakGivesTheRuleOfItsPeriod) {
    start_loops();
    // A single hump of 5 % peaking after 40 s, no crossing.
    const int results = run_a([](double t) { return static_cast<float>(5.0 * (t / 40.0) * std::exp(1.0 - t / 40.0)); },
                              6000);
    ASSERT_EQ(results, 1);
    EXPECT_FLOAT_EQ(last_ratio_, 100.0f) << "no second half-wave: no damping measured";
    const Expected e = rule_a(before_.pb1, before_.reset, last_period_, last_ratio_, false);
    EXPECT_NEAR(after_.pb1, e.pb1, 1e-3);
    EXPECT_FLOAT_EQ(after_.reset, e.reset);
}

TEST_F(SelfTuneWaves, ADampedOscillationGivesTheRuleOfItsPeriodAndRatio) {
    start_loops();
    // Period 120 s, each peak a third of the one before.
    constexpr double kPeriod = 120.0;
    // Chosen so that the amplitude falls to a third over one full period of 120 s; the opposite
    // half-wave in between is smaller by the root of 3.
    const double decay = std::log(3.0) / kPeriod;
    bool growth = false;
    const int results = run_a(
        [&](double t) { return static_cast<float>(6.0 * std::exp(-decay * t) * std::sin(2.0 * M_PI * t / kPeriod)); },
        8000, &growth);
    ASSERT_GE(results, 1);
    EXPECT_FALSE(growth);
    EXPECT_GT(last_period_, 30.0f);
    // Loose bounds on purpose: the analysis need not hit 120 s exactly, but the period must be
    // long enough for the 30 s rule and must not span two oscillations.
    EXPECT_LT(last_period_, 2.0f * kPeriod);
    const Expected e = rule_a(before_.pb1, before_.reset, last_period_, last_ratio_, false);
    EXPECT_NEAR(after_.pb1, e.pb1, 1e-3);
    EXPECT_FLOAT_EQ(after_.reset, e.reset);
}

TEST_F(SelfTuneWaves, AGrowingOscillationWidensTheBand) {
    start_loops();
    constexpr double kPeriod = 120.0;
    // Doubles the amplitude every 120 s, so over the 400 s of the run it grows from 2 to about 20.
    const double growth_rate = std::log(2.0) / kPeriod;
    bool growth = false;
    const int results = run_a(
        [&](double t) {
            return static_cast<float>(2.0 * std::exp(growth_rate * t) * std::sin(2.0 * M_PI * t / kPeriod));
        },
        4000, &growth);
    ASSERT_GE(results, 1);
    EXPECT_LT(last_ratio_, 1.0f) << "growing: below one";
    EXPECT_GT(after_.pb1, before_.pb1);
    // Passes on whether state 10 was really visited, because the growth branch and the plain one
    // give different factors for the same ratio.
    const Expected e = rule_a(before_.pb1, before_.reset, last_period_, last_ratio_, growth);
    EXPECT_NEAR(after_.pb1, e.pb1, 1e-3);
    EXPECT_FLOAT_EQ(after_.reset, e.reset);
}

TEST_F(SelfTuneWaves, ASetPointChangeStartsTheAnalysisAgain) {
    start_loops();
    ControlLoop l = loop();
    l.p.STEnable = 1;
    l.dev = 0.0f;
    tune_selftune_a(l);
    for (int i = 0; i < 100; ++i) {
        l.dev = 3.0f;
        tune_selftune_a(l);
    }
    ASSERT_NE(+l.s.tune.st_state, 0u);
    l.s.sp_changed = kDigOn;
    l.dev = 3.0f;
    // A single step does both: it restarts the analysis and, as the 3 % are well beyond the noise
    // band, begins a new one. Algorithm B needs a quiet start first and stays in state 0 at this
    // point.
    tune_selftune_a(l);
    EXPECT_EQ(+l.s.sp_changed, 0);
    EXPECT_EQ(+l.s.tune.st_state, 1u) << "restarted, then a new analysis begun on the large deviation";
    EXPECT_EQ(+l.s.tune.st_counter, 0u);
}

TEST_F(SelfTuneWaves, TheAnalysisStartsOverAfterTheRestartCount) {
    start_loops();
    ControlLoop l = loop();
    l.p.STEnable = 1;
    tune_selftune_a(l);
    l.s.tune.st_state = 4;
    // One short of the limit, so the next step reaches it. The zero deviation keeps a new analysis
    // from starting in the same step, which would hide the return to state 0.
    l.s.tune.st_counter = kTuneRestartCycles - 1;
    l.dev = 0.0f;
    tune_selftune_a(l);
    EXPECT_EQ(+l.s.tune.st_state, 0u);
}

TEST_F(SelfTuneWaves, TheGrowthLadderStopsAtTheTablesEnd) {
    start_loops();
    ControlLoop l = loop();
    l.p.STEnable = 1;
    tune_selftune_a(l);
    // Puts the state machine straight into the growth state, with a deadline far enough away that
    // it cannot end the state during the ten steps.
    TuneState& t = l.s.tune;
    t.st_state = 10;
    t.st_counter = 100;
    t.st_deadline10 = 100000;
    t.st_peak = 1.0f;
    t.st_decay = 0;
    t.st_amp = 1.0f;
    t.st_ladder = kTuneLadderLast;
    l.dev = 50.0f;  // far above every rung
    // The step function is called directly here, so the deviation it works on has to be given as
    // well as the loop's own.
    t.st_dev = 50.0f;
    // With the index already at the last rung and a deviation above it, each step would like to
    // climb. Without the stop, ten of them would read past the end of the table.
    for (int i = 0; i < 10; ++i) tune_selftune_step_a(l);
    EXPECT_EQ(+t.st_ladder, kTuneLadderLast);
    EXPECT_EQ(+t.st_state, 10u);
}

// The self-tune of algorithm B on a waveform, through its own step.
TEST_F(SelfTuneWaves, AlgorithmBsAnalysisWaitsForAQuietStart) {
    ControlLoop l = restarted_b();
    ASSERT_EQ(+l.s.STStatus, 1);
    for (int i = 0; i < 30; ++i) {
        l.dev = 3.0f;
        tune_selftune_b(l);
    }
    EXPECT_EQ(+l.s.tune.st_state, 0u) << "30 cycles beyond the noise band are not yet a start";
    EXPECT_FLOAT_EQ(+l.s.tune.st_band, 1.0f);
    // The 31st step beyond the noise band is the one that starts the analysis, which is why the
    // tests below step 31 times.
    tune_selftune_b(l);
    EXPECT_EQ(+l.s.tune.st_state, 1u);
    EXPECT_FLOAT_EQ(+l.s.tune.st_band, 10.0f) << "the analysis runs on the set's band";
    EXPECT_EQ(+l.s.tune.b_check, kDigOn);
}

TEST_F(SelfTuneWaves, AlgorithmBsDampedOscillationGivesTheRuleOfItsPeriodAndRatio) {
    // Period 120 s, each peak a third of the one before.
    constexpr double kPeriod = 120.0;
    const double decay = std::log(3.0) / kPeriod;
    const auto wave = [&](double t) {
        return static_cast<float>(6.0 * std::exp(-decay * t) * std::sin(2.0 * M_PI * t / kPeriod));
    };
    // The same wave is run under both settings of the small-step flag, since the flag alone can
    // lead the same period and ratio to a different rule.
    for (const bool large_moves : {false, true}) {
        SCOPED_TRACE(large_moves ? "large moves" : "small moves only");
        changes_.clear();
        bool growth = false;
        ASSERT_GE(run_b(wave, 8000, large_moves, &growth), 1);
        EXPECT_FALSE(growth);
        EXPECT_EQ(changes_[0].small_steps, !large_moves);
        EXPECT_GT(changes_[0].period_s, 30.0f);
        EXPECT_LT(changes_[0].period_s, 2.0f * kPeriod);
        expect_changes_by_rule_b();
        EXPECT_FLOAT_EQ(rate_, 0.0f);
        EXPECT_NEAR(+state_.st_band, changes_.back().after.pb1, 1e-3) << "the working band is the new PB1";
    }
}

TEST_F(SelfTuneWaves, AlgorithmBsOverdampedPeakGivesTheRuleOfItsPeriod) {
    // A single hump of 5 % peaking after 40 s, no crossing.
    const int results = run_b([](double t) { return static_cast<float>(5.0 * (t / 40.0) * std::exp(1.0 - t / 40.0)); },
                              6000, true);
    ASSERT_EQ(results, 1);
    EXPECT_FLOAT_EQ(changes_[0].ratio, 100.0f) << "no second half-wave: no damping measured";
    EXPECT_TRUE(changes_[0].big_seen);
    expect_changes_by_rule_b();
}

// The first hump peaks near 5.8 after about 60 s, an eighth of which is 0.73. The following trough
// near 180 s is still about 1.6, and the next hump reaches 10.6 at 300 s, so the analysis sees
// growth without any crossing of zero.
TEST_F(SelfTuneWaves, AlgorithmBsGrowingDeviationClosesTheEstimatesIn) {
    // Humps every 240 s on a rising deviation that never falls to an eighth of the first.
    bool growth = false;
    const int results = run_b(
        [](double t) { return static_cast<float>(std::exp(t / 400.0) * (3.0 + 2.0 * std::sin(2.0 * M_PI * t / 240.0))); },
        3000, true, &growth);
    ASSERT_TRUE(growth);
    ASSERT_GE(results, 1);
    EXPECT_TRUE(changes_[0].growth);
    expect_changes_by_rule_b();
    // The growth result puts both estimates on one side (no integral hold seen).
    EXPECT_FLOAT_EQ(valve_.upper_est, valve_.lower_est);
}

TEST_F(SelfTuneWaves, AlgorithmBsAnalysisAfterARestartWidensTheEstimates) {
    ControlLoop l = restarted_b();
    ASSERT_EQ(+l.s.tune.est_expand, kDigOn);
    l.s.valve.upper_est = 60.0f;
    l.s.valve.lower_est = 40.0f;
    // A steady 3 % beyond the noise band; its 31st step starts the analysis, and that start widens
    // the estimates by a tenth of each: 60 to 66 and 40 to 36.
    l.dev = 3.0f;
    for (int i = 0; i < 31; ++i) tune_selftune_b(l);
    ASSERT_EQ(+l.s.tune.st_state, 1u);
    EXPECT_FLOAT_EQ(l.s.valve.upper_est, 66.0f);
    EXPECT_FLOAT_EQ(l.s.valve.lower_est, 36.0f);
    // Without the flag an analysis leaves them.
    l.s.tune.st_state = 0;
    // State and count go back to 0 together, so the second start again takes the full 31 steps and
    // differs from the first only in the cleared flag.
    l.s.tune.quiet_count = 0;
    l.s.tune.est_expand = 0;
    for (int i = 0; i < 31; ++i) tune_selftune_b(l);
    ASSERT_EQ(+l.s.tune.st_state, 1u);
    EXPECT_FLOAT_EQ(l.s.valve.upper_est, 66.0f);
    EXPECT_FLOAT_EQ(l.s.valve.lower_est, 36.0f);
}

TEST_F(SelfTuneWaves, AlgorithmBsSetPointChangeRestartsAndResetsTheEstimates) {
    ControlLoop l = restarted_b();
    l.dev = 3.0f;
    for (int i = 0; i < 100; ++i) tune_selftune_b(l);
    ASSERT_NE(+l.s.tune.st_state, 0u);
    l.s.valve.upper_est = 60.0f;
    l.s.valve.lower_est = 40.0f;
    l.s.sp_changed = kDigOn;
    tune_selftune_b(l);
    EXPECT_EQ(+l.s.sp_changed, 0);
    EXPECT_EQ(+l.s.tune.sp_restart, kDigOn);
    EXPECT_EQ(+l.s.tune.st_state, 0u) << "a new analysis waits for its quiet start";
    EXPECT_FLOAT_EQ(l.s.valve.upper_est, 100.0f);
    EXPECT_FLOAT_EQ(l.s.valve.lower_est, 0.0f);
    EXPECT_FLOAT_EQ(+l.s.tune.st_band, 1.0f) << "a tenth of PB1 again";
    // The steps are counted from after the restart, so the one that handled the set-point change
    // does not count towards the quiet start.
    for (int i = 0; i < 31; ++i) tune_selftune_b(l);
    EXPECT_EQ(+l.s.tune.st_state, 1u);
    EXPECT_EQ(+l.s.tune.b_check, 0) << "an analysis after a set-point restart checks no ratio";
}

// --- The tuning shells --------------------------------------------------------------------

TEST(TuneShells, ALoadPutsTheDefaultLabelIntoTheRecord) {
    EXPECT_STREQ(default_records::pretune.Title, "PRETUNE");
    EXPECT_STREQ(default_records::selftune.Title, "SELFTUNE");
}

class TuneShellRig : public BlockRig {};

TEST_F(TuneShellRig, TheLoadHooksCopyTheDefaultRecords) {
    lay_out({{BT_PRETUNE, 60}, {BT_SELFTUNE, 61}});
    // Longer than either title and as wide as the whole field, so bytes left over from it would
    // show behind the copied text.
    const char junk[26] = "SOMETHING ELSE ENTIRELY";
    tgt_write(record(60), junk, sizeof junk);
    tgt_write(record(61), junk, sizeof junk);
    start();
    char title[26] = {};
    tgt_read(record(60), title, sizeof title);
    // Built with an explicit length so that the comparison covers all 26 bytes: 7 letters and 19
    // zeros here, 8 and 18 below. A plain string comparison would stop at the first zero and miss
    // leftovers.
    EXPECT_EQ(std::string(title, sizeof title), std::string("PRETUNE") + std::string(19, '\0'));
    tgt_read(record(61), title, sizeof title);
    EXPECT_EQ(std::string(title, sizeof title), std::string("SELFTUNE") + std::string(18, '\0'));
}

}  // namespace
