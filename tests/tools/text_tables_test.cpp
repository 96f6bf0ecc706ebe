#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

const char kHeader[] = "id\tname\tde\ten\tfr\tit\tes\n";

// A texts folder with the help tables the tool needs, and a run of the tool on it.
class TextTablesTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.file("texts/help"));
        folder.write("texts/help/help_texts.tsv", "key\tde\ten\tfr\tit\tes\nUNDEFINED\tUNDEFINED!\tUNDEFINED!\t"
                                                  "UNDEFINED!\tUNDEFINED!\tUNDEFINED!\n");
        folder.write("texts/help/help_records.tsv", "param\tcaption\thelp\tenum_help\n");
        folder.write("texts/help/enum_help.tsv", "run\tvalue\thelp\n");
    }

    // Runs the tool; answers its exit code and keeps what it printed.
    int run(const std::string& extra = "") {
        const std::string cmd = std::string(TEXT_TABLES_TOOL) + " " + folder.file("texts") + " " + folder.file("out") +
                                " " + extra + " 2>" + folder.file("err.txt");
        const int status = std::system(cmd.c_str());
        std::ifstream in(folder.file("err.txt"));
        std::stringstream ss;
        ss << in.rdbuf();
        errors = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output(const std::string& name) const {
        std::ifstream in(folder.file("out/" + name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    TempFolder folder;
    std::string errors;
};

TEST_F(TextTablesTool, ValidTablesGiveIdsAndWindows1252Texts) {
    folder.write("texts/a.tsv", std::string(kHeader) + "# comment\n\n131\tEnabled\t=en\tEnabled\t=en\t=en\t=en\n" +
                                    "7\tDegC\t=en\t\xC2\xB0" "C\t=en\t=en\t=en\n");
    ASSERT_EQ(run(), 0) << errors;
    EXPECT_NE(output("text_ids.h").find("TXT_Enabled = 131;"), std::string::npos);
    // "°C" becomes the single byte 0xB0 (176) followed by 'C' (67) and the terminator.
    EXPECT_NE(output("text_tables.cpp").find("'\\260','\\103','\\000',  // 7"), std::string::npos);
}

TEST_F(TextTablesTool, CharacterOutsideWindows1252FailsNamingTheLine) {
    folder.write("texts/a.tsv", std::string(kHeader) + "1\tOk\t=en\tOk\t=en\t=en\t=en\n" +
                                    "2\tBad\t=en\tArrow \xE2\x86\x92\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("a.tsv:3"), std::string::npos) << errors;
    EXPECT_NE(errors.find("U+2192"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, EuroSignIsInWindows1252) {
    folder.write("texts/a.tsv", std::string(kHeader) + "2\tEuro\t=en\t\xE2\x82\xAC\t=en\t=en\t=en\n");
    ASSERT_EQ(run(), 0) << errors;
    EXPECT_NE(output("text_tables.cpp").find("'\\200','\\000',  // 2"), std::string::npos);
}

TEST_F(TextTablesTool, AgreeingRowsInTwoFilesAreOneText) {
    folder.write("texts/a.tsv", std::string(kHeader) + "131\tEnabled\t=en\tEnabled\t=en\t=en\t=en\n");
    folder.write("texts/b.tsv", std::string(kHeader) + "131\tEnabled\t=en\tEnabled\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 0) << errors;
}

TEST_F(TextTablesTool, DisagreeingRowsFailNamingBothFiles) {
    folder.write("texts/a.tsv", std::string(kHeader) + "131\tEnabled\t=en\tEnabled\t=en\t=en\t=en\n");
    folder.write("texts/b.tsv", std::string(kHeader) + "131\tOn\t=en\tOn\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("b.tsv:2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a.tsv:2"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, NameGivenToTwoIdsFails) {
    folder.write("texts/a.tsv", std::string(kHeader) + "1\tOn\t=en\tOn\t=en\t=en\t=en\n2\tOn\t=en\tOn!\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("name On is already text 1"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, MalformedRowsFail) {
    folder.write("texts/a.tsv", std::string(kHeader) + "1233\tX\t=en\tX\t=en\t=en\t=en\n" + "5\tY\t=en\tY\n" +
                                    "6\tZ\t=en\t=en\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("a.tsv:2"), std::string::npos) << errors;  // id out of range
    EXPECT_NE(errors.find("a.tsv:3"), std::string::npos) << errors;  // too few columns
    EXPECT_NE(errors.find("a.tsv:4"), std::string::npos) << errors;  // English untranslated
}

TEST_F(TextTablesTool, UntranslatedTextsFailWhenTranslationsAreRequired) {
    folder.write("texts/a.tsv", std::string(kHeader) + "1\tOn\tEin\tOn\t=en\tAcceso\tEncendido\n");
    EXPECT_EQ(run(), 0) << errors;
    EXPECT_EQ(run("--require-translations"), 1);
    EXPECT_NE(errors.find("no fr translation"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, EscapesBecomeTheirCharacters) {
    folder.write("texts/a.tsv", std::string(kHeader) + "3\tTwo\t=en\tA\\tB\\\\C\t=en\t=en\t=en\n");
    ASSERT_EQ(run(), 0) << errors;
    EXPECT_NE(output("text_tables.cpp").find("'\\101','\\011','\\102','\\134','\\103','\\000',  // 3"), std::string::npos);
}

TEST_F(TextTablesTool, HelpRecordTakesItsCaptionFromListA) {
    folder.write("texts/a.tsv", std::string(kHeader) + "79\tControlType\tRegelart\tControl Type\t=en\t=en\t=en\n");
    folder.write("texts/help/help_texts.tsv", "key\tde\ten\tfr\tit\tes\nUNDEFINED\tUNDEFINED!\tUNDEFINED!\t"
                                              "UNDEFINED!\tUNDEFINED!\tUNDEFINED!\nCtrlType\tWahl\tChoice\t=en\t=en\t=en\n");
    folder.write("texts/help/help_records.tsv", "param\tcaption\thelp\tenum_help\n4310\tControlType\tCtrlType\t\n"
                                                "4311\t79\t\t\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    EXPECT_NE(out.find("{4310, \"Regelart\", 1, kNoEnumHelp}"), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find("{4311, \"Control Type\", 0, kNoEnumHelp}"), std::string::npos);
}

TEST_F(TextTablesTool, HelpRecordWithAnUnknownCaptionOrHelpFails) {
    folder.write("texts/help/help_records.tsv", "param\tcaption\thelp\tenum_help\n4310\tNoSuchText\t\t\n"
                                                "4311\t\tNoSuchHelp\t\n4311\t\t\t\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("help_records.tsv:2: caption NoSuchText"), std::string::npos) << errors;
    EXPECT_NE(errors.find("help_records.tsv:3: help text NoSuchHelp"), std::string::npos) << errors;
    EXPECT_NE(errors.find("help_records.tsv:4: parameter 4311 has a second help record"), std::string::npos) << errors;
}

}  // namespace
