#include "platform/profile.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

struct ProfileCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    int32_t expected;
};

class ProfileGetIntTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileGetIntTest, ReadsLikeThePlatform) {
    TempFolder dir;
    const std::string path = dir.write("p.cfg", GetParam().text);
    EXPECT_EQ(plat::profile_get_int(GetParam().section, GetParam().key, -7, path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileGetIntTest,
    ::testing::Values(
        ProfileCase{"Plain", "[GLOBAL]\nSERVER=3\n", "GLOBAL", "SERVER", 3},
        ProfileCase{"SectionAndKeyIgnoreCase", "[global]\nserver=4\n", "GLOBAL", "SERVER", 4},
        ProfileCase{"BlanksAroundKeyAndValue", "[GLOBAL]\n  SERVER  =   5  \n", "GLOBAL", "SERVER", 5},
        ProfileCase{"BlanksInsideTheSectionName", "[ GLOBAL ]\nSERVER=6\n", "GLOBAL", "SERVER", 6},
        ProfileCase{"CrLfLineEnds", "[GLOBAL]\r\nSERVER=8\r\n", "GLOBAL", "SERVER", 8},
        ProfileCase{"CommentLineIgnored", "[GLOBAL]\n;SERVER=9\nSERVER=10\n", "GLOBAL", "SERVER", 10},
        ProfileCase{"LeadingIntegerOnly", "[GLOBAL]\nSERVER=12abc\n", "GLOBAL", "SERVER", 12},
        ProfileCase{"NonNumericValueIsZero", "[GLOBAL]\nSERVER=abc\n", "GLOBAL", "SERVER", 0},
        ProfileCase{"EmptyValueIsZero", "[GLOBAL]\nSERVER=\n", "GLOBAL", "SERVER", 0},
        ProfileCase{"NegativeValue", "[GLOBAL]\nSERVER=-3\n", "GLOBAL", "SERVER", -3},
        ProfileCase{"KeyInAnotherSectionIsAbsent", "[UDP]\nSERVER=1\n", "GLOBAL", "SERVER", -7},
        ProfileCase{"KeyBeforeAnySectionIsAbsent", "SERVER=1\n[GLOBAL]\n", "GLOBAL", "SERVER", -7},
        ProfileCase{"SectionEndsAtTheNextOne", "[GLOBAL]\n[UDP]\nSERVER=1\n", "GLOBAL", "SERVER", -7},
        ProfileCase{"FirstOfTwoKeysWins", "[GLOBAL]\nSERVER=1\nSERVER=2\n", "GLOBAL", "SERVER", 1},
        ProfileCase{"LastLineWithoutLineEnd", "[GLOBAL]\nSERVER=77", "GLOBAL", "SERVER", 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(plat::profile_get_int("GLOBAL", "SERVER", 11, "/nonexistent/folder/x.cfg"), 11);
}

}  // namespace
