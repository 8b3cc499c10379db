// The compiler's records and its compilation context.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/constants.h"
#include "common/instruction_set.h"
#include "common/text_sink.h"
#include "compiler/name_index.h"
#include "compiler/source_input.h"
#include "compiler/symbol_table.h"
#include "compiler/text_store.h"
#include "compiler/writer.h"

namespace rulc {

using tarsel::StatementType;

// Symbol kinds (stype).
enum SymbolKind : int {
  ST_UNDEFINED = 0,
  ST_ALIAS = 1,
  ST_NUMERIC_CONSTANT = 2,
  ST_VARIABLE = 4,
  ST_TIMER = 5,
  ST_MACRO = 6,
  ST_MACRO_PARAMETER = 7,
  ST_STRING_CONSTANT = 32,
};

// What a macro parameter is declared to take (Symbol::ptype), and what a call's argument is
// (Param::ptype).
enum class ParamType : std::int8_t { Number, String, Variable };

// Where a definition came from (defined).
enum Origin : int { DEF_NONE = 0, DEF_USER = 1, DEF_SYSTEM = 2 };

// 32 bytes: a large program has a million of them. The small fields come last, so that no
// padding lies between the fields.
struct Symbol {
  Text sname;
  Text string;             // string constant text, alias word
  int defined_lineno = 0;  // 0 for system definitions
  int number = 0;          // constant value, initial value, alias token, parameter position
  std::int16_t snumber = 0;        // variable or timer number
  std::uint16_t defined_file = 0;  // the file of the definition, as the symbol table numbers
                                   // them (SymbolTable::file_of); 0 for system definitions
  std::int8_t stype = ST_UNDEFINED;
  ParamType ptype = ParamType::Number;  // macro parameter only: the type it takes
  std::int8_t sused = 0;    // 1 once read as a reference
  std::int8_t defined = DEF_NONE;
};
static_assert(sizeof(Symbol) <= 32);

// Where a token or an operand was read, for the hooks (hooks.h) to mark: a run of bytes of
// one file, counted with its line ends folded as the scanner reads them.
struct Place {
  std::uint32_t source = 0;  // the file, as ScannerState::source numbers them
  std::uint32_t offset = 0;
  std::uint32_t length = 0;  // 0: no place known
  explicit operator bool() const { return length != 0; }

  // A place of a file; none beyond what its 32 bits hold.
  [[gnu::always_inline]] static Place of(std::uint32_t source, std::size_t offset, std::size_t length) {
    if (length == 0 || offset + length > UINT32_MAX) return {};
    return Place{source, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
  }
};

// A numeric operand. pnumber > 0: the pnumber-th parameter of the macro being expanded.
// place: where the parser read it, for the hooks, counted from 1 in
// Compilation::operand_places; 0 for none. An index, not the place itself: a macro body
// records a copy of every operand, and no copy grows for it.
struct Number {
  int value = 0;
  int pnumber = 0;
  std::string name;  // source name of the constant or parameter; empty for a literal
  std::uint32_t place = 0;
};

// A text operand, likewise.
struct String {
  std::string value;
  int pnumber = 0;
  std::uint32_t place = 0;  // in the room the fields around it leave
  std::string name;
};
static_assert(sizeof(String) == 2 * sizeof(std::string) + 8, "a place adds no room to a text operand");

// One actual argument of a macro call.
struct Param {
  ParamType ptype = ParamType::Number;  // what the argument is
  std::string pname;      // the argument as statement texts show it
  std::string string;
  int number = 0;
  std::optional<Symbol> symbol;  // own copy, for a variable argument
  int pnumber = 0;        // position of the enclosing macro's parameter it forwards; 0 none
};

// An operand as a macro body records it: copies, since parameter symbols vanish when the
// definition ends.
using Operand = std::variant<std::monostate, Number, String, Symbol, int>;

struct Macro;
struct Lexeme;
class Hooks;

struct Compilation;
struct Entry;
// Calls the action emitter an entry recorded again, with the entry's operands.
using Replay = void (*)(Compilation& c, const Entry& entry);

// One statement recorded in a macro body: an action, or a nested macro call.
struct Entry {
  Replay replay = nullptr;        // an action: what replays it (recording.h); null for a call
  std::array<Operand, 5> params;  // the emitter's arguments, in its own order
  Macro* macro = nullptr;         // nested call: the macro called
  std::vector<Param> args;        // nested call: its arguments
  std::string comment;            // statement text of the recorded statement
};

struct Macro {
  std::string mname;
  std::string comment;             // head of the definition: name, parentheses, parameters
  std::vector<std::string> names;  // formal parameter names, in order
  std::vector<Entry> entries;
};

// The six instruction fields an emitter fills; only their low 8 bits are stored.
struct InstructionFields {
  int code = 0;
  int subcode = 0;
  int address_LSB = 0;
  int address_MSB = 0;
  int constant_LSB = 0;
  int constant_MSB = 0;
};

// Settings from the command line; read-only once parsed.
struct Options {
  bool give_warnings = true;  // -w clears
  bool macro_calls = false;   // -m
  bool no_comments = false;   // -n
};

// A fatal error on its way to main: everything to print on standard error, and the status.
struct FatalError {
  int status;
  std::string text;
};

// Variable and timer numbers: who owns each, and the automatic counters.
struct Numbering {
  // owner name per variable number, a view of the name the symbol table keeps; empty = free
  std::vector<Text> variable_used = std::vector<Text>(tarsel::kVariableCount);
  // the same for timer numbers
  std::vector<Text> timer_used = std::vector<Text>(tarsel::kTimerCount);
  int last_variable_used = 0;              // next automatic variable number
  int last_timer_used = 0;                 // next automatic timer number
  bool variable_init = false;              // an initial value has been declared
};

// Macro definitions and expansions.
struct MacroState {
  std::deque<Macro> macro_list;  // in order of first sight
  NameIndex index;               // positions in macro_list
  std::vector<Symbol*> parameter_symbols;               // of the definition being read
  int parameter_no = 0;
  // Enclosing expansions: their macro and argument list.
  std::vector<std::pair<Macro*, std::vector<Param>*>> stack;
};

// Everything one compilation works on. A test or a fuzzer may run many in one process.
struct Compilation {
  // A source's strings and names reach the messages: none may drive the terminal.
  explicit Compilation(tarsel::TextSink sink = {}) : err(sink) { err.mask_control_characters(); }

  Options options;
  tarsel::TextSink err;             // standard error, or a test's string
  std::string program_name = "rulc";
  std::string working_filename;     // file being read: the source or an include file
  int lineno = 1;                   // line of the last token read in that file

  std::string new_comment;          // source text of the statement being read, at most 80
  bool text_dropped = false;        // in a constant declaration, whose text is dropped unread
  std::string warning_text;         // the message of the warning being written
  std::string warning_line;         // and the line it is written as
  InstructionFields fields;         // the instruction being built by an emitter
  StatementType instruction_type = StatementType::Then;  // Else from the else keyword on

  // Macro state: recording a body, replaying it.
  bool defining_macro = false;
  bool expanding_macro = false;
  Macro* working_macro = nullptr;
  std::vector<Param>* working_param = nullptr;

  bool defining_symbol = false;      // a declaration's name is expected: names are plain
  bool naming_macro = false;         // a macro's name is expected
  bool defining_parameters = false;  // inside a macro's formal parameter list

  ScannerState scanner;
  SymbolTable symbols;
  Numbering numbering;
  Writer writer;
  MacroState macros;

  Hooks* hooks = nullptr;                 // a reader besides rulc (hooks.h); rulc has none
  const Lexeme* token_at_hand = nullptr;  // the parser's token buffer while it parses
  // Only while there are hooks: where the parser read the operands of the statement being
  // read (Number::place), and the name the declaration being read defines.
  std::vector<Place> operand_places;
  Place declared_name;
};

}  // namespace rulc
