// The alarms: conditions of every type with the hysteresis entered from the active
// side, the power-up inhibit and re-inhibit, the gate, the rate of change, source
// fall-backs, defaults, stepping, limits, unit codes and labels, on inputs whose
// published fields the tests set.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "blocks/alarms.h"
#include "blocks/aux_a.h"
#include "data/common/data_set.h"
#include "params/hal.h"
#include "params/sim_cells.h"
#include "params/texts.h"
#include "tests/support/input_rig.h"

namespace {

constexpr float kNoValue = -FLT_MAX;
constexpr uint16_t kAlarm = OBJ_ALARM_1;  // object 125, instance 1
constexpr uint16_t kAux = 28;

class AlarmsTest : public InputRig {
protected:
    void SetUp() override {
        InputRig::SetUp();
        ASSERT_NO_FATAL_FAILURE(place(100));
    }

    // Inputs 1 and 2, AUX_A and alarm 1 on a level of the given period; nothing wired
    // but input 1 and loop 1's set point.
    void place(uint16_t period_ms) {
        ASSERT_NO_FATAL_FAILURE(lay_out(
            {{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_AUX_A, kAux}, {BT_ALARMS, kAlarm, period_ms}}));
        input_unit_flags[0] = input_unit_flags[1] = 0;
        set_input(1, {.low = 0.0f, .high = 500.0f});
        set_input(2, {.low = 0.0f, .high = 200.0f});
        set_float(kAlarm, kAlmIp1Pointer, 1.0f);
        set_float(kAlarm, kAlmIp2Pointer, kNoValue);
        set_float(kAlarm, kAlmAuxAPointer, kNoValue);
        for (uint32_t n = kAlmSP1; n <= kAlmL2SecPow; ++n) set_float(kAlarm, n, kNoValue);
        set_float(kAlarm, kAlmSP1, 100.0f);
        for (uint32_t n = kAlm2LoopAlarm; n <= kAlmReInhibit; ++n) set_byte(kAlarm, n, 0);
    }

    // The record as written by the block's own code or the store: no callbacks.
    void configure(uint16_t type, float value, float hysteresis = 0.0f, uint16_t selection = 0,
                   uint16_t inhibit = 0) const {
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Type), type);
        set_record_field<float>(kAlarm, offsetof(AlarmParams, Value), value);
        set_record_field<float>(kAlarm, offsetof(AlarmParams, Hysteresis), hysteresis);
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select), selection);
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Inhibit), inhibit);
    }
    uint16_t type() const { return record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Type)); }
    uint16_t selection() const { return record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select)); }
    float value() const { return record_field<float>(kAlarm, offsetof(AlarmParams, Value)); }
    float hysteresis() const { return record_field<float>(kAlarm, offsetof(AlarmParams, Hysteresis)); }
    uint16_t shown() const { return state_field<uint16_t>(kAlarm, offsetof(AlarmState, Alarm)); }
    uint16_t inhibited() const { return state_field<uint16_t>(kAlarm, offsetof(AlarmState, InhibitStatus)); }
    uint8_t output() const { return get_byte(kAlarm, kAlmOutput); }

    // Starts as after a program load and puts the record back over the load hook's
    // defaults.
    void start_with(uint16_t type, float value, float hysteresis = 0.0f, uint16_t selection = 0,
                    uint16_t inhibit = 0) {
        start();
        configure(type, value, hysteresis, selection, inhibit);
        set_state_field<uint16_t>(kAlarm, offsetof(AlarmState, InhibitStatus), inhibit);
    }
    void wire_aux_a(float high = 250.0f, float low = 50.0f) const {
        set_float(kAlarm, kAlmAuxAPointer, static_cast<float>(kAux));
        set_record_field<float>(kAux, offsetof(AuxAParams, RSPMax), high);
        set_record_field<float>(kAux, offsetof(AuxAParams, RSPMin), low);
    }
    void wire_input_2(uint16_t usage = 0) const {
        set_float(kAlarm, kAlmIp2Pointer, 2.0f);
        set_state_field<uint16_t>(2, offsetof(UniversalIpState, usage_copy), usage);
    }
};

// --- Conditions --------------------------------------------------------------------

// Where a table's values go.
enum class Feed { kInput1, kMemory, kPower };

struct ConditionCase {
    const char* name;
    uint16_t type;
    uint16_t selection;
    float v, h;
    Feed feed;
    uint32_t power_cell;  // for Feed::kPower
    struct Step {
        float x;
        bool on;
    } steps[8];
    int count;
};

const ConditionCase kConditions[] = {
    {"ProcessHigh", kAlarmProcessHigh, 0, 100.0f, 2.0f, Feed::kInput1, 0,
     {{99.0f, false}, {100.0f, true}, {98.5f, true}, {98.0f, true}, {97.9f, false}, {99.0f, false}, {100.0f, true}}, 7},
    {"ProcessLow", kAlarmProcessLow, 0, 50.0f, 2.0f, Feed::kInput1, 0,
     {{51.0f, false}, {50.0f, true}, {51.5f, true}, {52.0f, true}, {52.1f, false}, {51.0f, false}, {49.0f, true}}, 7},
    // Set-point 100: the value is pv - 100.
    {"DeviationAbove", kAlarmDeviation, 0, 5.0f, 2.0f, Feed::kInput1, 0,
     {{104.0f, false}, {105.0f, true}, {103.5f, true}, {102.9f, false}, {104.0f, false}}, 5},
    {"DeviationBelow", kAlarmDeviation, 0, -5.0f, 2.0f, Feed::kInput1, 0,
     {{96.0f, false}, {95.0f, true}, {96.5f, true}, {97.1f, false}, {96.0f, false}, {105.0f, false}}, 6},
    {"Band", kAlarmBand, 0, 9.0f, 0.25f, Feed::kInput1, 0,
     {{108.0f, false}, {109.0f, true}, {108.875f, true}, {108.5f, false}, {91.0f, true}, {91.125f, true}, {91.5f, false},
      {91.125f, false}},
     8},
    {"MemoryUsed", kAlarmMemory, 0, 99.0f, 5.0f, Feed::kMemory, 0,
     {{98.9f, false}, {99.0f, true}, {98.9f, false}, {kNoValue, false}}, 4},
    {"HighPower", kAlarmHighPower, 3, 80.0f, 5.0f, Feed::kPower, kAlmL1PriPow,
     {{79.0f, false}, {80.0f, true}, {75.0f, true}, {74.9f, false}, {79.0f, false}}, 5},
    {"LowPower", kAlarmLowPower, 5, 20.0f, 5.0f, Feed::kPower, kAlmL2PriPow,
     {{21.0f, false}, {20.0f, true}, {25.0f, true}, {25.1f, false}, {21.0f, false}}, 5},
};

class AlarmConditionTest : public AlarmsTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AlarmConditionTest, EnteredAtTheValueAndLeftBeyondTheHysteresis) {
    const ConditionCase c = GetParam();
    if (c.feed == Feed::kPower) set_float(kAlarm, c.power_cell, 0.0f);
    if (c.feed == Feed::kPower && c.power_cell != kAlmL1PriPow) set_float(kAlarm, kAlmL1PriPow, 0.0f);
    if (c.feed == Feed::kMemory) set_float(kAlarm, kAlmMemFull, 0.0f);
    start_with(c.type, c.v, c.h, c.selection);
    for (int i = 0; i < c.count; ++i) {
        const float x = c.steps[i].x;
        switch (c.feed) {
            case Feed::kInput1: set_pv(1, x); break;
            case Feed::kMemory: set_float(kAlarm, kAlmMemFull, x); break;
            case Feed::kPower: set_float(kAlarm, c.power_cell, x); break;
        }
        run();
        const bool on = c.steps[i].on;
        EXPECT_EQ(shown(), on ? 1 : 0) << c.name << " step " << i << " at " << x;
        EXPECT_EQ(output(), on ? 255 : 0) << c.name << " step " << i << " at " << x;
    }
    EXPECT_EQ(type(), c.type) << "the source stayed valid";
    EXPECT_EQ(selection(), c.selection);
}

INSTANTIATE_TEST_SUITE_P(Types, AlarmConditionTest, ::testing::ValuesIn(kConditions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmsTest, UnusedTypesNeverSoundAndTypeZeroShowsUnused) {
    start();
    for (const uint16_t t : {uint16_t{0}, uint16_t{8}, uint16_t{9}, uint16_t{13}}) {
        configure(t, 0.0f);
        set_pv(1, 400.0f);
        run();
        EXPECT_EQ(output(), 0) << t;
        EXPECT_EQ(shown(), t == 0 ? 2 : 0) << t;
    }
}

TEST_F(AlarmsTest, ASensorBreakAlarmSoundsThroughTheInhibit) {
    start_with(kAlarmSensorBreak, 0.0f, 0.0f, 0, 1);
    set_state_field<uint16_t>(1, offsetof(UniversalIpState, SensorBreak), 255);
    ASSERT_EQ(inhibited(), 1);
    run(2);
    EXPECT_EQ(output(), 255) << "the fault passes the inhibit at once";
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(inhibited(), 1) << "and does not release it";
    set_state_field<uint16_t>(1, offsetof(UniversalIpState, SensorBreak), 0);
    run();
    EXPECT_EQ(output(), 0);
    EXPECT_EQ(inhibited(), 0) << "released once the condition is off on a sound input";
}

TEST_F(AlarmsTest, TheAuxiliaryInputsBreakIsItsOwnFlag) {
    wire_aux_a();
    start_with(kAlarmSensorBreak, 0.0f, 0.0f, kAlarmFromAuxA);
    set_state_field<uint16_t>(kAux, offsetof(AuxAState, SensorBreak), 1);
    run();
    EXPECT_EQ(output(), 255);
    set_state_field<uint16_t>(kAux, offsetof(AuxAState, SensorBreak), 0);
    set_state_field<uint16_t>(1, offsetof(UniversalIpState, SensorBreak), 255);
    run();
    EXPECT_EQ(output(), 0) << "input 1's break is not the auxiliary input's";
}

TEST_F(AlarmsTest, TheLoopAlarmOfLoopOneOrTwoBySelection) {
    wire_input_2();
    start_with(kAlarmLoop, 0.0f, 0.0f, 0);
    set_byte(kAlarm, kAlm2LoopAlarm, 255);
    run();
    EXPECT_EQ(output(), 0);
    set_byte(kAlarm, kAlm1LoopAlarm, 255);
    run();
    EXPECT_EQ(output(), 255);
    set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select), kAlarmFromInput2);
    set_byte(kAlarm, kAlm2LoopAlarm, 0);
    run();
    EXPECT_EQ(output(), 0) << "selection 1 reads loop 2";
    set_byte(kAlarm, kAlm2LoopAlarm, 128);
    run();
    EXPECT_EQ(output(), 0) << "an unconnected flag is not an alarm";
}

TEST_F(AlarmsTest, TheSecondInputAndTheAuxiliaryValueAreSourcesWithTheirSetPoints) {
    wire_input_2();
    wire_aux_a();
    set_float(kAlarm, kAlmSP2, 50.0f);
    start_with(kAlarmDeviation, 10.0f, 0.0f, kAlarmFromInput2);
    set_pv(2, 60.0f);
    set_pv(1, 0.0f);
    run();
    EXPECT_EQ(output(), 255) << "input 2 against SP_2";
    configure(kAlarmProcessHigh, 150.0f, 0.0f, kAlarmFromAuxA);
    set_state_field<float>(kAux, offsetof(AuxAState, RemoteSP), 160.0f);
    run();
    EXPECT_EQ(output(), 255) << "the auxiliary input's published value";
    set_state_field<float>(kAux, offsetof(AuxAState, RemoteSP), 140.0f);
    run();
    EXPECT_EQ(output(), 0);
}

// --- Inhibit, re-inhibit and the gate ------------------------------------------------------

TEST_F(AlarmsTest, PowerUpInhibitHoldsUntilTheConditionHasClearedOnce) {
    set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Inhibit), 1);
    start();  // init: InhibitStatus := Inhibit
    EXPECT_EQ(inhibited(), 1);
    configure(kAlarmProcessHigh, 100.0f, 2.0f, 0, 1);
    set_pv(1, 120.0f);
    run(3);
    EXPECT_EQ(output(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(inhibited(), 1);
    set_pv(1, 99.0f);  // inside the band, but the alarm is off: the plain test decides
    run();
    EXPECT_EQ(inhibited(), 0);
    EXPECT_EQ(output(), 0);
    set_pv(1, 100.0f);
    run();
    EXPECT_EQ(output(), 255);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AlarmsTest, ReInhibitRearmsOnlyDeviationAndBandAlarms) {
    // Set point 100; each value is 105 in its own terms, so 110 is in alarm and 100
    // is not.
    struct Case {
        uint16_t type;
        float value;
        uint16_t inhibit;
        bool rearmed;
    };
    for (const Case c : {Case{kAlarmDeviation, 5.0f, 1, true}, Case{kAlarmBand, 5.0f, 1, true},
                         Case{kAlarmProcessHigh, 105.0f, 1, false}, Case{kAlarmBand, 5.0f, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " inhibit " << c.inhibit);
        start_with(c.type, c.value, 0.0f, 0, c.inhibit);
        set_byte(kAlarm, kAlmReInhibit, 0);
        set_pv(1, 100.0f);
        run();
        EXPECT_EQ(inhibited(), 0) << "released: the condition is off";
        set_pv(1, 110.0f);
        run();
        ASSERT_EQ(output(), 255);
        // A set-point step with the re-inhibit request: the active condition is
        // suppressed while the request lasts and after it, until it has cleared.
        set_byte(kAlarm, kAlmReInhibit, 255);
        run(2);
        EXPECT_EQ(output(), c.rearmed ? 0 : 255);
        EXPECT_EQ(inhibited(), c.rearmed ? 1 : 0);
        set_byte(kAlarm, kAlmReInhibit, 0);
        run();
        EXPECT_EQ(output(), c.rearmed ? 0 : 255) << "still suppressed after the request";
        set_pv(1, 100.0f);
        run();
        EXPECT_EQ(inhibited(), 0);
        set_pv(1, 110.0f);
        run();
        EXPECT_EQ(output(), 255) << "acts again once it has cleared";
        // A request while the condition is off is released in the same pass.
        set_pv(1, 100.0f);
        set_byte(kAlarm, kAlmReInhibit, 255);
        run();
        EXPECT_EQ(inhibited(), 0);
    }
}

TEST_F(AlarmsTest, AGateInputThatIsNotValidSilencesTheOutputAndKeepsTheShownState) {
    start_with(kAlarmDeviation, 5.0f, 0.0f, 0, 1);
    set_pv(1, 100.0f);
    run();
    set_pv(1, 110.0f);
    run();
    ASSERT_EQ(output(), 255);
    set_state_field<uint8_t>(1, offsetof(UniversalIpState, valid), 0);
    set_byte(kAlarm, kAlmReInhibit, 255);
    run();
    EXPECT_EQ(output(), 0);
    EXPECT_EQ(shown(), 1) << "the published state keeps its last value";
    EXPECT_EQ(inhibited(), 1) << "a re-inhibit request survives";
    set_float(kAlarm, kAlmIp1Pointer, kNoValue);
    set_state_field<uint8_t>(1, offsetof(UniversalIpState, valid), 255);
    run();
    EXPECT_EQ(output(), 0) << "an unreachable gate counts as not valid";
}

TEST_F(AlarmsTest, AnInputFaultNeitherAppliesNorReleasesTheInhibit) {
    start_with(kAlarmProcessHigh, 100.0f, 0.0f, 0, 1);
    for (const size_t flag : {offsetof(UniversalIpState, SensorBreak), offsetof(UniversalIpState, UnderRng),
                              offsetof(UniversalIpState, OverRng)}) {
        set_state_field<uint16_t>(1, flag, 255);
        set_pv(1, 150.0f);
        run();
        EXPECT_EQ(output(), 255) << flag << ": the value passes as delivered";
        set_pv(1, 50.0f);
        run();
        EXPECT_EQ(inhibited(), 1) << flag << ": not released meanwhile";
        set_state_field<uint16_t>(1, flag, 0);
    }
}

// --- Sources ---------------------------------------------------------------------------------

TEST_F(AlarmsTest, APowerAlarmWithoutPowersTurnsItselfUnused) {
    start_with(kAlarmHighPower, 50.0f, 1.0f, 3);
    run();
    EXPECT_EQ(type(), 0);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(selection(), 0);
}

TEST_F(AlarmsTest, InputSelectFallsBackToWhatTheTypeAndTheWiringAllow) {
    struct Case {
        const char* what;
        uint16_t type;
        uint16_t sel;
        bool input2;          // IP2 names a standard input 2
        uint16_t usage2;      // its IP_Usage when named
        bool aux;             // AUXA names the auxiliary input
        uint8_t powers;       // bit k: power input k (0 L1Pri .. 3 L2Sec) carries a value
        uint16_t expected;
    };
    const Case cases[] = {
        {"unused", 0, 2, true, 0, true, 0xF, 0},
        {"input 2 standard", 1, 1, true, 0, false, 0, 1},
        {"input 2 a feedback", 1, 1, true, 1, false, 0, 0},
        {"input 2 absent", 4, 1, false, 0, false, 0, 0},
        {"aux wired", 2, 2, false, 0, true, 0, 2},
        {"aux absent", 6, 2, false, 0, false, 0, 0},
        {"power selection on an input type", 3, 4, true, 0, true, 0xF, 0},
        {"memory keeps 0", 10, 0, false, 0, false, 0, 0},
        {"selection past the list", 5, 9, true, 0, true, 0, 0},
        {"L2 pri unwired, L1 pri wired", 12, 5, false, 0, false, 0x1, 3},
        {"L1 sec wired", 11, 4, false, 0, false, 0x2, 4},
        {"L2 sec unwired, L1 pri unwired", 11, 6, false, 0, false, 0x2, 0},
        {"input selection on a power type", 11, 1, true, 0, false, 0x1, 0},
        {"L1 pri wired", 12, 3, false, 0, false, 0x1, 3},
    };
    start();
    for (const Case& c : cases) {
        set_float(kAlarm, kAlmIp2Pointer, c.input2 ? 2.0f : kNoValue);
        set_state_field<uint16_t>(2, offsetof(UniversalIpState, usage_copy), c.usage2);
        set_float(kAlarm, kAlmAuxAPointer, c.aux ? static_cast<float>(kAux) : kNoValue);
        for (uint32_t k = 0; k < 4; ++k) set_float(kAlarm, kAlmL1PriPow + k, (c.powers >> k & 1u) ? 10.0f : kNoValue);
        configure(c.type, 0.0f, 0.0f, c.sel);
        alarms_check_source(context(kAlarm));
        EXPECT_EQ(selection(), c.expected) << c.what;
    }
}

// A pointer is taken only when it names a block of the type it stands for.
TEST_F(AlarmsTest, APointerToABlockOfAnotherTypeIsNotConnected) {
    start();
    set_float(kAlarm, kAlmIp2Pointer, static_cast<float>(kAux));  // AUX_A where input 2 is due
    configure(kAlarmProcessHigh, 100.0f, 0.0f, kAlarmFromInput2);
    alarms_check_source(context(kAlarm));
    EXPECT_EQ(selection(), kAlarmFromInput1);
    set_float(kAlarm, kAlmAuxAPointer, 1.0f);  // input 1 where AUX_A is due
    configure(kAlarmProcessHigh, 100.0f, 0.0f, kAlarmFromAuxA);
    alarms_check_source(context(kAlarm));
    EXPECT_EQ(selection(), kAlarmFromInput1);

    set_pv(1, 150.0f);
    set_float(kAlarm, kAlmIp1Pointer, static_cast<float>(kAux));  // AUX_A where input 1 is due
    configure(kAlarmProcessHigh, 100.0f);
    run();
    EXPECT_EQ(output(), 0) << "no gate input: not valid";
    set_float(kAlarm, kAlmIp1Pointer, 1.0f);
    configure(kAlarmProcessHigh, 100.0f);
    run();
    EXPECT_EQ(output(), 255) << "the same alarm on input 1 itself";
}

TEST_F(AlarmsTest, AnOpenPowerInputCarriesNoValue) {
    ASSERT_NO_FATAL_FAILURE(lay_out({{BT_UNIVERSAL_IP, 1}, {BT_ALARMS, kAlarm, 100, {kAlmL1PriPow, kAlmL2SecPow}}}));
    set_float(kAlarm, kAlmL1SecPow, kNoValue);
    set_float(kAlarm, kAlmL2PriPow, kNoValue);
    start();
    EXPECT_EQ(alarms_power_input_connected(context(kAlarm)), 0);
    set_float(kAlarm, kAlmL2PriPow, 0.0f);
    EXPECT_EQ(alarms_power_input_connected(context(kAlarm)), 255);
}

// --- Defaults ---------------------------------------------------------------------------------

TEST_F(AlarmsTest, ATypeChangeAppliesItsDefaults) {
    set_float(kAlarm, kAlmL1SecPow, 30.0f);
    start();
    struct Case {
        uint16_t type;
        float value;
        uint16_t selection;
    };
    for (const Case c : {Case{1, 500.0f, 0}, Case{2, 0.0f, 0}, Case{3, 1.8f, 0}, Case{4, 9.0f, 0}, Case{5, 0.2f, 0},
                         Case{6, 0.0f, 0}, Case{7, 0.0f, 0}, Case{10, 99.0f, 0}, Case{11, 0.0f, 4},
                         Case{12, 0.0f, 4}, Case{0, 0.0f, 0}}) {
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select), c.type == 0 ? 1 : 0);
        set_record_field<float>(kAlarm, offsetof(AlarmParams, Hysteresis), 7.0f);
        set_param(par_id("ALARMS_Type_99"), c.type);
        EXPECT_EQ(value(), c.value) << c.type;
        EXPECT_EQ(hysteresis(), 0.2f) << c.type;
        EXPECT_EQ(selection(), c.selection) << c.type << ": the first power that carries a value";
    }
}

TEST_F(AlarmsTest, ATypeChangeTakesTheDefaultsFromTheSelectionItFindsThenResetsIt) {
    wire_aux_a(250.0f, 50.0f);
    start();
    set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select), kAlarmFromAuxA);
    set_param(par_id("ALARMS_Type_99"), kAlarmProcessHigh);
    EXPECT_EQ(value(), 250.0f) << "the auxiliary input's range high";
    EXPECT_EQ(selection(), 0);
    run();
    EXPECT_EQ(value(), 250.0f) << "input 1's range has not changed since init: no new default";
}

TEST_F(AlarmsTest, ARangeChangeReappliesTheDefaultsFromTheNextPass) {
    start_with(kAlarmProcessHigh, 400.0f, 1.0f);
    set_pv(1, 450.0f);
    run();
    EXPECT_EQ(output(), 255);
    set_input(1, {.low = 0.0f, .high = 800.0f, .value = 450.0f});
    run();
    EXPECT_EQ(output(), 255) << "this pass still compares with 400";
    EXPECT_EQ(value(), 800.0f);
    EXPECT_EQ(hysteresis(), 0.2f);
    run();
    EXPECT_EQ(output(), 0) << "the new default acts from the next pass";
    // A selection with another range counts as a range change too.
    wire_input_2();
    set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Input_Select), 1);
    run();
    EXPECT_EQ(value(), 200.0f);
}

TEST_F(AlarmsTest, LoadingDefaultsGivesTheDefaultsOfTypeZeroAndTheLabelsByInstance) {
    ASSERT_NO_FATAL_FAILURE(lay_out({{BT_UNIVERSAL_IP, 1}, {BT_ALARMS, 125}, {BT_ALARMS, 126}, {BT_ALARMS, 127},
                                     {BT_ALARMS, 128}, {BT_ALARMS, 129}, {BT_ALARMS, 130}, {BT_ALARMS, 131}}));
    DeviceIdentity id{};
    id.w16 = 0x0040;  // Italian
    hal_apply_identity(id);
    ASSERT_EQ(hal_device_option(13), 3);
    start();
    const char* english[] = {"Alarm 1", "Alarm 2", "Alarm 3", "Alarm 4", "Alarm 5", "Alarm 6", "Alarm 7"};
    const char* italian[] = {"Allarme 1", "Allarme 2", "Allarme 3", "Allarme 4", "Allarme 5", "Allarme 6", "Allarme 7"};
    for (uint16_t k = 0; k < 7; ++k) {
        const uint16_t obj = static_cast<uint16_t>(125 + k);
        char label[26];
        char alt[26];
        tgt_read(record(obj) + offsetof(AlarmParams, AlmLabel), label, sizeof label);
        tgt_read(record(obj) + offsetof(AlarmParams, AltAlmLabel), alt, sizeof alt);
        EXPECT_STREQ(label, english[k]);
        EXPECT_STREQ(alt, italian[k]);
        EXPECT_EQ(record_field<float>(obj, offsetof(AlarmParams, Value)), 0.0f);
        EXPECT_EQ(record_field<float>(obj, offsetof(AlarmParams, Hysteresis)), 0.2f);
        EXPECT_EQ(record_field<uint16_t>(obj, offsetof(AlarmParams, Input_Select)), 0);
    }
    hal_apply_identity(DeviceIdentity{});
}

TEST_F(AlarmsTest, TheFourthAlarmsLabelsByTheDevicesLanguage) {
    ASSERT_NO_FATAL_FAILURE(lay_out({{BT_UNIVERSAL_IP, 1}, {BT_ALARMS, 125}, {BT_ALARMS, 126}, {BT_ALARMS, 127},
                                     {BT_ALARMS, 128}}));
    struct Case {
        int16_t w16;  // the identity's language word
        uint8_t language;
    };
    for (const Case c : {Case{0x0000, LANG_DE}, Case{0x0020, LANG_FR}, Case{0x0050, LANG_ES}}) {
        DeviceIdentity id{};
        id.w16 = c.w16;
        hal_apply_identity(id);
        ASSERT_EQ(hal_device_option(13), c.language);
        start();
        char label[26];
        char alt[26];
        tgt_read(record(128) + offsetof(AlarmParams, AlmLabel), label, sizeof label);
        tgt_read(record(128) + offsetof(AlarmParams, AltAlmLabel), alt, sizeof alt);
        EXPECT_STREQ(label, "Alarm 4") << +c.language;
        EXPECT_STREQ(alt, txt_text_in_language(c.language, 392)) << +c.language;
    }
    hal_apply_identity(DeviceIdentity{});
}

// --- Rate of change ------------------------------------------------------------------------------

class RateAlarmTest : public AlarmsTest {
protected:
    // 60 units a minute: 0.001 a millisecond; the level runs every 100 ms.
    void SetUp() override {
        AlarmsTest::SetUp();
        begin();
    }
    void begin() {
        start_with(kAlarmRate, 60.0f);
        set_record_field<float>(kAlarm, offsetof(AlarmParams, RateMinTime), 1.0f);
        set_state_field<float>(kAlarm, offsetof(AlarmState, rate_last_pv), 0.0f);
        set_pv(1, 0.0f);
        pv_ = 0.0f;
    }
    float pv_ = 0.0f;
    // One pass with the value moved by d.
    bool pass(float d) {
        pv_ += d;
        set_pv(1, pv_);
        run();
        return output() == 255;
    }
    float timer() const { return state_field<float>(kAlarm, offsetof(AlarmState, rate_timer)); }
};

TEST_F(RateAlarmTest, TripsOnceTheMeanHasStayedAboveTheLimitForTheMinimumTime) {
    EXPECT_FALSE(pass(0.2f)) << "mean 0.00067 a ms: below the limit";
    EXPECT_EQ(timer(), 0.0f);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(pass(0.2f)) << "above-limit pass " << i + 1;
    EXPECT_FLOAT_EQ(timer(), 0.9f);
    EXPECT_TRUE(pass(0.2f)) << "the tenth pass above the limit makes 1 s";
    EXPECT_TRUE(pass(0.0f)) << "the mean of the last three is still above";
    EXPECT_FALSE(pass(0.0f)) << "one pass at or below the limit resets";
    EXPECT_EQ(timer(), 0.0f);
    EXPECT_FALSE(pass(0.2f));
}

TEST_F(RateAlarmTest, AMeanBelowTheLimitNeverStartsTheTimer) {
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(pass(0.09f)) << i;  // 0.0009 a ms
        EXPECT_EQ(timer(), 0.0f) << i;
    }
}

// A level of 2 s runs less than once a second: each pass counts as one second of the
// timer, and the samples are changes per millisecond of the 2 s cycle.
TEST_F(RateAlarmTest, OnALevelSlowerThanOnceASecondEachPassCountsASecond) {
    ASSERT_NO_FATAL_FAILURE(place(2000));
    begin();
    set_record_field<float>(kAlarm, offsetof(AlarmParams, RateMinTime), 3.0f);
    EXPECT_FALSE(pass(10.0f)) << "mean 0.0017 a ms: above the limit";
    EXPECT_FLOAT_EQ(state_field<float>(kAlarm, offsetof(AlarmState, rate_samples)), 10.0f / 2000.0f);
    EXPECT_EQ(timer(), 1.0f);
    EXPECT_FALSE(pass(10.0f));
    EXPECT_EQ(timer(), 2.0f);
    EXPECT_TRUE(pass(10.0f)) << "three passes of 2 s count as the 3 s asked for";
    EXPECT_EQ(timer(), 3.0f);
}

TEST_F(RateAlarmTest, AStaleSampleIndexStartsAgainAtTheFirstSample) {
    set_state_field<uint32_t>(kAlarm, offsetof(AlarmState, rate_index), 7);
    const float last_pv = 0.0f;
    pass(0.5f);
    EXPECT_EQ(state_field<uint32_t>(kAlarm, offsetof(AlarmState, rate_index)), 1u);
    EXPECT_FLOAT_EQ(state_field<float>(kAlarm, offsetof(AlarmState, rate_samples)), (0.5f - last_pv) / 100.0f);
    EXPECT_EQ(state_field<float>(kAlarm, offsetof(AlarmState, rate_last_pv)), 0.5f);
}

TEST_F(RateAlarmTest, TheSamplesMoveOnlyForTheRateType) {
    configure(kAlarmProcessHigh, 1000.0f);
    pass(3.0f);
    EXPECT_EQ(state_field<float>(kAlarm, offsetof(AlarmState, rate_last_pv)), 0.0f);
    EXPECT_EQ(state_field<uint32_t>(kAlarm, offsetof(AlarmState, rate_index)), 0u);
}

// --- Stepping ----------------------------------------------------------------------------------

TEST_F(AlarmsTest, TypeSteppingSkipsWhatIsNotWired) {
    start();
    const TAddr ctx = context(kAlarm);
    struct Case {
        bool memory, power;
        int16_t from;
        int16_t next, prev;
    };
    const Case cases[] = {
        {false, true, 11, 12, 7},   {false, true, 7, 11, 6},    {false, false, 10, 7, 7},
        {true, false, 7, 10, 6},    {true, false, 10, 10, 7},   {true, true, 10, 11, 7},
        {true, true, 12, 12, 11},   {false, false, 7, 7, 6},    {true, false, 12, 10, 10},
        {false, false, 0, 1, 0},    {false, false, -4, 0, 0},   {true, true, 32767, 12, 12},
        {true, true, 8, 10, 7},     {false, true, 9, 11, 7},    {true, true, 11, 12, 10},
    };
    for (const Case& c : cases) {
        set_float(kAlarm, kAlmMemFull, c.memory ? 50.0f : kNoValue);
        set_float(kAlarm, kAlmL2SecPow, c.power ? 0.0f : kNoValue);
        EXPECT_EQ(alarms_type_next(ctx, c.from), c.next) << c.from << " m" << c.memory << " p" << c.power;
        EXPECT_EQ(alarms_type_prev(ctx, c.from), c.prev) << c.from << " m" << c.memory << " p" << c.power;
    }
    set_float(kAlarm, kAlmMemFull, kNoValue);
    set_float(kAlarm, kAlmL2SecPow, 0.0f);
    const ParamLimits l = limits(par_id("ALARMS_Type_99"));
    EXPECT_EQ(l.min.i, 0);
    EXPECT_EQ(l.max.i, 12);
    const ParamDirEntry* e = param(par_id("ALARMS_Type_99"));
    EXPECT_FALSE(par_int_in_range(e, 10)) << "no memory wired";
    EXPECT_FALSE(par_int_in_range(e, 8));
    EXPECT_TRUE(par_int_in_range(e, 11));
}

TEST_F(AlarmsTest, SourceSteppingOffersTheWiredSourcesOfTheTypesGroup) {
    start();
    const TAddr ctx = context(kAlarm);
    struct Case {
        uint16_t type;
        bool input2, aux;
        uint8_t powers;
        int16_t from;
        int16_t next, prev;
    };
    const Case cases[] = {
        {1, true, true, 0, 0, 1, 0},      {1, true, true, 0, 1, 2, 0},     {1, true, true, 0, 2, 2, 1},
        {1, false, true, 0, 0, 2, 0},     {1, true, false, 0, 1, 1, 0},    {1, false, false, 0, 0, 0, 0},
        {7, true, true, 0xF, 2, 2, 1},    {10, true, true, 0xF, 0, 0, 0},  {0, true, true, 0xF, 0, 0, 0},
        // Down from 3 and up from 0 or 1 a power type meets the input group's
        // candidates only, none of them valid: it answers 0.
        {11, false, false, 0xF, 3, 4, 0}, {11, false, false, 0xF, 6, 6, 5}, {11, false, false, 0x9, 3, 6, 0},
        {11, false, false, 0x9, 6, 6, 6}, {12, false, false, 0x2, 0, 0, 4}, {12, false, false, 0, 3, 0, 0},
        {12, false, false, 0x2, 1, 0, 4},  {12, false, false, 0x2, 2, 3, 0},  {11, false, false, 0x9, 5, 6, 6},
        {12, false, false, 0x1, 4, 3, 3}, {12, false, false, 0x4, -1, 5, 5}, {11, true, true, 0xF, 32767, 3, 6},
        {1, true, true, 0xF, 32767, 0, 0}, {2, true, true, 0, 4, 0, 2},
    };
    for (const Case& c : cases) {
        set_float(kAlarm, kAlmIp2Pointer, c.input2 ? 2.0f : kNoValue);
        set_float(kAlarm, kAlmAuxAPointer, c.aux ? static_cast<float>(kAux) : kNoValue);
        for (uint32_t k = 0; k < 4; ++k) set_float(kAlarm, kAlmL1PriPow + k, (c.powers >> k & 1u) ? 10.0f : kNoValue);
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Type), c.type);
        EXPECT_EQ(alarms_source_next(ctx, c.from), c.next) << "type " << c.type << " from " << c.from;
        EXPECT_EQ(alarms_source_prev(ctx, c.from), c.prev) << "type " << c.type << " from " << c.from;
    }
}

// --- Limits, unit codes, availability ---------------------------------------------------------------

TEST_F(AlarmsTest, LimitsAndUnitCodesFollowTheTypeAndTheSource) {
    input_unit_flags[0] = 255;
    set_input(1, {.low = 32.0f, .high = 212.0f});  // 0 .. 100 C
    start();
    struct Case {
        uint16_t type;
        float vmin, vmax, hmin, hmax;
        uint16_t vunit;
    };
    const Case cases[] = {
        {0, 0.0f, 100.0f, 0.001f, 100.0f, 0x21},     {1, 0.0f, 100.0f, 0.001f, 100.0f, 0x21},
        {2, 0.0f, 100.0f, 0.001f, 100.0f, 0x21},     {3, -100.0f, 100.0f, 0.001f, 100.0f, 0x11},
        {4, 0.1f, 100.0f, 0.001f, 100.0f, 0x11},     {5, 0.001f, 99999.0f, 0.001f, 100.0f, 3},
        {6, 0.0f, 0.0f, 0.001f, 100.0f, 3},          {7, 0.0f, 0.0f, 0.001f, 100.0f, 3},
        {10, 0.0f, 100.0f, 0.001f, 100.0f, 3},       {11, 0.0f, 100.0f, 0.0f, 100.0f, 3},
        {12, 0.0f, 100.0f, 0.0f, 100.0f, 3},
    };
    const TAddr ctx = context(kAlarm);
    for (const Case& c : cases) {
        configure(c.type, 0.0f);
        const ParamLimits v = limits(par_id("ALARMS_Value_99"));
        const ParamLimits h = limits(par_id("ALARMS_Hysteresis_99"));
        EXPECT_FLOAT_EQ(v.min.f, c.vmin) << c.type;
        EXPECT_FLOAT_EQ(v.max.f, c.vmax) << c.type;
        EXPECT_FLOAT_EQ(h.min.f, c.hmin) << c.type;
        EXPECT_FLOAT_EQ(h.max.f, c.hmax) << c.type;
        EXPECT_EQ(alarms_value_unit(ctx), c.vunit) << c.type;
        EXPECT_EQ(alarms_hysteresis_unit(ctx), 0x11) << c.type;
    }
    // The auxiliary input's range, never converted.
    wire_aux_a(250.0f, 50.0f);
    configure(kAlarmProcessHigh, 0.0f, 0.0f, kAlarmFromAuxA);
    EXPECT_EQ(limits(par_id("ALARMS_Value_99")).max.f, 250.0f);
    EXPECT_EQ(limits(par_id("ALARMS_Value_99")).min.f, 50.0f);
    EXPECT_EQ(alarms_value_unit(ctx), 0x23);
    EXPECT_EQ(alarms_hysteresis_unit(ctx), 0x13);
    // A value of a Celsius input reads and writes in Celsius.
    configure(kAlarmProcessHigh, 212.0f, 1.8f);
    EXPECT_EQ(param_float(par_id("ALARMS_Value_99")), 100.0f);
    EXPECT_EQ(param_float(par_id("ALARMS_Hysteresis_99")), 1.0f);
}

TEST_F(AlarmsTest, ParametersAreOfferedByType) {
    start();
    struct Case {
        uint16_t type;
        bool value, hysteresis, rate, source;
    };
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, true, false, true},   {2, true, true, false, true},
        {3, true, true, false, true},    {4, true, true, false, true},   {5, true, false, true, true},
        {6, false, false, false, true},  {7, false, false, false, true}, {8, false, false, false, false},
        {10, true, false, false, false}, {11, true, true, false, true},  {12, true, true, false, true},
    };
    for (const Case& c : cases) {
        set_record_field<uint16_t>(kAlarm, offsetof(AlarmParams, Type), c.type);
        EXPECT_EQ(available(par_id("ALARMS_Value_99")), c.value) << c.type;
        EXPECT_EQ(available(par_id("ALARMS_Inhibit_99")), c.value) << c.type;
        EXPECT_EQ(available(par_id("ALARMS_Hysteresis_99")), c.hysteresis) << c.type;
        EXPECT_EQ(available(par_id("ALARMS_RateMinTime_99")), c.rate) << c.type;
        EXPECT_EQ(available(par_id("ALARMS_Input_Select_99")), c.source) << c.type;
        EXPECT_TRUE(available(par_id("ALARMS_Type_99")));
        EXPECT_TRUE(available(par_id("ALARMS_AlmLabel_99")));
    }
    const ParamDirEntry* alarm_state = param(6148);
    set_state_field<uint16_t>(kAlarm, offsetof(AlarmState, Alarm), 1);
    EXPECT_NE(par_is_available(alarm_state), 0);
    set_state_field<uint16_t>(kAlarm, offsetof(AlarmState, Alarm), 2);
    EXPECT_EQ(par_is_available(alarm_state), 0);
    EXPECT_NE(par_is_available(param(6149)), 0) << "InhibitStatus always";
}

// --- The simulator's alarm cells -------------------------------------------------------------------

TEST_F(AlarmsTest, InitRegistersTheAlarmOutputForTheSimulator) {
    // Instances are numbered in the order the program lays them out.
    ASSERT_NO_FATAL_FAILURE(lay_out({{BT_UNIVERSAL_IP, 1}, {BT_ALARMS, 125}, {BT_ALARMS, 126}, {BT_ALARMS, 127}}));
    start();
    for (uint16_t k = 0; k < 3; ++k) {
        const SimCell c = sim_io_table[0][SIM_ALARM_1 + k];
        EXPECT_EQ(c.place, SIM_PLACE_TARGET) << k;
        EXPECT_EQ(c.at, cell(static_cast<uint16_t>(125 + k), kAlmOutput)) << k;
    }
    EXPECT_EQ(sim_io_table[0][SIM_ALARM_1 + 3].place, SIM_PLACE_NONE) << "no fourth alarm laid out";
}

}  // namespace
