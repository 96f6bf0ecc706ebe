// Block instances in tests: the blocks a test names laid out in a small program of
// their own, with the device's data set, so that block code, its descriptors and the
// parameter layer meet as in the instrument.
//
//   lay_out({{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_ORLA_CONTROL, 5}});
//   set_float(1, kUipDate, 1234.0f);          // connector cells, numbered as in the context
//   sample(kSimInput1, 25.0f);                // the simulated input records
//   start();                                  // load hooks, then each block's init
//   run(3);                                   // three passes of every level
//   state_field<float>(1, offsetof(UniversalIpState, value));
//   set_param(par_id("UNIVERSAL_IP_InputRng_01"), 29);   // through the parameter layer
//
// Each block sits at the object index the test gives (the parameter directory finds it
// there by id); rows the test leaves out name an instance that is never registered, so
// that the parameter layer and fb_context_of_type find nothing there. Each connector has
// a cell of its own (a float, or a DigitalCode byte) unless the test leaves the input
// open (`open`), which points it at the DummyInput. Records start as their type's
// default record. Blocks of one cycle time share a level, in object order (in object
// order the first cycle time met gets level 15, the next 14, ...). start() lays the blocks out as
// after a program load: no stored records, each record's load hook, then the inits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_state.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/scheduler.h"
#include "data/common/default_records.h"
#include "data/common/object_map.h"
#include "host/sim_io.h"
#include "params/block_framework.h"
#include "params/hal.h"
#include "params/instance_header.h"
#include "params/param_access.h"
#include "params/param_directory.h"
#include "tests/support/program_fixture.h"
#include "tests/support/store_fixture.h"

// One block of a rig: its type, object index and cycle time, and the inputs (context
// numbers) left open.
struct RigBlock {
    uint16_t type_id;
    uint16_t object;
    uint16_t period_ms = 100;
    std::vector<uint32_t> open = {};
};

// The device's block functions with one type's taken out, for a test that writes that
// block's published fields itself (install with fb_functions = rows.data()).
inline std::vector<FbTypeFunctions> fb_functions_without(uint16_t type_id) {
    std::vector<FbTypeFunctions> rows(fb_device_functions, fb_device_functions + kFbTypeCount);
    for (FbTypeFunctions& f : rows) {
        if (f.type_id == type_id) f = FbTypeFunctions{type_id, nullptr, nullptr, nullptr};
    }
    return rows;
}

class BlockRig : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        store_fixture_reset();
        sim_power_on_reset();
        second_input(false);
        input_unit_flags[0] = input_unit_flags[1] = 255;
    }

    void TearDown() override {
        ProgramTest::TearDown();
        fb_power_on_reset();
        store_fixture_reset();
        sim_power_on_reset();
        second_input(false);
        input_unit_flags[0] = input_unit_flags[1] = 255;
    }

    // Loads the program of the blocks; the test fails with the assembler's message.
    void lay_out(std::initializer_list<RigBlock> blocks) { lay_out(std::vector<RigBlock>(blocks)); }
    void lay_out(const std::vector<RigBlock>& blocks) {
        blocks_.assign(blocks.begin(), blocks.end());
        std::sort(blocks_.begin(), blocks_.end(), [](const RigBlock& a, const RigBlock& b) { return a.object < b.object; });
        std::vector<uint16_t> periods;
        uint16_t rows = 0;
        for (const RigBlock& b : blocks_) {
            ASSERT_NE(class_of(b.type_id), nullptr) << "no block type " << b.type_id;
            ASSERT_GE(b.object, 1) << "object 0 is the system object";
            if (std::find(periods.begin(), periods.end(), b.period_ms) == periods.end()) periods.push_back(b.period_ms);
            rows = std::max(rows, b.object);
        }
        ASSERT_LE(periods.size(), 15u);
        std::string cells = ".struct KVOFBID size=" + std::to_string(8 * (rows + 1)) +
                            " flags=16\n.struct M size=4\n.cell dummy X[4] in M = 128 0 0 0\n";
        std::string chains;
        levels_.clear();
        first_labels_.clear();
        for (size_t k = 0; k < periods.size(); ++k) {
            const uint16_t level = static_cast<uint16_t>(15 - k);
            levels_.push_back(level);
            chains += ".level " + std::to_string(level) + " period=" + std::to_string(periods[k]) + "\n";
            // The spare lies below the first chain's start: the rows the test leaves
            // out name it, and it is never registered.
            if (k == 0) chains += instance_text(RigBlock{BT_TEST, 0}, "spare", &cells);
            bool first = true;
            for (const RigBlock& b : blocks_) {
                if (b.period_ms != periods[k]) continue;
                const std::string label = "b" + std::to_string(b.object);
                chains += instance_text(b, label, &cells);
                if (first) first_labels_.push_back(label);
                first = false;
            }
            chains += "e" + std::to_string(level) + ": END\n";
        }
        load(cells + chains);
        ASSERT_NE(fb_block_directory(), 0u);
        // The directory rows and the first chain's start after the spare.
        const TAddr dir = asm_structure(program, "KVOFBID");
        tgt_store32(dir, rows);
        for (uint16_t i = 1; i <= rows; ++i) {
            std::string label = "spare";
            for (const RigBlock& b : blocks_) {
                if (b.object == i) label = "b" + std::to_string(i);
            }
            tgt_store32(dir + 8 * i, i);
            tgt_store32(dir + 8 * i + 4, static_cast<uint32_t>(asm_label_word(program, label)));
        }
        for (size_t k = 0; k < levels_.size(); ++k) {
            const TAddr first = asm_label(program, first_labels_[k]);
            tgt_store32(sched_task_slot(levels_[k]) + 4, first);
            tgt_store32(asm_label(program, "e" + std::to_string(levels_[k])) + 4, first);
        }
    }

    // Lays the blocks out as after a program load: load hooks, then every init.
    static void start() {
        fb_on_load(0, nullptr);
        fb_on_online(0, nullptr);
    }
    // Passes of every level, the highest first.
    void run(unsigned passes = 1) const {
        for (unsigned n = 0; n < passes; ++n) {
            for (uint16_t level : levels_) {
                cycle_state.end_flag.store(kEndFlagRunning);
                sched_run_chain(tgt_load32(sched_task_slot(level) + 4));
            }
        }
    }

    // --- The blocks' data ---------------------------------------------------------

    // Before start() too: the program's own cells.
    TAddr context(uint16_t object) const { return asm_label(program, "b" + std::to_string(object)) + 8; }
    TAddr header(uint16_t object) const { return asm_cell(program, "h_b" + std::to_string(object)); }
    TAddr state(uint16_t object) const { return header(object) + kHdrStateArea; }
    TAddr record(uint16_t object) const { return asm_cell(program, "p_b" + std::to_string(object)); }
    // The cell of connector n (1 .. the type's count), the DummyInput for an open input.
    TAddr cell(uint16_t object, uint32_t n) const { return fb_connector(context(object), n); }

    void set_float(uint16_t object, uint32_t n, float v) const { tgt_storef(cell(object, n), v); }
    float get_float(uint16_t object, uint32_t n) const { return tgt_loadf(cell(object, n)); }
    void set_byte(uint16_t object, uint32_t n, uint8_t v) const { tgt_store8(cell(object, n), v); }
    uint8_t get_byte(uint16_t object, uint32_t n) const { return tgt_load8(cell(object, n)); }

    // A field of the state area or the parameter record, by offsetof.
    template <typename T>
    T state_field(uint16_t object, size_t offset) const {
        return read_at<T>(state(object) + static_cast<TAddr>(offset));
    }
    template <typename T>
    void set_state_field(uint16_t object, size_t offset, T v) const {
        write_at<T>(state(object) + static_cast<TAddr>(offset), v);
    }
    template <typename T>
    T record_field(uint16_t object, size_t offset) const {
        return read_at<T>(record(object) + static_cast<TAddr>(offset));
    }
    template <typename T>
    void set_record_field(uint16_t object, size_t offset, T v) const {
        write_at<T>(record(object) + static_cast<TAddr>(offset), v);
    }

    // --- Parameters, as every writer reaches them ---------------------------------

    static const ParamDirEntry* param(uint16_t id) {
        const ParamDirEntry* e = par_find(id);
        EXPECT_NE(e, nullptr) << "no parameter " << id;
        return e;
    }
    // A block's parameters are reached once start() registered it.
    static void set_param(uint16_t id, float v) {
        const ParamDirEntry* e = param(id);
        if (e == nullptr) return;
        EXPECT_NE(par_value_address(e), 0u) << "parameter " << id << " of no registered block";
        if (par_kind(e) == PK_FLOAT) par_set_float(e, v);
        else par_set_int(e, static_cast<int32_t>(v));
    }
    static float param_float(uint16_t id) { return par_get_float(param(id)); }
    static int32_t param_int(uint16_t id) { return par_get_int(param(id)); }
    static bool available(uint16_t id) { return par_is_available(param(id)) != 0; }
    static ParamLimits limits(uint16_t id) {
        ParamLimits l{};
        par_get_limits(param(id), &l);
        return l;
    }

    // --- The instrument around the blocks -----------------------------------------

    // A simulated analogue input (kSimInput1, kSimInput2, kSimAuxInput): the value, its
    // status (non-zero a sensor break) and mode (non-zero an electrical signal).
    static void sample(uint32_t input, float value, uint8_t status = 0, uint8_t mode = 0) {
        sim_analog_inputs[input] = SimAnalogCell{value, status, mode};
    }
    // Whether the identity names a second universal input (option byte 5).
    static void second_input(bool fitted) {
        DeviceIdentity id{};
        id.w10 = fitted ? 0x10 : 0;
        hal_apply_identity(id);
    }

private:
    static const ClassDescriptor* class_of(uint16_t type_id) { return par_class_by_token(par_class_token(type_id)); }

    // Connector n counts the groups in context order: analog in, digital in, analog
    // out, digital out.
    static bool analog_connector(const ClassDescriptor& c, uint32_t n) {
        uint32_t end = 0;
        for (uint8_t g = 0; g < CCG_COUNT; ++g) {
            end += c.connectors[g].count;
            if (n <= end) return g == CCG_ANALOG_IN || g == CCG_ANALOG_OUT;
        }
        return false;
    }

    // The record of one block and its cells; answers the record's line.
    static std::string instance_text(const RigBlock& b, const std::string& label, std::string* cells) {
        const ClassDescriptor& c = *class_of(b.type_id);
        *cells += ".cell h_" + label + " X[" + std::to_string(kHdrStateArea + std::max<uint16_t>(c.state_size, 1)) + "]\n";
        std::string line = label + ": FB" + std::to_string(b.type_id) + " h_" + label;
        for (uint32_t n = 1; n <= c.pin_offset / 4u - 1; ++n) {
            if (std::find(b.open.begin(), b.open.end(), n) != b.open.end()) {
                line += " dummy";
                continue;
            }
            const std::string name = label + "_" + std::to_string(n);
            *cells += ".cell " + name + (analog_connector(c, n) ? " F\n" : " B\n");
            line += " " + name;
        }
        *cells += ".cell p_" + label + " X[" + std::to_string(std::max<uint16_t>(c.record_size, 1)) + "]";
        uint16_t size = 0;
        const uint8_t* defaults = default_record(b.type_id, &size);
        if (defaults != nullptr && size != 0) {
            *cells += " =";
            for (uint16_t i = 0; i < size; ++i) *cells += " " + std::to_string(defaults[i]);
        }
        *cells += "\n";
        return line + " p_" + label + "\n";
    }

    template <typename T>
    static T read_at(TAddr at) {
        T v{};
        tgt_read(at, &v, sizeof v);
        return v;
    }
    template <typename T>
    static void write_at(TAddr at, T v) {
        tgt_write(at, &v, sizeof v);
    }

    std::vector<RigBlock> blocks_;
    std::vector<uint16_t> levels_;
    std::vector<std::string> first_labels_;
};
