// The Modbus slave and its register map, request bytes to answer bytes, on the
// small parameter model of the fixture and an in-memory serial line.
#include "links/modbus_slave.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/config.h"
#include "links/modbus_map.h"
#include "links/modbus_memory.h"
#include "params/hal.h"
#include "hmi/menu_engine.h"
#include "params/nv_images.h"
#include "platform/clock.h"
#include "tests/support/log_lines.h"
#include "tests/support/memory_serial.h"
#include "tests/support/param_fixture.h"

namespace {

using Frame = std::vector<uint8_t>;
using namespace fixture;

constexpr size_t kCount = offsetof(FixParams, count);
constexpr size_t kMode = offsetof(FixParams, mode);
constexpr size_t kMask = offsetof(FixParams, mask);
constexpr size_t kTemp = offsetof(FixParams, temp);
constexpr size_t kGain = offsetof(FixParams, gain);
constexpr size_t kLabel = offsetof(FixParams, label);

float rec_float(uint32_t object, size_t offset) { return tgt_loadf(record_of(object) + offset); }
uint16_t rec_u16(uint32_t object, size_t offset) { return tgt_load16(record_of(object) + offset); }
int16_t count() { return static_cast<int16_t>(rec_u16(1, kCount)); }
void set_label(const char* text) {
    char field[26] = {};
    std::strncpy(field, text, sizeof field);
    tgt_write(record_of(1) + kLabel, field, sizeof field);
}
std::string label() {
    char field[27] = {};
    tgt_read(record_of(1) + kLabel, field, 26);
    return field;
}

class ModbusTest : public ParamModelTest {
protected:
    void SetUp() override {
        ParamModelTest::SetUp();
        plat::set_clock(&clock_);
        saved_config_ = runtime_config;
        runtime_config.service_code_a = 30719;
        runtime_config.service_code_b = 26941;
        std::memcpy(saved_eeprom_, nv_eeprom_image, sizeof saved_eeprom_);
        mb_map_power_on_reset();
        mb_slave_open(0, mb_handle_request, 1);
        mb_slave_attach(&mb_request_record, peer_.bytes(), 19200, 1);
        // The values every case starts from.
        set_record_u16(1, kCount, 42);
        set_record_u16(1, kMode, 3);
        set_record_u16(1, kMask, 0x0155);
        set_record_float(1, kTemp, 212.0f);  // Fahrenheit inside, 100.0 read
        set_record_float(1, kGain, 1.0f);
        set_record_u16(2, kCount, 7);
        set_label("Oven");
    }
    void TearDown() override {
        mb_slave_power_on_reset();
        mb_map_power_on_reset();
        mb_set_programmer_command(nullptr);
        std::memcpy(nv_eeprom_image, saved_eeprom_, sizeof saved_eeprom_);
        runtime_config = saved_config_;
        plat::set_clock(nullptr);
        ParamModelTest::TearDown();
    }


    // The answer to the request (its CRC added here; the answer's CRC checked and
    // taken off), or nothing when the slave stays silent.
    std::optional<Frame> ask(const Frame& request) { return ask_raw(with_crc(request)); }
    std::optional<Frame> ask_raw(const Frame& bytes) {
        peer_.written.clear();
        peer_.arrive(bytes);
        mb_slave_poll(&mb_request_record);
        // A frame of a function without a length of its own ends with the silence.
        for (int i = 0; i < 8 && peer_.written.empty(); ++i) {
            clock_.advance_ms(1);
            mb_slave_poll(&mb_request_record);
        }
        clock_.advance_ms(10);
        if (peer_.written.empty()) return std::nullopt;
        Frame answer = peer_.written;
        if (answer.size() < 3) return answer;
        const Frame body(answer.begin(), answer.end() - 2);
        EXPECT_EQ(with_crc(body), answer) << "the answer's CRC";
        return body;
    }

    plat::ManualClock clock_{5000};
    MemorySerial peer_;
    RuntimeConfig saved_config_{};
    uint8_t saved_eeprom_[kNvImageSize];
};

TEST(ModbusCrc, IsTheModbusRtuCrc) {
    const uint8_t read[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(mb_crc16(read, sizeof read), 0x0A84);  // sent as 84 0A
    EXPECT_EQ(mb_crc16(read, 0), 0xFFFF);
}

// One request and what must come back: the answer without its CRC, or silence.
struct Exchange {
    const char* name;
    void (*arrange)();
    Frame request;
    std::optional<Frame> answer;
    bool (*effect)();  // true when the model shows what the request must have done
};

class ExchangeTest : public ModbusTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(ExchangeTest, AnswersExactly) {
    if (GetParam().arrange != nullptr) GetParam().arrange();
    EXPECT_EQ(ask(GetParam().request), GetParam().answer);
    if (GetParam().effect != nullptr) {
        EXPECT_TRUE(GetParam().effect());
    }
}

void gain_12_34() { tgt_storef(record_of(1) + kGain, 12.34f); }
void lock() { svc_set_modbus_lock(1); }
void long_label() { set_label("ABCDEFGHIJKLMNOPQRSTUVWXY"); }
void system_texts() {
    tgt_write(kSystemInfo + offsetof(SysInfo, code), "ABC", 4);
    tgt_write(kSystemInfo + offsetof(SysInfo, tag), "XY", 2);
}
std::string text_of(uint8_t c, size_t n) { return std::string(n, static_cast<char>(c)); }
Frame bytes_of(uint8_t c, size_t n) { return Frame(n, c); }
Frame cat(Frame a, const Frame& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::optional<Frame> kSilence = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    ReadRegisters, ExchangeTest,
    ::testing::Values(
        Exchange{"Integer", nullptr, {1, 3, 0x01, 0x2C, 0, 1}, Frame{1, 3, 2, 0x00, 0x2A}, nullptr},
        Exchange{"Consecutive", nullptr, {1, 3, 0x01, 0x2C, 0, 3}, Frame{1, 3, 6, 0, 0x2A, 0, 3, 0x01, 0x55}, nullptr},
        Exchange{"FloatTruncatedInTheIntegerForm", gain_12_34, {1, 3, 0x01, 0x31, 0, 1}, Frame{1, 3, 2, 0, 12},
                 nullptr},
        Exchange{"FloatTimesTenInTheScaledForm", gain_12_34, {1, 3, 0x41, 0x31, 0, 1}, Frame{1, 3, 2, 0, 123},
                 nullptr},
        Exchange{"IntegerUnscaledInTheScaledForm", nullptr, {1, 3, 0x41, 0x2C, 0, 1}, Frame{1, 3, 2, 0, 42}, nullptr},
        Exchange{"FloatInTheFloatForm", nullptr, {1, 3, 0x82, 0x62, 0, 2}, Frame{1, 3, 4, 0x3F, 0x80, 0, 0}, nullptr},
        Exchange{"IntegerAsFloatInTheFloatForm", nullptr, {1, 3, 0x82, 0x58, 0, 2}, Frame{1, 3, 4, 0x42, 0x28, 0, 0},
                 nullptr},
        Exchange{"LoneLastRegisterGetsTheHighWord", nullptr, {1, 3, 0x82, 0x62, 0, 1}, Frame{1, 3, 2, 0x3F, 0x80},
                 nullptr},
        Exchange{"TemperatureInCelsius", nullptr, {1, 3, 0x82, 0x5E, 0, 2}, Frame{1, 3, 4, 0x42, 0xC8, 0, 0}, nullptr},
        Exchange{"RegistersWithoutParameterReadZero", nullptr, {1, 3, 0x01, 0x90, 0, 3}, Frame{1, 3, 6, 0, 7, 0, 0, 0, 0},
                 nullptr},
        Exchange{"ReadPastTheLastParameter", nullptr, {1, 3, 0x02, 0x58, 0, 2}, Frame{1, 0x83, 2}, nullptr},
        Exchange{"NoParameterAtTheStart", nullptr, {1, 3, 0x01, 0x2B, 0, 1}, Frame{1, 0x83, 2}, nullptr},
        Exchange{"TextTwoCharactersARegister", nullptr, {1, 3, 0x01, 0x32, 0, 3}, Frame{1, 3, 6, 'O', 'v', 'e', 'n', 0, 0},
                 nullptr},
        Exchange{"TextNeverReadsBehindItsField", system_texts, {1, 3, 0x00, 0xC9, 0, 4},
                 Frame{1, 3, 8, 'A', 'B', 'C', 0, 0, 0, 0, 0}, nullptr},
        Exchange{"TextPastThirteenRegistersReadsZero", long_label, {1, 3, 0x01, 0x32, 0, 15},
                 cat(cat({1, 3, 30}, Frame{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
                                           'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 0}),
                     bytes_of(0, 4)),
                 nullptr},
        Exchange{"FunctionFourReadsLikeThree", nullptr, {1, 4, 0x01, 0x2C, 0, 1}, Frame{1, 4, 2, 0, 0x2A}, nullptr},
        Exchange{"FunctionFourRefusesMemoryAccess", nullptr, {1, 4, 0x1F, 0xFF, 0, 1}, Frame{1, 0x84, 2}, nullptr},
        Exchange{"CountZero", nullptr, {1, 3, 0x01, 0x2C, 0, 0}, Frame{1, 0x83, 3}, nullptr},
        Exchange{"CountAbove127", nullptr, {1, 3, 0x01, 0x2C, 0, 128}, Frame{1, 0x83, 3}, nullptr},
        Exchange{"ReadsStillAnswerWhileLocked", lock, {1, 3, 0x01, 0x2C, 0, 1}, Frame{1, 3, 2, 0, 0x2A}, nullptr},
        Exchange{"TunnelRegistersAreLeftToTheTunnel", nullptr, {1, 3, 0x03, 0xE8, 0, 2}, kSilence, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WriteRegister, ExchangeTest,
    ::testing::Values(
        Exchange{"Integer", nullptr, {1, 6, 0x01, 0x2C, 0, 5}, Frame{1, 6, 0x01, 0x2C, 0, 5},
                 [] { return count() == 5 && calls.change_count == 1; }},
        Exchange{"AllBitsIsMinusOne", nullptr, {1, 6, 0x01, 0x2C, 0xFF, 0xFF}, Frame{1, 6, 0x01, 0x2C, 0xFF, 0xFF},
                 [] { return count() == -1; }},
        Exchange{"OutOfRange", nullptr, {1, 6, 0x01, 0x2C, 0, 101}, Frame{1, 0x86, 4},
                 [] { return count() == 42; }},
        Exchange{"NotWritable", nullptr, {1, 6, 0x01, 0x33, 0, 1}, Frame{1, 0x86, 4}, nullptr},
        Exchange{"ScaledFloat", nullptr, {1, 6, 0x41, 0x31, 0, 25}, Frame{1, 6, 0x41, 0x31, 0, 25},
                 [] { return rec_float(1, kGain) == 2.5f; }},
        Exchange{"ScaledFloatOutOfRange", nullptr, {1, 6, 0x41, 0x31, 0, 101}, Frame{1, 0x86, 4}, nullptr},
        Exchange{"OneRegisterCannotCarryAFloat", nullptr, {1, 6, 0x82, 0x62, 0x40, 0x20}, Frame{1, 0x86, 2},
                 [] { return rec_float(1, kGain) == 1.0f; }},
        Exchange{"ServiceCode", nullptr, {1, 6, 0, 98, 0x77, 0xFF}, Frame{1, 6, 0, 98, 0x77, 0xFF},
                 [] { return mb_get_service_code() == 30719.0f; }},
        Exchange{"Text", nullptr, {1, 6, 0x01, 0x32, 'H', 'i'}, Frame{1, 6, 0x01, 0x32, 'H', 'i'},
                 [] { return label() == "Hi"; }},
        Exchange{"LockedRefusesEveryWrite", lock, {1, 6, 0x01, 0x2C, 0, 5}, Frame{1, 0x86, 2},
                 [] { return count() == 42; }},
        Exchange{"LockedRefusesEvenTheServiceCode", lock, {1, 6, 0, 98, 0x77, 0xFF}, Frame{1, 0x86, 2},
                 [] { return mb_get_service_code() == 0.0f; }},
        Exchange{"NoParameter", nullptr, {1, 6, 0x01, 0x2B, 0, 1}, Frame{1, 0x86, 2}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Diagnostics, ExchangeTest,
    ::testing::Values(Exchange{"EchoesSubFunctionZero", nullptr, {1, 8, 0, 0, 0x12, 0x34}, Frame{1, 8, 0, 0, 0x12, 0x34},
                               nullptr},
                      Exchange{"RefusesOtherSubFunctions", nullptr, {1, 8, 0, 1, 0x12, 0x34}, Frame{1, 0x88, 2}, nullptr},
                      Exchange{"UnknownFunction", nullptr, {1, 0x11}, Frame{1, 0x91, 1}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WriteRegisters, ExchangeTest,
    ::testing::Values(
        Exchange{"Consecutive", nullptr, {1, 16, 0x01, 0x2C, 0, 2, 4, 0, 7, 0, 4}, Frame{1, 16, 0x01, 0x2C, 0, 2},
                 [] { return count() == 7 && rec_u16(1, kMode) == 4; }},
        Exchange{"StopsAtTheFirstRefusal", nullptr, {1, 16, 0x01, 0x2C, 0, 2, 4, 0, 7, 0, 9}, Frame{1, 0x90, 4},
                 [] { return count() == 7 && rec_u16(1, kMode) == 3; }},
        Exchange{"SkipsRegistersWithoutParameter", nullptr, {1, 16, 0x01, 0x90, 0, 2, 4, 0, 9, 0, 8},
                 Frame{1, 16, 0x01, 0x90, 0, 2}, [] { return rec_u16(2, kCount) == 9; }},
        Exchange{"Float", nullptr, {1, 16, 0x82, 0x62, 0, 2, 4, 0x40, 0x20, 0, 0}, Frame{1, 16, 0x82, 0x62, 0, 2},
                 [] { return rec_float(1, kGain) == 2.5f; }},
        Exchange{"FloatOutOfRange", nullptr, {1, 16, 0x82, 0x62, 0, 2, 4, 0x41, 0x30, 0, 0}, Frame{1, 0x90, 4},
                 [] { return rec_float(1, kGain) == 1.0f; }},
        Exchange{"FloatWithoutItsSecondRegister", nullptr, {1, 16, 0x82, 0x62, 0, 3, 6, 0x40, 0x20, 0, 0, 0x40, 0x20},
                 Frame{1, 0x90, 2}, [] { return rec_float(1, kGain) == 2.5f; }},
        Exchange{"ServiceCode", nullptr, {1, 16, 0, 98, 0, 1, 2, 0x69, 0x3D}, Frame{1, 16, 0, 98, 0, 1},
                 [] { return mb_get_service_code() == 26941.0f; }},
        Exchange{"TextTakesTheWholeRequest", nullptr, {1, 16, 0x01, 0x32, 0, 3, 6, 'H', 'e', 'l', 'l', 'o', 0},
                 Frame{1, 16, 0x01, 0x32, 0, 3}, [] { return label() == "Hello"; }},
        Exchange{"TextKeepsAtMost25Characters", nullptr, cat({1, 16, 0x01, 0x32, 0, 15, 30}, bytes_of('A', 30)),
                 Frame{1, 16, 0x01, 0x32, 0, 15}, [] { return label() == text_of('A', 25); }},
        Exchange{"CountNotHalfTheByteCount", nullptr, {1, 16, 0x01, 0x2C, 0, 2, 2, 0, 7}, Frame{1, 0x90, 3},
                 [] { return count() == 42; }},
        Exchange{"Locked", lock, {1, 16, 0x01, 0x2C, 0, 1, 2, 0, 7}, Frame{1, 0x90, 2},
                 [] { return count() == 42; }},
        Exchange{"NoParameter", nullptr, {1, 16, 0x01, 0x2B, 0, 1, 2, 0, 7}, Frame{1, 0x90, 2}, nullptr},
        Exchange{"TunnelRegisterIsLeftToTheTunnel", nullptr, {1, 16, 0x03, 0xE9, 0, 2, 4, 1, 0, 0, 0}, kSilence,
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ReadWriteRegisters, ExchangeTest,
    ::testing::Values(
        Exchange{"WritesThenReads", nullptr, {1, 23, 0x01, 0x2C, 0, 2, 0x01, 0x2C, 0, 1, 2, 0, 9},
                 Frame{1, 23, 4, 0, 9, 0, 3}, [] { return count() == 9; }},
        Exchange{"RefusedWriteReadsNothing", nullptr, {1, 23, 0x01, 0x2C, 0, 2, 0x01, 0x2C, 0, 1, 2, 0, 101},
                 Frame{1, 0x97, 4}, nullptr},
        Exchange{"MissingReadStart", nullptr, {1, 23, 0x01, 0x2B, 0, 2, 0x01, 0x2C, 0, 1, 2, 0, 9}, Frame{1, 0x97, 2},
                 nullptr},
        Exchange{"ProgrammerNotThere", nullptr, {1, 23, 0, 0, 0, 1, 0x20, 0x06, 0, 1, 2, 0x50, 0x53},
                 Frame{1, 0x97, 2}, nullptr},
        Exchange{"Locked", lock, {1, 23, 0x01, 0x2C, 0, 2, 0x01, 0x2C, 0, 1, 2, 0, 9}, Frame{1, 0x97, 2},
                 [] { return count() == 42; }},
        Exchange{"ReadCountZero", nullptr, {1, 23, 0x01, 0x2C, 0, 0, 0x01, 0x2C, 0, 1, 2, 0, 9}, Frame{1, 0x97, 3},
                 nullptr},
        Exchange{"WriteCountNotHalfTheByteCount", nullptr, {1, 23, 0x01, 0x2C, 0, 1, 0x01, 0x2C, 0, 2, 2, 0, 9},
                 Frame{1, 0x97, 3}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModbusTest, A127RegisterReadAnswersWhole) {
    const std::optional<Frame> answer = ask({1, 3, 0x01, 0x2C, 0, 127});
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 3u + 254u);
    EXPECT_EQ((*answer)[2], 254);
    EXPECT_EQ((*answer)[4], 42);  // register 300
}

// The line comes up at the first poll from section SERIAL; when it cannot, the log
// says why once and the slave stays silent.
TEST_F(ModbusTest, ALineThatCannotComeUpIsLoggedOnce) {
    const std::string not_a_tty = ::testing::TempDir() + "modbus-line-not-a-tty";
    std::FILE* file = std::fopen(not_a_tty.c_str(), "w");
    ASSERT_NE(file, nullptr) << not_a_tty;
    std::fclose(file);
    struct Case {
        std::string device;
        int32_t baud;
        const char* said;
    };
    const Case cases[] = {
        {"", 19200, "Error Modbus slave silent: no Device in section SERIAL"},
        {"/nonexistent/tty", 19200, "Error Modbus slave silent: cannot open /nonexistent/tty"},
        {not_a_tty, 19200, "Error Modbus slave silent: cannot open "},
        {not_a_tty, 12345, "Error Modbus slave silent: Baud 12345, Parity E or Address 1 not usable"},
    };
    for (const Case& c : cases) {
        std::snprintf(runtime_config.serial_device, sizeof runtime_config.serial_device, "%s", c.device.c_str());
        runtime_config.serial_baud = c.baud;
        std::snprintf(runtime_config.serial_parity, sizeof runtime_config.serial_parity, "E");
        runtime_config.serial_address = 1;
        drain_log();
        mb_slave_open(0, mb_handle_request, 1);
        for (int i = 0; i < 3; ++i) {
            peer_.arrive(with_crc({1, 3, 0x01, 0x2C, 0, 1}));
            mb_slave_poll(&mb_request_record);
            clock_.advance_ms(10);
        }
        const std::vector<std::string> lines = drain_log();
        ASSERT_EQ(lines.size(), 1u) << c.device;
        EXPECT_NE(lines[0].find("slave [101]"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_FALSE(mb_request_record.line.served) << c.device;
        EXPECT_TRUE(peer_.written.empty()) << c.device;
    }
    std::remove(not_a_tty.c_str());
}

TEST_F(ModbusTest, WrongCrcIsDroppedSilently) {
    Frame bad = with_crc({1, 6, 0x01, 0x2C, 0, 5});
    bad.back() ^= 0x01;
    EXPECT_EQ(ask_raw(bad), kSilence);
    EXPECT_EQ(count(), 42);
}

TEST_F(ModbusTest, BroadcastIsCarriedOutAndNeverAnswered) {
    EXPECT_EQ(ask({0, 6, 0x01, 0x2C, 0, 5}), kSilence);
    EXPECT_EQ(count(), 5);
}

TEST_F(ModbusTest, OtherAddressesAreIgnored) {
    EXPECT_EQ(ask({2, 6, 0x01, 0x2C, 0, 5}), kSilence);
    EXPECT_EQ(count(), 42);
}

TEST_F(ModbusTest, LockLiftedWritesAgain) {
    svc_set_modbus_lock(1);
    EXPECT_EQ(ask({1, 6, 0x01, 0x2C, 0, 5}), (Frame{1, 0x86, 2}));
    svc_set_modbus_lock(0);
    EXPECT_EQ(ask({1, 6, 0x01, 0x2C, 0, 5}), (Frame{1, 6, 0x01, 0x2C, 0, 5}));
}

// The programmer gets the written registers and the counts; its answer is cut to
// twice the read count.
MbProgrammerRequest seen{};
Frame seen_data;
uint16_t programmer(const MbProgrammerRequest& request, uint8_t* reply, uint16_t room) {
    seen = request;
    seen_data.assign(request.write_data, request.write_data + 2 * request.write_count);
    for (uint16_t i = 0; i < room + 10 && i < 254; ++i) reply[i] = static_cast<uint8_t>(0xA0 + i);
    return static_cast<uint16_t>(room + 10);
}

TEST_F(ModbusTest, FunctionTwentyThreeAtTheProgrammerGoesToIt) {
    mb_set_programmer_command(programmer);
    EXPECT_EQ(ask({1, 23, 0, 0, 0, 2, 0x20, 0x06, 0, 2, 4, 0x50, 0x53, 0x00, 0x05}),
              (Frame{1, 23, 4, 0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(seen.read_count, 2);
    EXPECT_EQ(seen.write_count, 2);
    EXPECT_EQ(seen_data, (Frame{0x50, 0x53, 0x00, 0x05}));
    svc_set_modbus_lock(1);
    seen = {};
    EXPECT_EQ(ask({1, 23, 0, 0, 0, 2, 0x20, 0x06, 0, 2, 4, 0x50, 0x53, 0x00, 0x05}), (Frame{1, 0x97, 2}));
    EXPECT_EQ(seen.write_count, 0);
}

// Register 387: the commands act only with code A.
TEST_F(ModbusTest, ServiceCommandsNeedCodeA) {
    nv_eeprom_image[2000] = 0x12;
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'D', 'C'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
    EXPECT_EQ(nv_eeprom_image[2000], 0x12);
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'D', 'E'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
    mb_set_service_code(26941);  // code B is not enough
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'D', 'C'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
    EXPECT_EQ(nv_eeprom_image[2000], 0x12);
}

TEST_F(ModbusTest, ServiceCommandsWithCodeA) {
    EXPECT_EQ(ask({1, 16, 0, 98, 0, 1, 2, 0x77, 0xFF}), (Frame{1, 16, 0, 98, 0, 1}));
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'D', 'E'}), (Frame{1, 0x90, 2}));
    nv_eeprom_image[2000] = 0x12;
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'D', 'C'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
    EXPECT_EQ(nv_eeprom_image[2000], 0xFF);  // the store erased for the defaults
    nv_eeprom_image[2000] = 0x12;
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'S', 'R'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
    EXPECT_EQ(nv_eeprom_image[2000], 0xFF);
    EXPECT_EQ(ask({1, 16, 0x01, 0x83, 0, 1, 2, 'X', 'Y'}), (Frame{1, 16, 0x01, 0x83, 0, 1}));
}

// Memory access as steps: each request and its exact answer.
struct Step {
    Frame request;
    Frame answer;
};
struct MemoryCase {
    const char* name;
    std::vector<Step> steps;
    bool (*effect)();
};

class MemoryAccessTest : public ModbusTest, public ::testing::WithParamInterface<MemoryCase> {
protected:
    void SetUp() override {
        ModbusTest::SetUp();
        for (uint32_t i = 0; i < 16; ++i) nv_eeprom_image[100 + i] = static_cast<uint8_t>(0x10 + i);
        const uint8_t tail[4] = {0xE1, 0xE2, 0xE3, 0xE4};
        nv_dataflash_program(0, kNvDataFlashSize - 2, tail, 2);
        nv_dataflash_program(0, 0, tail + 2, 2);
    }
    void TearDown() override {
        const uint8_t zeros[2] = {};
        nv_dataflash_program(0, kNvDataFlashSize - 2, zeros, 2);
        nv_dataflash_program(0, 0, zeros, 2);
        hal_eeprom_inject_faults(0, 0);
        ModbusTest::TearDown();
    }
};

TEST_P(MemoryAccessTest, AnswersEachStep) {
    for (const Step& s : GetParam().steps) EXPECT_EQ(ask(s.request), s.answer);
    if (GetParam().effect != nullptr) {
        EXPECT_TRUE(GetParam().effect());
    }
}

const Frame kCodeA = {1, 6, 0, 98, 0x77, 0xFF};
const Frame kCodeB = {1, 6, 0, 98, 0x69, 0x3D};
const Frame kSetB = {1, 16, 0x1F, 0xFF, 0, 3, 6, 0, 1, 0x00, 0x16, 0xCA, 0xBE};
const Frame kSetBEcho = {1, 16, 0x1F, 0xFF, 0, 3};
Frame echo_of(const Frame& request) { return Frame(request.begin(), request.begin() + 6); }
Frame memory_read(uint8_t registers) { return {1, 3, 0x1F, 0xFF, 0, registers}; }
Frame memory_write(Frame registers) {
    Frame f = {1, 16, 0x1F, 0xFF, 0, static_cast<uint8_t>(registers.size() / 2), static_cast<uint8_t>(registers.size())};
    return cat(f, registers);
}
Frame data_answer(Frame data) { return cat({1, 3, static_cast<uint8_t>(data.size())}, data); }
const Frame kRefused = {1, 0x90, 2};
const Frame kReadRefused = {1, 0x83, 2};

INSTANTIATE_TEST_SUITE_P(
    Sequences, MemoryAccessTest,
    ::testing::Values(
        MemoryCase{"WithoutCodeNothingHappens",
                   {{kSetB, kSetBEcho}, {memory_read(2), data_answer({0, 0, 0, 0})}},
                   [] { return mb_memory_state()->armed == 0 && mb_memory_state()->command == 0; }},
        MemoryCase{"ImageBReadTwiceAndASecondAddressWriteIsRefused",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 6, 0x00, 0x16, 0xCA, 0xBE, 0, 2, 0x11, 0x22, 0x33, 0x44}), {1, 16, 0x1F, 0xFF, 0, 6}},
                    {kSetB, kSetBEcho},
                    {memory_read(2), data_answer({0x11, 0x22, 0x33, 0x44})},
                    {memory_read(2), data_answer({0x11, 0x22, 0x33, 0x44})},
                    {kSetB, kSetBEcho},
                    {kSetB, kRefused},
                    {memory_read(1), data_answer({0x11, 0x22})}},
                   nullptr},
        // The images are the menu's run-time row lists: rows written into image B are
        // the Supervisor Mode's rows after its first two.
        MemoryCase{"RowsWrittenIntoImageBJoinTheSupervisorPage",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 6, 0x00, 0x16, 0xCA, 0xBE, 0, 2, 0x07, 0x00, 0x30, 0x01}), {1, 16, 0x1F, 0xFF, 0, 6}}},
                   [] { return menu_supervisor_row(2) == 7 && menu_supervisor_row(3) == 0x130 && menu_row_count(3) == 4; }},
        MemoryCase{"ImageBIsOneHundredBytes",
                   {{kCodeB, echo_of(kCodeB)},
                    {kSetB, kSetBEcho},
                    {memory_read(50), data_answer(cat({0xFF, 0xFF}, bytes_of(0xFF, 98)))},
                    {memory_read(51), kReadRefused}},
                   nullptr},
        // Image A starts with the operation screens' last row, 457, little-endian.
        MemoryCase{"ImageAIsOneHundredAndTwoBytes",
                   {{kCodeB, echo_of(kCodeB)},
                    {memory_write({0, 1, 0x00, 0x16, 0xCA, 0x04}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(51), data_answer(cat({0xC9, 0x01}, bytes_of(0xFF, 100)))},
                    {memory_write({0, 6, 0x00, 0x16, 0xCA, 0x04, 0, 52}), kRefused}},
                   nullptr},
        MemoryCase{"OtherAddressesAreNoImage",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 1, 0x00, 0x16, 0xCA, 0x06}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(1), kReadRefused},
                    {memory_write({0, 6, 0x00, 0x16, 0xCA, 0x06, 0, 1, 1, 2}), kRefused}},
                   nullptr},
        MemoryCase{"EepromReadStaysInsideTheImage",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 3, 0x00, 0x00, 0x00, 100}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(2), data_answer({0x10, 0x11, 0x12, 0x13})},
                    {memory_write({0, 3, 0x00, 0x00, 0x3E, 0x7E}), {1, 16, 0x1F, 0xFF, 0, 3}},  // 15998
                    {memory_read(1), data_answer({nv_eeprom_image[15998], nv_eeprom_image[15999]})},
                    {memory_read(2), kReadRefused}},
                   nullptr},
        MemoryCase{"EepromWriteIsReadBack",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 5, 0x00, 0x00, 0x00, 200, 0, 2, 0xAB, 0xCD, 0xEF, 0x01}), {1, 16, 0x1F, 0xFF, 0, 6}}},
                   [] { return nv_eeprom_image[200] == 0xAB && nv_eeprom_image[203] == 0x01; }},
        MemoryCase{"EepromWriteBeyondTheReadBackBufferOrTheData",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write(cat({0, 5, 0x00, 0x00, 0x00, 200, 0, 33}, bytes_of(0x5A, 66))), kRefused},
                    {memory_write({0, 5, 0x00, 0x00, 0x00, 200, 0, 3, 0xAB, 0xCD}), kRefused},
                    {memory_write({0, 5, 0x00, 0x00, 0x3E, 0x7F, 0, 1, 0xAB, 0xCD}), kRefused}},
                   [] { return nv_eeprom_image[200] != 0x5A && nv_eeprom_image[200] != 0xAB; }},
        MemoryCase{"CommandsFourAndEightAreRefusedAndANegativeWordReadsNothing",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 4}), kRefused},
                    {memory_write({0, 8}), kRefused},
                    {memory_write({0xFF, 0xFF, 0, 0, 0, 0}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(1), kReadRefused}},
                   nullptr},
        MemoryCase{"RecorderRingWrapsAndMovesOn",
                   {{kCodeA, echo_of(kCodeA)},
                    {memory_write({0, 7, 0x00, 0x0F, 0xFF, 0xFE}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(2), data_answer({0xE1, 0xE2, 0xE3, 0xE4})},
                    {memory_read(1), data_answer({0, 0})},
                    {memory_write({0, 7, 0x00, 0x10, 0x00, 0x00}), {1, 16, 0x1F, 0xFF, 0, 3}},
                    {memory_read(1), kReadRefused}},
                   [] { return mb_memory_state()->address == 0x100000; }},
        MemoryCase{"RegisterTwoTakesCommandsToo",
                   {{kCodeA, echo_of(kCodeA)},
                    {{1, 16, 0, 2, 0, 3, 6, 0, 1, 0x00, 0x16, 0xCA, 0xBE}, {1, 16, 0, 2, 0, 3}},
                    {memory_read(1), data_answer({0xFF, 0xFF})},
                    {{1, 3, 0, 2, 0, 1}, kReadRefused}},
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModbusTest, EepromWriteThatReadsBackDifferentIsRefused) {
    mb_set_service_code(30719);
    hal_eeprom_inject_faults(0, 1);
    EXPECT_EQ(ask(memory_write({0, 5, 0x00, 0x00, 0x00, 200, 0, 1, 0xAB, 0xCD})), kRefused);
    hal_eeprom_inject_faults(0, 0);
}

}  // namespace
