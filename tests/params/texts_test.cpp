#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/program_settings.h"
#include "params/hal.h"
#include "params/param_directory.h"
#include "params/text_tables.h"
#include "params/texts.h"
#include "tests/support/param_fixture.h"

using namespace fixture;

namespace {

// A text list of kTextCount texts, all empty but the given ones.
struct FixtureList {
    std::array<uint16_t, kTextCount + 1> offsets{};
    std::string pool;
    TextList list{};

    explicit FixtureList(const std::map<int, std::string>& texts) {
        for (int id = 0; id < kTextCount; ++id) {
            offsets[id] = static_cast<uint16_t>(pool.size());
            auto it = texts.find(id);
            if (it != texts.end()) pool += it->second;
            pool.push_back('\0');
        }
        offsets[kTextCount] = static_cast<uint16_t>(pool.size());
        list = TextList{offsets.data(), pool.data()};
    }
};

const char* const kLanguageTag[LANG_COUNT] = {"de", "en", "fr", "it", "es"};

// Per language: text 0 "", text 5 "<tag>: Count", text 14 "<tag>: Four", 163 "Hardware";
// list B adds a long form of 5. Help: records for ID_COUNT (no enumeration help),
// ID_STATUS (run 0) and the three router rows (run 1: instance k reads run k).
class TextsTest : public ParamModelTest {
protected:
    void SetUp() override {
        ParamModelTest::SetUp();
        for (uint8_t l = 0; l < LANG_COUNT; ++l) {
            const std::string tag = kLanguageTag[l];
            short_lists[l] = std::make_unique<FixtureList>(std::map<int, std::string>{
                {5, tag + ": Count"}, {10, tag + ": Zero"}, {14, tag + ": Four"}, {163, "Hardware"}});
            long_lists[l] = std::make_unique<FixtureList>(std::map<int, std::string>{
                {5, tag + ": Number of counts"}, {163, "Hardware"}});
            a[l] = short_lists[l]->list;
            b[l] = long_lists[l]->list;
            const std::vector<std::string> help_texts = {"UNDEFINED!", tag + ": help count", tag + ": off",
                                                         tag + ": on", tag + ": router 1", tag + ": router 2"};
            for (size_t i = 0; i < help_texts.size(); ++i) {
                help_offsets[l][i] = static_cast<uint16_t>(help_pool[l].size());
                help_pool[l] += help_texts[i];
                help_pool[l].push_back('\0');
            }
            help_offsets[l][help_texts.size()] = static_cast<uint16_t>(help_pool[l].size());
            captions[l][0] = tag + ": caption count";
            captions[l][1] = tag + ": caption status";
            captions[l][2] = tag + ": caption router";
            records[l][0] = {ID_COUNT, captions[l][0].c_str(), 1, kNoEnumHelp};
            records[l][1] = {ID_STATUS, captions[l][1].c_str(), 0, 0};
            records[l][2] = {ID_ROUTER_1, captions[l][2].c_str(), 0, 1};
            records[l][3] = {ID_ROUTER_2, captions[l][2].c_str(), 0, 1};
            records[l][4] = {ID_ROUTER_3, captions[l][2].c_str(), 0, 1};
            help[l] = HelpTable{records[l].data(), 5, help_offsets[l].data(), help_pool[l].data(), 6,
                                enum_pairs, 5, enum_runs, 4};
        }
        txt_tables = TextTables{a, b, help};
    }
    void TearDown() override {
        txt_tables = txt_device_tables;
        ParamModelTest::TearDown();
    }

    std::unique_ptr<FixtureList> short_lists[LANG_COUNT], long_lists[LANG_COUNT];
    TextList a[LANG_COUNT], b[LANG_COUNT];
    std::string help_pool[LANG_COUNT];
    std::array<uint16_t, 7> help_offsets[LANG_COUNT];
    std::string captions[LANG_COUNT][3];
    std::array<HelpRecord, 5> records[LANG_COUNT];
    HelpTable help[LANG_COUNT];
    // Runs: 0 status {0 off, 1 on}; 1 router instance 1 {0 "router 1"}; 2 router instance 2
    // {0 "router 2"}; 3 router instance 3 {8 "on"}, the last pair of the table.
    const EnumHelpPair enum_pairs[5] = {{0, 2}, {1, 3}, {0, 4}, {0, 5}, {8, 3}};
    const uint32_t enum_runs[4] = {0, 2, 3, 4};
};

TEST_F(TextsTest, LanguageStartsEnglish) {
    EXPECT_EQ(language_byte, LANG_EN);
    EXPECT_STREQ(txt_text(5), "en: Count");
}

struct LanguageCase {
    int32_t requested;
    uint8_t option13;
    uint8_t expected;
};

class SetLanguageTest : public TextsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SetLanguageTest, LanguageFollowsTheRequest) {
    DeviceIdentity id{};
    id.w16 = static_cast<int16_t>(GetParam().option13 == 3 ? 0x0040 : 0x0000);
    hal_apply_identity(id);
    language_byte = LANG_FR;
    txt_set_language(GetParam().requested);
    EXPECT_EQ(language_byte, GetParam().expected);
    hal_apply_identity(DeviceIdentity{});
}

INSTANTIATE_TEST_SUITE_P(Requests, SetLanguageTest,
                         ::testing::Values(LanguageCase{0, 3, LANG_IT}, LanguageCase{0, 0, LANG_DE},
                                           LanguageCase{4, 0, LANG_ES}, LanguageCase{1, 0, LANG_EN},
                                           LanguageCase{5, 0, LANG_FR}, LanguageCase{-1, 0, LANG_FR}));

TEST_F(TextsTest, TextsFollowTheCurrentLanguage) {
    for (uint8_t l = 0; l < LANG_COUNT; ++l) {
        language_byte = l;
        EXPECT_EQ(std::string(txt_text(5)), std::string(kLanguageTag[l]) + ": Count");
        EXPECT_EQ(std::string(txt_text_in_language(LANG_EN, 5)), "en: Count");
    }
}

TEST_F(TextsTest, IdsOutsideTheListReadAsTextZero) {
    for (int32_t id : {1233, 2000, -5}) {
        EXPECT_STREQ(txt_text(id), "") << id;
        EXPECT_EQ(txt_text_length(id), 0) << id;
    }
}

TEST_F(TextsTest, ListALengthExcludesAndListBIncludesTheTerminator) {
    EXPECT_STREQ(txt_short_en(163), "Hardware");
    EXPECT_EQ(txt_short_length_en(163), 8);
    EXPECT_EQ(txt_long_length_en(163), 9);
    EXPECT_EQ(text_list_a_fns[LANG_IT].length(5), std::strlen("it: Count"));
}

TEST_F(TextsTest, CopyTextTakesListBOnlyWithLongTexts) {
    char buf[40] = "untouched";
    prog_select(quennet_settings);
    EXPECT_EQ(txt_copy_text(5, 1, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "en: Number of counts");
    prog_select(vostrel_settings);
    std::strcpy(buf, "untouched");
    EXPECT_EQ(txt_copy_text(5, 1, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(txt_copy_text(5, 0, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "en: Count");
}

TEST_F(TextsTest, CopyTextIsBoundedByTheDestination) {
    char buf[5];
    txt_copy_text(5, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "en: ");
}

TEST_F(TextsTest, NameTextsGiveShortAndLongForms) {
    char s[40] = "", l[40] = "";
    EXPECT_EQ(par_name_texts(row(ID_COUNT), s, l, sizeof s), 1);
    EXPECT_STREQ(s, "en: Count");
    EXPECT_STREQ(l, "en: Number of counts");
}

TEST_F(TextsTest, NameTextsWithoutTextGiveQuestionMarks) {
    char s[40] = "", l[40] = "";
    EXPECT_EQ(par_name_texts(row(ID_MASK), s, l, sizeof s), 0);
    EXPECT_STREQ(s, "???");
    EXPECT_STREQ(l, "???");
}

TEST_F(TextsTest, NameTextsWithoutLongTextsLeaveTheLongDestination) {
    prog_select(vostrel_settings);
    char s[40] = "", l[40] = "keep";
    EXPECT_EQ(par_name_texts(row(ID_COUNT), s, l, sizeof s), 1);
    EXPECT_STREQ(s, "en: Count");
    EXPECT_STREQ(l, "keep");
    EXPECT_EQ(par_name_texts(row(ID_MASK), s, l, sizeof s), 0);
    EXPECT_STREQ(l, "keep");
}

TEST_F(TextsTest, EnglishNameLeavesTheLanguageAlone) {
    language_byte = LANG_DE;
    EXPECT_STREQ(par_name_text_english(row(ID_COUNT)), "en: Count");
    EXPECT_EQ(language_byte, LANG_DE);
    EXPECT_STREQ(par_name_text(row(ID_COUNT)), "de: Count");
    EXPECT_EQ(par_name_length(row(ID_COUNT)), std::strlen("de: Count"));
}

TEST_F(TextsTest, EnumerationTextsInTheCurrentLanguage) {
    language_byte = LANG_ES;
    EXPECT_STREQ(par_enum_text(row(ID_MODE), 4), "es: Four");
    EXPECT_EQ(par_enum_text_length(row(ID_MODE), 4), std::strlen("es: Four"));
    char buf[6];
    EXPECT_EQ(par_enum_text_copy(row(ID_MODE), 4, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "es: F");
    EXPECT_STREQ(par_enum_text(row(ID_MODE), 3), "");  // no text for 3
}

TEST_F(TextsTest, HelpAndCaptionOfAParameter) {
    language_byte = LANG_FR;
    EXPECT_STREQ(txt_param_caption(ID_COUNT), "fr: caption count");
    EXPECT_STREQ(txt_param_help(ID_COUNT), "fr: help count");
    EXPECT_STREQ(help_text_fns[LANG_DE].help(ID_COUNT), "de: help count");
    EXPECT_EQ(txt_help_find_it(ID_STATUS), &records[LANG_IT][1]);
}

TEST_F(TextsTest, ParameterWithoutHelpRecordHasEmptyCaptionAndUndefinedHelp) {
    EXPECT_EQ(txt_help_find_en(ID_GAIN), nullptr);
    EXPECT_STREQ(txt_param_caption(ID_GAIN), "");
    EXPECT_STREQ(txt_param_help(ID_GAIN), "UNDEFINED!");
}

TEST_F(TextsTest, EnumerationHelpOfAValue) {
    EXPECT_STREQ(txt_enum_help(row(ID_STATUS), 1), "en: on");
    EXPECT_STREQ(txt_enum_help(row(ID_STATUS), 5), "UNDEFINED!");
    EXPECT_STREQ(txt_enum_help(row(ID_COUNT), 0), "UNDEFINED!");  // record without enumeration help
}

TEST_F(TextsTest, RouterInstanceTwoReadsTheRunAfterItsRecordsRun) {
    EXPECT_STREQ(txt_enum_help(row(ID_ROUTER_1), 0), "en: router 1");
    EXPECT_STREQ(txt_enum_help(row(ID_ROUTER_2), 0), "en: router 2");
}

TEST_F(TextsTest, EnumerationHelpScanStopsAtTheTableEnd) {
    EXPECT_STREQ(txt_enum_help(row(ID_ROUTER_3), 7), "UNDEFINED!");  // run 3 ends the pairs
    EXPECT_STREQ(txt_enum_help(row(ID_STATUS), 8), "en: on");         // run 0's scan runs on into run 3
}

TEST_F(TextsTest, HelpIndexBeyondTheTextsReadsUndefined) {
    records[LANG_EN][0].help = 99;
    EXPECT_STREQ(txt_param_help(ID_COUNT), "UNDEFINED!");
}

}  // namespace
