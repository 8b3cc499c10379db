// The compiler's records and its compilation context.
#pragma once

#include <array>
#include <bit>
#include <iterator>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "common/constants.h"
#include "common/instruction_set.h"
#include "common/os_file.h"
#include "common/text_sink.h"
#include "compiler/name_index.h"
#include "compiler/text_store.h"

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

// A numeric operand. pnumber > 0: the pnumber-th parameter of the macro being expanded.
struct Number {
  int value = 0;
  int pnumber = 0;
  std::string name;  // source name of the constant or parameter; empty for a literal
};

// A text operand, likewise.
struct String {
  std::string value;
  int pnumber = 0;
  std::string name;
};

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

// Symbols in creation order, in blocks that never move, each twice the size of the one
// before: a symbol stays where it was made, and symbols made in a row lie side by side
// however much else the program allocates between them. A block's memory is touched only as
// symbols are made in it.
class SymbolBlocks {
 public:
  SymbolBlocks() = default;
  SymbolBlocks(SymbolBlocks&& other) noexcept { swap(other); }
  SymbolBlocks& operator=(SymbolBlocks&& other) noexcept {
    swap(other);
    return *this;
  }
  ~SymbolBlocks() {
    for (Symbol* block : blocks_) ::operator delete(block);
  }

  std::size_t size() const { return size_; }
  Symbol& operator[](std::size_t i) { return at(i); }
  const Symbol& operator[](std::size_t i) const { return at(i); }
  // A new zero-filled symbol after all others.
  Symbol& emplace_back() {
    if (next_ == end_) {
      const std::size_t size = block_size(blocks_.size());
      blocks_.push_back(static_cast<Symbol*>(::operator new(size * sizeof(Symbol))));
      next_ = blocks_.back();
      end_ = next_ + size;
    }
    ++size_;
    return *::new (static_cast<void*>(next_++)) Symbol();
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Symbol;
    using difference_type = std::ptrdiff_t;
    using pointer = const Symbol*;
    using reference = const Symbol&;
    const_iterator() = default;
    const_iterator(const SymbolBlocks* owner, std::size_t i) : owner_(owner), i_(i) {}
    const Symbol& operator*() const { return (*owner_)[i_]; }
    const Symbol* operator->() const { return &(*owner_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    const SymbolBlocks* owner_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static_assert(std::is_trivially_destructible_v<Symbol>);
  static constexpr std::size_t kFirstShift = 8;  // the first block holds 256 symbols
  // Block b holds the symbols from 256 * (2^b - 1) on.
  static std::size_t block_of(std::size_t i) {
    return static_cast<std::size_t>(std::bit_width((i >> kFirstShift) + 1)) - 1;
  }
  static std::size_t block_start(std::size_t block) {
    return ((std::size_t{1} << block) - 1) << kFirstShift;
  }
  static std::size_t block_size(std::size_t block) { return std::size_t{1} << (block + kFirstShift); }
  Symbol& at(std::size_t i) const {
    const std::size_t block = block_of(i);
    return blocks_[block][i - block_start(block)];
  }

  void swap(SymbolBlocks& other) noexcept {
    std::swap(blocks_, other.blocks_);
    std::swap(size_, other.size_);
    std::swap(next_, other.next_);
    std::swap(end_, other.end_);
  }

  std::vector<Symbol*> blocks_;
  std::size_t size_ = 0;
  Symbol* next_ = nullptr;  // where the next symbol goes in the last block
  Symbol* end_ = nullptr;   // the end of the last block
};

// Every name of the program, in one flat namespace. Lookup is exact and case-sensitive.
// Symbols stay where they were created, in creation order, for the symbol listing; a macro
// parameter's symbol leaves the index when its definition ends and is marked removed.
class SymbolTable {
 public:
  // Where a name stands in the index: its symbol, or the free slot it would take.
  struct Probe {
    Symbol* symbol = nullptr;
    NameIndex::Probe where;
  };
  Probe probe(std::string_view name);
  // The symbol of exactly this name, or nullptr.
  Symbol* find(std::string_view name) { return probe(name).symbol; }
  // A new zero-filled symbol of this name, after all others, where the probe of that name
  // found no symbol; nothing may have been added or removed since.
  Symbol& add(std::string_view name, const Probe& where);
  Symbol& add(std::string_view name) { return add(name, probe(name)); }
  // Takes s out of the index; it keeps its place in creation order.
  void remove(const Symbol* s);
  // Whether the symbol at this place in creation order has been removed.
  bool removed(std::size_t position) const {
    return position < removed_.size() && removed_[position];
  }
  // Every symbol ever created, removed ones included, in creation order.
  const SymbolBlocks& in_order() const { return symbols_; }

  // A copy of text for a symbol's fields, kept as long as the table.
  Text keep(std::string_view text) { return texts_.keep(text); }
  // Notes the file of a definition of s: one copy of each file name, however many
  // definitions.
  void stamp_file(Symbol& s, std::string_view name);
  // The file noted for s; empty for a system definition.
  Text file_of(const Symbol& s) const;

 private:
  NameIndex index_;  // positions in symbols_
  SymbolBlocks symbols_;
  std::vector<bool> removed_;  // by position; at least as long as the last removed one needs
  TextStore texts_;
  // Every file name noted, numbered from 1 in the order first noted; the keys view them.
  std::vector<Text> files_;
  std::unordered_map<std::string_view, std::uint32_t> file_numbers_;
  std::uint32_t last_file_ = 0;
  // Symbols stamped with a file numbered past what defined_file holds, a file each.
  std::unordered_map<const Symbol*, std::uint32_t> far_files_;
};

// Sources are read in pieces of this size unless told otherwise; memory holds little more
// than the token at hand.
inline constexpr std::size_t kSourceChunk = std::size_t{1} << 16;

// One source file as the scanner reads it: the text from the current token on, read from
// the file in chunks as the scanner needs it, the carriage return of every CR LF pair
// dropped as it arrives. The buffer keeps its room from chunk to chunk.
struct SourceInput {
  std::unique_ptr<char[]> text;  // room bytes, and after the text read so far a few NUL bytes
  std::size_t room = 0;
  std::size_t pos = 0;         // next character of text; what lies before it is done with
  std::size_t end = 0;         // end of the text read so far
  tarsel::os::InputFile file;  // the rest of the file; closed at its end
  bool held_cr = false;        // a carriage return ended the last chunk: a line feed may follow
  std::size_t chunk = kSourceChunk;  // bytes read at a time
  // room is more than four chunks: kept as a flag so that the check after every token
  // costs no more than a compare with a constant
  bool oversized = false;
};

// An including file, set aside while the file it includes is read.
struct IncludeFrame {
  SourceInput input;
  std::string filename;
  int lineno = 1;
};

struct ScannerState {
  SourceInput input;                        // the file being read
  std::vector<IncludeFrame> include_stack;  // the files that include it, innermost last
  bool ended = false;                       // the main file is exhausted
  std::vector<tarsel::os::FileKey> included;  // each file read as an include file, once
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

// The record areas of the image: the main program, and the initialisation preamble that
// initial values and the guard go to.
enum class RecordArea : int { Program, Preamble };

// Bytes for a record area that is zero-filled without being touched: the memory comes from
// calloc, and sizing the vector leaves it as it came, so the system's zero pages cost nothing
// until a record is written there. Only for a vector sized once, from empty.
template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivial_v<T>);
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}  // calloc has zeroed it
  template <class U, class V>
  void construct(U* p, V&& v) {
    ::new (static_cast<void*>(p)) U(std::forward<V>(v));
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// Record-text indentation for macro nesting, in steps of two spaces. An expansion asks for
// one level more as it starts and one less as it ends, while the record before its body (or
// before the record after it) is still pending: a request moves one step on at the first
// formatting step after it and takes effect at the second.
class RecordIndent {
 public:
  // The body's records are one level deeper, from the record after the pending one on.
  void open_after_next_record() { open_ = 1; }
  // One level less, from the record after the pending one on.
  void close_after_next_record() { ++close_; }
  // The extra spaces of the pending record's text; every request moves one step on.
  int step_for_this_record() {
    if (opening_ > 0) level_ += std::exchange(opening_, 0);
    if (open_ > 0) opening_ = std::exchange(open_, 0);
    if (closing_ > 0) level_ -= std::exchange(closing_, 0);
    const int spaces = 2 * level_;
    if (close_ > 0) closing_ = std::exchange(close_, 0);
    return spaces;
  }
  // A formatting step between two records' own steps, before a macro body: the last close
  // request stays for the next record's step.
  int extra_step() {
    --close_;
    const int spaces = step_for_this_record();
    ++close_;
    return spaces;
  }

 private:
  int level_ = 0;    // the extra level now
  int open_ = 0;     // asked for by an expansion as it starts
  int opening_ = 0;  // that request, one step later
  int close_ = 0;    // asked for by expansions as they end
  int closing_ = 0;  // those requests, one step later
};

// The one-record-behind writer: the two record areas and the pending instruction.
struct Writer {
  std::vector<std::uint8_t> pgm;      // main program records; it becomes the image
  // initialisation preamble records: a handful in most programs
  std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>> var_pgm;
  int pgm_line = 0;
  int var_pgm_line = 0;

  bool pending = false;  // an instruction waits for the text that follows it
  std::array<std::uint8_t, 6> instruction{};  // pending bytes in record order
  std::string comment;                // pending instruction's text, at most 80
  std::string scratch;                // where the next pending text is built
  StatementType prev_statement_type = StatementType::None;  // of the pending instruction
  RecordArea prev_area = RecordArea::Program;  // where the pending instruction goes

  bool first_else_statement = false;  // the else keyword was read; its first action unindents
  RecordIndent indent;                // the extra indentation of macro bodies

  // Held while a macro body is recorded, which uses the pending text as scratch.
  std::string saved_comment;
  StatementType saved_prev_statement_type = StatementType::None;
  RecordArea saved_prev_area = RecordArea::Program;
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
};

}  // namespace rulc
