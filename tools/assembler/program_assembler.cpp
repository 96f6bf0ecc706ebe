/*
 * Translates assembler text into a program of linked instruction records and installs it in a
 * runtime. asm_parse() has Parser read the text line by line into an AsmProgram, then check the
 * labels and lay out cells and program words; no address is known yet. asm_install_to() needs such
 * a parsed program: it requests the memory, takes all addresses from the self-description that
 * comes back, builds the image with one relocation code per word, and writes the task slots last.
 * asm_load() does both for the runtime of this process, and the lookups at the end turn names into
 * addresses.
 */
#include "tools/assembler/program_assembler.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/scheduler.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/self_description.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"

namespace {

// Cells without an "in" part and cells made by their first use go here. The structure is created
// on demand, so a program need not declare it.
constexpr const char* kDefaultStructure = "DATA";
constexpr uint32_t kDdfBufferSize = 10000;       // a service channel's buffer
constexpr uint32_t kMaxCellBytes = 1u << 20;     // no cell the assembler makes is larger
constexpr uint8_t kRequestListType = 32;

// One of these characters goes with each program word and tells what the word holds: a handler
// address, a program address, a plain value or a data address. The last word of the program
// carries kCodeEnd.
enum RelocationCode : uint8_t {
    kCodeHandler = '1',
    kCodeProgram = '2',
    kCodeConstant = '3',
    kCodeData = '4',
    kCodeEnd = '5',
};

// Bytes of one element. The 0 for an unknown letter is what cell() uses to reject a kind, so a new
// kind must be added here first.
uint32_t kind_size(char kind) {
    switch (kind) {
        case 'B': return 1;
        case 'Y': return 8;
        case 'W': return 2;
        case 'L':
        case 'F':
        case 'U': return 4;
        case 'T': return 18;
        case 'X': return 1;
        default: return 0;
    }
}

// Bytes of one initial value.
uint32_t init_unit(char kind) { return (kind == 'Y' || kind == 'X') ? 1 : kind_size(kind); }

// The kind's size, but at most 4, so an 8-byte Y is aligned to 4. T and X have their own rules
// because 18 is no alignment and raw memory may hold wider values. The result must not be 0, since
// layout() divides by it.
uint32_t kind_align(char kind) {
    if (kind == 'T') return 2;
    if (kind == 'X') return 4;
    return std::min<uint32_t>(kind_size(kind), 4);
}

// A name cannot start with a digit, which keeps it apart from a number; dots are allowed after the
// first character. The casts are needed because the ctype functions are undefined for negative
// char values.
bool is_identifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    }
    return true;
}

// Accepts the whole string or nothing, and leaves *out alone on failure. Base 0 makes 0x10 sixteen
// and 010 eight.
bool parse_integer(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
    if (s.empty()) return false;
    // strtoll() reports overflow through errno but does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 0);
    if (errno != 0 || end == s.c_str() || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}


// One token of an operand signature.
struct SigToken {
    // Spelled in a signature as W or W[e], W*e, #, ##, @, - and ... in this order. A repeat takes
    // e separate operands, while a reference with [e] is one operand that must cover e elements.
    enum class Type : uint8_t { reference, repeat, constant, constant32, label, unread, rest };
    Type type = Type::reference;
    char kind = 0;        // reference kinds
    bool array = false;   // K[e]
    uint32_t factor = 1;  // e = factor x count(letter), or factor alone
    // Names the earlier constant that supplies the count; 0 means that the factor alone is the
    // extent.
    char letter = 0;
    char name = 0;        // #x / ##x
};

// Reads digits, a lower-case letter, or both in that order: "4" gives 4 and no letter, "c" gives 1
// and c, "2m" gives 2 and m. Empty text and anything left over, as in "m2", are refused.
bool parse_extent(const std::string& s, uint32_t* factor, char* letter) {
    size_t i = 0;
    uint32_t f = 0;
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        f = f * 10 + static_cast<uint32_t>(s[i] - '0');
        digits = true;
        ++i;
    }
    *factor = digits ? f : 1;
    *letter = 0;
    if (i < s.size() && std::islower(static_cast<unsigned char>(s[i]))) *letter = s[i++];
    return i == s.size() && (digits || *letter != 0);
}

// Signatures are program text of the row list; a malformed one is a fault of the list.
bool parse_signature(const char* signature, std::vector<SigToken>* tokens) {
    // For example "#c W*c" gives a 16-bit constant named c and then a repeat of W with factor 1
    // and letter c. record() later expands it with the value the program gives for c.
    tokens->clear();
    const std::string s = signature;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const size_t j = std::min(s.find(' ', i), s.size());
        const std::string t = s.substr(i, j - i);
        i = j;
        SigToken tok;
        if (t == "-") {
            tok.type = SigToken::Type::unread;
        } else if (t == "...") {
            tok.type = SigToken::Type::rest;
        } else if (t == "@") {
            tok.type = SigToken::Type::label;
        } else if (t[0] == '#') {
            const bool wide = t.size() > 1 && t[1] == '#';
            tok.type = wide ? SigToken::Type::constant32 : SigToken::Type::constant;
            const size_t n = wide ? 2 : 1;
            // A constant's name is a single character, so anything longer than the signs and one
            // more is malformed.
            if (t.size() > n + 1) return false;
            tok.name = t.size() == n + 1 ? t[n] : 0;
        } else if (std::string("BYWLFTUX").find(t[0]) != std::string::npos) {
            tok.kind = t[0];
            if (t.size() == 1) {
                tok.type = SigToken::Type::reference;
            } else if (t[1] == '[' && t.back() == ']') {
                tok.type = SigToken::Type::reference;
                tok.array = true;
                // The bracket at position 1 and the closing one are different characters, so the
                // token has at least three and the length cannot wrap. "W[]" reaches
                // parse_extent() as empty text and fails there.
                if (!parse_extent(t.substr(2, t.size() - 3), &tok.factor, &tok.letter)) return false;
            } else if (t[1] == '*') {
                tok.type = SigToken::Type::repeat;
                if (!parse_extent(t.substr(2), &tok.factor, &tok.letter)) return false;
            } else {
                return false;
            }
        } else {
            return false;
        }
        tokens->push_back(tok);
    }
    return true;
}

// The count a named inline constant stands for.
uint32_t count_of(char name, int64_t value, bool wide) {
    // For c the top bit of the 16 is not part of the count: 0x8003 gives 3. For m and y the count
    // is the number of set bits, so an m of 0x0015 gives 3.
    switch (name) {
        case 'c': return static_cast<uint32_t>(value) & 0x7FFFu;
        case 'm': return static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(value) & 0xFFFFu));
        case 'y': return static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(value) & 0xFFu));
        default: {
            // The constant may have been written unsigned, so it is first read as signed at its
            // own width: 65535 as a 16-bit constant is -1 and counts as 0.
            const int64_t v = wide ? static_cast<int32_t>(value) : static_cast<int16_t>(value);
            return v > 0 ? static_cast<uint32_t>(v) : 0;
        }
    }
}

// Splits a line into tokens: blanks and commas separate, a quoted text is one token
// (kept with its quotes), ";" and "//" end the line.
bool split_line(const std::string& line, std::vector<std::string>* out, std::string* error) {
    out->clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Runs of separators make no empty tokens, so later code may look at the first character
        // of a token unchecked. The carriage return is skipped for files with Windows line ends.
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
        } else if (c == ';' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
            break;
        } else if (c == '"') {
            // Blanks, commas and comment signs inside the quotes belong to the text. There is no
            // escape for a quote, so the next one ends it.
            const size_t j = line.find('"', i + 1);
            if (j == std::string::npos) {
                *error = "unterminated text";
                return false;
            }
            out->push_back(line.substr(i, j - i + 1));
            i = j + 1;
        } else {
            size_t j = i;
            // A single slash stays in the token; two end it. The equals sign is no separator, so
            // "size=8" is one token, while the "=" before a cell's values must stand alone.
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != ';' &&
                   line[j] != '\r' && !(line[j] == '/' && j + 1 < line.size() && line[j + 1] == '/'))
                ++j;
            out->push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

// Reads the program one line at a time and stops at the first error. Directives and records change
// the AsmProgram directly, so after a failure it is left partly filled. References between its
// parts are indexes, not pointers, because the vectors grow while parsing.
class Parser {
public:
    Parser(AsmProgram* p, std::string* e) : prog_(p), error_(e) {}

    bool run(const std::string& text) {
        size_t start = 0;
        int line_no = 0;
        // With <= the last line is read even without a newline at its end; a text that ends in one
        // gives an extra empty line, which does nothing.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            line_ = ++line_no;
            if (!statement(text.substr(start, end - start))) return false;
            start = end + 1;
        }
        // These two need the complete text: a label may be used before its definition, and cells
        // can appear as late as the last record.
        return check_labels() && layout();
    }

private:
    // Answers false so that callers can return it directly. The passes after reading set line_ to
    // the line at fault before they call it.
    bool fail(const std::string& message) {
        *error_ = asm_format("line %d: ", line_) + message;
        return false;
    }

    bool statement(const std::string& text) {
        std::vector<std::string> tok;
        std::string why;
        if (!split_line(text, &tok, &why)) return fail(why);
        size_t i = 0;
        // Labels stand before the record they name.
        while (i < tok.size() && tok[i].size() > 1 && tok[i].back() == ':') {
            const std::string name = tok[i].substr(0, tok[i].size() - 1);
            if (!is_identifier(name)) return fail("'" + name + "' is no label name");
            if (prog_->label_lines.count(name) != 0)
                return fail(asm_format("label '%s' is already defined in line %d", name.c_str(), prog_->label_lines[name]));
            prog_->label_lines[name] = line_;
            pending_labels_.push_back(name);
            ++i;
        }
        if (i == tok.size()) return true;
        const std::vector<std::string> rest(tok.begin() + static_cast<long>(i), tok.end());
        if (rest[0] == ".struct") return pending_labels_.empty() ? structure(rest) : fail("a label must name a record");
        if (rest[0] == ".cell") return pending_labels_.empty() ? cell(rest) : fail("a label must name a record");
        if (rest[0] == ".level") return pending_labels_.empty() ? level(rest) : fail("a label must name a record");
        if (rest[0][0] == '.') return fail("unknown directive '" + rest[0] + "'");
        return record(rest);
    }

    // Splits at the first equals sign. Values start at 0, so negative numbers are refused for each
    // key.
    bool key_value(const std::string& t, std::string* key, int64_t* value, int64_t hi) {
        const size_t eq = t.find('=');
        if (eq == std::string::npos) return fail("'" + t + "' is not key=value");
        *key = t.substr(0, eq);
        if (!parse_integer(t.substr(eq + 1), 0, hi, value)) return fail("bad value in '" + t + "'");
        return true;
    }

    bool structure(const std::vector<std::string>& t) {
        if (t.size() < 2) return fail(".struct needs a name");
        const std::string& name = t[1];
        if (name.empty() || name.size() > 16) return fail("structure name '" + name + "' must have 1 to 16 characters");
        // asm_install_to() puts a row of this name in front of the declared structures, so a
        // second one would clash with it.
        if (name == "MVL") return fail("the program row MVL is the assembler's own");
        if (prog_->structure_index.count(name) != 0) return fail("structure '" + name + "' is already declared");
        AsmStructure s;
        s.name = name;
        s.line = line_;
        for (size_t i = 2; i < t.size(); ++i) {
            std::string key;
            int64_t v = 0;
            if (!key_value(t[i], &key, &v, UINT32_MAX)) return false;
            if (key == "count") {
                s.count = static_cast<uint32_t>(v);
            } else if (key == "size") {
                s.element_size = static_cast<uint32_t>(v);
                s.size_given = true;
            } else if (key == "flags" && v <= 0xFF) {
                // A value too large for its field fails this condition and ends in the error below
                // instead of being cut off by the cast.
                s.flags = static_cast<uint8_t>(v);
            } else if (key == "type" && v <= 0xFFFF) {
                s.type = static_cast<uint16_t>(v);
            } else {
                return fail("unknown or out-of-range key '" + t[i] + "'");
            }
        }
        // Without size= the element size becomes the space the cells need, which fits a single
        // element only.
        if (!s.size_given && s.count != 1) return fail("a structure with count other than 1 needs size=");
        prog_->structure_index[name] = prog_->structures.size();
        prog_->structures.push_back(s);
        return true;
    }

    // Gives an index that stays valid while the vector grows. cell() has already refused
    // undeclared names after "in", so in effect just the default structure is created here.
    size_t structure_for_cells(const std::string& name) {
        auto it = prog_->structure_index.find(name);
        if (it != prog_->structure_index.end()) return it->second;
        AsmStructure s;
        s.name = name;
        s.line = line_;
        prog_->structure_index[name] = prog_->structures.size();
        prog_->structures.push_back(s);
        return prog_->structures.size() - 1;
    }

    bool add_cell(const std::string& name, char kind, uint32_t elements, size_t structure, size_t* index) {
        // The product is 64 bits wide because a count from an operand can be large enough to wrap
        // 32 bits and slip under the limit.
        const uint64_t bytes = uint64_t{elements} * kind_size(kind);
        if (bytes > kMaxCellBytes) return fail(asm_format("cell '%s' would take %llu bytes", name.c_str(),
                                                      static_cast<unsigned long long>(bytes)));
        AsmCell c;
        c.name = name;
        c.kind = kind;
        c.elements = elements;
        c.size = static_cast<uint32_t>(bytes);
        c.structure = structure;
        c.line = line_;
        *index = prog_->cells.size();
        // An existing name would be silently redirected here, so callers look it up first.
        prog_->cell_index[name] = *index;
        prog_->cells.push_back(c);
        return true;
    }

    // Reads ".cell NAME KIND in STRUCTURE = values", where KIND may be W or W[4] and the last two
    // parts are optional. Unlike a cell made by its first use, one declared here can have initial
    // values and a structure of its own choice.
    bool cell(const std::vector<std::string>& t) {
        if (t.size() < 3) return fail(".cell needs a name and a kind");
        const std::string& name = t[1];
        if (!is_identifier(name)) return fail("'" + name + "' is no cell name");
        if (prog_->cell_index.count(name) != 0)
            return fail(asm_format("cell '%s' already exists (line %d)", name.c_str(),
                               prog_->cells[prog_->cell_index[name]].line));
        const std::string& k = t[2];
        const char kind = k[0];
        if (kind_size(kind) == 0) return fail("unknown cell kind '" + k + "'");
        uint32_t elements = 1;
        if (k.size() > 1) {
            int64_t e = 0;
            if (k[1] != '[' || k.back() != ']' || !parse_integer(k.substr(2, k.size() - 3), 0, kMaxCellBytes, &e))
                return fail("bad cell kind '" + k + "'");
            elements = static_cast<uint32_t>(e);
        } else if (kind == 'X') {
            return fail("a raw cell needs its size: X[bytes]");
        }
        size_t i = 3;
        std::string structure = kDefaultStructure;
        if (i + 1 < t.size() && t[i] == "in") {
            structure = t[i + 1];
            if (prog_->structure_index.count(structure) == 0) return fail("structure '" + structure + "' is not declared");
            i += 2;
        }
        std::vector<std::string> init;
        if (i < t.size()) {
            if (t[i] != "=") return fail("unexpected '" + t[i] + "'");
            init.assign(t.begin() + static_cast<long>(i) + 1, t.end());
            if (init.empty()) return fail("'=' needs values");
        }
        size_t index = 0;
        if (!add_cell(name, kind, elements, structure_for_cells(structure), &index)) return false;
        // Values are counted in init units, not elements: W[4] takes up to 4, but Y[2] takes up to
        // 16, since its 16 bytes are given one by one. Fewer values are fine; the rest becomes
        // zero.
        const uint32_t units = prog_->cells[index].size / init_unit(kind);
        if (init.size() > units) return fail(asm_format("cell '%s' holds %u values, %zu given", name.c_str(), units, init.size()));
        for (const std::string& v : init) {
            if (!init_value_ok(kind, v)) return fail("bad initial value '" + v + "' for a cell of kind " + std::string(1, kind));
        }
        prog_->cells[index].init = init;
        return true;
    }

    // encode_init() does not check again, so whatever passes here must be encodable. The ranges
    // join signed and unsigned notation: a B may be written -1 or 255, and both give the byte
    // 0xFF.
    static bool init_value_ok(char kind, const std::string& v) {
        int64_t n = 0;
        switch (kind) {
            case 'B':
            case 'Y':
            case 'X': return parse_integer(v, -128, 255, &n);
            case 'W': return parse_integer(v, INT16_MIN, UINT16_MAX, &n);
            case 'L':
            case 'U': return parse_integer(v, INT32_MIN, UINT32_MAX, &n);
            case 'F': {
                char* end = nullptr;
                std::strtof(v.c_str(), &end);
                return !v.empty() && *end == '\0';
            }
            // The quotes are still part of the token. At most 17 characters fit, which leaves one
            // of the 18 bytes for the terminating zero.
            case 'T': return v.size() >= 2 && v.front() == '"' && v.back() == '"' && v.size() - 2 <= 17;
            default: return false;
        }
    }

    bool level(const std::vector<std::string>& t) {
        int64_t n = 0;
        if (t.size() < 2 || !parse_integer(t[1], 0, 15, &n)) return fail(".level needs a level 0..15");
        // A level's records must stand together under one directive, because record() appends to
        // the level opened last and no level can be opened twice.
        for (const AsmLevel& l : prog_->levels) {
            if (l.level == n) return fail(asm_format("level %lld already has a chain (line %d)", static_cast<long long>(n), l.line));
        }
        AsmLevel l;
        l.level = static_cast<uint16_t>(n);
        l.line = line_;
        for (size_t i = 2; i < t.size(); ++i) {
            std::string key;
            int64_t v = 0;
            if (!key_value(t[i], &key, &v, UINT32_MAX)) return false;
            if (key != "period") return fail("unknown key '" + t[i] + "'");
            l.period = static_cast<uint32_t>(v);
        }
        prog_->levels.push_back(l);
        return true;
    }

    // A cell operand: NAME, NAME[I] or NAME+OFFSET of kind `kind` (X: any), at least
    // `elements` elements (X: bytes) from the named position on.
    bool reference(const std::string& text, char kind, uint32_t elements, bool sized, AsmWord* word) {
        std::string name = text;
        // -1 means no index was written, so that NAME[0] on an undeclared cell can still be told
        // from plain NAME.
        int64_t index = -1;
        int64_t offset = 0;
        const size_t bracket = text.find('[');
        const size_t plus = text.find('+');
        if (bracket != std::string::npos) {
            if (text.back() != ']' || !parse_integer(text.substr(bracket + 1, text.size() - bracket - 2), 0, kMaxCellBytes, &index))
                return fail("bad element in '" + text + "'");
            name = text.substr(0, bracket);
        } else if (plus != std::string::npos) {
            if (!parse_integer(text.substr(plus + 1), 0, kMaxCellBytes, &offset)) return fail("bad offset in '" + text + "'");
            name = text.substr(0, plus);
        }
        if (!is_identifier(name)) return fail("'" + text + "' is no cell");
        auto it = prog_->cell_index.find(name);
        size_t cell_index = 0;
        if (it == prog_->cell_index.end()) {
            // The first use of a name creates the cell from what the operand needs. A raw operand
            // without an extent tells no size, so there the cell has to exist already.
            if (kind == 'X' && !sized)
                return fail("'" + name + "' names memory of no fixed size: declare it with .cell");
            if (index >= 0 || offset != 0) return fail("'" + name + "' must be declared to be indexed");
            if (!add_cell(name, kind, elements, structure_for_cells(kDefaultStructure), &cell_index)) return false;
        } else {
            cell_index = it->second;
        }
        // Taken only now because add_cell() may move the vector, which would leave an earlier
        // reference dangling.
        const AsmCell& c = prog_->cells[cell_index];
        // X on either side matches any kind; otherwise the kinds must be equal, even where the
        // sizes are the same, as with L and F.
        if (kind != 'X' && c.kind != 'X' && c.kind != kind)
            return fail(asm_format("'%s' is a cell of kind %c (line %d), the operand wants %c", name.c_str(), c.kind, c.line, kind));
        const uint32_t unit = kind == 'X' ? 1 : kind_size(kind);
        // An index counts elements of the cell's kind, an offset counts bytes. For A of W[4], A[3]
        // starts at byte 6, so one W ends at 8 and fits, while two would need 10 and fail.
        const uint64_t start = index >= 0 ? uint64_t(index) * kind_size(c.kind) : uint64_t(offset);
        if (start + uint64_t{elements} * unit > c.size)
            return fail(asm_format("'%s' holds %u bytes; the operand needs %llu from byte %llu", text.c_str(), c.size,
                               static_cast<unsigned long long>(uint64_t{elements} * unit),
                               static_cast<unsigned long long>(start)));
        word->kind = AsmWord::Kind::cell;
        word->cell = cell_index;
        // This is the byte position inside the cell; asm_install_to() adds the cell's address once
        // it is known.
        word->value = static_cast<uint32_t>(start);
        return true;
    }

    // Walks the instruction's signature and the written operands side by side. The signature
    // decides how many operands there are and how each one is read, and the result is one AsmWord
    // per program word after the record's two leading words.
    bool record(const std::vector<std::string>& t) {
        if (prog_->levels.empty()) return fail("instruction '" + t[0] + "' stands outside a .level");
        const int32_t row = t[0].size() <= 16 ? mvl_find_row(t[0].c_str()) : -1;
        if (row < 0) return fail("unknown instruction '" + t[0] + "'");
        const char* signature = mvl_operand_signature(static_cast<uint32_t>(row));
        std::vector<SigToken> sig;
        if (!parse_signature(signature, &sig)) return fail(asm_format("row %d has a malformed signature", row));

        AsmRecord rec;
        rec.row = static_cast<uint32_t>(row);
        rec.line = line_;
        const std::vector<std::string> ops(t.begin() + 1, t.end());
        // Filled by named constants as they are read, so a count has to stand before the operands
        // that depend on it; a letter not seen yet counts as 0.
        std::map<char, uint32_t> counts;
        size_t next = 0;
        bool missing = false;
        // With c read as 4, an extent of "3c" is 12.
        auto extent = [&](const SigToken& tok) {
            return tok.letter == 0 ? tok.factor : tok.factor * counts[tok.letter];
        };
        for (const SigToken& tok : sig) {
            if (tok.type == SigToken::Type::unread) {
                // Takes a word in the record but no operand in the text, so the words after it
                // keep the position the signature gives them.
                rec.operands.push_back(AsmWord{});
                continue;
            }
            if (tok.type == SigToken::Type::rest) {
                while (next < ops.size()) {
                    AsmWord w;
                    int64_t v = 0;
                    // A number becomes a constant. Otherwise, a name that is already a cell is
                    // taken whatever its kind, and a new name creates a cell of one B.
                    if (parse_integer(ops[next], INT32_MIN, UINT32_MAX, &v)) {
                        w.value = static_cast<uint32_t>(v);
                    } else if (!reference(ops[next], prog_->cell_index.count(ops[next]) ? 'X' : 'B', 1, true, &w)) {
                        return false;
                    }
                    rec.operands.push_back(w);
                    ++next;
                }
                continue;
            }
            const uint32_t repeat = tok.type == SigToken::Type::repeat ? extent(tok) : 1;
            for (uint32_t r = 0; r < repeat; ++r) {
                if (next >= ops.size()) {
                    // Only noted here; the message below also needs the number of operands wanted,
                    // which takes the whole signature.
                    missing = true;
                    break;
                }
                const std::string& op = ops[next++];
                AsmWord w;
                switch (tok.type) {
                    case SigToken::Type::constant:
                    case SigToken::Type::constant32: {
                        const bool wide = tok.type == SigToken::Type::constant32;
                        int64_t v = 0;
                        if (!parse_integer(op, wide ? INT32_MIN : INT16_MIN, wide ? UINT32_MAX : UINT16_MAX, &v))
                            return fail(asm_format("operand %zu of %s wants a %s constant, not '%s'", next, t[0].c_str(),
                                               wide ? "32-bit" : "16-bit", op.c_str()));
                        // A 16-bit constant fills the lower half of its word and leaves the upper
                        // half zero: -1 becomes 0x0000FFFF.
                        w.value = wide ? static_cast<uint32_t>(v) : (static_cast<uint32_t>(v) & 0xFFFFu);
                        if (tok.name != 0) counts[tok.name] = count_of(tok.name, v, wide);
                        break;
                    }
                    case SigToken::Type::label:
                        if (!is_identifier(op)) return fail(asm_format("operand %zu of %s wants a label, not '%s'", next, t[0].c_str(), op.c_str()));
                        w.kind = AsmWord::Kind::label;
                        // Just the name is kept, since the label may be defined further down;
                        // check_labels() makes sure later that it exists.
                        w.label = op;
                        break;
                    case SigToken::Type::reference:
                    case SigToken::Type::repeat: {
                        int64_t v = 0;
                        // A raw memory operand may also be a plain number, which goes into the
                        // program as it stands and gets no data relocation.
                        if (tok.kind == 'X' && parse_integer(op, 0, UINT32_MAX, &v)) {
                            w.value = static_cast<uint32_t>(v);
                            break;
                        }
                        const bool sized = tok.kind != 'X' || tok.array;
                        const uint32_t elements = tok.array ? extent(tok) : 1;
                        if (!reference(op, tok.kind, elements, sized, &w)) return false;
                        break;
                    }
                    default: break;
                }
                rec.operands.push_back(w);
            }
            if (missing) break;
        }
        if (missing || next < ops.size()) {
            // Counted again with the counts read so far: "#c W*c" with c given as 3 wants 4
            // operands. Unread words are left out because the programmer does not write them.
            uint32_t wanted = 0;
            bool open = false;
            for (const SigToken& tok : sig) {
                if (tok.type == SigToken::Type::unread) continue;
                if (tok.type == SigToken::Type::rest) {
                    open = true;
                    continue;
                }
                wanted += tok.type == SigToken::Type::repeat ? extent(tok) : 1;
            }
            return fail(asm_format("%s takes %s%u operand%s (%s), got %zu", t[0].c_str(), open ? "at least " : "", wanted,
                               wanted == 1 ? "" : "s", signature, ops.size()));
        }
        // The record is appended three lines below, so the current size is its index; labels and
        // the level must take it before the push.
        for (const std::string& l : pending_labels_) prog_->labels[l] = prog_->records.size();
        pending_labels_.clear();
        prog_->levels.back().records.push_back(prog_->records.size());
        prog_->records.push_back(rec);
        return true;
    }

    // Labels still pending at the end of the text have no record to name. After success each label
    // operand has an entry, which asm_install_to() relies on when it calls labels.at().
    bool check_labels() {
        if (!pending_labels_.empty()) {
            line_ = prog_->label_lines[pending_labels_[0]];
            return fail("label '" + pending_labels_[0] + "' names no record");
        }
        for (const AsmRecord& rec : prog_->records) {
            for (const AsmWord& w : rec.operands) {
                if (w.kind == AsmWord::Kind::label && prog_->labels.count(w.label) == 0) {
                    line_ = rec.line;
                    return fail("label '" + w.label + "' is not defined");
                }
            }
        }
        return true;
    }

    bool layout() {
        for (AsmCell& c : prog_->cells) {
            AsmStructure& s = prog_->structures[c.structure];
            const uint32_t align = kind_align(c.kind);
            // Rounds up to the alignment: with 5 bytes used and an alignment of 4 the cell starts
            // at (5 + 3) / 4 * 4 = 8. Cells keep the order in which they were made, so reordering
            // them changes the offsets.
            c.offset = (s.used + align - 1) / align * align;
            s.used = c.offset + c.size;
        }
        for (AsmStructure& s : prog_->structures) {
            // Structures of these types or with this flag get no address at installation, so a
            // cell in one would end up with a meaningless address.
            if (s.used > 0 && ((s.flags & kResFlagUncounted) != 0 || res_type_is_outside(s.type))) {
                line_ = s.line;
                return fail("structure '" + s.name + "' gets no memory and can hold no cells");
            }
            if (!s.size_given) {
                s.element_size = s.used;
            } else if (uint64_t{s.count} * s.element_size < s.used) {
                line_ = s.line;
                return fail(asm_format("structure '%s' holds %llu bytes, its cells need %u", s.name.c_str(),
                                   static_cast<unsigned long long>(uint64_t{s.count} * s.element_size), s.used));
            }
        }
        // Program words are numbered from the highest level down. Levels hold record indexes, and
        // the records themselves are not moved, so labels stay right.
        std::stable_sort(prog_->levels.begin(), prog_->levels.end(),
                         [](const AsmLevel& a, const AsmLevel& b) { return a.level > b.level; });
        uint32_t word = 0;
        for (const AsmLevel& l : prog_->levels) {
            for (size_t r : l.records) {
                prog_->records[r].first_word = word;
                // A record takes a handler word, a word with the next record's address, and its
                // operands: three operands make 5 words.
                word += 2 + static_cast<uint32_t>(prog_->records[r].operands.size());
            }
        }
        // One word more for the end mark, so even a program without records has one word.
        prog_->words = word + 1;
        return true;
    }

    AsmProgram* prog_;
    std::string* error_;
    // Line used in error messages. Structures, cells, records and levels also keep a copy of it
    // for checks made after reading.
    int line_ = 0;
    std::vector<std::string> pending_labels_;
};

// The service write: the write-access check, then target memory.
bool write_by_address(TAddr address, const void* data, uint32_t length, std::string* error) {
    // Permission is asked before the address check, and the order of the conditions below keeps
    // tgt_write() from being called unless the access check answered 1 or 2.
    if (rt_get_load_permission() == 0) {
        *error = "the runtime refuses writes by address (no load permission)";
        return false;
    }
    const int16_t access = mvl_write_access(address, data, length);
    if ((access != 1 && access != 2) || !tgt_write(address, data, length)) {
        *error = asm_format("the runtime refused a write of %u bytes at 0x%08X", length, address);
        return false;
    }
    return true;
}

// The runtime of this process: the request list and the self-description through
// the structure directory, writes as the write request makes them.
class LocalTarget : public AsmTarget {
public:
    bool request_list(const std::vector<uint8_t>& message, std::vector<uint8_t>* ddf, std::string* error) override {
        // Zero is acceptance; any other answer is a refusal, and its number goes into the message.
        const int16_t veto = res_accept_request(message.data(), static_cast<uint32_t>(message.size()));
        if (veto != 0) {
            *error = asm_format("the runtime refused the request list (veto %d)", veto);
            return false;
        }
        ddf->assign(kDdfBufferSize, 0);
        const uint8_t* last = ddf_build(ddf->data(), kDdfBufferSize);
        if (last == nullptr) {
            *error = "the runtime built no self-description (it does not fit a channel buffer)";
            return false;
        }
        // ddf_build() answers the address of the last byte written, not one past it, hence the +
        // 1: a last byte at index 99 means a size of 100.
        ddf->resize(static_cast<size_t>(last - ddf->data() + 1));
        return true;
    }
    bool write(TAddr address, const void* data, uint32_t length, std::string* error) override {
        return write_by_address(address, data, length, error);
    }
};

bool encode_init(const AsmCell& c, std::vector<uint8_t>* bytes) {
    // Zero-filling gives cells with fewer values a defined rest and gives a text its terminator.
    bytes->assign(c.size, 0);
    const uint32_t unit = init_unit(c.kind);
    for (size_t i = 0; i < c.init.size(); ++i) {
        const std::string& v = c.init[i];
        uint8_t* at = bytes->data() + i * unit;
        int64_t n = 0;
        if (c.kind == 'F') {
            const float f = std::strtof(v.c_str(), nullptr);
            std::memcpy(at, &f, 4);
        } else if (c.kind == 'T') {
            // Leaves out the two quotes: the token "AB" has 4 characters, of which 2 are copied.
            std::memcpy(at, v.data() + 1, v.size() - 2);
        } else {
            parse_integer(v, INT32_MIN, UINT32_MAX, &n);
            const uint32_t u = static_cast<uint32_t>(n);
            // Copies the first unit bytes of u, which are the low ones on a little-endian machine.
            // The unit is 1, 2 or 4 here, so the copy stays inside u.
            std::memcpy(at, &u, unit);
        }
    }
    return true;
}

}  // namespace

// Cuts the result after 511 characters, which is enough for messages; do not build long data with
// it.
std::string asm_format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Starts from an empty program, so nothing of an earlier one survives. On failure the error begins
// with the line number and the program must not be installed.
bool asm_parse(const std::string& text, AsmProgram* program, std::string* error) {
    *program = AsmProgram{};
    Parser parser(program, error);
    return parser.run(text);
}

bool asm_install_to(AsmProgram* p, AsmTarget* target, std::string* error) {
    // The resource request list: the program row, then the structures.
    std::vector<uint8_t> message(5 + kResRowSize * (1 + p->structures.size()), 0);
    // Byte 0 is the message type, bytes 1 to 4 are the number of rows, and the rows follow from
    // byte 5. Two structures make 3 rows, as the program row counts too.
    message[0] = kRequestListType;
    const uint32_t rows = static_cast<uint32_t>(1 + p->structures.size());
    std::memcpy(message.data() + 1, &rows, 4);
    auto put_row = [&](size_t i, const std::string& name, uint32_t count, uint32_t element_size, uint8_t flags,
                       uint16_t type) {
        // Starting from zeros pads short names. The row is copied in bytewise because behind a
        // 5-byte head it need not be aligned for its type.
        ResourceRequest r{};
        std::memcpy(r.name, name.data(), std::min<size_t>(name.size(), kResNameSize));
        r.count = count;
        r.element_size = element_size;
        r.flags = flags;
        r.type = type;
        std::memcpy(message.data() + 5 + i * kResRowSize, &r, kResRowSize);
    };
    // The program's size is given in words, not bytes; the header's word count is compared with
    // the same number below.
    put_row(0, "MVL", 1, p->words, kResFlagPoolA, kResTypeProgram);
    for (size_t i = 0; i < p->structures.size(); ++i) {
        const AsmStructure& s = p->structures[i];
        put_row(i + 1, s.name, s.count, s.element_size, s.flags, s.type);
    }
    // The self-description the runtime answers with fixes the addresses.
    std::vector<uint8_t> ddf;
    if (!target->request_list(message, &ddf, error)) return false;
    const uint32_t ddf_size = static_cast<uint32_t>(ddf.size());
    DdfHeaderInfo header{};
    DdfReader reader{};
    if (ddf_read_header(ddf.data(), ddf_size, &header, &reader) != 1) {
        *error = "the runtime's self-description is malformed";
        return false;
    }
    if (header.words != p->words || header.item_ids == 0) {
        *error = asm_format("the runtime did not provide the program (%u words asked, %u given)", p->words, header.words);
        return false;
    }
    std::map<std::string, TAddr> handlers;
    DdfHandlerInfo handler{};
    // The reader goes forward through one buffer, so the handlers must be read to their end before
    // the structures. 1 means an entry and a negative answer an error, which also skips the second
    // loop and is caught after it.
    int r = 0;
    while ((r = ddf_next_handler(&reader, &handler)) == 1) handlers.emplace(handler.name, handler.address);
    std::map<std::string, DdfStructInfo> structs;
    DdfStructInfo entry{};
    while (r >= 0 && (r = ddf_next_struct(&reader, &entry)) == 1) structs.emplace(entry.name, entry);
    if (r < 0) {
        *error = "the runtime's self-description is malformed";
        return false;
    }
    for (AsmStructure& s : p->structures) {
        // Such structures get no memory of their own. layout() has made sure that they hold no
        // cells, so nothing below needs their address.
        if (res_type_is_outside(s.type) || (s.flags & kResFlagUncounted) != 0) continue;
        auto it = structs.find(s.name);
        const uint64_t need = uint64_t{s.count} * s.element_size;
        // More memory than requested is fine; less would let cells reach past the end.
        if (it == structs.end() || it->second.size < need) {
            *error = asm_format("the runtime did not provide structure '%s' (line %d) of %llu bytes", s.name.c_str(), s.line,
                            static_cast<unsigned long long>(need));
            return false;
        }
        s.address = it->second.address;
        s.size = it->second.size;
    }
    for (AsmCell& c : p->cells) c.address = p->structures[c.structure].address + c.offset;
    p->program = header.program;
    p->item_ids = header.item_ids;

    // The program words and their relocation codes.
    p->image.assign(p->words, 0);
    // Constant is the default, and the passes below set the code together with each word so that
    // image and codes stay in step.
    p->codes.assign(p->words, kCodeConstant);
    for (const AsmLevel& l : p->levels) {
        for (size_t k = 0; k < l.records.size(); ++k) {
            const AsmRecord& rec = p->records[l.records[k]];
            // The records of a level form a ring: of three records the last, k = 2, gives (2 + 1)
            // % 3 = 0 and leads back to the first. A single record points to itself.
            const AsmRecord& next = p->records[l.records[(k + 1) % l.records.size()]];
            const char* name = mvl_handler_table()[rec.row].name;
            // Handler addresses come from the target's self-description, matched by name, so the
            // addresses in this process play no part.
            auto h = handlers.find(name);
            if (h == handlers.end()) {
                *error = asm_format("line %d: the runtime does not publish instruction '%s'", rec.line, name);
                return false;
            }
            uint32_t w = rec.first_word;
            p->image[w] = h->second;
            p->codes[w++] = kCodeHandler;
            // first_word counts words of 4 bytes: a record at word 5 lies 20 bytes after the start
            // of the program.
            p->image[w] = p->program + 4 * next.first_word;
            p->codes[w++] = kCodeProgram;
            for (const AsmWord& op : rec.operands) {
                switch (op.kind) {
                    case AsmWord::Kind::constant:
                        p->image[w] = op.value;
                        p->codes[w] = kCodeConstant;
                        break;
                    case AsmWord::Kind::cell:
                        p->image[w] = p->cells[op.cell].address + op.value;
                        p->codes[w] = kCodeData;
                        break;
                    case AsmWord::Kind::label:
                        p->image[w] = p->program + 4 * p->records[p->labels.at(op.label)].first_word;
                        p->codes[w] = kCodeProgram;
                        break;
                }
                ++w;
            }
        }
    }
    // The word that layout() added at the end; its value stays 0 and just the code matters.
    p->codes[p->words - 1] = kCodeEnd;
    // The codes take one byte per word, so the second write is a quarter as long as the first.
    if (!target->write(p->program, p->image.data(), p->words * 4, error)) return false;
    if (!target->write(p->item_ids, p->codes.data(), p->words, error)) return false;

    for (const AsmCell& c : p->cells) {
        // Cells without "=" are not written and keep what the target's memory holds after the
        // request.
        if (c.init.empty()) continue;
        std::vector<uint8_t> bytes;
        encode_init(c, &bytes);
        if (!target->write(c.address, bytes.data(), c.size, error)) return false;
    }

    // The task slots, written in one piece from slot 0.
    uint32_t slots[2 * kLevelCount] = {};
    for (const AsmLevel& l : p->levels) {
        if (l.records.empty()) continue;
        slots[2 * l.level] = l.period;
        slots[2 * l.level + 1] = p->program + 4 * p->records[l.records[0]].first_word;
    }
    // Comes last because the slots lead to the program: by then its words, codes and initial
    // values are in place.
    return target->write(header.task_slots, slots, sizeof slots, error);
}

bool asm_install(AsmProgram* program, std::string* error) {
    LocalTarget local;
    return asm_install_to(program, &local, error);
}

bool asm_load(const std::string& text, AsmProgram* program, std::string* error) {
    return asm_parse(text, program, error) && asm_install(program, error);
}

// 0 stands for an unknown name. Real addresses are there only after an installation.
TAddr asm_cell(const AsmProgram& program, const std::string& name) {
    auto it = program.cell_index.find(name);
    return it == program.cell_index.end() ? 0 : program.cells[it->second].address;
}

// Also 0 while the program has no address, so that a bare word offset is not mistaken for one.
TAddr asm_label(const AsmProgram& program, const std::string& name) {
    const int64_t w = asm_label_word(program, name);
    return w < 0 || program.program == 0 ? 0 : program.program + 4 * static_cast<uint32_t>(w);
}

// Counted in words from the start of the program and known right after parsing. Unknown names give
// -1 because 0 is the valid position of the first record.
int64_t asm_label_word(const AsmProgram& program, const std::string& name) {
    auto it = program.labels.find(name);
    return it == program.labels.end() ? -1 : program.records[it->second].first_word;
}

TAddr asm_structure(const AsmProgram& program, const std::string& name) {
    auto it = program.structure_index.find(name);
    return it == program.structure_index.end() ? 0 : program.structures[it->second].address;
}

// Gives the address that the level's task slot receives, or 0 if the level has no chain, its chain
// is empty or the program is not installed.
TAddr asm_level_start(const AsmProgram& program, uint16_t level) {
    for (const AsmLevel& l : program.levels) {
        if (l.level == level && !l.records.empty() && program.program != 0)
            return program.program + 4 * program.records[l.records[0]].first_word;
    }
    return 0;
}
