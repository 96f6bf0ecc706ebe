#include "host/text_libraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/program_path.h"
#include "tests/support/temp_folder.h"

namespace {

using Wrapper = int32_t (*)(const char*, char*);

struct WrapperCase {
    const char* format;
    Wrapper wrapper;
    int32_t out_size;
};

const WrapperCase kWrappers[] = {
    {"RName%c.avu", txtlib_rname, kTxtlibNameSize}, {"REnum%c.avu", txtlib_renum, kTxtlibNameSize},
    {"HName%c.avu", txtlib_hname, kTxtlibTextSize}, {"HEnum%c.avu", txtlib_henum, kTxtlibTextSize},
    {"RText%c.avu", txtlib_rtext, kTxtlibTextSize},
};

void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.format; }

std::string file_name(const char* format, char letter) {
    char name[32];
    std::snprintf(name, sizeof name, format, letter);
    return name;
}

class TextLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override { plat::set_program_path(folder.file("Quennet")); }
    void TearDown() override {
        txtlib_load_all(-1);  // releases whatever a test loaded
        plat::set_program_path("");
    }
    void place(const char* library, const std::string& name) {
        std::filesystem::copy_file(library, folder.file(name));
    }

    TempFolder folder;
    std::string out = std::string(kTxtlibTextSize, 'x');
};

class EveryLibrary : public TextLibrariesTest, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(EveryLibrary, MissingLibraryGivesQuestionMarksAndMinusOne) {
    txtlib_load_all(1);
    EXPECT_EQ(GetParam().wrapper("X", out.data()), -1);
    EXPECT_STREQ(out.c_str(), "??? <X>");
}

TEST_P(EveryLibrary, LoadedLibraryAnswersThroughItsExport) {
    place(TEST_TEXT_LIBRARY, file_name(GetParam().format, 'E'));
    txtlib_load_all(1);
    EXPECT_EQ(GetParam().wrapper("HMI_Language", out.data()), 20);
    EXPECT_STREQ(out.c_str(), "Text of HMI_Language");
}

TEST_P(EveryLibrary, FallbackTextIsCutToTheOutputSize) {
    txtlib_load_all(1);
    const std::string symbol(static_cast<size_t>(GetParam().out_size) + 10, 'a');
    EXPECT_EQ(GetParam().wrapper(symbol.c_str(), out.data()), -1);
    EXPECT_EQ(std::strlen(out.c_str()), static_cast<size_t>(GetParam().out_size - 1));
    EXPECT_EQ(out.compare(0, 8, "??? <aaa"), 0);
}

INSTANTIATE_TEST_SUITE_P(TextLibraries, EveryLibrary, ::testing::ValuesIn(kWrappers),
                         [](const auto& info) { return std::string(info.param.format).substr(0, 5); });

TEST_F(TextLibrariesTest, PositionPicksTheLetterOfTheFileName) {
    place(TEST_TEXT_LIBRARY, "RTextI.avu");
    txtlib_load_all(4);
    EXPECT_EQ(txtlib_rtext("X", out.data()), 9);
    txtlib_load_all(1);
    EXPECT_EQ(txtlib_rtext("X", out.data()), -1) << "a new position replaces the libraries loaded before";
}

TEST_F(TextLibrariesTest, PositionOutsideTheLettersLoadsNothing) {
    place(TEST_TEXT_LIBRARY, "RTextG.avu");
    for (int32_t position : {-1, 10, 1000}) {
        txtlib_load_all(position);
        EXPECT_EQ(txtlib_rtext("X", out.data()), -1) << position;
    }
}

TEST_F(TextLibrariesTest, FileThatIsNoLibraryCountsAsMissing) {
    folder.write("RTextE.avu", "not a library");
    txtlib_load_all(1);
    EXPECT_EQ(txtlib_rtext("X", out.data()), -1);
    EXPECT_STREQ(out.c_str(), "??? <X>");
}

TEST_F(TextLibrariesTest, LibraryWithoutTheExportCountsAsMissing) {
    place(TEST_LIBRARY_WITHOUT_EXPORT, "RTextE.avu");
    plat::SharedLibrary library;
    EXPECT_EQ(txtlib_load(1, "RText%c.avu", library), nullptr);
    EXPECT_FALSE(library.is_loaded());
    txtlib_load_all(1);
    EXPECT_EQ(txtlib_rtext("X", out.data()), -1);
}

TEST_F(TextLibrariesTest, TextThatFillsTheOutputStaysTerminated) {
    place(TEST_TEXT_LIBRARY, "RNameE.avu");
    txtlib_load_all(1);
    const std::string symbol(kTxtlibNameSize * 2, 'b');
    txtlib_rname(symbol.c_str(), out.data());
    EXPECT_EQ(std::strlen(out.c_str()), static_cast<size_t>(kTxtlibNameSize - 1));
}

}  // namespace
