// The object map against the placements the instrument fixes: objects that code, menus
// and parameter names refer to by index or suffix.
#include "data/common/object_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Runs of instances of one type: instance first_instance + k sits at object
// first_object + k * object_step and carries suffix first_suffix + k * suffix_step
// (suffix -1: not fixed).
struct FixedRun {
    uint16_t type;
    uint8_t first_instance;
    uint8_t count;
    uint16_t first_object;
    uint16_t object_step;
    int first_suffix;
    int suffix_step;
};

constexpr FixedRun kFixedRuns[] = {
    {BT_UNIVERSAL_IP, 1, 2, 1, 1, 1, 1},
    {BT_ORLA_CONTROL, 1, 1, 5, 0, 93, 0},
    {BT_ORLA_CONTROL, 2, 1, 25, 0, 96, 0},
    {BT_VMD_POSITION, 1, 1, 6, 0, -1, 0},
    {BT_VMD_POSITION, 2, 1, 26, 0, -1, 0},
    {BT_SP_LIMITS, 1, 1, 9, 0, 75, 0},
    {BT_SP_LIMITS, 2, 1, 14, 0, 76, 0},
    {BT_SP_VAL, 1, 2, 10, 1, 77, 1},
    {BT_SP_VAL, 3, 2, 15, 1, 79, 1},
    {BT_A_ROUTER_8, 1, 1, 12, 0, 82, 0},
    {BT_SP_RAMP, 1, 1, 13, 0, 85, 0},
    {BT_SP_RAMP, 2, 1, 18, 0, 86, 0},
    {BT_A_ROUTER_4, 1, 1, 17, 0, 84, 0},
    {BT_A_ROUTER_4, 2, 1, 27, 0, 6, 0},
    {BT_PROFILER, 1, 1, 19, 0, 132, 0},
    {BT_SP_RATIO, 1, 1, 22, 0, 135, 0},
    {BT_AUX_A, 1, 1, 28, 0, 7, 0},
    {BT_MULTI_DIGITAL_INPUT, 1, 1, 29, 0, -1, 0},
    {BT_SINGLE_DIGITAL_IP, 1, 1, 30, 0, -1, 0},
    {BT_DIGITAL_CONTROL, 1, 1, 31, 0, 5, 0},
    {BT_D_ROUTER_16, 1, 1, 3, 0, 87, 0},
    {BT_D_ROUTER_16, 2, 1, 4, 0, 88, 0},
    {BT_D_ROUTER_16, 3, 1, 7, 0, 81, 0},
    {BT_D_ROUTER_16, 4, 1, 8, 0, 83, 0},
    {BT_D_ROUTER_16, 5, 2, 20, 1, 130, 1},
    {BT_D_ROUTER_16, 7, 2, 23, 1, 94, 1},
    {BT_D_ROUTER_16, 9, 1, 70, 0, 10, 0},
    {BT_D_ROUTER_16, 10, 1, 71, 0, 27, 0},
    {BT_D_ROUTER_16, 11, 2, 73, 1, 14, 1},
    {BT_D_ROUTER_16, 13, 2, 76, 1, 28, 1},
    {BT_D_ROUTER_16, 15, 2, 78, 1, 19, 1},
    {BT_D_ROUTER_16, 17, 2, 81, 1, 30, 1},
    {BT_D_ROUTER_16, 19, 4, 83, 1, 23, 1},
    {BT_D_ROUTER_16, 23, 4, 88, 1, 32, 1},
    {BT_D_ROUTER_16, 27, 4, 105, 1, 122, 1},
    {BT_D_ROUTER_16, 31, 1, 134, 0, 107, 0},
    {BT_D_OR_ROUTER_16, 1, 9, 32, 2, 36, 2},
    {BT_D_OR_ROUTER_12, 1, 9, 33, 2, 37, 2},
    {BT_D_AND_ROUTER_16, 1, 9, 50, 2, 57, 2},
    {BT_D_AND_ROUTER_12, 1, 9, 51, 2, 58, 2},
    {BT_D_OR_ROUTER_16, 10, 4, 97, 2, 109, 2},
    {BT_D_OR_ROUTER_12, 10, 4, 98, 2, 110, 2},
    {BT_D_OR_ROUTER_12, 14, 4, 111, 1, 117, 1},
    {BT_CYCLE_TIME, 1, 2, 68, 1, 89, 1},
    {BT_CYCLE_TIME, 3, 2, 92, 1, 91, 1},
    {BT_UNIVERSAL_OP, 1, 1, 72, 0, 8, 0},
    {BT_UNIVERSAL_OP, 2, 1, 75, 0, 12, 0},
    {BT_UNIVERSAL_OP, 3, 1, 80, 0, 17, 0},
    {BT_FOUR_RELAY, 1, 1, 87, 0, 22, 0},
    {BT_D_ROUTER_4, 1, 1, 96, 0, 126, 0},
    {BT_RETRANSMIT_LIMITS, 1, 1, 116, 0, 11, 0},
    {BT_RETRANSMIT_LIMITS, 2, 1, 117, 0, 16, 0},
    {BT_RETRANSMIT_LIMITS, 3, 1, 118, 0, 21, 0},
    {BT_RETRANSMIT_LIMITS, 4, 3, 122, 1, 54, 1},
    {BT_A_ROUTER_12, 1, 1, 119, 0, 9, 0},
    {BT_A_ROUTER_12, 2, 1, 120, 0, 13, 0},
    {BT_A_ROUTER_12, 3, 1, 121, 0, 18, 0},
    {BT_ALARMS, 1, 7, 125, 1, 99, 1},
};

// Suffixes that parameter names carry for types whose objects are ours to place.
struct FixedSuffix {
    uint16_t type;
    uint8_t instance;
    uint16_t suffix;
};

constexpr FixedSuffix kFixedSuffixes[] = {
    {BT_DIAGNOSTIC, 1, 0}, {BT_LEDS, 1, 121}, {BT_HMI, 1, 128}, {BT_RTC, 1, 129},
    {BT_RECORDER, 1, 108}, {BT_TREND_VIEW, 1, 133}, {BT_TREND_VIEW, 2, 134},
};

struct Placement {
    uint16_t object;
    uint16_t type;
    uint8_t instance;
    int suffix;
};

std::vector<Placement> fixed_placements() {
    std::vector<Placement> out;
    for (const FixedRun& r : kFixedRuns) {
        for (uint8_t k = 0; k < r.count; ++k) {
            const int suffix = r.first_suffix < 0 ? -1 : r.first_suffix + k * r.suffix_step;
            out.push_back({static_cast<uint16_t>(r.first_object + k * r.object_step), r.type,
                           static_cast<uint8_t>(r.first_instance + k), suffix});
        }
    }
    return out;
}

class FixedPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(FixedPlacement, ObjectHoldsTheInstanceTheInstrumentPutsThere) {
    const Placement p = GetParam();
    const ObjectMapRow& row = object_map[p.object];
    EXPECT_EQ(row.type_id, p.type) << "object " << p.object;
    EXPECT_EQ(row.instance, p.instance) << "object " << p.object;
    EXPECT_TRUE(row.fixed) << "object " << p.object;
    if (p.suffix >= 0) {
        EXPECT_EQ(row.name_suffix, p.suffix) << "object " << p.object;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, FixedPlacement, ::testing::ValuesIn(fixed_placements()));

TEST(ObjectMap, OnlyTheFixedPlacementsAreMarkedFixed) {
    std::set<uint16_t> fixed;
    for (const Placement& p : fixed_placements()) fixed.insert(p.object);
    for (uint16_t o = 1; o <= kBlockObjects; ++o) {
        EXPECT_EQ(object_map[o].fixed, fixed.count(o) == 1) << "object " << o;
    }
}

TEST(ObjectMap, ObjectsPlacedByUsCarryTheSuffixesOfTheirParameterNames) {
    for (const FixedSuffix& s : kFixedSuffixes) {
        const uint16_t o = object_index_of(s.type, s.instance);
        ASSERT_NE(o, 0) << "type " << s.type << " instance " << int(s.instance);
        EXPECT_EQ(object_map[o].name_suffix, s.suffix) << "object " << o;
    }
}

TEST(ObjectMap, EveryBlockTypeWithDirectoryRowsHasItsInstances) {
    // Types the instrument runs; the connector shells, the test picture, the remote
    // set-point and the 8- and 24-input selectors have no directory rows and are not
    // part of the standard program.
    const uint16_t present[] = {BT_HMI, BT_KEYS, BT_LEDS, BT_DIAGNOSTIC, BT_RTC, BT_RECORDER, BT_USB};
    for (uint16_t t : present) EXPECT_NE(object_index_of(t, 1), 0) << "type " << t;
    EXPECT_NE(object_index_of(BT_TREND_VIEW, 2), 0);
    const uint16_t absent[] = {BT_TEST, BT_PRETUNE, BT_SELFTUNE, BT_REMOTE_SP, BT_D_ROUTER_8, BT_D_ROUTER_24};
    for (uint16_t t : absent) EXPECT_EQ(object_index_of(t, 1), 0) << "type " << t;
}

TEST(ObjectMap, IndexOfAnInstanceTheMapDoesNotHoldIsZero) {
    EXPECT_EQ(object_index_of(BT_ALARMS, 8), 0);
    EXPECT_EQ(object_index_of(BT_ALARMS, 7), OBJ_ALARM_1 + 6);
}

}  // namespace
