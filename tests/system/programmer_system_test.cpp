// Black-box test of the set-point programmer: a running Quennet with its clock fitted
// (102) is restarted from an EEPROM image file that holds a profile due a few seconds
// later by the time of day; the profile starts by itself, steps its set point, dwells
// and ends, watched through the parameter requests (205, by id), as are the clock's
// time and weekday and the first trend's interval.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/profile_image.h"
#include "tests/support/ready_program.h"
#include "tests/support/test_files.h"

namespace {

// How long the test waits for the program to act; a limit against hanging.
constexpr int kActMs = 20000;
// Seconds from now to the profile's start: the restart and the programmer's start-up
// wait come first.
constexpr int kLeadSeconds = 6;

constexpr const char* kModel = "Q7-3xxxLL110D1";
constexpr int16_t kOptionWords[4] = {0, 0, 2, 0};  // option byte 8: the clock is fitted

// Programmer parameters by id.
constexpr int32_t kPrStatus = 8241, kSecStatus = 8232, kActivePro = 8243, kActiveSeg = 8244, kCurrentSP1 = 8256,
                  kRemainSgTime = 8238, kCurPrName = 8259;
// The clock's and the first trend's.
constexpr int32_t kFitted = 7871, kCurTime = 7869, kDayofWeek = 7872, kTrendSample = 9000, kTrendInterval = 9005;

// Row 3 of the store: a step to 40 degC (104 degF inside), a dwell of 3 s and an end that keeps the set
// point, in slots 10, 11 and 12, due every day at `start`.
void add_profile(std::vector<uint8_t>& image, float start) {
    ProfileDirEntry row{};
    std::strcpy(row.Name, "Dawn");
    row.Start = 2;
    row.StartTime = start;
    row.StartDay = 11;
    put_profile(image, 3, 10, row, ProfileSettings{0, 0, 0.0f, 0, 1, 1},
                {{2, 0.0f, 104.0f, 0, 0.0f, 0x01, 0.0f, 0, 0.0f},
                 {3, 3.0f, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f},
                 {7, 1.0f, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f}});
}

class ProgrammerSystemTest : public ::testing::Test {
protected:
    void TearDown() override { program.stop(); }

    bool eventually(const std::function<bool()>& holds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kActMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (holds()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return holds();
    }
    int16_t integer(int32_t id) { return program.read(id).integer; }
    float real(int32_t id) { return program.read(id).real; }

    ReadyProgram program;
};

TEST_F(ProgrammerSystemTest, AProfileInTheImageFileStartsByItsTimeOfDayAndRuns) {
    ASSERT_NO_FATAL_FAILURE(program.start("Quennet", "Telvar", kModel, kOptionWords));
    std::vector<uint8_t> image;
    ASSERT_TRUE(read_settled_image(program.service, image, kActMs)) << program.service.error();
    program.stop();

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int start = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + kLeadSeconds) % 86400;
    add_profile(image, static_cast<float>(start));
    ASSERT_TRUE(write_bytes(program.folder.file("DTRimu03.bin"), image));

    ASSERT_NO_FATAL_FAILURE(program.start_in_folder("Quennet", "Telvar", kModel, kOptionWords));

    EXPECT_EQ(integer(kPrStatus), 0);
    // The clock is fitted and shows the PC's time of day; the first trend samples
    // input 1 at its time base.
    EXPECT_EQ(integer(kFitted), 1);
    const std::time_t t = std::time(nullptr);
    std::tm now_local{};
    localtime_r(&t, &now_local);
    const float seconds = static_cast<float>(now_local.tm_hour * 3600 + now_local.tm_min * 60 + now_local.tm_sec);
    const float cur_time = real(kCurTime);
    EXPECT_TRUE(std::fabs(cur_time - seconds) <= 2.0f || std::fabs(cur_time - seconds) >= 86398.0f) << cur_time;
    const int16_t weekday = static_cast<int16_t>(now_local.tm_wday == 0 ? 7 : now_local.tm_wday);
    EXPECT_TRUE(eventually([&] { return integer(kDayofWeek) == weekday; })) << integer(kDayofWeek);
    constexpr int16_t kSeconds[] = {1, 2, 5, 10, 15, 30, 1, 2, 5, 10, 15, 30};
    const int16_t sample = integer(kTrendSample);
    ASSERT_TRUE(sample >= 0 && sample < 12) << sample;
    EXPECT_TRUE(eventually([&] { return integer(kTrendInterval) == kSeconds[sample]; })) << integer(kTrendInterval);
    ASSERT_TRUE(eventually([&] { return integer(kPrStatus) == 1; })) << "status " << integer(kPrStatus);
    EXPECT_EQ(integer(kActivePro), 3);
    EXPECT_EQ(program.read(kCurPrName).text, "Dawn");
    EXPECT_EQ(integer(kSecStatus), 0);
    EXPECT_TRUE(eventually([&] { return real(kCurrentSP1) == 40.0f && integer(kActiveSeg) == 2; }));
    const float left = real(kRemainSgTime);
    EXPECT_GT(left, 0.0f);
    EXPECT_LE(left, 3.0f);
    ASSERT_TRUE(eventually([&] { return integer(kPrStatus) == 6; })) << "status " << integer(kPrStatus);
    EXPECT_EQ(real(kCurrentSP1), 40.0f);
    EXPECT_EQ(integer(kSecStatus), 4);
}

}  // namespace
