#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_folder.h"

TEST(DirectoryTest, ListsRegularFilesBySuffixIgnoringCaseSorted) {
    TempFolder dir;
    dir.write("b.PFL", "");
    dir.write("a.pfl", "");
    dir.write("LONGNAME1234567.PFL", "");
    dir.write("c.ARV", "");
    dir.write("pfl", "");
    mkdir(dir.file("d.PFL").c_str(), 0700);
    const std::vector<std::string> names = plat::list_files_with_suffix(dir.path(), ".PFL");
    EXPECT_EQ(names, (std::vector<std::string>{"LONGNAME1234567.PFL", "a.pfl", "b.PFL"}));
}

TEST(DirectoryTest, MissingFolderGivesNothing) {
    EXPECT_TRUE(plat::list_files_with_suffix("/nonexistent/folder", ".PFL").empty());
}

TEST(DirectoryTest, EmptySuffixListsEveryFile) {
    TempFolder dir;
    dir.write("x", "");
    dir.write("y.z", "");
    EXPECT_EQ(plat::list_files_with_suffix(dir.path(), "").size(), 2u);
}
