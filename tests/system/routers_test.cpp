// Black-box test of the routers and the digital inputs in the standard program: the
// program from a copy of the ready folder, an identity (102) with or without the
// octal digital input card, option slot A and the output slots, card inputs through
// the simulated input record (213), and the selections and masks by name: values
// (205), limits (206) and stepping (209/210) as the wiring and the fitted options
// leave them. Routed for real: a card input switches loop 1 to manual and disables
// its control, the alternate set-point selectors put the remote set point on loop
// 1's ramp, loop 1's power reaches a linear output and a relay, a card input reaches
// a relay through an alarm-event combiner (the outputs in 214).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/ipc_records.h"
#include "tests/support/ready_program.h"

namespace {

// Published state by id: the card's inputs active high, the digital control block's
// valid inputs.
constexpr int32_t kDigRaw = 2002;
constexpr int32_t kDigValid = 2010;
// The auxiliary input's digital state and remote set point.
constexpr int32_t kAuxDigIP = 2115;
constexpr int32_t kAuxRemoteSP = 2114;
constexpr int32_t kAuxSensorBreak = 2127;

constexpr const char* kModel = "Q7-3xxxLL110D1";
// Option word 10: the octal card is its third digit (option byte 6).
constexpr int16_t kNoOptions[4] = {0, 0, 0, 0};
constexpr int16_t kWithCard[4] = {0x100, 0, 0, 0};
// Option slot A (option byte 4, the first digit): a digital input, a remote set point.
constexpr int16_t kSlotADigital[4] = {0x3, 0, 0, 0};
constexpr int16_t kSlotARemoteSetpoint[4] = {0x4, 0, 0, 0};
// The card, the second input (second digit) and a remote set-point slot; option word
// 12: slot 1 a linear output (3), slot 2 a relay (1).
constexpr int16_t kCardAndOutputs[4] = {0x114, 0x0013, 0, 0};

// Loop 1's primary power (published state).
constexpr int32_t kPriPower = 4329;
// Loop 1's set-point ramp: its set point and the choice of A (0) or B (1).
constexpr int32_t kRampSetpoint = 4124;
constexpr int32_t kRampSelect = 4127;
// The 214 record: slot 1's linear output (in mA for 4 - 20 mA), slot 2's output A (0
// off; 1 on, or the state 255 of the time-proportioned channel it follows).
constexpr size_t kSlot1Linear = kIpcOutAnalog;
constexpr size_t kSlot2OutputA = kIpcOutRelay + 2;

// One record of request 213: input 1's value (row 0), option slot A's digital input
// (byte 0) and analogue row (2), the card's inputs 1..8 (non-zero: active; bytes 2..9).
class InputRecord {
public:
    InputRecord& input_1(float value) { return row(0, value, 0, 0); }
    InputRecord& slot_a(uint8_t digital, float value, uint8_t status, uint8_t mode) {
        bytes_[kIpcInDigital] = digital;
        return row(2, value, status, mode);
    }
    InputRecord& card(const std::vector<uint8_t>& inputs) {
        for (size_t i = 0; i < inputs.size(); ++i) bytes_[kIpcInDigital + kIpcInDigitalStride * (2 + i)] = inputs[i];
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    InputRecord& row(size_t n, float value, uint8_t status, uint8_t mode) {
        uint8_t* r = bytes_.data() + n * kIpcInRowStride;
        ipc_put<float>(r, kIpcInRowValue, value);
        r[kIpcInRowFlagA] = status;
        r[kIpcInRowFlagB] = mode;
        return *this;
    }
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kIpcInRecordSize, 0);
};

class RoutersSystemTest : public ::testing::Test {
protected:
    void start(const int16_t options[4]) {
        ASSERT_NO_FATAL_FAILURE(program.start("Quennet", "Telvar", kModel, options));
    }
    void TearDown() override { program.stop(); }

    ParamReport describe(const std::string& name) { return program.describe(name); }
    ParamValue read(int32_t id) { return program.read(id); }
    ParamValue read(const std::string& name) { return program.read(name); }
    bool write(const std::string& name, const std::string& value) { return program.try_write(name, value); }
    static bool eventually(const std::function<bool()>& holds) { return ReadyProgram::eventually(holds); }
    static std::vector<int16_t> values_of(const ParamReport& r) {
        std::vector<int16_t> v;
        for (const EnumValue& e : r.values) v.push_back(e.value);
        return v;
    }
    bool put(const InputRecord& inputs) { return service.put_inputs(inputs.bytes()); }
    bool put_card(const std::vector<uint8_t>& card) { return put(InputRecord().card(card)); }
    bool put_slot_a(uint8_t digital, float value, uint8_t status, uint8_t mode) {
        return put(InputRecord().slot_a(digital, value, status, mode));
    }
    template <typename T>
    T output(size_t at) {
        std::vector<uint8_t> record;
        EXPECT_TRUE(service.get_outputs(record)) << service.error();
        if (record.size() < at + sizeof(T)) return T{};
        return ipc_get<T>(record.data(), at);
    }
    // Input 1 over 100 .. 200, unfiltered, and loop 1's set point.
    void input_1_over_100_to_200(const char* set_point) {
        ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_PVFilterTime_01", "0"));
        ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_RngMin_01", "100"));
        ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_RngMax_01", "200"));
        ASSERT_NO_FATAL_FAILURE(program.write("SP_VAL_SPVal_77", set_point));
    }
    // Loop 1's manual power, offered while the loop is in manual.
    bool manual_power_holds(float power) {
        return eventually([&] {
            return write("ORLA_CONTROL_CombinedPower_93", std::to_string(power)) && read(kPriPower).real == power;
        });
    }

    ReadyProgram program;
    ServiceClient& service = program.service;
};

TEST_F(RoutersSystemTest, WithoutDigitalInputsASelectorStepsOverItsFixedSourcesOnly) {
    ASSERT_NO_FATAL_FAILURE(start(kNoOptions));
    // Loop 1's auto/manual selector: automatic, manual, the operator's choice; the
    // digital inputs and the soft input carry nothing without their options.
    // The limits and the values offered follow once the input blocks have run.
    ParamReport r;
    ASSERT_TRUE(eventually([&] {
        r = describe("D_ROUTER_16_IPSel_87");
        return r.limits.max_integer == 2 && values_of(r) == std::vector<int16_t>{0, 1, 2};
    })) << r.limits.min_integer << ".." << r.limits.max_integer << ", " << values_of(r).size() << " values";
    EXPECT_EQ(r.limits.min_integer, 0);
    ASSERT_FALSE(r.values.empty());
    EXPECT_EQ(r.values[0].text, "Automatic Control only");
    EXPECT_FALSE(write("D_ROUTER_16_IPSel_87", "5")) << "an input that carries nothing is no value";
    EXPECT_TRUE(write("D_ROUTER_16_IPSel_87", "1")) << service.error();
    EXPECT_EQ(read("D_ROUTER_16_IPSel_87").integer, 1);

    // The output-event combiners see no connected digital input: their masks take nothing.
    const ParamReport mask = describe("D_OR_ROUTER_12_IPSelect_37");
    EXPECT_EQ(mask.limits.min_integer, 0);
    EXPECT_EQ(mask.limits.max_integer, 0);
}

TEST_F(RoutersSystemTest, TheCardsInputsBecomeSelectableAndReachTheDigitalControlBlock) {
    ASSERT_NO_FATAL_FAILURE(start(kWithCard));
    ASSERT_TRUE(put_card({1, 0, 1, 0, 0, 0, 0, 1})) << service.error();
    ASSERT_TRUE(eventually([&] { return read(kDigRaw).integer == 0x85; })) << read(kDigRaw).integer;
    // C1..C8 valid (bits 2..9) and the soft output's bit.
    EXPECT_EQ(read(kDigValid).integer, 0x7FC);

    // The selector now also offers C1..C8 (values 5..12) and the soft input (13).
    const ParamReport r = describe("D_ROUTER_16_IPSel_87");
    EXPECT_EQ(r.limits.min_integer, 0);
    EXPECT_EQ(r.limits.max_integer, 13);
    EXPECT_EQ(values_of(r), (std::vector<int16_t>{0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_TRUE(write("D_ROUTER_16_IPSel_87", "Digital Input C1")) << service.error();
    EXPECT_EQ(read("D_ROUTER_16_IPSel_87").integer, 5);

    // The combiners' masks reach up to the soft input (bit 10).
    const ParamReport mask = describe("D_OR_ROUTER_12_IPSelect_37");
    EXPECT_EQ(mask.limits.max_integer, 0x7FF);
    EXPECT_TRUE(write("D_OR_ROUTER_12_IPSelect_37", "0x0004")) << service.error();
    EXPECT_EQ(read("D_OR_ROUTER_12_IPSelect_37").integer, 4);
    EXPECT_FALSE(write("D_OR_ROUTER_12_IPSelect_37", "0x0800")) << "beyond the connected inputs";
}

TEST_F(RoutersSystemTest, SlotAAsADigitalInputFeedsInputA) {
    ASSERT_NO_FATAL_FAILURE(start(kSlotADigital));
    ASSERT_TRUE(put_slot_a(1, 0.0f, 0, 0)) << service.error();
    ASSERT_TRUE(eventually([&] { return read(kAuxDigIP).integer == 1; }));
    // Input A valid, and with it the soft output.
    EXPECT_EQ(read(kDigValid).integer, 0x401);
    const ParamReport r = describe("D_ROUTER_16_IPSel_87");
    EXPECT_EQ(values_of(r), (std::vector<int16_t>{0, 1, 2, 3, 13}));
    ASSERT_TRUE(put_slot_a(0, 0.0f, 0, 0)) << service.error();
    EXPECT_TRUE(eventually([&] { return read(kAuxDigIP).integer == 0; }));
}

TEST_F(RoutersSystemTest, SlotAAsARemoteSetpointInputScalesTheAuxiliaryRow) {
    ASSERT_NO_FATAL_FAILURE(start(kSlotARemoteSetpoint));
    ASSERT_TRUE(write("AUX_A_InputRng_07", "4 - 20mA")) << service.error();
    ASSERT_TRUE(write("AUX_A_RSPMin_07", "0")) << service.error();
    ASSERT_TRUE(write("AUX_A_RSPMax_07", "200")) << service.error();
    ASSERT_TRUE(put_slot_a(0, 12.0f, 0, 1)) << service.error();  // the signal: 12 mA
    ASSERT_TRUE(eventually([&] { return read(kAuxRemoteSP).real == 100.0f; })) << read(kAuxRemoteSP).real;
    EXPECT_EQ(read(kAuxSensorBreak).integer, 0);
    // Loop 1's alternate set-point selector offers "Remote Setpoint A".
    std::vector<int16_t> offered = values_of(describe("A_ROUTER_8_IPSel_82"));
    EXPECT_NE(std::find(offered.begin(), offered.end(), 2), offered.end());
    ASSERT_TRUE(put_slot_a(0, 12.0f, 1, 1)) << service.error();  // a broken signal
    EXPECT_TRUE(eventually([&] { return read(kAuxSensorBreak).integer == 1; }));
}

TEST_F(RoutersSystemTest, ACardInputSwitchesLoopOneToManualThroughItsSelector) {
    ASSERT_NO_FATAL_FAILURE(start(kCardAndOutputs));
    // Input 1 at its top while the set point lies at the bottom: in automatic, loop 1
    // gives no power.
    ASSERT_NO_FATAL_FAILURE(input_1_over_100_to_200("100"));
    // PI with an integral time of 1 s, so that automatic soon leaves a manual power.
    ASSERT_NO_FATAL_FAILURE(program.write("ORLA_CONTROL_PB1_1_93", "50"));
    ASSERT_NO_FATAL_FAILURE(program.write("ORLA_CONTROL_Reset_1_93", "1"));
    ASSERT_NO_FATAL_FAILURE(program.write("ORLA_CONTROL_Rate_1_93", "0"));
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_87", "Digital Input C1")) << service.error();
    ASSERT_TRUE(put(InputRecord().input_1(200.0f).card({0}))) << service.error();
    ASSERT_TRUE(eventually([&] { return read(kPriPower).real == 0.0f; })) << read(kPriPower).real;

    // Input C1 on: manual, where the operator's power holds.
    ASSERT_TRUE(put(InputRecord().input_1(200.0f).card({1}))) << service.error();
    ASSERT_TRUE(manual_power_holds(37.0f)) << read(kPriPower).real;
    // Off again: automatic takes the power back to what the deviation asks.
    ASSERT_TRUE(put(InputRecord().input_1(200.0f).card({0}))) << service.error();
    EXPECT_TRUE(eventually([&] { return read(kPriPower).real == 0.0f; })) << read(kPriPower).real;
}

TEST_F(RoutersSystemTest, ACardInputDisablesLoopOnesControlThroughItsSelector) {
    ASSERT_NO_FATAL_FAILURE(start(kCardAndOutputs));
    // Input 1 at its bottom with the set point at its top: full power.
    ASSERT_NO_FATAL_FAILURE(input_1_over_100_to_200("200"));
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_88", "Digital Input C1")) << service.error();
    struct Case {
        uint8_t c1;
        float power;
    };
    for (const Case c : {Case{0, 100.0f}, Case{1, 0.0f}, Case{0, 100.0f}}) {
        SCOPED_TRACE(::testing::Message() << "C1 " << int{c.c1});
        ASSERT_TRUE(put(InputRecord().input_1(100.0f).card({c.c1}))) << service.error();
        EXPECT_TRUE(eventually([&] { return read(kPriPower).real == c.power; })) << read(kPriPower).real;
    }
    // "Control Disabled" holds it off whatever the inputs.
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_88", "Control Disabled")) << service.error();
    EXPECT_TRUE(eventually([&] { return read(kPriPower).real == 0.0f; })) << read(kPriPower).real;
}

TEST_F(RoutersSystemTest, TheAlternateSetpointSelectorsPutTheRemoteSetpointOnLoopOnesRamp) {
    ASSERT_NO_FATAL_FAILURE(start(kSlotARemoteSetpoint));
    // Input 1 in degrees Fahrenheit, the scale the remote set point's limits are in.
    ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_EngUnits_01", "2"));
    ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_RngMin_01", "0"));
    ASSERT_NO_FATAL_FAILURE(program.write("UNIVERSAL_IP_RngMax_01", "200"));
    ASSERT_NO_FATAL_FAILURE(program.write("SP_VAL_SPVal_77", "30"));
    ASSERT_TRUE(write("AUX_A_InputRng_07", "4 - 20mA")) << service.error();
    ASSERT_TRUE(write("AUX_A_RSPMin_07", "0")) << service.error();
    ASSERT_TRUE(write("AUX_A_RSPMax_07", "200")) << service.error();
    ASSERT_TRUE(put_slot_a(0, 12.0f, 0, 1)) << service.error();
    ASSERT_TRUE(eventually([&] { return read(kAuxRemoteSP).real == 100.0f; })) << read(kAuxRemoteSP).real;
    ASSERT_TRUE(eventually([&] { return write("A_ROUTER_8_IPSel_82", "Remote Setpoint A"); })) << service.error();
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_81", "Alternate Setpoint Only")) << service.error();
    EXPECT_TRUE(eventually([&] { return read(kRampSelect).integer == 1 && read(kRampSetpoint).real == 100.0f; }))
        << read(kRampSelect).integer << ", " << read(kRampSetpoint).real;
    ASSERT_TRUE(put_slot_a(0, 8.0f, 0, 1)) << service.error();  // the remote set point follows its signal
    EXPECT_TRUE(eventually([&] { return read(kRampSetpoint).real == 50.0f; })) << read(kRampSetpoint).real;
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_81", "Local Setpoint 1A Only")) << service.error();
    EXPECT_TRUE(eventually([&] { return read(kRampSelect).integer == 0 && read(kRampSetpoint).real == 30.0f; }))
        << read(kRampSelect).integer << ", " << read(kRampSetpoint).real;
}

TEST_F(RoutersSystemTest, TheRetransmissionAndOutputSelectorsCarryLoopOnesPowerToTheSlots) {
    ASSERT_NO_FATAL_FAILURE(start(kCardAndOutputs));
    ASSERT_TRUE(write("UNIVERSAL_OP_OPRng_08", "4")) << service.error();  // 4 - 20 mA
    ASSERT_TRUE(write("A_ROUTER_12_IPSel_09", "Loop 1 Primary Power")) << service.error();
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_14", "Loop 1 Primary Power")) << service.error();
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_87", "Manual Control only")) << service.error();
    // The relay follows the power's time-proportioned channel: its shortest period.
    ASSERT_TRUE(write("CYCLE_TIME_CycleTime_89", "0.5")) << service.error();
    struct Case {
        float power, milliamps;
        int relay;  // 1 on, 0 off, -1: time-proportioned, not looked at
    };
    for (const Case c : {Case{100.0f, 20.0f, 1}, Case{0.0f, 4.0f, 0}, Case{50.0f, 12.0f, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.power << " %");
        ASSERT_TRUE(manual_power_holds(c.power)) << read(kPriPower).real;
        EXPECT_TRUE(eventually([&] { return std::fabs(output<float>(kSlot1Linear) - c.milliamps) < 1e-3f; }))
            << output<float>(kSlot1Linear);
        if (c.relay >= 0) {
            EXPECT_TRUE(eventually([&] { return (output<uint16_t>(kSlot2OutputA) != 0) == (c.relay == 1); }))
                << output<uint16_t>(kSlot2OutputA);
        }
    }
    // "Unused" on both: the slot gets nothing whatever the power.
    ASSERT_TRUE(write("A_ROUTER_12_IPSel_09", "Unused")) << service.error();
    ASSERT_TRUE(write("D_ROUTER_16_IPSel_14", "Unused")) << service.error();
    ASSERT_TRUE(manual_power_holds(100.0f));
    EXPECT_TRUE(eventually([&] { return std::fabs(output<float>(kSlot1Linear) - 4.0f) < 1e-3f; }));
    EXPECT_TRUE(eventually([&] { return output<uint16_t>(kSlot2OutputA) == 0; }));
}

TEST_F(RoutersSystemTest, ARelayFollowsACardInputThroughAnAlarmEventCombiner) {
    ASSERT_NO_FATAL_FAILURE(start(kCardAndOutputs));
    // Slot 2's OR combiner of the digital inputs takes C1 (bit 2).
    ASSERT_TRUE(write("D_OR_ROUTER_12_IPSelect_39", "0x0004")) << service.error();
    struct Case {
        const char* source;
        uint8_t c1;
        uint16_t relay;
    };
    for (const Case c : {Case{"OR Alarm-Events Direct", 1, 1}, Case{"OR Alarm-Events Direct", 0, 0},
                         Case{"OR Alarm-Events Reverse", 0, 1}, Case{"OR Alarm-Events Reverse", 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.source << ", C1 " << int{c.c1});
        ASSERT_TRUE(write("D_ROUTER_16_IPSel_14", c.source)) << service.error();
        ASSERT_TRUE(put_card({c.c1})) << service.error();
        EXPECT_TRUE(eventually([&] { return output<uint16_t>(kSlot2OutputA) == c.relay; }))
            << output<uint16_t>(kSlot2OutputA);
    }
}

}  // namespace
