// The default record of every block type against the type's descriptors: each
// stored value inside the constant limits, each enumeration value one with a value
// text, each text terminated inside its field and no longer than its maximum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/common/default_records.h"
#include "data/common/object_map.h"
#include "params/param_data.h"

namespace {

std::vector<const ClassDescriptor*> block_classes() {
    std::vector<const ClassDescriptor*> all;
    for (uint16_t i = 1; i < par_device_data.class_count; ++i) all.push_back(par_device_data.classes[i]);
    return all;
}

// Does the value have a text in the descriptor's first value-text run?
bool has_value_text(const ClassDescriptor& c, const ParamDescriptor& d, int16_t value) {
    const uint16_t run = par_text_ref_run(d.text);
    if (run == 0 || run > c.enum_run_count) return true;
    const EnumTextRun& r = c.enum_runs[run - 1];
    for (uint16_t k = 0; k < r.count; ++k) {
        if (r.pairs[k].value == static_cast<uint16_t>(value)) return true;
    }
    return false;
}

class DefaultRecordTest : public ::testing::TestWithParam<const ClassDescriptor*> {};

TEST_P(DefaultRecordTest, EveryStoredValueLiesInsideItsLimits) {
    const ClassDescriptor& c = *GetParam();
    uint16_t size = 0;
    const uint8_t* record = default_record(c.type_id, &size);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(size, c.record_size);
    for (uint16_t i = 0; i < c.descriptor_count; ++i) {
        const ParamDescriptor& d = c.params[i];
        if ((d.flags & PF_STORAGE_MASK) == PF_STATE) continue;
        SCOPED_TRACE("descriptor " + std::to_string(i) + " at offset " + std::to_string(d.offset));
        ASSERT_LE(d.offset + par_value_width(d), size);
        switch (par_desc_kind(d)) {
            case PK_FLOAT: {
                float v;
                std::memcpy(&v, record + d.offset, 4);
                EXPECT_TRUE(std::isfinite(v));
                EXPECT_GE(v, d.min.f);
                EXPECT_LE(v, d.max.f);
                break;
            }
            case PK_TEXT: {
                const size_t length = strnlen(reinterpret_cast<const char*>(record + d.offset), par_value_width(d));
                EXPECT_LT(length, par_value_width(d));
                EXPECT_LE(length, static_cast<size_t>(d.max.i));
                break;
            }
            default: {
                int16_t v;
                std::memcpy(&v, record + d.offset, 2);
                EXPECT_GE(v, d.min.i);
                EXPECT_LE(v, d.max.i);
                if (par_desc_kind(d) == PK_ENUM) {
                    EXPECT_TRUE(has_value_text(c, d, v)) << "value " << v;
                }
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockTypes, DefaultRecordTest, ::testing::ValuesIn(block_classes()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(DefaultRecordTest, TheSystemObjectHasNoRecord) {
    uint16_t size = 1;
    EXPECT_EQ(default_record(BT_SYSTEM, &size), nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
