// The function blocks' contributions to the device data set: record and state
// layouts against the class table, descriptor offsets and flags, the parameter ids of
// every instance, and the value texts the instrument's description fixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/common/params_a_router_12.h"
#include "data/common/params_a_router_4.h"
#include "data/common/params_a_router_8.h"
#include "data/common/params_alarms.h"
#include "data/common/params_aux_a.h"
#include "data/common/params_cycle_time.h"
#include "data/common/params_d_and_router_12.h"
#include "data/common/params_d_and_router_16.h"
#include "data/common/params_d_or_router_12.h"
#include "data/common/params_d_or_router_16.h"
#include "data/common/params_d_router_16.h"
#include "data/common/params_d_router_24.h"
#include "data/common/params_d_router_4.h"
#include "data/common/params_d_router_8.h"
#include "data/common/params_digital_control.h"
#include "data/common/params_four_relay.h"
#include "data/common/params_multi_digital_input.h"
#include "data/common/params_orla_control.h"
#include "data/common/params_pretune.h"
#include "data/common/params_remote_sp.h"
#include "data/common/params_retransmit_limits.h"
#include "data/common/params_selftune.h"
#include "data/common/params_single_digital_ip.h"
#include "data/common/params_sp_limits.h"
#include "data/common/params_sp_ramp.h"
#include "data/common/params_sp_ratio.h"
#include "data/common/params_sp_val.h"
#include "data/common/params_universal_ip.h"
#include "data/common/params_universal_op.h"
#include "data/common/params_vmd_position.h"
#include "params/texts.h"

namespace {

struct TypeCase {
    const BlockTypeData* data;
    uint16_t type_id;
    uint16_t group;
    uint16_t record_size;
    uint16_t params;
    uint8_t ai, di, ao, dout;
    bool state_pointer;
    unsigned instances;  // in the instrument; 0 = its parameters have no ids
};

// The class table of the block framework, and the instance counts of the block Parts.
const TypeCase kTypes[] = {
    {&universal_ip_data, 704, 703, 172, 47, 2, 1, 4, 4, true, 2},
    {&orla_control_data, 703, 702, 248, 69, 5, 6, 6, 7, true, 2},
    {&pretune_data, 705, 705, 26, 1, 2, 1, 3, 3, false, 0},
    {&selftune_data, 707, 705, 26, 1, 4, 3, 2, 3, false, 0},
    {&sp_limits_data, 716, 706, 8, 2, 1, 0, 2, 0, false, 2},
    {&sp_val_data, 717, 706, 8, 2, 3, 0, 1, 0, false, 4},
    {&sp_ramp_data, 731, 706, 8, 3, 3, 3, 2, 1, true, 2},
    {&sp_ratio_data, 752, 706, 10, 3, 2, 0, 1, 0, true, 1},
    {&remote_sp_data, 710, 706, 12, 3, 5, 1, 1, 0, true, 0},
    {&retransmit_limits_data, 730, 704, 8, 2, 1, 0, 2, 0, false, 6},
    {&alarms_data, 744, 701, 70, 8, 10, 4, 0, 1, true, 7},
    {&universal_op_data, 711, 704, 16, 7, 1, 5, 0, 7, true, 3},
    {&four_relay_data, 737, 704, 18, 9, 0, 9, 0, 7, true, 1},
    {&cycle_time_data, 719, 702, 4, 1, 1, 0, 0, 1, false, 4},
    {&vmd_position_data, 743, 702, 4, 1, 1, 0, 0, 2, false, 2},
    {&single_digital_ip_data, 748, 703, 2, 1, 0, 0, 0, 1, false, 1},
    {&multi_digital_input_data, 741, 709, 2, 1, 0, 0, 0, 10, true, 1},
    {&aux_a_data, 727, 709, 30, 11, 1, 1, 3, 7, true, 1},
    {&digital_control_data, 747, 710, 18, 9, 0, 10, 1, 15, true, 1},
    {&a_router_4_data, 721, 712, 2, 1, 4, 1, 1, 0, false, 2},
    {&d_router_16_data, 722, 712, 2, 1, 0, 17, 0, 1, false, 31},
    {&d_router_24_data, 724, 712, 2, 1, 0, 25, 0, 1, false, 0},
    {&d_router_8_data, 725, 712, 2, 1, 0, 9, 0, 1, false, 0},
    {&d_router_4_data, 729, 712, 2, 1, 0, 5, 0, 1, false, 1},
    {&a_router_8_data, 739, 712, 2, 1, 8, 1, 1, 0, false, 1},
    {&d_or_router_16_data, 745, 712, 4, 2, 0, 18, 0, 1, true, 13},
    {&d_or_router_12_data, 746, 712, 2, 1, 0, 13, 0, 1, true, 17},
    {&a_router_12_data, 749, 712, 2, 1, 12, 1, 1, 0, false, 3},
    {&d_and_router_12_data, 750, 712, 2, 1, 0, 13, 0, 1, true, 9},
    {&d_and_router_16_data, 751, 712, 4, 2, 0, 18, 0, 1, true, 9},
};

std::string type_name(const TypeCase& c) { return c.data->cls->name; }

bool is_float(const ParamDescriptor& d) { return par_desc_kind(d) == PK_FLOAT; }
uint16_t storage(const ParamDescriptor& d) { return d.flags & PF_STORAGE_MASK; }

// Section a record value belongs in: configuration values are saved with the whole
// record, parameters go through the store's queue; texts are saved with the record.
int record_section(const ParamDescriptor& d) {
    if (par_desc_kind(d) == PK_TEXT) return storage(d) == PF_RECORD ? CRS_TEXT : -1;
    if (storage(d) == PF_RECORD) return is_float(d) ? CRS_FLOAT_CONFIG : CRS_INT_CONFIG;
    return is_float(d) ? CRS_FLOAT_PARAM : CRS_INT_PARAM;
}

uint32_t section_width(int s) {
    return s == CRS_TEXT ? kParamTextSize : (s == CRS_FLOAT_CONFIG || s == CRS_FLOAT_PARAM) ? 4 : 2;
}

// The id the type's rules give a field of instance k, or 0.
uint16_t rule_id(const BlockTypeData& t, std::string_view field, unsigned k) {
    for (uint16_t i = 0; i < t.rule_count; ++i) {
        const ParamDirRule& r = t.rules[i];
        if (field == r.field && k >= r.first_instance && k <= r.last_instance) {
            return static_cast<uint16_t>(r.first_id + r.id_step * (k - r.first_instance));
        }
    }
    return 0;
}

const ParamDescriptor* rule_descriptor(const BlockTypeData& t, std::string_view field) {
    for (uint16_t i = 0; i < t.rule_count; ++i) {
        if (field == t.rules[i].field) return &t.cls->params[t.rules[i].descriptor];
    }
    return nullptr;
}

bool is_latch_state(const BlockTypeData& t, std::string_view field) {
    if (&t == &universal_op_data) return field == "LatchAState" || field == "LatchBState";
    if (&t == &four_relay_data) return field.starts_with("Latch") && field.ends_with("_State");
    return false;
}

class BlockType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(BlockType, ClassMatchesTheClassTable) {
    const TypeCase& c = GetParam();
    const ClassDescriptor& cls = *c.data->cls;
    EXPECT_EQ(cls.type_id, c.type_id);
    EXPECT_EQ(cls.group, c.group);
    EXPECT_EQ(cls.record_size, c.record_size);
    EXPECT_EQ(cls.param_count, c.params);
    EXPECT_EQ(cls.connectors[CCG_ANALOG_IN].count, c.ai);
    EXPECT_EQ(cls.connectors[CCG_DIGITAL_IN].count, c.di);
    EXPECT_EQ(cls.connectors[CCG_ANALOG_OUT].count, c.ao);
    EXPECT_EQ(cls.connectors[CCG_DIGITAL_OUT].count, c.dout);
    EXPECT_EQ(cls.pin_offset, 4 * (c.ai + c.di + c.ao + c.dout + 1));
    EXPECT_EQ(cls.state_pointer, c.state_pointer ? CSP_AREA : CSP_NONE);
}

TEST_P(BlockType, EveryRecordSlotHoldsExactlyOneValueOfItsSection) {
    const ClassDescriptor& cls = *GetParam().data->cls;
    uint32_t at = 0;
    unsigned record_rows = 0;
    for (int s = 0; s < CRS_COUNT; ++s) {
        const ClassSection& sec = cls.record_sections[s];
        EXPECT_EQ(sec.offset, at) << "section " << s;
        for (uint32_t slot = 0; slot < sec.count; ++slot) {
            const uint32_t offset = sec.offset + slot * section_width(s);
            unsigned found = 0;
            for (uint16_t i = 0; i < cls.descriptor_count; ++i) {
                const ParamDescriptor& d = cls.params[i];
                if (storage(d) == PF_STATE || d.offset != offset) continue;
                ++found;
                EXPECT_EQ(record_section(d), s) << "descriptor " << i << " at offset " << offset;
            }
            EXPECT_EQ(found, 1u) << "section " << s << " offset " << offset;
        }
        at = sec.offset + sec.count * section_width(s);
    }
    EXPECT_EQ(at, cls.record_size);
    for (uint16_t i = 0; i < cls.descriptor_count; ++i) record_rows += storage(cls.params[i]) != PF_STATE ? 1 : 0;
    EXPECT_EQ(record_rows, cls.param_count);
}

TEST_P(BlockType, EveryPublishedStateSlotHoldsExactlyOneValue) {
    const ClassDescriptor& cls = *GetParam().data->cls;
    unsigned state_rows = 0;
    for (uint16_t i = 0; i < cls.descriptor_count; ++i) state_rows += storage(cls.params[i]) == PF_STATE ? 1 : 0;
    const ClassSection& ints = cls.state_sections[0];
    const ClassSection& floats = cls.state_sections[1];
    EXPECT_EQ(ints.offset, 0);
    EXPECT_EQ(floats.offset, ints.count * 2);
    EXPECT_EQ(state_rows, ints.count + floats.count);
    if (cls.state_pointer == CSP_NONE) {
        EXPECT_EQ(state_rows, 0u);
        return;
    }
    EXPECT_LE(floats.offset + floats.count * 4u, cls.state_size);
    for (int s = 0; s < 2; ++s) {
        const ClassSection& sec = cls.state_sections[s];
        for (uint32_t slot = 0; slot < sec.count; ++slot) {
            const uint32_t offset = sec.offset + slot * (s == 0 ? 2 : 4);
            unsigned found = 0;
            for (uint16_t i = 0; i < cls.descriptor_count; ++i) {
                const ParamDescriptor& d = cls.params[i];
                if (storage(d) != PF_STATE || d.offset != offset) continue;
                ++found;
                EXPECT_EQ(is_float(d), s == 1) << "descriptor " << i;
            }
            EXPECT_EQ(found, 1u) << "state section " << s << " offset " << offset;
        }
    }
}

TEST_P(BlockType, EveryParameterWithIdsHasOneIdPerInstance) {
    const TypeCase& c = GetParam();
    const BlockTypeData& t = *c.data;
    if (c.instances == 0) {
        EXPECT_EQ(t.rule_count, 0u);
        return;
    }
    // Every descriptor has ids, and for each instance exactly one rule gives one.
    for (uint16_t d = 0; d < t.cls->descriptor_count; ++d) {
        for (unsigned k = 1; k <= c.instances; ++k) {
            unsigned rules = 0;
            for (uint16_t i = 0; i < t.rule_count; ++i) {
                const ParamDirRule& r = t.rules[i];
                if (r.descriptor == d && k >= r.first_instance && k <= r.last_instance) ++rules;
            }
            EXPECT_EQ(rules, 1u) << "descriptor " << d << " instance " << k;
        }
    }
    for (uint16_t i = 0; i < t.rule_count; ++i) {
        const ParamDirRule& r = t.rules[i];
        EXPECT_GE(r.first_instance, 1);
        EXPECT_LE(r.last_instance, c.instances) << r.field;
        // State values carry no symbolic name, nor do the output latch states, which the
        // front panel names by id; the other stored parameters do.
        EXPECT_EQ(r.named, storage(t.cls->params[r.descriptor]) != PF_STATE && !is_latch_state(t, r.field)) << r.field;
    }
}

TEST_P(BlockType, EnumerationsNameAValueTextRunOfTheirType) {
    const TypeCase& c = GetParam();
    const ClassDescriptor& cls = *c.data->cls;
    // A router instance k reads the run k - 1 places on, so a router has one run per instance.
    const unsigned per_instance = cls.group == 712 && c.instances > 0 ? c.instances : 1;
    for (uint16_t i = 0; i < cls.descriptor_count; ++i) {
        const ParamDescriptor& d = cls.params[i];
        const uint16_t run = par_text_ref_run(d.text);
        if (par_desc_kind(d) != PK_ENUM) {
            EXPECT_EQ(run, 0) << "descriptor " << i;
            continue;
        }
        ASSERT_GE(run, 1) << "descriptor " << i;
        EXPECT_LE(run + per_instance - 1, cls.enum_run_count) << "descriptor " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FunctionBlocks, BlockType, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& i) { return type_name(i.param); });

// Ids of every instance as the block Parts give them.
struct IdCase {
    const BlockTypeData* data;
    const char* field;
    unsigned instance;
    uint16_t id;
};

const IdCase kIds[] = {
    // universal inputs: input 2 = input 1 + 76
    {&universal_ip_data, "InputRng", 1, 1024}, {&universal_ip_data, "InputRng", 2, 1100},
    {&universal_ip_data, "EngUnits", 2, 1101}, {&universal_ip_data, "DecPoint", 2, 1102},
    {&universal_ip_data, "CJC_Enab", 2, 1111}, {&universal_ip_data, "R_Enab", 2, 1124},
    {&universal_ip_data, "EnbMPS", 2, 1129}, {&universal_ip_data, "IP_Usage", 2, 1166},
    {&universal_ip_data, "RngMin", 2, 1103}, {&universal_ip_data, "RngMax", 2, 1104},
    {&universal_ip_data, "Cal_R", 2, 1125}, {&universal_ip_data, "UserCalType", 2, 1161},
    {&universal_ip_data, "PVOffset", 2, 1105}, {&universal_ip_data, "PVFilterTime", 2, 1106},
    {&universal_ip_data, "LinIP1", 1, 1054}, {&universal_ip_data, "LinOP1", 1, 1055},
    {&universal_ip_data, "LinIP15", 1, 1082}, {&universal_ip_data, "LinOP15", 1, 1083},
    {&universal_ip_data, "LinIP1", 2, 1130}, {&universal_ip_data, "LinOP15", 2, 1159},
    {&universal_ip_data, "UserCalLTemp", 2, 1162}, {&universal_ip_data, "UserCalHOff", 2, 1165},
    {&universal_ip_data, "SensorBreak", 2, 1108}, {&universal_ip_data, "OverRng", 2, 1110},
    {&universal_ip_data, "CalStart", 2, 1112}, {&universal_ip_data, "LastCalStat", 2, 1113},
    {&universal_ip_data, "mVCalStat", 2, 1114}, {&universal_ip_data, "CJCCalStat", 2, 1118},
    {&universal_ip_data, "mVCal", 2, 1119}, {&universal_ip_data, "CJCCal", 2, 1123},
    {&universal_ip_data, "CalRState", 2, 1128}, {&universal_ip_data, "IP_Status", 1, 1084},
    {&universal_ip_data, "IP_Status", 2, 1160}, {&universal_ip_data, "ScaledPV", 2, 1107},
    {&universal_ip_data, "Raw_Main", 2, 1126}, {&universal_ip_data, "Raw_HK1", 2, 1127},
    {&universal_ip_data, "RatioPer", 2, 1167}, {&universal_ip_data, "RatioErr", 1, 1092},
    {&universal_ip_data, "RatioErr", 2, 1168},
    // control loops: loop 2 = loop 1 + 100
    {&orla_control_data, "CtrlType", 2, 4410}, {&orla_control_data, "ControlSelect", 1, 4307},
    {&orla_control_data, "ControlSelect", 2, 4407}, {&orla_control_data, "CascMode", 2, 4493},
    {&orla_control_data, "PB1_3", 1, 4352}, {&orla_control_data, "Overlap_4", 1, 4361},
    {&orla_control_data, "PB1_5", 2, 4462}, {&orla_control_data, "Overlap_5", 1, 4366},
    {&orla_control_data, "Diff_5", 2, 4481}, {&orla_control_data, "GainSet", 2, 4446},
    {&orla_control_data, "CascMSP", 2, 4492}, {&orla_control_data, "ValveSt", 1, 4384},
    // alarms: alarm k = alarm 1 + 16 (k - 1)
    {&alarms_data, "Input_Select", 1, 6143}, {&alarms_data, "Input_Select", 7, 6239},
    {&alarms_data, "Type", 7, 6240}, {&alarms_data, "AlmLabel", 2, 6167},
    {&alarms_data, "AltAlmLabel", 7, 6248}, {&alarms_data, "Alarm", 2, 6164},
    {&alarms_data, "InhibitStatus", 3, 6181}, {&alarms_data, "RateMinTime", 5, 6214},
    // set-point blocks
    {&sp_limits_data, "SPMin", 1, 3944}, {&sp_limits_data, "SPMin", 2, 3950}, {&sp_limits_data, "SPMax", 2, 3951},
    {&retransmit_limits_data, "RetMin", 1, 2152}, {&retransmit_limits_data, "RetMin", 2, 2182},
    {&retransmit_limits_data, "RetMin", 3, 2211}, {&retransmit_limits_data, "RetMin", 4, 2400},
    {&retransmit_limits_data, "RetMin", 5, 2430}, {&retransmit_limits_data, "RetMin", 6, 2460},
    {&retransmit_limits_data, "RetMax", 3, 2212}, {&retransmit_limits_data, "RetMax", 6, 2461},
    {&sp_val_data, "SPVal", 1, 3960}, {&sp_val_data, "SPVal", 4, 3966}, {&sp_val_data, "SPOffset", 1, 3961},
    {&sp_val_data, "SPOffset", 4, 3967},
    {&sp_ramp_data, "User_SP_Sel", 2, 4200}, {&sp_ramp_data, "UserRampEn", 2, 4204},
    {&sp_ramp_data, "RampRate", 1, 4123}, {&sp_ramp_data, "SP_Sel", 1, 4127}, {&sp_ramp_data, "SP_Sel", 2, 4205},
    {&sp_ramp_data, "Setpoint", 2, 4202}, {&sp_ramp_data, "TargetSP", 2, 4203},
    {&sp_ratio_data, "RatioType", 1, 10000}, {&sp_ratio_data, "RatioPer", 1, 10003},
    // outputs: slot 2 = slot 1 + 30, slot 3 = slot 1 + 62
    {&universal_op_data, "Type", 1, 2130}, {&universal_op_data, "Type", 2, 2160}, {&universal_op_data, "Type", 3, 2192},
    {&universal_op_data, "DigA", 3, 2194}, {&universal_op_data, "DigB", 2, 2163}, {&universal_op_data, "AnlA", 3, 2196},
    {&universal_op_data, "LA_Reset", 1, 2136}, {&universal_op_data, "LatchAState", 1, 2137},
    {&universal_op_data, "LatchBEnb", 3, 2200}, {&universal_op_data, "LB_Reset", 2, 2169},
    {&universal_op_data, "LatchBState", 3, 2202},
    {&four_relay_data, "Fitted", 1, 2222}, {&four_relay_data, "OpA_L_En", 1, 2213},
    {&four_relay_data, "OpA_L_Cl", 1, 2214}, {&four_relay_data, "OpD_L_En", 1, 2219},
    {&four_relay_data, "OpD_L_Cl", 1, 2220}, {&four_relay_data, "Output_State", 1, 2223},
    {&four_relay_data, "LatchA_State", 1, 2224}, {&four_relay_data, "LatchD_State", 1, 2227},
    {&cycle_time_data, "CycleTime", 1, 4301}, {&cycle_time_data, "CycleTime", 4, 4304},
    {&vmd_position_data, "Vdummy", 1, 4800}, {&vmd_position_data, "Vdummy", 2, 4820},
    // digital and auxiliary inputs
    {&single_digital_ip_data, "Dummy", 1, 1980}, {&multi_digital_input_data, "OptionFitted", 1, 2000},
    {&multi_digital_input_data, "DigStates", 1, 2001}, {&multi_digital_input_data, "DigMask", 1, 2003},
    {&aux_a_data, "RSPMin", 1, 2111}, {&aux_a_data, "RemoteSP", 1, 2114}, {&aux_a_data, "DigIP", 1, 2115},
    {&aux_a_data, "AuxAType", 1, 2116}, {&aux_a_data, "Address", 1, 2117}, {&aux_a_data, "DataAddress", 1, 2121},
    {&aux_a_data, "AuxAStatus", 1, 2122}, {&aux_a_data, "MstrFormat", 1, 2123}, {&aux_a_data, "CalStatus", 1, 2126},
    {&aux_a_data, "OverRng", 1, 2129},
    {&digital_control_data, "InputUsage", 1, 2004}, {&digital_control_data, "Pro_Sel_type", 1, 2005},
    {&digital_control_data, "Right_Key_Sel", 1, 2009}, {&digital_control_data, "Dig_Valid", 1, 2010},
    {&digital_control_data, "Invert_Dig", 1, 2013}, {&digital_control_data, "Profile_Value", 1, 2014},
    // selectors
    {&a_router_12_data, "IPSel", 1, 2144}, {&a_router_12_data, "IPSel", 2, 2174}, {&a_router_12_data, "IPSel", 3, 2203},
    {&a_router_8_data, "IPSel", 1, 4001}, {&a_router_4_data, "IPSel", 1, 4003}, {&a_router_4_data, "IPSel", 2, 2110},
    {&d_router_4_data, "IPSel", 1, 7668},
    {&d_router_16_data, "IPSel", 1, 4299}, {&d_router_16_data, "IPSel", 2, 4300}, {&d_router_16_data, "IPSel", 3, 4000},
    {&d_router_16_data, "IPSel", 4, 4002}, {&d_router_16_data, "IPSel", 5, 8192}, {&d_router_16_data, "IPSel", 6, 8193},
    {&d_router_16_data, "IPSel", 7, 4399}, {&d_router_16_data, "IPSel", 8, 4400}, {&d_router_16_data, "IPSel", 9, 2146},
    {&d_router_16_data, "IPSel", 10, 2240}, {&d_router_16_data, "IPSel", 11, 2176}, {&d_router_16_data, "IPSel", 12, 2177},
    {&d_router_16_data, "IPSel", 13, 2241}, {&d_router_16_data, "IPSel", 14, 2242}, {&d_router_16_data, "IPSel", 15, 2205},
    {&d_router_16_data, "IPSel", 16, 2206}, {&d_router_16_data, "IPSel", 17, 2243}, {&d_router_16_data, "IPSel", 18, 2244},
    {&d_router_16_data, "IPSel", 19, 2230}, {&d_router_16_data, "IPSel", 22, 2233}, {&d_router_16_data, "IPSel", 23, 2245},
    {&d_router_16_data, "IPSel", 26, 2248}, {&d_router_16_data, "IPSel", 27, 7664}, {&d_router_16_data, "IPSel", 30, 7667},
    {&d_router_16_data, "IPSel", 31, 7548},
    // combiners
    {&d_and_router_16_data, "IP1Select", 1, 2500}, {&d_and_router_16_data, "Sel1Enable", 1, 2501},
    {&d_and_router_16_data, "IP2Select", 9, 2550}, {&d_and_router_16_data, "Sel2Enable", 9, 2551},
    {&d_and_router_12_data, "IPSelect", 1, 2504}, {&d_and_router_12_data, "Sel_Enable", 9, 2553},
    {&d_or_router_16_data, "IP1Select", 1, 2300}, {&d_or_router_16_data, "IP1Select", 9, 2348},
    {&d_or_router_16_data, "IP1Select", 10, 7620}, {&d_or_router_16_data, "Select_Enable", 13, 7639},
    {&d_or_router_16_data, "IP2Select", 10, 7622}, {&d_or_router_16_data, "Sel_1_Enable", 13, 7641},
    {&d_or_router_12_data, "IPSelect", 1, 2304}, {&d_or_router_12_data, "IPSelect", 9, 2352},
    {&d_or_router_12_data, "IPSelect", 10, 7624}, {&d_or_router_12_data, "IPSelect", 13, 7642},
    {&d_or_router_12_data, "IPSelect", 14, 7644}, {&d_or_router_12_data, "Select_Enable", 17, 7651},
};

class ParameterId : public ::testing::TestWithParam<IdCase> {};

TEST_P(ParameterId, IsTheOneTheBlockGives) {
    const IdCase& c = GetParam();
    EXPECT_EQ(rule_id(*c.data, c.field, c.instance), c.id) << c.data->cls->name << " " << c.field << " " << c.instance;
}

INSTANTIATE_TEST_SUITE_P(FunctionBlocks, ParameterId, ::testing::ValuesIn(kIds));

// The control block's and the alarms' descriptor rows as their tables give them.
struct RowCase {
    const BlockTypeData* data;
    const char* field;
    uint16_t id;      // of instance 1
    int offset;       // in the record, or in the published state
    uint16_t flags;
};

const RowCase kRows[] = {
    {&orla_control_data, "CtrlType", 4310, 0, 0x0883}, {&orla_control_data, "CtrlAction", 4311, 2, 0x0883},
    {&orla_control_data, "Bias", 4316, 4, 0x08A1}, {&orla_control_data, "STEnable", 4326, 6, 0x0883},
    {&orla_control_data, "LpAlType", 4327, 8, 0x08A3}, {&orla_control_data, "GSSelect", 4367, 10, 0x0883},
    {&orla_control_data, "PB1_1", 4312, 12, 0x3FA2}, {&orla_control_data, "PB2_1", 4313, 16, 0x3FA2},
    {&orla_control_data, "Reset_1", 4314, 20, 0x0882}, {&orla_control_data, "Rate_1", 4315, 24, 0x0882},
    {&orla_control_data, "Overlap_1", 4317, 28, 0x09A2}, {&orla_control_data, "PriDiff_1", 4318, 32, 0x0982},
    {&orla_control_data, "SecDiff_1", 4319, 36, 0x0982}, {&orla_control_data, "Diff_1", 4320, 40, 0x3F82},
    {&orla_control_data, "PrePow", 4335, 44, 0x09A2}, {&orla_control_data, "PB1_2", 4347, 48, 0x3FA2},
    {&orla_control_data, "PB2_2", 4348, 52, 0x3FA2}, {&orla_control_data, "Reset_2", 4349, 56, 0x0882},
    {&orla_control_data, "Rate_2", 4350, 60, 0x0882}, {&orla_control_data, "Overlap_2", 4351, 64, 0x09A2},
    {&orla_control_data, "PB1_3", 4352, 68, 0x3FA2}, {&orla_control_data, "Overlap_3", 4356, 84, 0x09A2},
    {&orla_control_data, "PB1_4", 4357, 88, 0x3FA2}, {&orla_control_data, "Rate_4", 4360, 100, 0x0882},
    {&orla_control_data, "PB1_5", 4362, 108, 0x3FA2}, {&orla_control_data, "Overlap_5", 4366, 124, 0x09A2},
    {&orla_control_data, "BP0", 4368, 128, 0x3F82}, {&orla_control_data, "BP1", 4369, 132, 0x3FA2},
    {&orla_control_data, "BP2", 4370, 136, 0x3FA2}, {&orla_control_data, "BP3", 4371, 140, 0x3FA2},
    {&orla_control_data, "BP4", 4372, 144, 0x3FA2}, {&orla_control_data, "BP5", 4373, 148, 0x0F82},
    {&orla_control_data, "VOPos", 4374, 152, 0x0F82}, {&orla_control_data, "VCPos", 4375, 156, 0x0F82},
    {&orla_control_data, "VOLim", 4376, 160, 0x09A2}, {&orla_control_data, "VCLim", 4377, 164, 0x09A2},
    {&orla_control_data, "Diff_2", 4378, 168, 0x3F82}, {&orla_control_data, "Diff_3", 4379, 172, 0x3F82},
    {&orla_control_data, "Diff_4", 4380, 176, 0x3F82}, {&orla_control_data, "Diff_5", 4381, 180, 0x3F82},
    {&orla_control_data, "UserManCtrl", 4308, 184, 0x0843}, {&orla_control_data, "UserCtrlEnab", 4309, 186, 0x0843},
    {&orla_control_data, "LpAlTime", 4328, 188, 0x0841}, {&orla_control_data, "AutoPTEnable", 4336, 190, 0x0843},
    {&orla_control_data, "ControlSelect", 4307, 192, 0x0843}, {&orla_control_data, "RatioType", 4389, 194, 0x0843},
    {&orla_control_data, "ControlMode", 4390, 196, 0x0863}, {&orla_control_data, "CascMode", 4393, 198, 0x0843},
    {&orla_control_data, "PriPwrUpLim", 4321, 200, 0x0962}, {&orla_control_data, "PriPwrLoLim", 4322, 204, 0x0962},
    {&orla_control_data, "SecPwrUpLim", 4323, 208, 0x0962}, {&orla_control_data, "SecPwrLoLim", 4324, 212, 0x0962},
    {&orla_control_data, "CombinedPower", 4331, 216, 0x0962}, {&orla_control_data, "MotTravelTime", 4343, 220, 0x0842},
    {&orla_control_data, "MinMotOnTime", 4344, 224, 0x0962}, {&orla_control_data, "PwrMinScale", 4385, 228, 0x3F62},
    {&orla_control_data, "PwrMaxScale", 4386, 232, 0x3F62}, {&orla_control_data, "NOConst", 4387, 236, 0x0F42},
    {&orla_control_data, "SfacConst", 4388, 240, 0x0B42}, {&orla_control_data, "AntiWULimit", 4391, 244, 0x0942},
    // published state, packed in table order
    {&orla_control_data, "PTEnable", 4325, 0, 0x0803}, {&orla_control_data, "PTStatus", 4332, 2, 0x0003},
    {&orla_control_data, "STStatus", 4333, 4, 0x0003}, {&orla_control_data, "LpAlActive", 4334, 6, 0x0003},
    {&orla_control_data, "PTSecStatus", 4341, 8, 0x0003}, {&orla_control_data, "STSecStatus", 4342, 10, 0x0003},
    {&orla_control_data, "GainSet", 4346, 12, 0x0801}, {&orla_control_data, "ValveEdit", 4382, 14, 0x0003},
    {&orla_control_data, "ValveEditSt", 4383, 16, 0x0823}, {&orla_control_data, "ValveSt", 4384, 18, 0x0803},
    {&orla_control_data, "PriPower", 4329, 20, 0x0102}, {&orla_control_data, "SecPower", 4330, 24, 0x0102},
    {&orla_control_data, "PosDeviation", 4337, 28, 0x0002}, {&orla_control_data, "NegDeviation", 4338, 32, 0x0002},
    {&orla_control_data, "PriPower_Graph", 4339, 36, 0x0002}, {&orla_control_data, "SecPower_Graph", 4340, 40, 0x0002},
    {&orla_control_data, "EstValvePos", 4345, 44, 0x0802}, {&orla_control_data, "CascMSP", 4392, 48, 0x3F02},
    {&alarms_data, "Type", 6144, 0, 0x08A3}, {&alarms_data, "Inhibit", 6147, 2, 0x0843},
    {&alarms_data, "Input_Select", 6143, 4, 0x0863}, {&alarms_data, "Value", 6145, 6, 0x3F62},
    {&alarms_data, "Hysteresis", 6146, 10, 0x3F62}, {&alarms_data, "RateMinTime", 6150, 14, 0x0942},
    {&alarms_data, "AlmLabel", 6151, 18, 0x0886}, {&alarms_data, "AltAlmLabel", 6152, 44, 0x0886},
    {&alarms_data, "Alarm", 6148, 0, 0x0003}, {&alarms_data, "InhibitStatus", 6149, 2, 0x0003},
    // universal input: the scaling points lie in pairs from offset 36
    {&universal_ip_data, "LinIP1", 1054, 36, 0x0962}, {&universal_ip_data, "LinOP1", 1055, 40, 0x3F62},
    {&universal_ip_data, "LinIP8", 1068, 92, 0x0962}, {&universal_ip_data, "LinOP15", 1083, 152, 0x3F62},
    {&universal_ip_data, "UserCalHOff", 1089, 168, 0x3F62}, {&universal_ip_data, "ScaledPV", 1031, 34, 0x3702},
};

class DescriptorRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(DescriptorRow, HasTheOffsetAndFlagsOfItsTable) {
    const RowCase& c = GetParam();
    EXPECT_EQ(rule_id(*c.data, c.field, 1), c.id) << c.field;
    const ParamDescriptor* d = rule_descriptor(*c.data, c.field);
    ASSERT_NE(d, nullptr) << c.field;
    EXPECT_EQ(d->offset, c.offset) << c.field;
    EXPECT_EQ(d->flags, c.flags) << c.field;
}

INSTANTIATE_TEST_SUITE_P(FunctionBlocks, DescriptorRow, ::testing::ValuesIn(kRows));

// English texts of names and values, as the block Parts give them (oddities included).
struct TextCase {
    const BlockTypeData* data;
    const char* field;
    int value;           // -1: the parameter's name
    const char* english;  // Windows-1252
};

const TextCase kTexts[] = {
    {&universal_ip_data, "IP_Usage", 2, "Redundent TC"},
    {&universal_ip_data, "EngUnits", 1, "\xB0" "C"},
    {&universal_ip_data, "EngUnits", 6, "%"},
    {&universal_ip_data, "InputRng", 22, "PtRh20 vs PtRh40"},
    {&universal_ip_data, "InputRng", 29, "4 - 20mA"},
    {&universal_ip_data, "LastCalStat", 2, "Failed: Signal Too Small!"},
    {&universal_ip_data, "mVCalStat", 2, "Calibrated."},
    {&universal_ip_data, "IP_Status", 0, "UNDEFINED!"},
    {&universal_ip_data, "IP_Status", 3, "OPEN"},
    {&orla_control_data, "PB2_1", -1, "Secondary Prop. Band"},
    {&orla_control_data, "PwrMinScale", -1, "Cascade Power Scale Max"},
    {&orla_control_data, "PwrMaxScale", -1, "Cascade Power Scale Min"},
    {&orla_control_data, "ControlMode", -1, "Ratio Enable"},
    {&orla_control_data, "GSSelect", 4, "Breakpoint Ref POW"},
    {&orla_control_data, "CascMode", 1, "Cascade"},
    {&orla_control_data, "PTSecStatus", 1, "PV Within 5% of SP"},
    {&orla_control_data, "ValveEditSt", 2, "OPEN"},
    {&alarms_data, "AltAlmLabel", -1, "LED 1 Alternate Label"},
    {&alarms_data, "Type", 10, "% Memory Used"},
    {&alarms_data, "Alarm", 2, "Unused"},
    {&sp_ramp_data, "User_SP_Sel", 0, "Local Setpoint 1A"},
    {&universal_op_data, "Type", 255, "Illeagal"},
    {&universal_op_data, "Type", 3, "Linear DC V / mA Output"},
    {&universal_op_data, "LatchAState", 0, "UnLatched"},
    {&aux_a_data, "AuxAType", 255, "Illeagal"},
    {&aux_a_data, "BaudRate", 5, "115200"},
    {&aux_a_data, "Address", -1, "Modbus Address"},
    {&digital_control_data, "InputUsage", 9, "C1 to C7 Profile Select"},
    {&d_router_16_data, "IPSel", -1, "Select Auto/Manual Control"},
    {&a_router_12_data, "IPSel", -1, "Input Select"},
};

// The value text of v in run n of the type's runs, or nullptr.
const char* value_text(const ClassDescriptor& cls, uint16_t run, int v) {
    if (run == 0 || run > cls.enum_run_count) return nullptr;
    const EnumTextRun& r = cls.enum_runs[run - 1];
    for (uint16_t i = 0; i < r.count; ++i) {
        if (r.pairs[i].value == v) return txt_text_in_language(LANG_EN, r.pairs[i].text);
    }
    return nullptr;
}

class EnglishText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EnglishText, IsTheInstrumentsOwn) {
    const TextCase& c = GetParam();
    const ParamDescriptor* d = rule_descriptor(*c.data, c.field);
    ASSERT_NE(d, nullptr) << c.field;
    const char* text = c.value < 0 ? txt_text_in_language(LANG_EN, par_text_ref_name(d->text))
                                   : value_text(*c.data->cls, par_text_ref_run(d->text), c.value);
    ASSERT_NE(text, nullptr) << c.field << " " << c.value;
    EXPECT_STREQ(text, c.english) << c.field << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(FunctionBlocks, EnglishText, ::testing::ValuesIn(kTexts));

TEST(RouterValueTexts, EachDigitalSelectorInstanceReadsItsOwnList) {
    // instance 9 (an output source) and instance 10 (a latch reset) of the digital selector
    const ClassDescriptor& cls = *d_router_16_data.cls;
    const uint16_t run = par_text_ref_run(cls.params[0].text);
    EXPECT_STREQ(value_text(cls, run + 8, 3), "Loop 1 VMD Open");
    EXPECT_STREQ(value_text(cls, run + 9, 0), "Operator Reset");
    EXPECT_STREQ(value_text(cls, run + 30, 10), "Soft Digital Input");
    EXPECT_STREQ(value_text(cls, run + 26, 9), "Alarm-Event Inverted");
}

TEST(RouterValueTexts, TheTwentyFourInputSelectorReadsUndefinedForEveryInput) {
    const ClassDescriptor& cls = *d_router_24_data.cls;
    const uint16_t run = par_text_ref_run(cls.params[0].text);
    for (int v = 0; v < 24; ++v) EXPECT_STREQ(value_text(cls, run, v), "UNDEFINED!") << v;
}

TEST(AlarmLabels, TheLoadHookTextsAreInListA) {
    const char* const labels[] = {"Alarm 1", "Alarm 2", "Alarm 3", "Alarm 4", "Alarm 5", "Alarm 6", "Alarm 7"};
    const int ids[] = {36, 37, 38, 392, 207, 998, 999};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(txt_text_in_language(LANG_EN, ids[i]), labels[i]);
}

}  // namespace
