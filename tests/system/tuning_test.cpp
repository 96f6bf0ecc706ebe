// Black-box tests of loop 1's tuning and valve control in the running programs: a
// test process writes a scripted process value as input 1 (213), starts the
// pre-tune by its state id (PTEnable, 205), walks the value past the trigger to a
// turning point and back, and reads the tuned set back by name and the status by id
// (205); a valve loop's open and close channels are read from the loop settings
// (216) with the output selectors on "Loop 1 VMD Open" and "Close", and from the
// relays of slots 1 and 2 that those selectors drive (214).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/ipc_records.h"
#include "tests/support/ready_program.h"

namespace {

// How long the program may take to follow a step: a limit against hanging.
constexpr auto kFollowLimit = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(20);

constexpr const char* kModel = "Q7-3xxxLL110D1";
constexpr int16_t kOptionWords[4] = {0x10, 0x1391, 0, 0};

// Published state of loop 1, by id.
constexpr int32_t kPTEnable = 4325;
constexpr int32_t kPTStatus = 4332;
constexpr int32_t kValveSt = 4384;
constexpr int32_t kPTSecStatus = 4341;
constexpr int32_t kPriPower = 4329;

// The 214 record: the states of slot 1's relay and of slot 2's first relay.
constexpr size_t kSlot1Relay = kIpcOutRelay;
constexpr size_t kSlot2Relay = kIpcOutRelay + 2;

struct ProgramCase {
    const char* program;
    const char* component;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.program; }

class TuningTest : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(program.start(GetParam().program, GetParam().component, kModel, kOptionWords));
    }
    void TearDown() override { program.stop(); }

    bool put_pv(double pv) {
        std::vector<uint8_t> record(kIpcInRecordSize, 0);
        ipc_put<float>(record.data(), kIpcInRowValue, static_cast<float>(pv));
        return service.put_inputs(record);
    }
    // Input 1's value as the program reports it (216).
    float seen_pv() {
        std::vector<uint8_t> settings;
        EXPECT_TRUE(service.get_ai_settings(settings)) << service.error();
        return settings.size() >= kIpcAiRecordSize ? ipc_get<float>(settings.data(), kIpcAiValue) : NAN;
    }
    // Polls until `done` holds, within the limit.
    bool until(const std::function<bool()>& done) {
        const auto begin = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begin < kFollowLimit) {
            if (done()) return true;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }
    // A value put and waited for until the program shows it.
    void step_to(double pv) {
        ASSERT_TRUE(put_pv(pv)) << service.error();
        ASSERT_TRUE(until([&] { return std::fabs(seen_pv() - pv) < 1e-3; })) << "input 1 never showed " << pv;
    }

    ReadyProgram program;
    ServiceClient& service = program.service;
};

TEST_P(TuningTest, APretuneOnAScriptedProcessGivesItsSet) {
    program.write("UNIVERSAL_IP_PVFilterTime_01", "0");
    program.write("UNIVERSAL_IP_RngMin_01", "0");
    program.write("UNIVERSAL_IP_RngMax_01", "100");
    program.write("SP_VAL_SPVal_77", "0");
    program.write("ORLA_CONTROL_PB1_1_93", "10");
    program.write("ORLA_CONTROL_Reset_1_93", "30");
    program.write("ORLA_CONTROL_Rate_1_93", "0");
    program.write("ORLA_CONTROL_CtrlAction_93", "1");  // direct: a process above the set-point heats
    if (HasFatalFailure()) return;
    // 40 % above the set-point at the range's bottom: the trigger lies at 20 %. Full
    // power shows that the loop controls (its first second passed, which sets
    // PTEnable to AutoPTEnable).
    ASSERT_NO_FATAL_FAILURE(step_to(40.0));
    ASSERT_TRUE(until([&] { return program.read(kPriPower).real == 100.0; })) << "the loop does not control";
    ParamReport r;
    ASSERT_TRUE(service.write_param(kPTEnable, "1", r)) << service.error();
    ASSERT_TRUE(until([&] { return program.read(kPTStatus).integer == 1; }))
        << "the pre-tune did not start: PTEnable " << program.read(kPTEnable).integer << ", PTSecStatus "
        << program.read(kPTSecStatus).integer;
    ASSERT_NO_FATAL_FAILURE(step_to(19.0));  // past the trigger
    ASSERT_NO_FATAL_FAILURE(step_to(18.0));  // the turning point, 2 % beyond it
    EXPECT_EQ(program.read(kPTStatus).integer, 1);
    EXPECT_EQ(program.read(kPriPower).real, 0.0) << "full the other way";
    ASSERT_TRUE(put_pv(18.5)) << service.error();  // back by more than the noise band
    ASSERT_TRUE(until([&] { return program.read(kPTStatus).integer == 0; })) << "the pre-tune did not end";
    EXPECT_EQ(program.read(kPTEnable).integer, 0);
    // a = 2 x 3, Ymax = pi: PB1 in % of the 100-unit span.
    EXPECT_NEAR(program.read("ORLA_CONTROL_PB1_1_93").real, 6.0 / 3.14159, 0.01);
    const double reset = program.read("ORLA_CONTROL_Reset_1_93").real;
    EXPECT_GE(reset, 1.0);
    EXPECT_LE(reset, 6000.0);
    EXPECT_NE(reset, 30.0) << "the time of the turning point, not the old Reset";
    EXPECT_DOUBLE_EQ(program.read("ORLA_CONTROL_Rate_1_93").real, std::trunc(reset / 4.0));
}

TEST_P(TuningTest, AValveLoopDrivesItsOpenAndCloseChannels) {
    program.write("UNIVERSAL_IP_PVFilterTime_01", "0");
    program.write("UNIVERSAL_IP_RngMin_01", "0");
    program.write("UNIVERSAL_IP_RngMax_01", "100");
    program.write("ORLA_CONTROL_ControlSelect_93", "1");
    if (HasFatalFailure()) return;
    // The routers offer the valve's channels once the loop has run as a valve loop.
    ASSERT_TRUE(ReadyProgram::eventually([&] { return program.try_write("D_ROUTER_16_IPSel_10", "3"); }))
        << "\"Loop 1 VMD Open\" on slot 1: " << service.error();
    ASSERT_TRUE(ReadyProgram::eventually([&] { return program.try_write("D_ROUTER_16_IPSel_14", "4"); }))
        << "\"Loop 1 VMD Close\" on slot 2: " << service.error();
    // 40 % above the set-point at the range's bottom: reverse action closes.
    ASSERT_NO_FATAL_FAILURE(step_to(40.0));
    const auto channels = [&](uint8_t open, uint8_t close) {
        std::vector<uint8_t> settings;
        if (!service.get_ai_settings(settings) || settings.size() < kIpcAiRecordSize) return false;
        return settings[kIpcAiValveMotor] == 1 && settings[kIpcAiPrimaryOn] == open && settings[kIpcAiSecondaryOn] == close;
    };
    // The relays follow the channels: on (255) while their channel drives, else off.
    const auto relays = [&](bool open, bool close) {
        std::vector<uint8_t> outputs;
        if (!service.get_outputs(outputs) || outputs.size() < kSlot2Relay + 2) return false;
        return ipc_get<uint16_t>(outputs.data(), kSlot1Relay) == (open ? 255 : 0) &&
               ipc_get<uint16_t>(outputs.data(), kSlot2Relay) == (close ? 255 : 0);
    };
    EXPECT_TRUE(until([&] { return channels(0, 1); })) << "closing";
    EXPECT_TRUE(until([&] { return relays(false, true); })) << "slot 2's relay closes the valve";
    program.write("ORLA_CONTROL_CtrlAction_93", "1");  // direct action opens
    EXPECT_TRUE(until([&] { return channels(1, 0); })) << "opening";
    EXPECT_TRUE(until([&] { return relays(true, false); })) << "slot 1's relay opens the valve";
    EXPECT_EQ(program.read(kValveSt).integer, 2);
}

INSTANTIATE_TEST_SUITE_P(Programs, TuningTest,
                         ::testing::Values(ProgramCase{"Quennet", "Telvar"}, ProgramCase{"Vostrel", "Kaldar"}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
