#include "platform/program_path.h"

#include <gtest/gtest.h>

namespace {

struct ExtensionCase {
    const char* path;
    const char* ext;
    const char* expected;
};

class ReplaceExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ReplaceExtensionTest, AppliesToTheFileNameOnly) {
    EXPECT_EQ(plat::replace_extension(GetParam().path, GetParam().ext), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReplaceExtensionTest,
                         ::testing::Values(ExtensionCase{"/opt/run/Quennet", ".cfg", "/opt/run/Quennet.cfg"},
                                           ExtensionCase{"/opt/run.d/Quennet", ".cfg", "/opt/run.d/Quennet.cfg"},
                                           ExtensionCase{"/opt/run/Quennet.exe", ".cfg", "/opt/run/Quennet.cfg"},
                                           ExtensionCase{"/opt/run/Quennet.cfg", ".ipl", "/opt/run/Quennet.ipl"},
                                           ExtensionCase{"/a/b.tar.gz", ".cfg", "/a/b.tar.cfg"},
                                           ExtensionCase{"Quennet", ".cfg", "Quennet.cfg"},
                                           ExtensionCase{"", ".cfg", ".cfg"}));

TEST(ProgramPathTest, RealPathIsThisTestProgram) {
    plat::set_program_path("");
    const std::string path = plat::program_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(plat::file_name_of(path), "platform_tests");
}

TEST(ProgramPathTest, OverrideMovesTheProgramFolder) {
    plat::set_program_path("/tmp/run folder/Quennet");
    EXPECT_EQ(plat::program_path(), "/tmp/run folder/Quennet");
    EXPECT_EQ(plat::program_folder(), "/tmp/run folder");
    plat::set_program_path("");
    EXPECT_NE(plat::program_path(), "/tmp/run folder/Quennet");
}

TEST(ProgramPathTest, FolderAndFileNameParts) {
    EXPECT_EQ(plat::folder_of("/a/b/c"), "/a/b");
    EXPECT_EQ(plat::folder_of("/c"), "/");
    EXPECT_EQ(plat::folder_of("c"), ".");
    EXPECT_EQ(plat::file_name_of("/a/b/c"), "c");
    EXPECT_EQ(plat::file_name_of("c"), "c");
}

}  // namespace
