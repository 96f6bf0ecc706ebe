// Black-box test of the memory stick: a running Quennet with the USB option saves a
// project and the selected profile into its stick folder, and exports what its
// recorder recorded, when the tool writes FileName, Option and the start request;
// killed in the middle of a later save, it leaves the old file or the new one whole,
// never a mix.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/profile_image.h"
#include "tests/support/ready_program.h"
#include "tests/support/test_files.h"

namespace {

constexpr const char* kModel = "Q7-3xxxLL110D1";
constexpr int16_t kOptionWords[4] = {0, 0, 2, 0};  // option bytes 8 and 9: clock, recorder and USB
// The stick is first looked at after 200 runs of the panel's 100 ms level.
constexpr int kStickMs = 40000;

constexpr int32_t kOption = 7501, kError = 7502, kStatus = 7505, kFileName = 7506, kStartJob = 7508,
                  kHwStatus = 7509;
constexpr int32_t kEditPrSel = 8201;  // the profile the editor selects
constexpr int32_t kRecStart = 7552, kRecWritePos = 7592;  // the recorder's operator start, its write position

class StickSystemTest : public ::testing::Test {
protected:
    void TearDown() override { program.stop(); }
    int16_t integer(int32_t id) { return program.read(id).integer; }
    void write(int32_t id, const std::string& value) {
        ParamReport r;
        ASSERT_TRUE(program.service.write_param(id, value, r)) << id << ": " << program.service.error();
    }
    std::string stick(const std::string& name) const { return program.folder.path() + "/stick/" + name; }
    // A job run through the service as the panel starts it; true when it completed.
    bool run_job(const char* option, const char* name) {
        write(kFileName, name);
        write(kOption, option);
        write(kStartJob, "1");
        return ReadyProgram::eventually([&] { return integer(kStartJob) == 0; }, kStickMs) && integer(kStatus) == 4;
    }
    // A whole project file: the head first, the entries, and the blank line that ends them.
    static bool whole_project(const std::string& text) {
        return text.rfind("[ApArcHdr]\r\n", 0) == 0 && text.find("[\\SingleEngineering\\Entries]\r\n") != std::string::npos &&
               text.size() > 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0;
    }

    ReadyProgram program;
};

TEST_F(StickSystemTest, AProjectAProfileAndTheRecordingGoToTheStickThroughTheServiceAndAKillLeavesAWholeFile) {
    // A first run settles the EEPROM image; a profile is put into it for the second.
    ASSERT_NO_FATAL_FAILURE(program.start("Quennet", "Telvar", kModel, kOptionWords));
    std::vector<uint8_t> image;
    ASSERT_TRUE(read_settled_image(program.service, image, kStickMs)) << program.service.error();
    program.stop();
    ProfileDirEntry row{};
    std::strcpy(row.Name, "Kiln");
    put_profile(image, 3, 10, row, ProfileSettings{0, 0, 0.0f, 0, 1, 1},
                {{2, 0.0f, 104.0f, 0, 0.0f, 0x01, 0.0f, 0, 0.0f},
                 {3, 3.0f, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f},
                 {7, 1.0f, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f}});
    ASSERT_TRUE(write_bytes(program.folder.file("DTRimu03.bin"), image));
    ASSERT_NO_FATAL_FAILURE(program.start_in_folder("Quennet", "Telvar", kModel, kOptionWords));
    EXPECT_TRUE(std::filesystem::is_directory(program.folder.path() + "/stick"));
    write(kRecStart, "1");  // the recorder samples input 1 and its set point every second meanwhile
    ASSERT_TRUE(ReadyProgram::eventually([&] { return integer(kHwStatus) == 3; }, kStickMs))
        << "stick status " << integer(kHwStatus);

    ASSERT_TRUE(run_job("1", "SYS")) << "Status " << integer(kStatus) << ", Error " << integer(kError);
    EXPECT_EQ(integer(kError), 5);
    const std::string first = read_text_file(stick("SYS.ARV"));
    EXPECT_TRUE(whole_project(first)) << first.substr(0, 200);
    EXPECT_NE(first.find("FileName=SYS.ARV\r\n"), std::string::npos);
    EXPECT_NE(first.find("7506=SYS\r\n"), std::string::npos);
    EXPECT_EQ(program.read(kFileName).text, "DATA") << "the default name after the job";

    // The profile the editor selects, saved as the panel's WriteProfile does.
    write(kEditPrSel, "3");
    ASSERT_TRUE(run_job("4", "KILN")) << "Status " << integer(kStatus) << ", Error " << integer(kError);
    const std::string profile = read_text_file(stick("KILN.PFL"));
    EXPECT_EQ(profile.rfind("[ApArcHdr]\r\nFileType=Arvenda ProfileFile\r\nFileVersion=2\r\n", 0), 0u)
        << profile.substr(0, 200);
    for (const char* line : {"FileName=KILN.PFL\r\n", "NumberOfSegments=3\r\n", "Name=Kiln\r\n",
                             "[\\SingleEngineering\\Segment.1]\r\nSegmentType=2\r\n",
                             "[\\SingleEngineering\\Segment.3]\r\nSegmentType=7\r\n"}) {
        EXPECT_NE(profile.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(profile.compare(profile.size() - 4, 4, "\r\n\r\n"), 0);

    // What the recorder holds, exported as the panel's WriteLog does.
    ASSERT_NE(program.read(kRecWritePos).real, 1048576.0f) << "the recorder has recorded";
    ASSERT_TRUE(run_job("2", "LOG")) << "Status " << integer(kStatus) << ", Error " << integer(kError);
    const std::string csv = read_text_file(stick("000001-1.CSV"));
    EXPECT_EQ(csv.rfind("SerialNumber=", 0), 0u) << csv.substr(0, 200);
    EXPECT_NE(csv.find("\nFileDate="), std::string::npos);
    const size_t columns = csv.find("\nDate(en),Time,");
    ASSERT_NE(columns, std::string::npos) << csv.substr(0, 200);
    EXPECT_GE(std::count(csv.begin() + static_cast<std::ptrdiff_t>(columns) + 1, csv.end(), '\n'), 3) << "a data line at least";
    EXPECT_EQ(csv.find('\r'), std::string::npos) << "lines end with \\n only";
    EXPECT_EQ(integer(kRecStart), 1) << "the recording goes on";

    // A second project save under the same name, killed while it runs.
    write(kFileName, "SYS");
    write(kOption, "1");
    write(kStartJob, "1");
    ASSERT_TRUE(ReadyProgram::eventually([&] { return integer(kStatus) == 1; }, kStickMs));
    ASSERT_TRUE(program.running.signal(SIGKILL));
    int status = 0;
    ASSERT_TRUE(program.running.wait_for_exit(ReadyProgram::kExitMs, status));
    const std::string after = read_text_file(stick("SYS.ARV"));
    EXPECT_TRUE(whole_project(after)) << after.substr(0, 200);
}

}  // namespace
