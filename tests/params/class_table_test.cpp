#include "params/class_table.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ClassIdCase {
    uint16_t type_id;
    uint32_t class_id;
};
void PrintTo(const ClassIdCase& c, std::ostream* os) { *os << c.type_id; }

class RouterClassIdTest : public ::testing::TestWithParam<ClassIdCase> {};

// The router group's class ids as the instrument's description numbers them.
TEST_P(RouterClassIdTest, FollowsTheGroupsVariableList) {
    EXPECT_EQ(fb_class_id(GetParam().type_id), GetParam().class_id);
}

INSTANTIATE_TEST_SUITE_P(Routers, RouterClassIdTest,
                         ::testing::Values(ClassIdCase{721, 712000}, ClassIdCase{722, 712008},
                                           ClassIdCase{724, 712028}, ClassIdCase{725, 712056},
                                           ClassIdCase{729, 712068}, ClassIdCase{739, 712076},
                                           ClassIdCase{745, 712088}, ClassIdCase{746, 712112},
                                           ClassIdCase{749, 712129}, ClassIdCase{750, 712145},
                                           ClassIdCase{751, 712162}));

TEST(ClassTable, ConnectorIdsFollowTheirTypesEntry) {
    EXPECT_EQ(fb_connector_id(721, 1), 712001u);
    EXPECT_EQ(fb_connector_id(721, 6), 712006u);
    EXPECT_EQ(fb_connector_id(721, 7), 0u);
    EXPECT_EQ(fb_connector_id(721, 0), 0u);
    EXPECT_EQ(fb_connector_id(722, 1), 712009u);
    EXPECT_EQ(fb_connector_id(744, 15), 701015u);
    EXPECT_EQ(fb_class_id(700), 0u);
    EXPECT_EQ(fb_connector_id(700, 1), 0u);
}

TEST(ClassTable, BlockTypeTableRunsByGroupAndTypeIdHighestFirstAndEndsWithTheEndRow) {
    EXPECT_EQ(block_type_table[0].type_id, 901u);
    EXPECT_STREQ(block_type_table[0].name, "TEST");
    EXPECT_EQ(block_type_table[1].type_id, 736u);
    EXPECT_EQ(block_type_table[3].type_id, 751u);
    EXPECT_EQ(block_type_table[kFbTypeCount - 1].type_id, 744u);
    EXPECT_STREQ(block_type_table[kFbTypeCount - 1].name, "ALARMS");
    EXPECT_EQ(block_type_table[kFbTypeCount].type_id, 0xFFFFFFFFu);
    EXPECT_STREQ(block_type_table[kFbTypeCount].name, "");
}

TEST(ClassTable, EachGetterAnswersItsGroupsTypesInAscendingTypeId) {
    const uint16_t groups[kClassGroupCount] = {701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 901};
    uint32_t types = 0;
    for (uint32_t g = 0; g < kClassGroupCount; ++g) {
        SCOPED_TRACE(groups[g]);
        uint32_t length = 0;
        const ClassTableRow* rows = class_getter_table[g](&length);
        ASSERT_EQ(length % sizeof(ClassTableRow), 0u);
        const uint32_t n = length / sizeof(ClassTableRow);
        ASSERT_GT(n, 0u);
        for (uint32_t i = 0; i < n; ++i) {
            const ClassDescriptor& c = *rows[i].cls;
            EXPECT_EQ(c.group, groups[g]);
            EXPECT_EQ(rows[i].class_id, fb_class_id(c.type_id));
            EXPECT_EQ(rows[i].first, c.params);
            EXPECT_EQ(rows[i].end, c.params + c.descriptor_count);
            EXPECT_EQ(rows[i].context_size, c.pin_offset + 4);
            if (i > 0) {
                EXPECT_LT(rows[i - 1].cls->type_id, c.type_id);
            }
        }
        EXPECT_EQ(rows[0].class_id, groups[g] * 1000u);
        types += n;
    }
    EXPECT_EQ(types, kFbTypeCount);
}

}  // namespace
