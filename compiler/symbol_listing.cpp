// The symbol listing: variables and timers, constants, macros and aliases of a compilation.
#include "compiler/symbol_listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/symbol_listing_layout.h"
#include "common/text_sink.h"
#include "common/unique_for_overwrite.h"
#include "compiler/diagnostics.h"
#include "compiler/hooks.h"
#include "compiler/name_sort.h"

namespace rulc {
namespace {

using namespace tarsel::listing;

// Pieces of at least this size go out at once, so that the listing is never held whole.
constexpr std::size_t kPieceSize = 64 * 1024;
const std::string kRule = std::string(kRuleWidth, '-') + "\n";

// Text handed on in pieces of at least kPieceSize. Room is made without clearing it first:
// whoever asks for it fills all of it. A masking one writes control characters as '?'.
class Pieces {
 public:
  explicit Pieces(std::function<void(std::string_view)> emit, bool masking = false)
      : emit_(std::move(emit)), masking_(masking) {}
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  // Room for n bytes after the text so far, to be filled up to the end given to filled().
  char* room(std::size_t n) {
    if (size_ >= kPieceSize || n > capacity_ - size_) make_room(n);
    return data_.get() + size_;
  }
  void filled(char* end) {
    mark_end(end);
    if (size_ >= kPieceSize) flush();
  }
  // The same without handing anything on: the next room() or text() does, as it may fail.
  void mark_end(char* end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }
  void text(std::string_view s) {
    // a long text goes out a piece at a time instead of through room of its own size
    while (s.size() > kPieceSize) [[unlikely]] {
      char* p = room(kPieceSize);
      std::memcpy(p, s.data(), kPieceSize);
      filled(p + kPieceSize);
      s.remove_prefix(kPieceSize);
    }
    char* p = room(s.size());
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    filled(p + s.size());
  }
  void flush() {
    if (masking_) tarsel::mask_control_characters(data_.get(), size_);
    if (size_ != 0) emit_(std::string_view(data_.get(), size_));
    size_ = 0;
  }

 private:
  void make_room(std::size_t n) {
    flush();
    if (n <= capacity_) return;
    capacity_ = std::max(n, kPieceSize + 4096);
    data_ = tarsel::make_unique_for_overwrite<char[]>(capacity_);
  }

  std::function<void(std::string_view)> emit_;
  bool masking_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// The listing's text, handed on in pieces. A source's strings and names reach it: none may
// drive the terminal of whoever reads it.
class Out : public Pieces {
 public:
  explicit Out(const std::function<void(std::string_view)>& emit)
      : Pieces([&emit](std::string_view piece) { emit(piece); }, true) {}
};

char* put(char* p, std::string_view s) {
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// What the listing collects from the symbol table, each in table order.
struct Collected {
  std::vector<const Symbol*> variables;
  std::vector<const Symbol*> timers;
  std::vector<const Symbol*> user_constants;
  std::vector<const Symbol*> system_constants;
  std::vector<const Symbol*> aliases;
};

// The warnings about unused names come by the thousand in large programs: they go out in
// large pieces instead of one write each, all before the listing.
class UnusedWarnings {
 public:
  explicit UnusedWarnings(Compilation& c)
      : c_(c), held_([&c](std::string_view piece) { c.err.write(piece); }) {}
  // Left by an error, the warnings held still go out before it; a failure then must not
  // leave the destructor while that error unwinds.
  ~UnusedWarnings() {
    if (finished_) return;
    try {
      finish();
    } catch (...) {
    }
  }
  // the place of the last warning stays set, as after any warning
  void finish() {
    finished_ = true;
    if (last_) {
      c_.working_filename.assign(c_.symbols.file_of(*last_).view());
      c_.lineno = last_->defined_lineno;
    }
    held_.flush();
  }
  UnusedWarnings(const UnusedWarnings&) = delete;
  UnusedWarnings& operator=(const UnusedWarnings&) = delete;

  // A warning's format, split where its one %s puts the name.
  struct Format {
    consteval Format(const char* format) {
      const std::string_view f = format;
      const std::size_t at = f.find("%s");
      head = f.substr(0, at);
      tail = f.substr(at + 2);
    }
    std::string_view head, tail;
  };

  // What warning() prints for s unless it is used, naming the place of its definition as
  // if the warning had been raised there; the hooks are told instead.
  void warning(const Symbol& s, Format format) {
    if (s.sused != 0 || s.defined != DEF_USER) return;
    last_ = &s;
    if (!c_.options.give_warnings) return;
    if (c_.hooks) [[unlikely]]
      return tell_hooks(s, format);
    line_.clear();
    append_warning_line(line_, c_.symbols.file_of(s).view(), s.defined_lineno,
                        {format.head, s.sname.view(), format.tail});
    held_.text(line_);
  }

 private:
  void tell_hooks(const Symbol& s, Format format) {
    line_.assign(format.head);
    line_.append(s.sname.view());
    line_.append(format.tail);
    if (line_.size() > kMessageMax) line_.resize(kMessageMax);
    c_.hooks->unused(c_, s, line_);
  }

  Compilation& c_;
  Pieces held_;
  const Symbol* last_ = nullptr;
  std::string line_;
  bool finished_ = false;
};

// Each symbol the listing may show, in table order, after the warning about it if it is a
// user name never used.
template <class F>
void each_symbol(Compilation& c, F f) {
  UnusedWarnings unused(c);
  std::size_t position = 0;
  for (const Symbol& s : c.symbols.in_order()) {
    if (c.symbols.removed(position++)) continue;  // a macro parameter, gone with its definition
    switch (s.stype) {
      case ST_VARIABLE: unused.warning(s, "Variable number \"%s\" defined, but not used"); break;
      case ST_TIMER: unused.warning(s, "Timer \"%s\" defined, but not used"); break;
      case ST_NUMERIC_CONSTANT:
      case ST_STRING_CONSTANT: unused.warning(s, "Constant \"%s\" defined, but not used"); break;
      case ST_ALIAS: break;
      default: unused.warning(s, "Macro \"%s\" defined, but not used"); break;
    }
    f(s);
  }
  unused.finish();
}

Collected collect(Compilation& c) {
  Collected k;
  // a large program is mostly constants; room untouched costs no memory
  k.user_constants.reserve(c.symbols.in_order().size());
  each_symbol(c, [&k](const Symbol& s) {
    switch (s.stype) {
      case ST_VARIABLE: k.variables.push_back(&s); break;
      case ST_TIMER: k.timers.push_back(&s); break;
      case ST_NUMERIC_CONSTANT:
      case ST_STRING_CONSTANT:
        if (s.defined == DEF_SYSTEM) k.system_constants.push_back(&s);
        else if (s.defined == DEF_USER) k.user_constants.push_back(&s);
        break;
      case ST_ALIAS: k.aliases.push_back(&s); break;
      default: break;
    }
  });
  return k;
}

bool by_number(const Symbol* a, const Symbol* b) { return a->snumber < b->snumber; }

std::string_view symbol_name(const Symbol* s) { return s->sname.view(); }
// A macro's name and the head of its definition, copied out of it for the listing.
struct MacroRow {
  Text name;
  Text head;
};

std::string_view macro_name(const MacroRow* m) { return m->name.view(); }


// One row, or one column's entry of it, written into room made for it at once; a row whose
// texts are longer than a piece goes out a piece at a time instead. Its end hands nothing on:
// a write that fails there would throw out of the destructor and end the process.
class Row {
 public:
  Row(Out& out, std::size_t text_size) : out_(out), long_(text_size > kPieceSize) {
    if (!long_) p_ = out.room(text_size + kRoomBesideTexts);
  }
  ~Row() {
    if (!long_) out_.mark_end(p_);
  }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  Row& text(std::string_view s) {
    if (long_) [[unlikely]]
      out_.text(s);
    else
      p_ = put(p_, s);
    return *this;
  }
  Row& field(std::string_view s, std::size_t width) {
    text(s);
    return blanks(s.size() < width ? width - s.size() : 0);
  }
  Row& number(int n, std::size_t width) {
    char digits[16];
    const std::size_t size =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    return field({digits, size}, width);
  }

 private:
  // the widest row's fields and blanks, its texts aside
  static constexpr std::size_t kRoomBesideTexts = 128;
  Row& blanks(std::size_t n) {
    if (long_) [[unlikely]]
      out_.text(std::string(n, ' '));
    else
      p_ = static_cast<char*>(std::memset(p_, ' ', n)) + n;
    return *this;
  }

  Out& out_;
  const bool long_;
  char* p_ = nullptr;
};

// Variables in the left column, timers in the right, as many rows as the longer list.
void numbered_rows(Out& out, const std::vector<const Symbol*>& variables,
                   const std::vector<const Symbol*>& timers) {
  out.text(kNumberedHeader);
  out.text(kRule);
  for (std::size_t k = 0; k < variables.size() || k < timers.size(); ++k) {
    if (k < variables.size()) {
      const Symbol& v = *variables[k];
      Row(out, v.sname.size()).text("V").number(v.snumber, kNumberWidth).text(kGap)
          .field(v.sname.view(), kNumberedNameWidth).text(kGap);
    } else {
      Row(out, 0).field("", kNumberedColumn);
    }
    if (k < timers.size()) {
      const Symbol& t = *timers[k];
      Row(out, t.sname.size()).text("T").number(t.snumber, kNumberWidth).text(kGap)
          .text(t.sname.view()).text("\n");
    } else {
      out.text("\n");
    }
  }
}

// A constant's value (or a string constant's text, cut at its first NUL byte as %s cuts it)
// and its name.
void constant_entry(Out& out, const Symbol* const& s, bool left) {
  const bool numeric = s->stype == ST_NUMERIC_CONSTANT;
  const std::string_view text = numeric ? std::string_view() : std::string_view(s->string.c_str());
  const std::string_view name = s->sname.view();
  Row row(out, text.size() + name.size());
  if (numeric) row.number(s->number, kValueWidth);
  else row.field(text, kValueWidth);
  row.text(" ");
  if (left) row.field(name, kConstantNameWidth).text(kGap);
  else row.text(name).text("\n");
}

// The head of a macro's definition: its name and parameters.
void macro_entry(Out& out, const MacroRow* const& m, bool left) {
  const std::string_view head = m->head.c_str();
  Row row(out, head.size());
  if (left) row.field(head, kMacroWidth).text(kGap);
  else row.text(head).text("\n");
}

// Two columns: the first half (rounded up) on the left, the rest on the right.
template <typename Entry>
void two_columns(Out& out, const std::vector<Entry>& entries,
                 void (*render)(Out&, const Entry&, bool left)) {
  const std::size_t half = (entries.size() + 1) / 2;
  for (std::size_t j = 0; j < half; ++j) {
    render(out, entries[j], true);
    if (j + half < entries.size()) render(out, entries[j + half], false);
    else out.text("\n");
  }
}

// A section's title, set off from the section before by two empty lines.
void title(Out& out, std::string_view text, bool first = false) {
  if (!first) out.text("\n\n");
  out.text(text);
  out.text("\n");
}

}  // namespace

void warn_of_unused_names(Compilation& c) {
  each_symbol(c, [](const Symbol&) {});
}

void dump_symbols(Compilation& c, const std::function<void(std::string_view)>& emit) {
  Collected k = collect(c);
  Out out(emit);

  std::stable_sort(k.variables.begin(), k.variables.end(), by_number);
  std::stable_sort(k.timers.begin(), k.timers.end(), by_number);
  title(out, kVariablesByNumber, true);
  numbered_rows(out, k.variables, k.timers);

  sort_by_name<symbol_name>(k.variables);
  sort_by_name<symbol_name>(k.timers);
  title(out, kVariablesByName);
  numbered_rows(out, k.variables, k.timers);

  sort_by_name<symbol_name>(k.user_constants);
  sort_by_name<symbol_name>(k.system_constants);
  title(out, kConstants);
  out.text(kConstantsHeader);
  out.text(kRule);
  two_columns(out, k.user_constants, constant_entry);
  out.text("\n");
  two_columns(out, k.system_constants, constant_entry);

  title(out, kMacros);
  out.text(kMacrosHeader);
  out.text(kRule);
  // In name order the macros lie scattered through memory, and a large program's listing
  // waited on each of them in turn: their texts are copied out in the order the macros were
  // defined, into a few blocks, and sorted there.
  TextStore macro_texts;
  std::vector<MacroRow> rows;
  rows.reserve(c.macros.macro_list.size());
  for (const Macro& m : c.macros.macro_list)
    rows.push_back({macro_texts.keep(m.mname), macro_texts.keep(m.comment)});
  std::vector<const MacroRow*> macros;
  macros.reserve(rows.size());
  for (const MacroRow& m : rows) macros.push_back(&m);
  if (macros.empty()) {
    out.text("(none)\n");
  } else {
    sort_by_name<macro_name>(macros);
    two_columns(out, macros, macro_entry);
  }

  title(out, kAliases);
  out.text(kAliasesHeader);
  out.text(kRule);
  if (k.aliases.empty()) {
    out.text("(none)\n");
  } else {
    sort_by_name<symbol_name>(k.aliases);
    for (const Symbol* a : k.aliases) {
      const std::string_view value = a->string.c_str();
      Row(out, a->sname.size() + value.size()).field(a->sname.view(), kAliasNameWidth).text(kGap)
          .text(value).text("\n");
    }
  }
  out.flush();
}

std::string dump_symbols(Compilation& c) {
  std::string listing;
  dump_symbols(c, [&listing](std::string_view piece) { listing += piece; });
  return listing;
}

}  // namespace rulc
