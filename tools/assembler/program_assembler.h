// The program assembler: turns program text into a loaded logic program, the way
// the engineering tool does it. It sends the runtime a resource request list (the
// program row and the structures that hold the cells), builds the self-description
// with the runtime's own code, learns the handler tokens and structure addresses
// from it, and writes the program words, the relocation codes, the cells' initial
// values and the task slots through the write-access check.
//
// Source text, one statement a line; ";" or "//" starts a comment, "," separates
// like a blank:
//
//   .struct NAME [count=N] [size=N] [flags=N] [type=N]
//       A request row after the program row, in text order. Without size the row is
//       one element holding the cells placed in it. Names have at most 16 characters.
//   .cell NAME KIND[E] [in STRUCT] [= VALUE ...]
//       A cell: KIND is B Y W L F T U (instruction_list.h) or X (raw bytes, E
//       required); [E] makes an array of E elements. Cells go into STRUCT, by default
//       into the structure "DATA" (flags 0, type 0), which is added to the list when
//       a cell needs it. Initial values: one per byte for B, Y and X, per element
//       otherwise; T takes a quoted text.
//   .level N [period=MS]
//       The records that follow form the chain of priority level N (0..15; period
//       default 10 ms). Each record's next word names the record after it; the
//       last one names the level's first record, which closes the chain.
//   [LABEL:] MNEMONIC OPERAND ...
//       One record. The operands follow the row's operand signature
//       (instruction_list.h): a number for each inline constant, a label for "@",
//       nothing for "-", a cell for each reference. A cell is named as NAME,
//       NAME[I] (element I of an array cell) or NAME+OFFSET (bytes); a name used
//       for the first time becomes a cell of the kind and length the signature
//       asks for. A raw cell (X) may stand for an operand of any kind that fits
//       in it (one cell that inputs of every kind share). Cells named by "X"
//       operands must be declared (a number there is written as it stands, 0 for
//       none); names among the words of "..." are B cells unless declared.
//
// The chains lie in the program by level, the highest level first, then one end
// word (relocation code '5'). Any fault in the text, a count of operands that does
// not match the signature, a name used as two kinds, or an installation the
// runtime does not accept fails with a message naming the line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

struct AsmStructure {
    std::string name;
    uint32_t count = 1;
    uint32_t element_size = 0;
    bool size_given = false;
    uint8_t flags = 0;
    uint16_t type = 0;
    uint32_t used = 0;    // bytes the cells placed in it take
    int line = 0;
    TAddr address = 0;    // after installation
    uint32_t size = 0;
};

struct AsmCell {
    std::string name;
    char kind = 'B';
    uint32_t elements = 1;  // X: bytes
    uint32_t size = 0;      // bytes
    size_t structure = 0;
    uint32_t offset = 0;    // inside its structure
    std::vector<std::string> init;
    int line = 0;
    TAddr address = 0;      // after installation
};

// One operand word before addresses are known.
struct AsmWord {
    enum class Kind : uint8_t { constant, cell, label };
    Kind kind = Kind::constant;
    uint32_t value = 0;   // constant; byte offset for a cell
    size_t cell = 0;
    std::string label;
};

struct AsmRecord {
    uint32_t row = 0;  // instruction-table row
    int line = 0;
    uint32_t first_word = 0;
    std::vector<AsmWord> operands;
};

struct AsmLevel {
    uint16_t level = 0;
    uint32_t period = 10;
    int line = 0;
    std::vector<size_t> records;
};

struct AsmProgram {
    std::vector<AsmStructure> structures;
    std::vector<AsmCell> cells;
    std::map<std::string, size_t> structure_index;
    std::map<std::string, size_t> cell_index;
    std::map<std::string, size_t> labels;  // name -> record
    std::map<std::string, int> label_lines;
    std::vector<AsmRecord> records;
    std::vector<AsmLevel> levels;
    uint32_t words = 0;  // program length, end word included
    // After installation:
    TAddr program = 0;
    TAddr item_ids = 0;
    std::vector<uint32_t> image;
    std::vector<uint8_t> codes;  // one relocation code per program word
};

// What an installation talks to: the runtime of this process, or a running
// instrument over its service link (the program builder's download).
class AsmTarget {
public:
    virtual ~AsmTarget() = default;
    // Offers the request-list message (type byte 32, u32 row count, 28-byte rows) and
    // gives back the self-description the runtime answers with.
    virtual bool request_list(const std::vector<uint8_t>& message, std::vector<uint8_t>* ddf,
                              std::string* error) = 0;
    // Writes bytes by address, as the write request does.
    virtual bool write(TAddr address, const void* data, uint32_t length, std::string* error) = 0;
};

// printf-style formatting into a string, for the tools' messages.
std::string asm_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Parses and lays out the text; touches no runtime state.
bool asm_parse(const std::string& text, AsmProgram* program, std::string* error);
// Installs a parsed program into the runtime of this process (see above).
bool asm_install(AsmProgram* program, std::string* error);
// The same through any target.
bool asm_install_to(AsmProgram* program, AsmTarget* target, std::string* error);
// asm_parse, then asm_install.
bool asm_load(const std::string& text, AsmProgram* program, std::string* error);

// Addresses after installation; 0 for a name the program does not hold.
TAddr asm_cell(const AsmProgram& program, const std::string& name);
TAddr asm_label(const AsmProgram& program, const std::string& name);
TAddr asm_structure(const AsmProgram& program, const std::string& name);
// The first record of a level's chain, 0 when the level has none.
TAddr asm_level_start(const AsmProgram& program, uint16_t level);
// The word index of a labelled record inside the program; -1 for an unknown label.
int64_t asm_label_word(const AsmProgram& program, const std::string& name);
