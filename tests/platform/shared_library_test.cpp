#include "platform/shared_library.h"

#include <gtest/gtest.h>

TEST(SharedLibraryTest, LoadsByPathAndFindsTheSymbol) {
    plat::SharedLibrary lib;
    ASSERT_TRUE(lib.load(TEST_SYMBOL_LIBRARY));
    auto* fn = reinterpret_cast<int (*)()>(lib.symbol("answer_of_library"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(lib.symbol("no_such_symbol"), nullptr);
    lib.release();
    EXPECT_FALSE(lib.is_loaded());
    EXPECT_EQ(lib.symbol("answer_of_library"), nullptr);
}

TEST(SharedLibraryTest, MissingFileIsReported) {
    plat::SharedLibrary lib;
    EXPECT_FALSE(lib.load("/nonexistent/folder/library.so"));
    EXPECT_FALSE(lib.is_loaded());
}
