#include "tools/standard_program/standard_program.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "TargetWin/Runtime/TUMA77XX/d_shell/events.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/tristate_scaling.h"
#include "data/common/default_records.h"
#include "data/common/object_map.h"
#include "params/block_framework.h"
#include "params/instance_header.h"
#include "params/nv_images.h"
#include "params/param_data.h"
#include "params/param_directory.h"
#include "params/param_store.h"
#include "tools/assembler/program_assembler.h"

namespace {

const ClassDescriptor* class_of(uint16_t type_id) {
    for (uint16_t i = 1; i < par_device_data.class_count; ++i) {
        if (par_device_data.classes[i]->type_id == type_id) return par_device_data.classes[i];
    }
    return nullptr;
}

const ClassDescriptor* class_named(const std::string& name) {
    for (uint16_t i = 1; i < par_device_data.class_count; ++i) {
        if (name == par_device_data.classes[i]->name) return par_device_data.classes[i];
    }
    return nullptr;
}

// Bytes of the instance header and state area an instance gets: 37 header bytes,
// then the type's whole state area, at least the byte that the framework's 16-bit
// phase writes cover.
uint32_t header_size(uint16_t type_id) {
    const ClassDescriptor* c = class_of(type_id);
    const uint16_t state = c != nullptr ? c->state_size : 0;
    return kHdrStateArea + (state > 0 ? state : 1);
}

// Object names: block type and the number that ends the object's parameter names,
// two digits at least (UNIVERSAL_IP_01, ALARMS_105).
std::string object_name(uint16_t index) {
    const ObjectMapRow& row = object_map[index];
    return std::string(class_of(row.type_id)->name) + asm_format("_%02u", row.name_suffix);
}

// Cell names cannot hold blanks.
std::string cell_name(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c == ' ') c = '_';
    }
    return out;
}

// --- Tokens -------------------------------------------------------------------------

struct Line {
    int number = 0;
    std::vector<std::string> tokens;  // quotes removed
    bool indented = false;
};

// Splits a text into lines of tokens: blanks separate, a double-quoted part belongs
// to its token (without the quotes), "#" outside quotes ends the line.
bool split_lines(const StdProgramSource& src, std::vector<Line>* lines, std::string* error) {
    int number = 0;
    size_t start = 0;
    while (start <= src.text.size()) {
        size_t end = src.text.find('\n', start);
        if (end == std::string::npos) end = src.text.size();
        const std::string text = src.text.substr(start, end - start);
        start = end + 1;
        ++number;
        Line line;
        line.number = number;
        line.indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        std::string token;
        bool in_token = false;
        bool quoted = false;
        for (size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : '\0';
            if (quoted) {
                if (c == '\0') {
                    *error = asm_format("%s: line %d: unterminated quote", src.name.c_str(), number);
                    return false;
                }
                if (c == '"') quoted = false;
                else token += c;
                continue;
            }
            if (c == '"') {
                quoted = true;
                in_token = true;
            } else if (c == '#' || c == '\0' || c == ' ' || c == '\t' || c == '\r') {
                if (in_token) line.tokens.push_back(token);
                token.clear();
                in_token = false;
                if (c == '#' || c == '\0') break;
            } else {
                token += c;
                in_token = true;
            }
        }
        if (!line.tokens.empty()) lines->push_back(line);
    }
    return true;
}

// "A1..A12" gives A1, A2, .., A12 (one prefix, rising numbers); anything else itself.
bool expand_numbered_range(const std::string& token, std::vector<std::string>* out) {
    const size_t dots = token.find("..");
    if (dots == std::string::npos) {
        out->push_back(token);
        return true;
    }
    const std::string a = token.substr(0, dots);
    const std::string b = token.substr(dots + 2);
    auto split = [](const std::string& s, std::string* prefix, long* n) {
        size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        if (i == s.size() || i == 0) return false;
        *prefix = s.substr(0, i);
        *n = std::strtol(s.c_str() + i, nullptr, 10);
        return true;
    };
    std::string pa, pb;
    long na = 0, nb = 0;
    if (!split(a, &pa, &na) || !split(b, &pb, &nb) || pa != pb || nb < na) return false;
    for (long n = na; n <= nb; ++n) out->push_back(pa + std::to_string(n));
    return true;
}

// --- Connector lists ----------------------------------------------------------------

struct Connector {
    std::string name;
    bool input = false;
    char kind = 'F';            // F analogue, B digital
    uint16_t element = 0;       // context element, 1..
};

struct TypeConnectors {
    const ClassDescriptor* cls = nullptr;
    std::vector<Connector> connectors;  // context order
    int line = 0;
};

bool read_connectors(const StdProgramSource& src, std::map<uint16_t, TypeConnectors>* types, std::string* error) {
    std::vector<Line> lines;
    if (!split_lines(src, &lines, error)) return false;
    auto fail = [&](int line, const std::string& message) {
        *error = asm_format("%s: line %d: ", src.name.c_str(), line) + message;
        return false;
    };
    static const char* const kGroups[CCG_COUNT] = {"ai", "di", "ao", "do"};
    TypeConnectors* current = nullptr;
    int last_group = -1;
    uint16_t counts[CCG_COUNT] = {};
    auto finish = [&]() -> bool {
        if (current == nullptr) return true;
        for (int g = 0; g < CCG_COUNT; ++g) {
            if (counts[g] != current->cls->connectors[g].count)
                return fail(current->line, asm_format("%s has %u %s connectors, the list names %u", current->cls->name,
                                                  current->cls->connectors[g].count, kGroups[g], counts[g]));
        }
        return true;
    };
    for (const Line& line : lines) {
        int group = -1;
        for (int g = 0; g < CCG_COUNT; ++g) {
            if (line.tokens[0] == kGroups[g]) group = g;
        }
        if (group < 0) {
            if (line.tokens.size() != 1) return fail(line.number, "'" + line.tokens[0] + "' is neither a block type nor a group");
            if (!finish()) return false;
            const ClassDescriptor* cls = class_named(line.tokens[0]);
            if (cls == nullptr) return fail(line.number, "unknown block type '" + line.tokens[0] + "'");
            if (types->count(cls->type_id) != 0) return fail(line.number, std::string(cls->name) + " is listed twice");
            current = &(*types)[cls->type_id];
            current->cls = cls;
            current->line = line.number;
            last_group = -1;
            std::memset(counts, 0, sizeof counts);
            continue;
        }
        if (current == nullptr) return fail(line.number, "a connector group outside a block type");
        if (group < last_group) return fail(line.number, std::string("group ") + kGroups[group] + " after " + kGroups[last_group]);
        last_group = group;
        for (size_t i = 1; i < line.tokens.size(); ++i) {
            std::vector<std::string> names;
            if (!expand_numbered_range(line.tokens[i], &names)) return fail(line.number, "bad range '" + line.tokens[i] + "'");
            for (const std::string& name : names) {
                Connector c;
                c.name = name;
                c.input = group == CCG_ANALOG_IN || group == CCG_DIGITAL_IN;
                c.kind = (group == CCG_ANALOG_IN || group == CCG_ANALOG_OUT) ? 'F' : 'B';
                c.element = static_cast<uint16_t>(current->connectors.size() + 1);
                for (const Connector& other : current->connectors) {
                    if (other.name == name && other.input == c.input)
                        return fail(line.number, std::string(current->cls->name) + " names " +
                                                     (c.input ? "input " : "output ") + name + " twice");
                }
                current->connectors.push_back(c);
                ++counts[group];
            }
        }
    }
    if (!finish()) return false;
    for (uint16_t i = 1; i < par_device_data.class_count; ++i) {
        if (types->count(par_device_data.classes[i]->type_id) == 0) {
            *error = src.name + ": block type " + par_device_data.classes[i]->name + " has no connector list";
            return false;
        }
    }
    return true;
}

const Connector* find_connector(const TypeConnectors& t, const std::string& name, bool input) {
    for (const Connector& c : t.connectors) {
        if (c.name == name && c.input == input) return &c;
    }
    return nullptr;
}

// --- Wiring table -------------------------------------------------------------------

enum class SourceKind : uint8_t { dummy, output, constant, net };

struct Source {
    SourceKind kind = SourceKind::dummy;
    std::string cell;   // cell name in the program
    char cell_kind = 0; // F or B; 0 for a net (known once the calculations are parsed)
};

struct Constant {
    std::string name;
    char kind = 'B';
    std::string value;
    int line = 0;
};

struct CalcLine {
    int line = 0;
    std::string mnemonic;
    std::vector<std::string> operands;  // program-text operands
};

struct CalcGroup {
    std::string name;
    int line = 0;
    std::vector<CalcLine> lines;
    std::set<std::string> makes;   // nets written with >NAME
    std::set<std::string> reads;   // nets read
    bool emitted = false;
    bool emitting = false;
};

struct Wire {
    Source source;
    int line = 0;
};

struct Wiring {
    std::map<std::string, Constant> constants;
    std::vector<std::string> constant_order;
    std::map<std::string, std::vector<std::string>> lists;  // source tokens
    std::map<std::string, int> list_lines;
    std::vector<CalcGroup> groups;
    std::map<std::string, size_t> net_group;       // net -> group that makes it
    std::map<std::string, int> net_lines;
    std::vector<std::map<uint16_t, Wire>> inputs;  // per object: context element -> wire
    std::vector<bool> listed;                      // object appears in a section
};

class WiringReader {
public:
    WiringReader(const StdProgramSource& src, const std::map<uint16_t, TypeConnectors>& types, Wiring* w,
                 std::string* error)
        : src_(src), types_(types), w_(w), error_(error) {
        for (uint16_t i = 1; i <= kBlockObjects; ++i) objects_[object_name(i)] = i;
        w_->inputs.assign(kBlockObjects + 1, {});
        w_->listed.assign(kBlockObjects + 1, false);
    }

    bool run() {
        std::vector<Line> lines;
        if (!split_lines(src_, &lines, error_)) return false;
        // Sources may name constants and lists declared further down: declarations first.
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.tokens[0] == "const" && !constant(l)) return false;
            if (l.tokens[0] == "list" && !list(lines, &i)) return false;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            line_ = l.number;
            if (l.tokens[0] == "const") {
                mode_ = Mode::none;
            } else if (l.tokens[0] == "list") {
                mode_ = Mode::none;
                while (i + 1 < lines.size() && !is_header(lines[i + 1])) ++i;
            } else if (l.tokens[0] == "calc") {
                if (l.tokens.size() != 2) return fail("calc needs one name");
                CalcGroup g;
                g.name = l.tokens[1];
                g.line = l.number;
                w_->groups.push_back(g);
                mode_ = Mode::calc;
            } else if (l.tokens[0][0] == '[') {
                if (!section(lines, &i)) return false;
                mode_ = Mode::objects;
            } else if (mode_ == Mode::calc) {
                if (!calc_line(l)) return false;
            } else if (mode_ == Mode::objects) {
                if (!wire_line(l)) return false;
            } else {
                return fail("'" + l.tokens[0] + "' stands outside a section");
            }
        }
        return check_calcs() && check_complete();
    }

private:
    enum class Mode : uint8_t { none, calc, objects };

    bool fail(const std::string& message) {
        *error_ = asm_format("%s: line %d: ", src_.name.c_str(), line_) + message;
        return false;
    }

    static bool is_header(const Line& l) {
        return l.tokens[0] == "const" || l.tokens[0] == "list" || l.tokens[0] == "calc" || l.tokens[0][0] == '[';
    }

    bool name_is_free(const std::string& name) {
        if (w_->constants.count(name) != 0 || w_->lists.count(name) != 0 || w_->net_group.count(name) != 0 ||
            objects_.count(name) != 0 || name == "-")
            return fail("'" + name + "' is already a name");
        for (char c : name) {
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return fail("'" + name + "' is no name");
        }
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return fail("'" + name + "' is no name");
        return true;
    }

    bool constant(const Line& l) {
        line_ = l.number;
        if (l.tokens.size() != 4) return fail("const needs a name, a kind and a value");
        if (!name_is_free(l.tokens[1])) return false;
        Constant c;
        c.name = l.tokens[1];
        c.value = l.tokens[3];
        c.line = l.number;
        char* end = nullptr;
        if (l.tokens[2] == "B") {
            c.kind = 'B';
            const long v = std::strtol(c.value.c_str(), &end, 0);
            if (*end != '\0' || v < 0 || v > 255) return fail("a B constant takes 0..255, not '" + c.value + "'");
        } else if (l.tokens[2] == "F") {
            c.kind = 'F';
            std::strtof(c.value.c_str(), &end);
            if (*end != '\0') return fail("bad float '" + c.value + "'");
        } else {
            return fail("a constant is of kind B or F, not '" + l.tokens[2] + "'");
        }
        w_->constants[c.name] = c;
        w_->constant_order.push_back(c.name);
        return true;
    }

    bool list(const std::vector<Line>& lines, size_t* i) {
        const Line& l = lines[*i];
        line_ = l.number;
        if (l.tokens.size() != 2) return fail("list needs one name (its sources follow on the next lines)");
        if (!name_is_free(l.tokens[1])) return false;
        std::vector<std::string>& items = w_->lists[l.tokens[1]];
        w_->list_lines[l.tokens[1]] = l.number;
        while (*i + 1 < lines.size() && !is_header(lines[*i + 1])) {
            ++*i;
            for (const std::string& t : lines[*i].tokens) items.push_back(t);
        }
        if (items.empty()) return fail("list " + l.tokens[1] + " is empty");
        return true;
    }

    bool section(const std::vector<Line>& lines, size_t* i) {
        std::vector<std::string> names;
        bool closed = false;
        for (; *i < lines.size() && !closed; ++*i) {
            line_ = lines[*i].number;
            for (std::string t : lines[*i].tokens) {
                if (closed) return fail("text after ']'");
                if (t[0] == '[') t = t.substr(1);
                if (!t.empty() && t.back() == ']') {
                    t.pop_back();
                    closed = true;
                }
                if (!t.empty()) names.push_back(t);
            }
        }
        --*i;
        if (!closed) return fail("'[' without ']'");
        if (names.empty()) return fail("a section names no object");
        section_.clear();
        for (const std::string& n : names) {
            auto it = objects_.find(n);
            if (it == objects_.end()) return fail("unknown object '" + n + "'");
            if (!section_.empty() && object_map[it->second].type_id != object_map[section_[0]].type_id)
                return fail("'" + n + "' is not of the section's type " + class_of(object_map[section_[0]].type_id)->name);
            section_.push_back(it->second);
            w_->listed[it->second] = true;
        }
        return true;
    }

    // A source token: OBJECT.OUTPUT, a constant, a net or "-".
    bool source(const std::string& t, Source* s) {
        if (t == "-") {
            s->kind = SourceKind::dummy;
            return true;
        }
        auto c = w_->constants.find(t);
        if (c != w_->constants.end()) {
            s->kind = SourceKind::constant;
            s->cell = t;
            s->cell_kind = c->second.kind;
            return true;
        }
        const size_t dot = t.find('.');
        if (dot != std::string::npos) {
            auto o = objects_.find(t.substr(0, dot));
            if (o == objects_.end()) return fail("unknown object in '" + t + "'");
            const TypeConnectors& tc = types_.at(object_map[o->second].type_id);
            const Connector* out = find_connector(tc, t.substr(dot + 1), false);
            if (out == nullptr)
                return fail(std::string(tc.cls->name) + " has no output '" + t.substr(dot + 1) + "'");
            s->kind = SourceKind::output;
            s->cell = cell_name(t);
            s->cell_kind = out->kind;
            return true;
        }
        if (w_->lists.count(t) != 0) return fail("list " + t + " stands for several sources; name a range of inputs");
        s->kind = SourceKind::net;
        s->cell = t;
        s->cell_kind = 0;
        used_nets_[t] = line_;
        return true;
    }

    // The inputs a left-hand token names: one input, or FIRST..LAST in context order.
    bool inputs(const TypeConnectors& tc, const std::string& t, std::vector<const Connector*>* out) {
        const size_t dots = t.find("..");
        if (dots == std::string::npos) {
            const Connector* c = find_connector(tc, t, true);
            if (c == nullptr) return fail(std::string(tc.cls->name) + " has no input '" + t + "'");
            out->push_back(c);
            return true;
        }
        const Connector* a = find_connector(tc, t.substr(0, dots), true);
        const Connector* b = find_connector(tc, t.substr(dots + 2), true);
        if (a == nullptr || b == nullptr || b->element < a->element)
            return fail("'" + t + "' is no range of inputs of " + tc.cls->name);
        for (const Connector& c : tc.connectors) {
            if (c.input && c.element >= a->element && c.element <= b->element) out->push_back(&c);
        }
        return true;
    }

    bool wire_line(const Line& l) {
        if (l.tokens.size() != 2) return fail("an input and one source expected");
        const TypeConnectors& tc = types_.at(object_map[section_[0]].type_id);
        std::vector<const Connector*> targets;
        if (!inputs(tc, l.tokens[0], &targets)) return false;
        std::vector<std::string> tokens;
        auto list = w_->lists.find(l.tokens[1]);
        if (list != w_->lists.end()) {
            tokens = list->second;
        } else if (l.tokens[1] == "-") {
            tokens.assign(targets.size(), "-");
        } else {
            tokens.push_back(l.tokens[1]);
        }
        if (tokens.size() != targets.size())
            return fail(asm_format("%zu inputs, %zu sources", targets.size(), tokens.size()));
        for (size_t k = 0; k < targets.size(); ++k) {
            Wire wire;
            wire.line = l.number;
            if (!source(tokens[k], &wire.source)) return false;
            if (wire.source.cell_kind != 0 && wire.source.cell_kind != targets[k]->kind)
                return fail(asm_format("input %s takes a %s cell, %s is %s", targets[k]->name.c_str(),
                                   targets[k]->kind == 'F' ? "float" : "digital", tokens[k].c_str(),
                                   wire.source.cell_kind == 'F' ? "a float" : "digital"));
            for (uint16_t obj : section_) {
                auto& wires = w_->inputs[obj];
                auto done = wires.find(targets[k]->element);
                if (done != wires.end())
                    return fail(asm_format("input %s of %s is already wired in line %d", targets[k]->name.c_str(),
                                       object_name(obj).c_str(), done->second.line));
                wires[targets[k]->element] = wire;
            }
        }
        return true;
    }

    bool calc_line(const Line& l) {
        CalcGroup& g = w_->groups.back();
        CalcLine c;
        c.line = l.number;
        c.mnemonic = l.tokens[0];
        for (size_t i = 1; i < l.tokens.size(); ++i) {
            const std::string& t = l.tokens[i];
            if (t[0] == '>') {
                const std::string net = t.substr(1);
                if (!name_is_free(net)) return false;
                w_->net_group[net] = w_->groups.size() - 1;
                w_->net_lines[net] = l.number;
                g.makes.insert(net);
                c.operands.push_back(net);
                continue;
            }
            char* end = nullptr;
            std::strtol(t.c_str(), &end, 0);
            if (*end == '\0') {
                c.operands.push_back(t);  // an inline constant
                continue;
            }
            auto list = w_->lists.find(t);
            std::vector<std::string> items = list != w_->lists.end() ? list->second : std::vector<std::string>{t};
            for (const std::string& item : items) {
                Source s;
                if (!source(item, &s)) return false;
                if (s.kind == SourceKind::dummy) return fail("a calculation reads no unconnected input");
                if (s.kind == SourceKind::net) g.reads.insert(item);
                c.operands.push_back(s.cell);
            }
        }
        g.lines.push_back(c);
        return true;
    }

    bool check_calcs() {
        for (const auto& [net, line] : used_nets_) {
            if (w_->net_group.count(net) == 0) {
                line_ = line;
                return fail("'" + net + "' is no object output, constant or calculated cell");
            }
        }
        for (const CalcGroup& g : w_->groups) {
            line_ = g.line;
            if (g.lines.empty()) return fail("calc " + g.name + " holds no instruction");
            if (g.makes.empty()) return fail("calc " + g.name + " makes no cell (>NAME)");
        }
        return true;
    }

    bool check_complete() {
        for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
            const std::string name = object_name(obj);
            if (!w_->listed[obj]) {
                *error_ = src_.name + ": object " + name + " has no section";
                return false;
            }
            const TypeConnectors& tc = types_.at(object_map[obj].type_id);
            for (const Connector& c : tc.connectors) {
                if (c.input && w_->inputs[obj].count(c.element) == 0) {
                    *error_ = src_.name + ": input " + c.name + " of " + name + " is not wired (\"-\" leaves it unconnected)";
                    return false;
                }
            }
        }
        return true;
    }

    const StdProgramSource& src_;
    const std::map<uint16_t, TypeConnectors>& types_;
    Wiring* w_;
    std::string* error_;
    std::map<std::string, uint16_t> objects_;
    std::vector<uint16_t> section_;
    std::map<std::string, int> used_nets_;
    Mode mode_ = Mode::none;
    int line_ = 0;
};

// --- Program text -------------------------------------------------------------------

// The program text, with the wiring line each program line comes from (0 for none).
struct Text {
    std::string text;
    std::vector<int> origin{0};  // origin[program line]

    void add(const std::string& line, int from = 0) {
        text += line;
        text += '\n';
        origin.push_back(from);
    }
};


// The record cell with its default record as initial values.
std::string record_cell(uint16_t obj) {
    const ObjectMapRow& row = object_map[obj];
    uint16_t size = 0;
    const uint8_t* bytes = default_record(row.type_id, &size);
    std::string line = asm_format(".cell P.%s X[%u] in FBPAR", object_name(obj).c_str(), size);
    if (size == 0) return line;
    line += " =";
    for (uint16_t i = 0; i < size; ++i) line += asm_format(" %u", bytes[i]);
    return line;
}

// Emits the calc group and, before it, the groups it reads from.
bool emit_group(Wiring& w, size_t gi, const StdProgramSource& src, Text* t, std::string* error) {
    CalcGroup& g = w.groups[gi];
    if (g.emitted) return true;
    if (g.emitting) {
        *error = asm_format("%s: line %d: calc %s reads its own cells through other calculations", src.name.c_str(), g.line,
                        g.name.c_str());
        return false;
    }
    g.emitting = true;
    for (const std::string& net : g.reads) {
        const size_t from = w.net_group.at(net);
        if (from != gi && !emit_group(w, from, src, t, error)) return false;
    }
    t->add("        ; " + g.name, g.line);
    for (const CalcLine& c : g.lines) {
        std::string line = "        " + c.mnemonic;
        for (const std::string& op : c.operands) line += " " + op;
        t->add(line, c.line);
    }
    g.emitting = false;
    g.emitted = true;
    return true;
}

// The groups an object's inputs read.
std::vector<size_t> groups_read(const Wiring& w, uint16_t obj) {
    std::vector<size_t> out;
    for (const auto& [element, wire] : w.inputs[obj]) {
        if (wire.source.kind == SourceKind::net) out.push_back(w.net_group.at(wire.source.cell));
    }
    return out;
}

// Writes the program text; `slots` gives each object's word slot (zeros on the pass
// that finds them). Without `chains` only the cells and the calculations, in one
// chain in the order they depend on each other: that text tells the kinds of the
// calculated cells.
bool write_text(Wiring w, const std::map<uint16_t, TypeConnectors>& types, const std::vector<uint32_t>& slots,
                bool chains, const StdProgramSource& src, Text* t, std::string* error) {
    t->add("; The instrument's standard program, made by tools/standard_program from");
    t->add("; data/common/program/wiring.txt and connectors.txt and the object map.");
    t->add(".struct KVOFBID flags=0x15   ; block directory: count, 0, then {identifier, word slot} per object");
    t->add(".struct M flags=0x15         ; the DummyInput: every unconnected input");
    t->add(".struct CONST flags=0x15     ; the program's constants");
    t->add(".struct FBPAR flags=0x15     ; parameter records, holding the default records");
    t->add(".struct FBHDR flags=0x05     ; instance headers and state areas");
    t->add(".struct DATA flags=0x05      ; connector cells and calculated cells");

    std::string directory = asm_format(".cell KVOFBID.rows U[%u] in KVOFBID = %u 0", 2 * (kBlockObjects + 1), kBlockObjects);
    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) directory += asm_format(" %u %u", obj, slots[obj]);
    t->add(directory);
    // What an unconnected digital input reads: "not connected".
    t->add(asm_format(".cell DummyInput X[4] in M = %u", kMvlNotConnected));
    for (const std::string& name : w.constant_order) {
        const Constant& c = w.constants.at(name);
        t->add(asm_format(".cell %s %c in CONST = %s", name.c_str(), c.kind, c.value.c_str()), c.line);
    }
    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
        const std::string name = object_name(obj);
        t->add(asm_format(".cell H.%s X[%u] in FBHDR", name.c_str(), header_size(object_map[obj].type_id)));
        t->add(record_cell(obj));
        for (const Connector& c : types.at(object_map[obj].type_id).connectors) {
            if (!c.input) t->add(asm_format(".cell %s.%s %c in DATA", name.c_str(), cell_name(c.name).c_str(), c.kind));
        }
    }

    if (!chains) {
        t->add(".level 0");
        for (size_t gi = 0; gi < w.groups.size(); ++gi) {
            if (!emit_group(w, gi, src, t, error)) return false;
        }
        return true;
    }

    // One chain per level, highest first, objects in index order.
    std::set<uint8_t> levels;
    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) levels.insert(object_map[obj].level);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        uint16_t period = 0;
        for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
            if (object_map[obj].level == *it) period = object_map[obj].period_ms;
        }
        t->add(asm_format(".level %u period=%u", *it, period));
        t->add("        BEG");
        for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
            if (object_map[obj].level != *it) continue;
            for (size_t gi : groups_read(w, obj)) {
                if (!emit_group(w, gi, src, t, error)) return false;
            }
            const std::string name = object_name(obj);
            const TypeConnectors& tc = types.at(object_map[obj].type_id);
            std::string line = asm_format("%s: FB%u H.%s", name.c_str(), object_map[obj].type_id, name.c_str());
            for (const Connector& c : tc.connectors) {
                if (!c.input) {
                    line += " " + name + "." + cell_name(c.name);
                    continue;
                }
                const Source& s = w.inputs[obj].at(c.element).source;
                line += " " + (s.kind == SourceKind::dummy ? std::string("DummyInput") : s.cell);
            }
            line += " P." + name;
            t->add(asm_format("        ; %u %s", obj, name.c_str()));
            t->add(line);
        }
        t->add("        END");
    }
    for (size_t gi = 0; gi < w.groups.size(); ++gi) {
        if (!w.groups[gi].emitted) {
            *error = asm_format("%s: line %d: no block reads what calc %s makes", src.name.c_str(), w.groups[gi].line,
                            w.groups[gi].name.c_str());
            return false;
        }
    }
    return true;
}

// An assembler message "line N: ..." told by the wiring line it comes from.
std::string told_by_source(const std::string& message, const Text& t, const StdProgramSource& src) {
    int line = 0;
    if (std::sscanf(message.c_str(), "line %d:", &line) == 1 && line > 0 && static_cast<size_t>(line) < t.origin.size() &&
        t.origin[static_cast<size_t>(line)] != 0) {
        const size_t colon = message.find(':');
        return asm_format("%s: line %d:", src.name.c_str(), t.origin[static_cast<size_t>(line)]) + message.substr(colon + 1);
    }
    return "the generated program, " + message;
}

// Digital and float inputs wired to calculated cells: the kinds the calculations gave.
bool check_net_kinds(const Wiring& w, const std::map<uint16_t, TypeConnectors>& types, const AsmProgram& p,
                     const StdProgramSource& src, std::string* error) {
    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
        for (const Connector& c : types.at(object_map[obj].type_id).connectors) {
            if (!c.input) continue;
            const Wire& wire = w.inputs[obj].at(c.element);
            if (wire.source.kind != SourceKind::net) continue;
            const char kind = p.cells[p.cell_index.at(wire.source.cell)].kind;
            if (kind != c.kind) {
                *error = asm_format("%s: line %d: input %s takes a %s cell, %s is %s", src.name.c_str(), wire.line,
                                c.name.c_str(), c.kind == 'F' ? "float" : "digital", wire.source.cell.c_str(),
                                kind == 'F' ? "a float" : (kind == 'B' ? "digital" : "of another kind"));
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool stdprog_generate(const StdProgramSource& connectors, const StdProgramSource& wiring, StdProgram* program,
                      std::string* error) {
    *program = StdProgram{};
    std::map<uint16_t, TypeConnectors> types;
    if (!read_connectors(connectors, &types, error)) return false;
    Wiring w;
    WiringReader reader(wiring, types, &w, error);
    if (!reader.run()) return false;

    // The calculations alone give the kinds of their cells; the whole program then
    // fixes the word slots, which the block directory holds.
    std::vector<uint32_t> slots(kBlockObjects + 1, 0);
    std::string why;
    Text calcs;
    AsmProgram p;
    if (!write_text(w, types, slots, false, wiring, &calcs, error)) return false;
    if (!asm_parse(calcs.text, &p, &why)) {
        *error = told_by_source(why, calcs, wiring);
        return false;
    }
    if (!check_net_kinds(w, types, p, wiring, error)) return false;
    Text first;
    if (!write_text(w, types, slots, true, wiring, &first, error)) return false;
    if (!asm_parse(first.text, &p, &why)) {
        *error = told_by_source(why, first, wiring);
        return false;
    }
    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) slots[obj] = static_cast<uint32_t>(asm_label_word(p, object_name(obj)));

    Text final_text;
    if (!write_text(w, types, slots, true, wiring, &final_text, error)) return false;
    program->text = final_text.text;

    for (uint16_t obj = 1; obj <= kBlockObjects; ++obj) {
        StdProgramObject o;
        o.index = obj;
        o.name = object_name(obj);
        o.type_id = object_map[obj].type_id;
        o.word_slot = slots[obj];
        program->objects.push_back(o);
    }
    return true;
}

bool stdprog_default_images(const StdProgram& program, StdProgramImages* images, std::string* error) {
    *images = StdProgramImages{};
    images->store_offsets.assign(kBlockObjects + 1, 0);
    // A runtime without a program, as at start-up, with the method tables and the
    // block framework's task procedures registered.
    rt_raise_event(kEventShellInit, 0, nullptr);
    res_free_all();
    res_reset();
    fb_power_on_reset();
    AsmProgram p;
    std::string why;
    bool done = asm_load(program.text, &p, &why);
    if (!done) {
        *error = "the standard program does not install: " + why;
    } else {
        fb_layout_instances(1);
        for (const StdProgramObject& o : program.objects) {
            const TAddr ctx = fb_context_by_index(o.index);
            const TAddr header = ctx != 0 ? fb_header(ctx) : 0;
            if (header == 0 || tgt_load32(header + kHdrClass) != par_class_token(o.type_id) ||
                tgt_load16(header + kHdrHandle) != o.index || tgt_load32(header + kHdrStoreOffset) == kStoreOffsetNone) {
                *error = "object " + o.name + " is not laid out with a place in the parameter store";
                done = false;
                break;
            }
            images->store_offsets[o.index] = tgt_load32(header + kHdrStoreOffset);
        }
    }
    if (done) {
        images->flash.assign(kNvImageSize, 0);
        images->eeprom.assign(kNvImageSize, 0);
        fb_store_build_flash_image(images->flash.data());
        fb_store_build_eeprom_image(images->eeprom.data());
    }
    res_free_all();
    res_reset();
    fb_power_on_reset();
    return done;
}
