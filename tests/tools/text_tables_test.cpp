/*
 * Runs the text table tool as a child process on small tab-separated files and checks its exit
 * code, its error messages and the C++ sources it generates. Each test writes its input below a
 * temporary folder, calls run(), and then searches errors or a generated file read back through
 * output(). SetUp() puts a minimal common help table in place first, so a test adds just the rows
 * it is about. The expected strings depend on the exact form of the generated code: texts as octal
 * bytes, help records as braces with indexes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

// A translation cell of =en marks a text that is not translated yet: a plain run accepts it,
// --require-translations refuses it, and the English column itself may not hold it.
const char kHeader[] = "id\tname\tde\ten\tfr\tit\tes\n";
const char kHelpHeader[] = "key\tde\ten\tfr\tit\tes\n";
// Must be the first row of common's help table. It takes index 0, which a record with an empty
// help cell refers to.
const char kUndefined[] = "UNDEFINED\tUNDEFINED!\tUNDEFINED!\tUNDEFINED!\tUNDEFINED!\tUNDEFINED!\n";
const char kRecordHeader[] = "param\tcaption\thelp\tenum_help\n";
const char kRunHeader[] = "run\tvalue\thelp\n";

// A texts folder with the help tables the tool needs, and a run of the tool on it.
class TextTablesTool : public ::testing::Test {
protected:
    // GoogleTest calls this on a new fixture before each test. Tests that need more common help
    // texts overwrite the file and must put kUndefined first again.
    void SetUp() override {
        std::filesystem::create_directories(folder.file("texts/help"));
        folder.write("texts/help/common.texts.tsv", std::string(kHelpHeader) + kUndefined);
    }

    // Runs the tool; answers its exit code and keeps what it printed.
    int run(const std::string& extra = "") {
        // Standard error goes to a file because std::system() hands back nothing but a status.
        // Each call replaces errors, so look at them before the next run().
        const std::string cmd = std::string(TEXT_TABLES_TOOL) + " " + folder.file("texts") + " " + folder.file("out") +
                                " " + extra + " 2>" + folder.file("err.txt");
        const int status = std::system(cmd.c_str());
        std::ifstream in(folder.file("err.txt"));
        std::stringstream ss;
        ss << in.rdbuf();
        errors = ss.str();
        // A tool ended by a signal has no exit code; -1 matches neither the 0 nor the 1 that the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, so a search in it fails the test
        // with an ordinary message.
        std::ifstream in(folder.file("out/" + name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    TempFolder folder;
    std::string errors;
};

TEST_F(TextTablesTool, ValidTablesGiveIdsAndWindows1252Texts) {
    // The literal is split after \xB0 because a hex escape takes in all hex digits that follow,
    // and C is one. The comment line, the blank line and the falling ids 131 and 7 must be
    // accepted too.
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
    // U+20AC lies far above 255 and still has a Windows-1252 code, 0x80 or octal 200, so the tool
    // cannot simply refuse code points above 0xFF.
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
    // The English cells differ and neither is a gap to fill, so no row can win and the message has
    // to give both places.
    folder.write("texts/b.tsv", std::string(kHeader) + "131\tOn\t=en\tOn\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("b.tsv:2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a.tsv:2"), std::string::npos) << errors;
}

// A text that two types use: a file that has not translated it yet takes the other
// file's translation, so each file can be translated on its own.
TEST_F(TextTablesTool, UntranslatedCellOfASharedTextTakesTheOtherRowsTranslation) {
    // No single file has all the translations: German comes from b.tsv and Spanish from c.tsv.
    // Merging must therefore work cell by cell and over more than two files.
    folder.write("texts/a.tsv", std::string(kHeader) + "131\tEnabled\t=en\tEnabled\t=en\t=en\t=en\n");
    folder.write("texts/b.tsv", std::string(kHeader) + "131\tEnabled\tAktiviert\tEnabled\t=en\tAbilitato\t=en\n");
    folder.write("texts/c.tsv", std::string(kHeader) + "131\tEnabled\t=en\tEnabled\t=en\t=en\tActivado\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    EXPECT_NE(out.find("'\\101','\\153','\\164','\\151','\\166','\\151','\\145','\\162','\\164','\\000',  // 131"),
              std::string::npos);  // "Aktiviert" in German
    EXPECT_NE(out.find("'\\101','\\143','\\164','\\151','\\166','\\141','\\144','\\157','\\000',  // 131"),
              std::string::npos);  // "Activado" in Spanish
}

TEST_F(TextTablesTool, TwoDifferentTranslationsOfASharedTextFail) {
    // Both German cells are filled and differ, so neither gives way. The message stands at b.tsv,
    // the later file by name, and goes on to the earlier row.
    folder.write("texts/a.tsv", std::string(kHeader) + "131\tEnabled\tAktiv\tEnabled\t=en\t=en\t=en\n");
    folder.write("texts/b.tsv", std::string(kHeader) + "131\tEnabled\tAktiviert\tEnabled\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("b.tsv:2: text 131 differs from its row at"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, NameGivenToTwoIdsFails) {
    // The English texts differ, so the shared name is the fault. Names become constants such as
    // TXT_Enabled, where one name cannot stand for two ids.
    folder.write("texts/a.tsv", std::string(kHeader) + "1\tOn\t=en\tOn\t=en\t=en\t=en\n2\tOn\t=en\tOn!\t=en\t=en\t=en\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("name On is already text 1"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, MalformedRowsFail) {
    // Three faulty rows must give three messages in a single run, so the tool has to go on after
    // an error.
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
    // Once C++ has read the literal, the file holds A, backslash, t, B, two backslashes, C. The
    // tool turns these into a tab, octal 011, and a single backslash, octal 134.
    folder.write("texts/a.tsv", std::string(kHeader) + "3\tTwo\t=en\tA\\tB\\\\C\t=en\t=en\t=en\n");
    ASSERT_EQ(run(), 0) << errors;
    EXPECT_NE(output("text_tables.cpp").find("'\\101','\\011','\\102','\\134','\\103','\\000',  // 3"), std::string::npos);
}

TEST_F(TextTablesTool, TextWithoutALongFormFailsWhenTranslationsAreRequired) {
    // Both rows are fully translated, which keeps missing translations out of the result and
    // leaves text 2, absent from the long table, as the fault.
    folder.write("texts/a.tsv", std::string(kHeader) + "1\tOn\tEin\tOn\tMarche\tAcceso\tEncendido\n" +
                                    "2\tOff\tAus\tOff\tArr\xC3\xAAt\tSpento\tApagado\n");
    std::filesystem::create_directories(folder.file("texts/long"));
    folder.write("texts/long/a.tsv", std::string(kHeader) + "1\tOn\tEin\tOn\tMarche\tAcceso\tEncendido\n");
    EXPECT_EQ(run("--require-translations"), 1);
    EXPECT_NE(errors.find("a.tsv:3: text 2 has no long form"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("text 1 has no long form"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, HelpRecordTakesItsCaptionFromListA) {
    folder.write("texts/a.tsv", std::string(kHeader) + "79\tControlType\tRegelart\tControl Type\t=en\t=en\t=en\n");
    folder.write("texts/help/orla_control.texts.tsv", std::string(kHelpHeader) + "CtrlType\tWahl\tChoice\t=en\t=en\t=en\n");
    // The caption cell takes a text's name, as for 4310, or its id, as for 4311. The help key
    // becomes an index: CtrlType follows UNDEFINED and gets 1, an empty cell gives 0.
    folder.write("texts/help/orla_control.records.tsv", std::string(kRecordHeader) + "4310\tControlType\tCtrlType\t\n" +
                                                            "4311\t79\t\t\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    EXPECT_NE(out.find("{4310, \"Regelart\", 1, kNoEnumHelp}"), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find("{4311, \"Control Type\", 0, kNoEnumHelp}"), std::string::npos);
}

TEST_F(TextTablesTool, HelpRecordWithAnUnknownCaptionOrHelpFails) {
    folder.write("texts/help/keys.records.tsv", std::string(kRecordHeader) + "4310\tNoSuchText\t\t\n" +
                                                    "4311\t\tNoSuchHelp\t\n4311\t\t\t\n4312\t\t\tNoSuchRun\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("keys.records.tsv:2: caption NoSuchText"), std::string::npos) << errors;
    EXPECT_NE(errors.find("keys.records.tsv:3: help text NoSuchHelp"), std::string::npos) << errors;
    EXPECT_NE(errors.find("keys.records.tsv:4: parameter 4311 already has a help record at"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("keys.records.tsv:5: enumeration-help run NoSuchRun"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, RecordsOfSeveralTypesAreSortedByParameterId) {
    folder.write("texts/help/leds.records.tsv", std::string(kRecordHeader) + "7656\t\t\t\n7655\t\t\t\n");
    folder.write("texts/help/alarms.records.tsv", std::string(kRecordHeader) + "7000\t\t\t\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    const size_t a = out.find("{7000,"), b = out.find("{7655,"), c = out.find("{7656,");
    // Checking c is enough: npos is the largest size_t, so a missing 7000 or 7655 breaks a
    // comparison below, while a missing 7656 would pass them.
    ASSERT_NE(c, std::string::npos) << out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST_F(TextTablesTool, ParameterWithRecordsInTwoTypesFailsNamingBoth) {
    // The message is expected at leds, which comes after keys by name although it is written first
    // here.
    folder.write("texts/help/leds.records.tsv", std::string(kRecordHeader) + "7655\t\t\t\n");
    folder.write("texts/help/keys.records.tsv", std::string(kRecordHeader) + "7655\t\t\t\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("leds.records.tsv:2: parameter 7655 already has a help record at"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("keys.records.tsv:2"), std::string::npos) << errors;
}

// Help texts: common's first, then each type's in type-name order; a type sees its own
// keys and common's, never another type's.
TEST_F(TextTablesTool, HelpKeysBelongToTheirTypeAndToCommon) {
    folder.write("texts/help/common.texts.tsv", std::string(kHelpHeader) + kUndefined + "Shared\tS\tS\tS\tS\tS\n");
    folder.write("texts/help/keys.texts.tsv", std::string(kHelpHeader) + "Debounce\tK\tK\tK\tK\tK\n");
    folder.write("texts/help/hmi.texts.tsv", std::string(kHelpHeader) + "Debounce\tH\tH\tH\tH\tH\n");
    folder.write("texts/help/keys.records.tsv", std::string(kRecordHeader) + "7670\t\tDebounce\t\n7669\t\tShared\t\n");
    folder.write("texts/help/hmi.records.tsv", std::string(kRecordHeader) + "7675\t\tDebounce\t\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    // Indexes: 0 UNDEFINED, 1 Shared (common), 2 hmi's Debounce, 3 keys' Debounce.
    EXPECT_NE(out.find("{7669, \"\", 1, kNoEnumHelp}"), std::string::npos) << out;
    EXPECT_NE(out.find("{7670, \"\", 3, kNoEnumHelp}"), std::string::npos) << out;
    EXPECT_NE(out.find("{7675, \"\", 2, kNoEnumHelp}"), std::string::npos) << out;
}

TEST_F(TextTablesTool, HelpKeyOfAnotherTypeIsUnknown) {
    folder.write("texts/help/keys.texts.tsv", std::string(kHelpHeader) + "Debounce\tK\tK\tK\tK\tK\n");
    // The key exists for keys, but hmi may not use it. The message names hmi.texts.tsv as a place
    // to look even though this test writes no such file.
    folder.write("texts/help/hmi.records.tsv", std::string(kRecordHeader) + "7675\t\tDebounce\t\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("hmi.records.tsv:2: help text Debounce is not in hmi.texts.tsv or common.texts.tsv"),
              std::string::npos)
        << errors;
}

TEST_F(TextTablesTool, TypeKeyThatHidesACommonKeyFails) {
    folder.write("texts/help/common.texts.tsv", std::string(kHelpHeader) + kUndefined + "Shared\tS\tS\tS\tS\tS\n");
    // Two types may use the same key, but a type may not repeat common's: its records look in both
    // tables, and the key would be ambiguous.
    folder.write("texts/help/keys.texts.tsv", std::string(kHelpHeader) + "Shared\tK\tK\tK\tK\tK\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("keys.texts.tsv:2: help text Shared is already given at"), std::string::npos) << errors;
}

TEST_F(TextTablesTool, CommonHelpMustStartWithUndefined) {
    folder.write("texts/help/common.texts.tsv", std::string(kHelpHeader) + "Shared\tS\tS\tS\tS\tS\n");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("common.texts.tsv:2: the first help text must be common's UNDEFINED"), std::string::npos)
        << errors;
}

TEST_F(TextTablesTool, HelpFileWithAnotherNameFails) {
    folder.write("texts/help/help_records.tsv", kRecordHeader);
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors.find("help_records.tsv: is not named <type>.texts.tsv"), std::string::npos) << errors;
}

// Runs lie in type order, each type's in order of first appearance: a router's runs
// for instances 1 and 2 follow one another.
TEST_F(TextTablesTool, EnumerationRunsFollowTypeOrderAndFirstAppearance) {
    folder.write("texts/help/common.texts.tsv", std::string(kHelpHeader) + kUndefined + "No\tN\tN\tN\tN\tN\n" +
                                                    "Yes\tY\tY\tY\tY\tY\n");
    // Common gives No index 1 and Yes index 2. Sel2's row splits those of Sel1, which must be
    // brought together: Sel1 becomes {0, 1}, {1, 2} and Sel2 {0, 2}.
    folder.write("texts/help/d_router_4.enum.tsv", std::string(kRunHeader) + "Sel1\t0\tNo\nSel2\t0\tYes\n" +
                                                       "Sel1\t1\tYes\n");
    folder.write("texts/help/alarms.enum.tsv", std::string(kRunHeader) + "Latch\t1\tYes\n");
    folder.write("texts/help/d_router_4.records.tsv", std::string(kRecordHeader) + "4000\t\t\tSel1\n");
    folder.write("texts/help/alarms.records.tsv", std::string(kRecordHeader) + "3000\t\t\tLatch\n");
    ASSERT_EQ(run(), 0) << errors;
    const std::string out = output("text_tables.cpp");
    // Latch of alarms comes first with {1, 2} at pair 0; Sel1 starts at pair 1 and Sel2 at pair 3,
    // hence the starts 0, 1, 3. Records hold the number of the run, not of its first pair.
    EXPECT_NE(out.find("enum_help_pairs[4] = {{1, 2}, {0, 1}, {1, 2}, {0, 2}, }"), std::string::npos) << out;
    EXPECT_NE(out.find("enum_help_runs[3] = {0, 1, 3, }"), std::string::npos) << out;
    EXPECT_NE(out.find("{3000, \"\", 0, 0}"), std::string::npos) << out;
    EXPECT_NE(out.find("{4000, \"\", 0, 1}"), std::string::npos) << out;
}

}  // namespace
