#include "tools/include_layers/include_layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// A small source tree: one file per case, written into a fresh folder.
class IncludeLayers : public ::testing::Test {
protected:
    void put(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root.file(path)).parent_path());
        root.write(path, text);
    }
    std::vector<LayerViolation> check() {
        bool ok = false;
        std::vector<LayerViolation> found = layer_check(root.path(), &ok);
        EXPECT_TRUE(ok);
        return found;
    }
    TempFolder root;
};

TEST_F(IncludeLayers, IncludesOfTheOwnLayerAndBelowPass) {
    put("platform/clock.h", "#pragma once\n");
    put("TargetWin/Runtime/k.cpp", "#include \"platform/clock.h\"\n#include <cstdint>\n");
    put("params/p.cpp", "#include \"TargetWin/Runtime/k.h\"\n#include \"params/q.h\"\n#include \"gtest/gtest.h\"\n");
    put("links/l.cpp", "#include \"data/common/x.h\"\n#include \"hmi/lcd.h\"\n#include \"params/p.h\"\n");
    put("params/block_functions.cpp", "#include \"blocks/universal_ip.h\"\n");
    put("host/h.cpp", "#include \"links/l.h\"\n");
    put("tools/t.cpp", "#include \"host/h.h\"\n");
    EXPECT_TRUE(check().empty());
}

TEST_F(IncludeLayers, AnUpwardIncludeIsNamedWithFileAndLine) {
    put("params/param_store.cpp", "#include \"params/param_store.h\"\n\n#include \"hmi/lcd.h\"\n");
    const std::vector<LayerViolation> found = check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(layer_violation_text(found[0]),
              "params/param_store.cpp:3: includes \"hmi/lcd.h\" (layer instrument) from layer params");
}

// Each row: a file, its text, and the include that reaches up.
struct UpwardCase {
    const char* file;
    const char* text;
    const char* included;
};
constexpr UpwardCase kUpward[] = {
    {"TargetWin/Runtime/TUMA77XX/d_shell/events.cpp", "#include \"params/block_framework.h\"\n", "params/block_framework.h"},
    {"TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.cpp", "#include \"links/channels.h\"\n", "links/channels.h"},
    {"platform/thread.h", "#include \"TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h\"\n",
     "TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h"},
    {"params/texts.cpp", "  #  include \"host/program_settings.h\"\n", "host/program_settings.h"},
    {"params/class_table.cpp", "#include \"data/common/data_set.h\"\n", "data/common/data_set.h"},
    {"blocks/pid.h", "#include \"host/sim_io.h\"\n", "host/sim_io.h"},
    {"links/udp_transfer.cpp", "#include \"tools/client/ipc_client.h\"\n", "tools/client/ipc_client.h"},
};

TEST_F(IncludeLayers, EveryUpwardIncludeFails) {
    for (const UpwardCase& c : kUpward) put(c.file, c.text);
    const std::vector<LayerViolation> found = check();
    ASSERT_EQ(found.size(), std::size(kUpward));
    for (const UpwardCase& c : kUpward) {
        bool named = false;
        for (const LayerViolation& v : found) named = named || (v.file == c.file && v.included == c.included && v.line == 1);
        EXPECT_TRUE(named) << c.file;
    }
}

TEST_F(IncludeLayers, AnIncludeBesideTheFileCountsByWhereItLies) {
    put("hmi/lcd.h", "#pragma once\n");
    put("hmi/menu.cpp", "#include \"lcd.h\"\n");
    put("params/hal.cpp", "#include \"../hmi/lcd.h\"\n");
    const std::vector<LayerViolation> found = check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "params/hal.cpp");
    EXPECT_EQ(found[0].included_layer, "instrument");
}

TEST_F(IncludeLayers, CommentsAndSystemHeadersAreNotIncludes) {
    put("params/p.cpp", "// #include \"host/sim_io.h\"\n#include <cstdint>\n#include <gtest/gtest.h>\n#include <sim_io.h>\n");
    EXPECT_TRUE(check().empty());
}

// The source root is on the include path, so a project header named in angle
// brackets is found as well as a quoted one; it counts by its name from the root.
TEST_F(IncludeLayers, AProjectHeaderInAngleBracketsCountsLikeAQuotedOne) {
    put("params/p.cpp", "#include <TargetWin/Runtime/k.h>\n#include <host/sim_io.h>\n");
    const std::vector<LayerViolation> found = check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(layer_violation_text(found[0]), "params/p.cpp:2: includes <host/sim_io.h> (layer host) from layer params");
}

TEST_F(IncludeLayers, TestsAndBenchmarksStandAboveTheLayers) {
    put("params/p.h", "#pragma once\n");
    put("tests/params/p_test.cpp", "#include \"host/host_install.h\"\n");
    put("bench/b.cpp", "#include \"tools/client/ipc_client.h\"\n");
    EXPECT_TRUE(check().empty());
}

TEST(IncludeLayersRoot, AFolderWithoutTheLayersIsNoTree) {
    TempFolder empty;
    bool ok = true;
    EXPECT_TRUE(layer_check(empty.path(), &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(IncludeLayersTable, TheLayersFromTheBottom) {
    EXPECT_EQ(layer_of("platform/clock.cpp"), 0);
    EXPECT_EQ(layer_of("TargetWin/Runtime/TUMA77XX/instructions/bit_logic.cpp"), 1);
    EXPECT_EQ(layer_of("params/param_store.cpp"), 2);
    EXPECT_EQ(layer_of("params/block_functions.cpp"), 3);
    EXPECT_EQ(layer_of("params/block_functions.h"), 2);
    EXPECT_EQ(layer_of("profiler/profiler.h"), 3);
    EXPECT_EQ(layer_of("host/sim_io.cpp"), 4);
    EXPECT_EQ(layer_of("tools/client/ipc_client.cpp"), 5);
    EXPECT_EQ(layer_of("tests/params/hal_test.cpp"), -1);
    EXPECT_EQ(layer_of("paramsx/a.h"), -1);
}

}  // namespace
