// The file requests 35, 36 and 37 through the dispatcher, in a temporary program
// folder: request bytes, the reply expected, and what the folder holds afterwards.
#include "links/file_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "links/service_requests.h"
#include "platform/program_path.h"
#include "tests/support/byte_layout.h"
#include "tests/support/service_peer.h"
#include "tests/support/temp_folder.h"

namespace {

TempFolder folder;

std::string content_of(const std::string& name) {
    std::ifstream in(folder.file(name), std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

Bytes write_request(const std::string& name, char mode, const std::string& data) {
    return Layout{}.u8(35).u16(static_cast<uint16_t>(name.size())).text(name).u8(' ').u8(static_cast<uint8_t>(mode)).text(data).b;
}
Bytes size_request(const std::string& name) {
    return Layout{}.u8(36).u16(static_cast<uint16_t>(name.size())).text(name).b;
}
Bytes read_request(const std::string& name, uint32_t offset) {
    return Layout{}.u8(37).u32(offset).u16(static_cast<uint16_t>(name.size())).text(name).b;
}

const Bytes kOk = Layout{}.name("OK").b;
const Bytes kCantOpen = Layout{}.name("Can't open destination file").b;
const Bytes kCantWrite = Layout{}.name("Can't write destination file").b;
const Bytes kSizeCantOpen = Layout{}.u16(1).name("Can't open destination file").u8(0).b;
const Bytes kReadCantOpen = Layout{}.u16(1).text("Can't open destination file").b;
const Bytes kReadCantRead = Layout{}.u16(1).text("Can't read file").b;

Bytes read_reply(const std::string& data) { return Layout{}.u16(0).text(data).b; }

struct FileCase {
    const char* name;
    Bytes request;
    Bytes reply;
    const char* file;       // a file whose content is checked afterwards, or nullptr
    std::string content;    // its content, "<missing>" when it must not exist
};

const FileCase kCases[] = {
    // 35: write
    {"WriteCreatesTheFile", write_request("new.txt", 'w', "hello"), kOk, "new.txt", "hello"},
    {"WriteReplacesAFile", write_request("old.txt", 'w', "new"), kOk, "old.txt", "new"},
    {"AppendAddsToAFile", write_request("old.txt", 'a', "er"), kOk, "old.txt", "older"},
    {"WriteOfNoDataLeavesAnEmptyFile", write_request("old.txt", 'w', ""), kOk, "old.txt", ""},
    {"WriteIntoASubfolder", write_request("sub/x.txt", 'w', "s"), kOk, "sub/x.txt", "s"},
    {"ANameMayCarryItsNul", write_request(std::string("nul.txt") + '\0', 'w', "z"), kOk, "nul.txt", "z"},
    {"WriteWithAModeOtherThanWOrAIsRefused", write_request("r.txt", 'r', "x"), kCantOpen, "r.txt", "<missing>"},
    {"WriteWithModePlusIsRefused", write_request("old.txt", '+', "x"), kCantOpen, "old.txt", "old"},
    {"WriteIntoAMissingFolderCannotOpen", write_request("none/x.txt", 'w', "x"), kCantOpen, nullptr, ""},
    {"WriteOfAFolderCannotOpen", write_request("sub", 'w', "x"), kCantOpen, nullptr, ""},
    {"WriteAboveTheProgramFolderIsRefused", write_request("../escaped.txt", 'w', "x"), kCantOpen, "../escaped.txt",
     "<missing>"},
    {"WriteThroughDotDotInsideIsRefused", write_request("sub/../inner.txt", 'w', "x"), kCantOpen, "inner.txt",
     "<missing>"},
    {"WriteOfAnAbsoluteNameIsRefused", write_request(folder.file("abs.txt"), 'w', "x"), kCantOpen, "abs.txt",
     "<missing>"},
    {"WriteOfAnEmptyNameIsRefused", write_request("", 'w', "x"), kCantOpen, nullptr, ""},
    {"WriteOfANameWithAnEmptyPartIsRefused", write_request("sub//y.txt", 'w', "x"), kCantOpen, "sub/y.txt",
     "<missing>"},
    {"WriteOfANameWithAControlCharacterIsRefused", write_request("a\x01.txt", 'w', "x"), kCantOpen, "a\x01.txt",
     "<missing>"},
    {"WriteOfANameOver127CharactersIsRefused", write_request(std::string(128, 'n'), 'w', "x"), kCantOpen,
     nullptr, ""},
    {"WriteOfTheProgramItselfIsRefused", write_request("Quennet", 'w', "x"), kCantOpen, "Quennet", "program"},
    {"WriteOfALanguageLibraryIsRefused", write_request("RNameE.avu", 'w', "x"), kCantOpen, "RNameE.avu",
     "<missing>"},
    {"WriteOfALanguageLibraryIsRefusedInAnyCase", write_request("rtextz.AVU", 'w', "x"), kCantOpen, "rtextz.AVU",
     "<missing>"},
    {"WriteOfEachLibraryPatternIsRefused", write_request("HEnumD.avu", 'a', "x"), kCantOpen, "HEnumD.avu",
     "<missing>"},
    {"WriteOfALibraryNameInASubfolderIsAdmitted", write_request("sub/REnumE.avu", 'w', "x"), kOk,
     "sub/REnumE.avu", "x"},
    {"WriteOfANameLikeALibraryIsAdmitted", write_request("HNameEE.avu", 'w', "x"), kOk, "HNameEE.avu", "x"},
    // 36: size
    {"SizeOfAFile", size_request("sizes.bin"), Bytes{0, 0, 0xD2, 0x04, 0, 0}, nullptr, ""},
    {"SizeOfAMissingFileCannotOpen", size_request("missing.bin"), kSizeCantOpen, nullptr, ""},
    {"SizeOfAFolderCannotOpen", size_request("sub"), kSizeCantOpen, nullptr, ""},
    {"SizeOutsideTheProgramFolderIsRefused", size_request("../sizes.bin"), kSizeCantOpen, nullptr, ""},
    // 37: read
    {"ReadOfAWholeFile", read_request("old.txt", 0), read_reply("old"), nullptr, ""},
    {"ReadFromAnOffset", read_request("old.txt", 1), read_reply("ld"), nullptr, ""},
    {"ReadAtTheEndCannotRead", read_request("old.txt", 3), kReadCantRead, nullptr, ""},
    {"ReadPastTheEndCannotRead", read_request("old.txt", 0xFFFFFFFFu), kReadCantRead, nullptr, ""},
    {"ReadOfAnEmptyFileCannotRead", read_request("empty.txt", 0), kReadCantRead, nullptr, ""},
    {"ReadOfAMissingFileCannotOpen", read_request("missing.bin", 0), kReadCantOpen, nullptr, ""},
    {"ReadOfAFolderCannotOpen", read_request("sub", 0), kReadCantOpen, nullptr, ""},
    {"ReadOutsideTheProgramFolderIsRefused", read_request("../old.txt", 0), kReadCantOpen, nullptr, ""},
    {"ReadTakesAtMost9998Bytes", read_request("large.bin", 0), read_reply(pattern(12000).substr(0, 9998)), nullptr,
     ""},
    {"ReadTakesTheRestFromAnOffset", read_request("large.bin", 9998), read_reply(pattern(12000).substr(9998)),
     nullptr, ""},
};

class FileServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path() + "/sub");
        folder.write("old.txt", "old");
        folder.write("empty.txt", "");
        folder.write("sizes.bin", std::string(1234, 'z'));
        folder.write("large.bin", pattern(12000));
        folder.write("Quennet", "program");
        plat::set_program_path(folder.file("Quennet"));
        svc_power_on_reset();
        service_peer_attach();
    }
    void TearDown() override {
        service_peer_detach();
        svc_power_on_reset();
        plat::set_program_path("");
        std::filesystem::remove(folder.path() + "/../escaped.txt");
    }
};

class FileServiceTest : public FileServiceFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileServiceTest, AnswersAndLeavesTheFolderAsTheTableSays) {
    const std::optional<Bytes> reply = service_peer_exchange(GetParam().request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(std::string(reply->begin(), reply->end()),
              std::string(GetParam().reply.begin(), GetParam().reply.end()));
    if (GetParam().file != nullptr) {
        EXPECT_EQ(content_of(GetParam().file), GetParam().content);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileServiceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(FileServiceFixture, AWriteWhoseDataCannotBeFlushedRepliesCantWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", folder.file("full"));
    EXPECT_EQ(service_peer_exchange(write_request("full", 'w', "data")), std::optional<Bytes>(kCantWrite));
}

}  // namespace
