#include "tools/standard_program/standard_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/common/default_records.h"
#include "data/common/object_map.h"
#include "params/block_framework.h"
#include "params/param_data.h"
#include "tools/assembler/program_assembler.h"
#include "tools/program_builder/program_builder.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"

namespace {

std::string read_table(const char* name) {
    std::string text;
    std::string error;
    EXPECT_TRUE(pb_read_source(std::string(STANDARD_PROGRAM_DIR) + "/" + name, &text, &error)) << error;
    return text;
}

const std::string& connectors_text() {
    static const std::string text = read_table("connectors.txt");
    return text;
}

const std::string& wiring_text() {
    static const std::string text = read_table("wiring.txt");
    return text;
}

const ClassDescriptor* class_of(uint16_t type_id) {
    for (uint16_t i = 1; i < par_device_data.class_count; ++i) {
        if (par_device_data.classes[i]->type_id == type_id) return par_device_data.classes[i];
    }
    return nullptr;
}

// The standard program from the real tables, generated once and parsed.
class StandardProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(stdprog_generate({"connectors", connectors_text()}, {"wiring", wiring_text()}, &program_, &error))
            << error;
        ASSERT_TRUE(asm_parse(program_.text, &parsed_, &error)) << error;
    }

    static const StdProgramObject& object(const std::string& name) {
        for (const StdProgramObject& o : program_.objects) {
            if (o.name == name) return o;
        }
        ADD_FAILURE() << "no object " << name;
        return program_.objects[0];
    }
    // The record of an object and the cell its operand n names (0 the header).
    static const AsmRecord& record_of(const std::string& name) {
        return parsed_.records[parsed_.labels.at(name)];
    }
    static std::string operand_cell(const std::string& name, size_t n) {
        const AsmWord& w = record_of(name).operands.at(n);
        return w.kind == AsmWord::Kind::cell ? parsed_.cells[w.cell].name : std::string("(no cell)");
    }
    static size_t record_index(const std::string& label) { return parsed_.labels.at(label); }

    static StdProgram program_;
    static AsmProgram parsed_;
};

StdProgram StandardProgramTest::program_;
AsmProgram StandardProgramTest::parsed_;

TEST_F(StandardProgramTest, EveryObjectIsAnInstanceOfItsTypeAtItsDirectoryRow) {
    ASSERT_EQ(program_.objects.size(), kBlockObjects);
    const AsmCell& directory = parsed_.cells[parsed_.cell_index.at("KVOFBID.rows")];
    ASSERT_EQ(directory.init.size(), 2u * (kBlockObjects + 1));
    EXPECT_EQ(directory.init[0], std::to_string(kBlockObjects));
    for (const StdProgramObject& o : program_.objects) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.type_id, object_map[o.index].type_id);
        const AsmRecord& rec = record_of(o.name);
        EXPECT_STREQ(mvl_handler_table()[rec.row].name, ("FB" + std::to_string(o.type_id)).c_str());
        EXPECT_EQ(rec.first_word, o.word_slot);
        EXPECT_EQ(directory.init[2 * o.index], std::to_string(o.index));
        EXPECT_EQ(directory.init[2 * o.index + 1], std::to_string(o.word_slot));
        // Header, one word per connector, the record: the context the class describes.
        EXPECT_EQ(4 * rec.operands.size(), class_of(o.type_id)->pin_offset + 4u);
        EXPECT_EQ(operand_cell(o.name, 0), "H." + o.name);
        EXPECT_EQ(operand_cell(o.name, rec.operands.size() - 1), "P." + o.name);
    }
}

TEST_F(StandardProgramTest, ObjectsRunInTheirLevelInObjectOrder) {
    uint16_t previous[16] = {};
    for (const AsmLevel& level : parsed_.levels) {
        for (size_t r : level.records) {
            for (const StdProgramObject& o : program_.objects) {
                if (parsed_.labels.count(o.name) == 0 || parsed_.labels.at(o.name) != r) continue;
                EXPECT_EQ(object_map[o.index].level, level.level) << o.name;
                EXPECT_EQ(level.period, object_map[o.index].period_ms) << o.name;
                EXPECT_GT(o.index, previous[level.level]) << o.name;
                previous[level.level] = o.index;
            }
        }
    }
    EXPECT_EQ(parsed_.levels.size(), 2u);
}

TEST_F(StandardProgramTest, InputsReadTheirSourcesAndOpenOnesTheDummyInput) {
    // ORLA_CONTROL: NormPV NormSP NormDev IP_Pointer IP2_Pointer, then the digital inputs.
    EXPECT_EQ(operand_cell("ORLA_CONTROL_93", 1), "UNIVERSAL_IP_01.NomPV");
    EXPECT_EQ(operand_cell("ORLA_CONTROL_93", 2), "PROFILER_132.NomSP_1");
    EXPECT_EQ(operand_cell("ORLA_CONTROL_93", 3), "L1_DEV");
    EXPECT_EQ(operand_cell("ORLA_CONTROL_96", 5), "NOVALUE");
    EXPECT_EQ(operand_cell("ORLA_CONTROL_96", 11), "DIAGNOSTIC_00.Ctrl_Type");
    // UNIVERSAL_OP: AnlA DigA DigB ...; slot 1 has no second digital output.
    EXPECT_EQ(operand_cell("UNIVERSAL_OP_08", 3), "DummyInput");
    EXPECT_EQ(operand_cell("UNIVERSAL_OP_12", 3), "D_ROUTER_16_15.Output");
    // Outputs are cells of their own.
    EXPECT_EQ(operand_cell("CYCLE_TIME_89", 2), "CYCLE_TIME_89.Dpower");
}

TEST_F(StandardProgramTest, ACalculationRunsRightBeforeTheFirstBlockThatReadsIt) {
    const AsmRecord& loop = record_of("ORLA_CONTROL_93");
    const AsmLevel& top = parsed_.levels[0];
    size_t at = 0;
    while (top.records[at] != record_index("ORLA_CONTROL_93")) ++at;
    // The deviation's last instruction and the control-off combination come right before loop 1.
    const AsmRecord& before = parsed_.records[top.records[at - 1]];
    const AsmRecord& dev = parsed_.records[top.records[at - 2]];
    EXPECT_STREQ(mvl_handler_table()[before.row].name, "ORLAOR");
    EXPECT_EQ(parsed_.cells[before.operands[2].cell].name, "L1_CTRL_OFF");
    EXPECT_STREQ(mvl_handler_table()[dev.row].name, "ORLARSP");
    EXPECT_EQ(parsed_.cells[dev.operands[2].cell].name, "L1_DEV");
    EXPECT_EQ(loop.operands[10].cell, parsed_.cell_index.at("L1_CTRL_OFF"));
}

// The images come from the instances laid out in this process: the records as the
// program holds them, changed only by the types' load hooks.
TEST_F(StandardProgramTest, TheDefaultImagesHoldEveryLaidOutRecord) {
    StdProgramImages images;
    std::string error;
    ASSERT_TRUE(stdprog_default_images(program_, &images, &error)) << error;
    ASSERT_EQ(images.flash.size(), 16000u);
    ASSERT_EQ(images.eeprom.size(), 16000u);
    std::vector<bool> used(images.flash.size(), false);
    uint32_t next = 0;
    for (const StdProgramObject& o : program_.objects) {
        SCOPED_TRACE(o.name);
        const uint32_t at = images.store_offsets[o.index];
        uint16_t size = 0;
        const uint8_t* record = default_record(o.type_id, &size);
        EXPECT_EQ(at, next);  // object order, record + 2 each
        next = at + size + 2u;
        ASSERT_LE(10871u + at + size, 16000u);
        if (fb_functions[fb_type_index(o.type_id)].load_hook == nullptr) {
            EXPECT_EQ(std::memcmp(images.flash.data() + at, record, size), 0);
        }
        EXPECT_EQ(std::memcmp(images.eeprom.data() + 10871 + at, images.flash.data() + at, size), 0);
        for (uint16_t i = 0; i < size; ++i) used[at + i] = true;
    }
    for (size_t i = 0; i < images.flash.size(); ++i) {
        if (!used[i]) {
            ASSERT_EQ(images.flash[i], 0xFF) << "byte " << i;
        }
    }
    EXPECT_EQ(images.eeprom[1664], 20);  // a valid store header: the image loads as it is
    EXPECT_EQ(images.eeprom[1665], 0);
}

TEST_F(StandardProgramTest, RecordsStartWithTheDefaultRecordAndHeadersHoldTheWholeStateArea) {
    const AsmCell& record = parsed_.cells[parsed_.cell_index.at("P.ORLA_CONTROL_93")];
    uint16_t size = 0;
    const uint8_t* bytes = default_record(BT_ORLA_CONTROL, &size);
    ASSERT_EQ(record.init.size(), size);
    for (uint16_t i = 0; i < size; ++i) EXPECT_EQ(record.init[i], std::to_string(bytes[i]));
    EXPECT_EQ(parsed_.cells[parsed_.cell_index.at("H.ORLA_CONTROL_93")].size, 37u + sizeof(ControlState));
    // A type without a state area still has the byte that the 16-bit phase writes cover.
    EXPECT_EQ(parsed_.cells[parsed_.cell_index.at("H.VMD_POSITION_97")].size, 38u);
}

// One change to the real tables and the message it must give.
struct TableFault {
    const char* name;
    bool in_connectors;
    const char* find;     // replaced by `replace`; empty: `replace` is appended
    const char* replace;
    const char* message;  // the message holds this
};

class StandardProgramFaultTest : public ::testing::TestWithParam<TableFault> {};

TEST_P(StandardProgramFaultTest, NamesTheFault) {
    const TableFault& f = GetParam();
    std::string connectors = connectors_text();
    std::string wiring = wiring_text();
    std::string& text = f.in_connectors ? connectors : wiring;
    if (f.find[0] == '\0') {
        text += f.replace;
    } else {
        const size_t at = text.find(f.find);
        ASSERT_NE(at, std::string::npos) << f.find;
        text.replace(at, std::strlen(f.find), f.replace);
    }
    StdProgram program;
    std::string error;
    EXPECT_FALSE(stdprog_generate({"connectors", connectors}, {"wiring", wiring}, &program, &error));
    EXPECT_NE(error.find(f.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StandardProgramFaultTest,
    ::testing::Values(
        TableFault{"InputWiredTwice", false, "", "[UNIVERSAL_IP_01]\nDate RTC_129.Date\n",
                   "input Date of UNIVERSAL_IP_01 is already wired in line"},
        TableFault{"InputNotWired", false, "[UNIVERSAL_IP_01]\nDate          RTC_129.Date\n", "[UNIVERSAL_IP_01]\n",
                   "wiring: input Date of UNIVERSAL_IP_01 is not wired"},
        TableFault{"UnknownObject", false, "", "[UNIVERSAL_IP_77]\n", "unknown object 'UNIVERSAL_IP_77'"},
        TableFault{"MixedTypes", false, "", "[ALARMS_99 RTC_129]\n", "'RTC_129' is not of the section's type ALARMS"},
        TableFault{"UnknownOutput", false, "Date          RTC_129.Date", "Date          RTC_129.Dat",
                   "RTC has no output 'Dat'"},
        TableFault{"DigitalFromAConstantFloat", false, "Enable_FB     ON ", "Enable_FB     ZERO ",
                   "input Enable_FB takes a digital cell, ZERO is a float"},
        TableFault{"FloatFromADigitalOutput", false, "Vpower        ORLA_CONTROL_93.VMDPower",
                   "Vpower        ORLA_CONTROL_93.UsePriCT", "input Vpower takes a float cell"},
        TableFault{"FloatFromADigitalCalculation", false, "NormDev       L1_DEV", "NormDev       L1_PRI",
                   "input NormDev takes a float cell, L1_PRI is digital"},
        TableFault{"RangeAndListDiffer", false, "IP1..IP7      ALARMS", "IP1..IP8      ALARMS", "8 inputs, 7 sources"},
        TableFault{"UnknownSource", false, "NormDev       L1_DEV", "NormDev       L1_DEVX",
                   "'L1_DEVX' is no object output, constant or calculated cell"},
        TableFault{"CalculationNobodyReads", false, "", "calc SPARE\n  Not ON >SPARE\n",
                   "no block reads what calc SPARE makes"},
        TableFault{"CalculationWithoutCell", false, "", "calc NOTHING\n  Not ON OFF\n",
                   "calc NOTHING makes no cell (>NAME)"},
        TableFault{"CalculationOperandOfTheWrongKind", false, "", "calc BAD\n  ADDF ON ZERO >BAD\n",
                   "'ON' is a cell of kind B"},
        TableFault{"NameTakenTwice", false, "", "const ON B 1\n", "'ON' is already a name"},
        TableFault{"ConnectorCountDiffers", true, "KEYS\n  do  Left UP Down Right", "KEYS\n  do  Left UP Down",
                   "KEYS has 4 do connectors, the list names 3"},
        TableFault{"UnknownBlockType", true, "", "GADGET\n", "unknown block type 'GADGET'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
