// The scanner: longest match, then the first rule; statement text for every token; include
// files nested up to ten deep.
#include "compiler/scanner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "common/format.h"
#include "common/language_names.h"
#include "common/os_file.h"
#include "compiler/diagnostics.h"
#include "compiler/hooks.h"
#include "compiler/keywords.h"
#include "compiler/macros.h"
#include "compiler/statement_text.h"
#include "compiler/symbols.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

constexpr int kMaxIncludeDepth = 10;

constexpr bool digit(char ch) { return ch >= '0' && ch <= '9'; }

// Character classes, one table for all; NUL is in none, so the NUL bytes after the text at
// hand end every run of a class.
enum : std::uint8_t { kLetter = 1, kDigit = 2, kBlank = 4, kNameChar = 8 };
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> is{};
  for (int i = 0; i < 256; ++i) {
    const char ch = static_cast<char>(i);
    std::uint8_t k = 0;
    if (tarsel::is_name_letter(ch)) k |= kLetter;
    if (digit(ch)) k |= kDigit;
    if (ch == ' ' || ch == '\t') k |= kBlank;
    if (tarsel::is_name_char(ch)) k |= kNameChar;
    is[static_cast<std::size_t>(i)] = k;
  }
  return is;
}();
bool is(std::uint8_t kind, char ch) { return kClasses[static_cast<unsigned char>(ch)] & kind; }
bool is_letter(char ch) { return is(kLetter, ch); }
bool is_digit(char ch) { return is(kDigit, ch); }
bool is_blank(char ch) { return is(kBlank, ch); }

constexpr std::string_view kOneBlank = " ";
// The longest operator has four characters.
constexpr std::size_t kLookahead = 4;

// NUL bytes kept after the text read so far, so that a look a few characters ahead needs no
// bounds check.
constexpr std::size_t kSentinel = 4;
static_assert(kSentinel >= 4, "an operator is read from four characters");

// Drops the carriage return of every CR LF pair in text[from, size); a lone one is an
// ordinary character. Returns the new size.
std::size_t fold_line_ends(char* text, std::size_t from, std::size_t size) {
  const void* cr = std::memchr(text + from, '\r', size - from);
  if (!cr) return size;
  std::size_t out = static_cast<std::size_t>(static_cast<const char*>(cr) - text);
  for (std::size_t i = out; i < size; ++i)
    if (!(text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')) text[out++] = text[i];
  return out;
}

void end_text(SourceInput& in) { std::memset(in.text.get() + in.end, 0, kSentinel); }

// Makes text size bytes long, keeping what it holds.
void resize_text(SourceText& text, std::size_t size) {
  void* grown = std::realloc(text.get(), size);
  if (!grown) throw std::bad_alloc();
  static_cast<void>(text.release());
  text.reset(static_cast<char*>(grown));
}

enum class Chunk { read, end, failed };


// How far before the text at hand the last token's text starts, where that text lies in the
// buffer before it; none where it lies elsewhere (copied aside).
std::optional<std::size_t> token_behind(const SourceInput& in, std::string_view token) {
  const auto base = reinterpret_cast<std::uintptr_t>(in.text.get());
  const auto last = reinterpret_cast<std::uintptr_t>(token.data());
  const auto pos = base + in.pos;
  if (base == 0 || last < base || last + token.size() > pos) return std::nullopt;
  return pos - last;
}

// Up to size bytes more of the source: the count, 0 at its end, -1 on an error.
long long read_source(SourceInput& in, char* to, std::size_t size) {
  if (!in.from_memory) return in.file.read(to, size);
  const std::size_t n = std::min(size, in.memory.size());
  std::memcpy(to, in.memory.data(), n);
  in.memory.remove_prefix(n);
  return static_cast<long long>(n);
}

// Reads the next chunk of the file after the unread text, which moves to the front of the
// buffer first, with the keep bytes before it. The buffer is not cleared before a read, and
// grows only when that text, a token longer than a chunk, leaves less than half a chunk free.
Chunk read_chunk(SourceInput& in, std::size_t keep = 0) {
  if (!in.file.is_open() && !in.from_memory) return Chunk::end;
  const std::size_t start = in.pos - keep;
  const std::size_t unread = in.end - start;
  // a held carriage return takes a byte of the room too
  if (in.room - unread - in.held_cr <= in.chunk / 2) {
    // Grown where it lies: a large block is moved by the system instead of copied, so that a
    // long token is not held twice while the buffer grows.
    if (start > 0 && unread > 0) std::memmove(in.text.get(), in.text.get() + start, unread);
    const std::size_t room = in.room == 0 ? in.chunk : 2 * in.room;
    resize_text(in.text, room + kSentinel);
    in.room = room;
    in.oversized = in.oversized || room > 4 * in.chunk;  // it may be on for a held name
  } else if (start > 0) {
    std::memmove(in.text.get(), in.text.get() + start, unread);
  }
  in.offset += start;
  in.pos = keep;
  in.end = unread;
  char* text = in.text.get();
  const std::size_t from = in.end;
  if (in.held_cr) text[in.end++] = '\r';
  in.held_cr = false;
  const std::size_t old = in.end;
  const long long n = read_source(in, text + old, in.room - old);
  if (n > 0) in.end += static_cast<std::size_t>(n);
  if (n <= 0) {
    end_text(in);
    if (n < 0) return Chunk::failed;
    // a carriage return at the very end stays an ordinary character
    in.file.close();
    in.from_memory = false;
    return old > from ? Chunk::read : Chunk::end;
  }
  in.end = fold_line_ends(text, from, in.end);
  if (text[in.end - 1] == '\r') {
    --in.end;
    in.held_cr = true;
  }
  end_text(in);
  return Chunk::read;
}

class Scanner {
 public:
  Scanner(Compilation& c, Lexeme& out) : c_(c), out_(out) {}

  void scan();

 private:
  SourceInput& in() { return c_.scanner.input; }
  // The text at hand from pos on, and how much of it there is.
  const char* at() { return in().text.get() + in().pos; }
  std::size_t at_hand() { return in().end - in().pos; }
  // Whether the character ahead of pos exists, reading on as far as it needs. Reading may
  // move the text, so positions are kept relative to pos.
  bool has_char(std::size_t ahead) { return ahead < at_hand() || read_up_to(ahead); }
  bool at_end() { return !has_char(0); }
  char peek_char(std::size_t ahead = 0) { return has_char(ahead) ? at()[ahead] : '\0'; }
  bool read_up_to(std::size_t ahead);
  // Where the run of characters of this class that goes on from pos + n ends, reading on
  // only when it reaches the end of the text at hand.
  // The same within the text at hand only.
  template <std::uint8_t kKind>
  std::size_t run_at_hand(std::size_t n) {
    const char* p = at();
    while (is(kKind, p[n])) ++n;
    return n;
  }
  template <std::uint8_t kKind>
  std::size_t run(std::size_t n) {
    const char* p = at();
    while (is(kKind, p[n])) ++n;
    return n < at_hand() ? n : run_on(kKind, n);
  }
  std::size_t run_on(std::uint8_t kind, std::size_t n);
  // Gives the last token its own copy of its text before the text at hand moves or goes.
  void keep_token_text();
  // Hands the buffer, which a long name fills, to the symbol table, and goes on in a new one.
  [[gnu::noinline]] void hold_name();
  // Gives a long string literal the buffer it fills, where the symbol table can take its
  // value over, and goes on in a new one.
  [[gnu::noinline]] void hold_literal(std::size_t size);
  // Moves the text after the token at hand to a new buffer and the token to at in the old
  // one, which shrinks to size bytes and is returned.
  SourceText take_buffer(std::size_t at, std::size_t size);

  // Returns the token of the next n characters.
  // Inline, the statement text added out of line: in a constant declaration, whose text is
  // dropped, a token costs no call.
  void token(int code, std::size_t n) {
    out_.code = code;
    out_.text = std::string_view(at(), n);
    placed();
    in().pos += n;
    if (!c_.text_dropped) add_token_text();
  }
  [[gnu::noinline]] void add_token_text();
  // The token's text starts at pos.
  void placed() {
    out_.offset = in().offset + in().pos;
    out_.source = c_.scanner.source;
  }
  // The rarer paths stay out of line, so that the scan of a common token saves and restores
  // few registers and keeps a small frame.
  [[gnu::noinline]] bool end_of_file();
  [[gnu::noinline]] void include_file();
  // False after the word include, which gives no token.
  bool identifier();
  void classify(std::string_view name);
  void number();
  [[gnu::noinline]] void string_or_quote();
  [[gnu::noinline]] void skip_comment();
  // A run of blanks, which leaves one blank in the statement text, is dropped as it is
  // read: the run may have no end.
  void skip_blanks() {
    in().pos += run_at_hand<kBlank>(1);
    if (at_hand() == 0) [[unlikely]]
      skip_blanks_on();
  }
  [[gnu::noinline]] void skip_blanks_on();

  Compilation& c_;
  Lexeme& out_;
};

void Scanner::keep_token_text() {
  if (out_.text.data() == out_.held.data() || out_.text.data() == c_.scanner.held_name ||
      out_.text.data() == c_.scanner.held_literal)
    return;
  out_.held.assign(out_.text);
  out_.text = out_.held;
}

std::size_t Scanner::run_on(std::uint8_t kind, std::size_t n) {
  while (has_char(n)) {
    const char* p = at();
    while (is(kind, p[n])) ++n;
    if (n < at_hand()) break;
  }
  return n;
}

bool Scanner::read_up_to(std::size_t ahead) {
  // The last token's text, which a parse error at the end of the input quotes, stays in the
  // buffer before the text at hand, with what lies between: a long token is then kept once,
  // not copied aside. A token with more text between it and the text at hand than its own
  // length (blanks that may have no end) is copied aside instead.
  const std::size_t size = out_.text.size();
  const std::optional<std::size_t> behind = token_behind(in(), out_.text);
  const bool in_buffer = behind && *behind - size <= size;
  const std::size_t keep = in_buffer ? *behind : 0;
  if (!in_buffer) keep_token_text();
  struct Rebase {
    Scanner& s;
    bool in_buffer;
    std::size_t keep, size;
    ~Rebase() {
      if (in_buffer) s.out_.text = std::string_view(s.in().text.get() + s.in().pos - keep, size);
    }
  } rebase{*this, in_buffer, keep, size};
  while (ahead >= at_hand()) {
    switch (read_chunk(in(), keep)) {
      case Chunk::read: break;
      case Chunk::end: return false;
      case Chunk::failed: {
        // a file that fails partway must not pass for a shorter program
        const std::string error = tarsel::os::last_error_text();
        const std::string& name = c_.working_filename;
        if (c_.scanner.include_stack.empty())
          fatal_printed(c_, kCannotOpenSource,
                        tarsel::strprintf("%s: cannot open %s for input", c_.program_name.c_str(),
                                          name.c_str()));
        fatal_printed(c_, kCannotOpenInclude,
                      tarsel::strprintf("Can't open %s\n%s", name.c_str(), error.c_str()));
      }
    }
  }
  return true;
}

void Scanner::skip_blanks_on() {
  while (at_hand() == 0 && has_char(0) && is_blank(peek_char())) in().pos += run_at_hand<kBlank>(0);
}

void Scanner::add_token_text() { append_comment(c_, out_.text); }

// At the end of a file: resumes the including file, or reports the end of input.
bool Scanner::end_of_file() {
  ScannerState& s = c_.scanner;
  if (s.include_stack.empty()) {
    s.ended = true;
    return true;
  }
  keep_token_text();
  IncludeFrame& frame = s.include_stack.back();
  s.input = std::move(frame.input);
  // a held name or literal is freed after the next token
  s.input.oversized = s.input.oversized || s.held_name || s.held_literal;
  c_.working_filename = std::move(frame.filename);
  c_.lineno = frame.lineno;
  s.source = frame.source;
  s.include_stack.pop_back();
  return false;
}

// The word include: the file named by the next word is read before the rest of this one.
void Scanner::include_file() {
  for (;;) {
    if (at_end()) fatal(c_, kCannotOpenInclude, "include file name missing");
    char ch = peek_char();
    if (ch == '\n') ++c_.lineno;
    else if (!is_blank(ch)) break;
    ++in().pos;
  }
  std::size_t n = 0;
  while (has_char(n) && !is_blank(peek_char(n)) && peek_char(n) != '\n') ++n;
  std::string name(at(), n);
  ScannerState& s = c_.scanner;
  const Place name_place = Place::of(s.source, in().offset + in().pos, n);
  in().pos += n;
  name.resize(std::min(name.size(), name.find('\0')));  // a C string, as for a literal

  if (static_cast<int>(s.include_stack.size()) >= kMaxIncludeDepth)
    fatal_printed(c_, kIncludeDepth,
                  tarsel::strprintf("Includes nested too deeply (maximum of %d)", kMaxIncludeDepth),
                  tarsel::strprintf("%s(line %d): ", c_.working_filename.c_str(), c_.lineno),
                  name_place);
  SourceInput included;
  std::string error;
  if (c_.hooks ? !c_.hooks->open_include(name, included, error)
               : !open_source_file(name, included, error, s.input.chunk))
    fatal_printed(c_, kCannotOpenInclude,
                  tarsel::strprintf("Can't open %s\n%s", name.c_str(), error.c_str()), "",
                  name_place);
  s.include_stack.push_back(IncludeFrame{std::move(s.input), c_.working_filename, c_.lineno, s.source});
  c_.lineno = 1;
  // no output may replace it
  if (tarsel::os::FileKey key; included.file.key(key) &&
                               std::find(s.included.begin(), s.included.end(), key) == s.included.end())
    s.included.push_back(key);
  s.input = std::move(included);
  // a held name or literal is freed after the next token
  s.input.oversized = s.input.oversized || s.held_name || s.held_literal;
  c_.working_filename = name;
  s.source = ++s.sources;
}

void Scanner::skip_comment() {
  while (has_char(0)) {
    const char* text = in().text.get();
    if (const void* end = std::memchr(text + in().pos, '\n', in().end - in().pos)) {
      in().pos = static_cast<std::size_t>(static_cast<const char*>(end) - text);
      return;
    }
    in().pos = in().end;  // a long comment is dropped as it is read
  }
}

// A double-quoted text on one line, or a lone quote character.
void Scanner::string_or_quote() {
  std::size_t close = 1;
  while (has_char(close) && peek_char(close) != '"' && peek_char(close) != '\n') ++close;
  if (!has_char(close) || peek_char(close) != '"') return token('"', 1);
  const std::size_t n = close + 1;
  const char* text = at();
  out_.code = T_STRING_LITERAL;
  out_.text = std::string_view(text, n);
  // the value is a C string: it ends at a NUL byte, which the statement text keeps
  const void* nul = std::memchr(text + 1, '\0', n - 2);
  const std::size_t size =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - (text + 1)) : n - 2;
  const bool held = in().oversized && n > 4 * in().chunk;
  if (!held) [[likely]]
    out_.sval.assign(text + 1, size);
  placed();
  in().pos += n;
  // the types and names of a parameter list are not part of the macro's head text
  if (!c_.defining_parameters) append_comment(c_, out_.text);
  if (held) [[unlikely]]
    hold_literal(size);
}

// A number's value may be as large as 2147483648 (negated); nine digits cannot pass that
// (999999999 is less), so a number of no more is added up without a check as it is read.
constexpr std::size_t kUncheckedDigits = 9;

// The value of a run of decimal digits, added up with the check after each one: too_big
// once it is past 2147483648.
struct CheckedValue {
  long long value = 0;
  bool too_big = false;
};
CheckedValue checked_value(const char* digits, const char* end) {
  CheckedValue v;
  for (const char* d = digits; d < end && !v.too_big; ++d) {
    v.value = v.value * 10 + (*d - '0');
    if (v.value > 2147483648LL) v.too_big = true;
  }
  return v;
}

// An optional minus sign and decimal digits.
void Scanner::number() {
  const bool negative = *at() == '-';
  const std::size_t first = negative ? 1 : 0;
  // the first digits are measured and added up in one pass over the text at hand
  const char* p = at();
  std::size_t n = first;
  CheckedValue v;
  const std::size_t unchecked_end = first + kUncheckedDigits;
  for (unsigned d; n < unchecked_end && (d = static_cast<unsigned char>(p[n]) - '0') <= 9; ++n)
    v.value = v.value * 10 + d;
  if (n == at_hand() || is_digit(p[n])) {
    // a longer number, leading zeros included, or one that goes on past the text at hand
    n = run<kDigit>(n);
    v = checked_value(at() + first, at() + n);
  }
  token(T_NUMBER_LITERAL, n);
  const long long value = negative ? -v.value : v.value;
  // the message is cut to kMessageMax characters: a longer number would only be copied whole
  if (v.too_big || value > INT_MAX || value < INT_MIN)
    fatal(c_, kOutOfRange, "number %s out of range (-2147483648-2147483647)",
          std::string(out_.text.substr(0, kMessageMax)).c_str());
  out_.ival = static_cast<int>(value);
}

bool Scanner::identifier() {
  std::size_t n = run<kNameChar>(1);
  // B followed by a comparison is an operator, longer than the one-letter name B
  if (n == 1 && peek_char() == 'B') {
    char a = peek_char(1), b = peek_char(2), d = peek_char(3);
    int code = a == '>'                ? T_BECOMES_GREATER
               : a == '<'              ? T_BECOMES_LESS
               : a == '='              ? T_BECOMES_EQUAL
               : a == '!' && b == '=' ? T_BECOMES_NOT_EQUAL
                                       : 0;
    if (code == T_BECOMES_GREATER || code == T_BECOMES_LESS) n = 2;
    if (code == T_BECOMES_EQUAL) n = b == '=' ? 3 : 2;
    if (code == T_BECOMES_NOT_EQUAL) n = d == '=' ? 4 : 3;
    if (code) {
      token(code, n);
      return true;
    }
  }
  std::string_view word(at(), n);
  if (word == "include") {
    in().pos += n;
    include_file();
    return false;
  }
  if (int code = keyword_code(word)) {
    if (code == T_MACRO) {
      // the word macro is left out of the macro's head text
      out_.code = code;
      out_.text = word;
      placed();
      in().pos += n;
      return true;
    }
    token(code, n);
    if (code == T_ELSE) start_else_actions(c_);
    return true;
  }
  token(T_IDENTIFIER, n);
  // the symbol a long name adds takes over its text where it lies, not a copy of it
  if (in().oversized && n > 4 * in().chunk) [[unlikely]]
    hold_name();
  classify(out_.text);
  return true;
}

SourceText Scanner::take_buffer(std::size_t at, std::size_t size) {
  SourceInput& in = this->in();
  const std::size_t n = out_.text.size();
  const std::size_t start = in.pos - n;
  const std::size_t rest = in.end - in.pos;
  std::size_t room = in.chunk;
  while (room <= rest + in.chunk / 2) room *= 2;  // the text after the token and half a chunk
  SourceText fresh;
  resize_text(fresh, room + kSentinel);
  if (rest > 0) std::memcpy(fresh.get(), in.text.get() + in.pos, rest);
  SourceText block = std::move(in.text);
  if (in.room + kSentinel < size) resize_text(block, size);
  std::memmove(block.get() + at, block.get() + start, n);
  resize_text(block, size);
  in.offset += in.pos;
  in.text = std::move(fresh);
  in.room = room;
  in.pos = 0;
  in.end = rest;
  end_text(in);
  in.oversized = true;  // for the check after the next token, which frees the block
  return block;
}

void Scanner::hold_name() {
  const std::size_t n = out_.text.size();
  SourceText block = take_buffer(TextStore::kTextStart, TextStore::kTextStart + n + 1);
  out_.text = c_.symbols.hold(std::move(block), n).view();
  c_.scanner.held_name = out_.text.data();
}

void Scanner::hold_literal(std::size_t value_size) {
  const std::size_t n = out_.text.size();
  // the opening quote stands where the value's length goes once it is kept
  const std::size_t at = TextStore::kTextStart - 1;
  SourceText block = take_buffer(at, at + n);
  out_.text = std::string_view(block.get() + at, n);
  out_.literal_size = value_size;
  out_.sval = std::string();
  out_.literal = std::move(block);
  c_.scanner.held_literal = out_.text.data();
}

// What a name is: decided by the phase of the declaration and by the symbol's kind.
void Scanner::classify(std::string_view name) {
  if (c_.naming_macro) {
    c_.working_macro = macro_lookup(c_, name);
    out_.symbol = symbol_lookup(c_, name, true);
    out_.code = T_MACRO_NAME;
    return;
  }
  if (c_.defining_parameters) {
    out_.symbol = symbol_lookup(c_, name, true);
    out_.code = T_PARAM_NAME;
    return;
  }
  if (Macro* m = macro_lookup(c_, name)) {
    out_.macro = m;
    out_.symbol = symbol_lookup(c_, name, true);
    if (out_.symbol) out_.symbol->sused = 1;
    out_.code = T_MACRO_NAME;
    return;
  }
  Symbol* s = symbol_lookup(c_, name, true);
  out_.symbol = s;
  out_.code = T_IDENTIFIER;
  if (c_.defining_symbol || !s) return;
  s->sused = 1;
  switch (s->stype) {
    case ST_ALIAS:
      out_.code = s->number;
      if (s->number == T_ELSE) start_else_actions(c_);
      break;
    case ST_NUMERIC_CONSTANT: out_.code = T_NUMBER_CONST_NAME; break;
    case ST_STRING_CONSTANT: out_.code = T_STRING_CONST_NAME; break;
    case ST_MACRO_PARAMETER:
      out_.code = s->ptype == ParamType::Number   ? T_NUMBER_PARAM
                  : s->ptype == ParamType::String ? T_STRING_PARAM
                                                  : T_VARIABLE_PARAM;
      break;
    default: break;
  }
}

void Scanner::scan() {
  out_.symbol = nullptr;
  out_.macro = nullptr;
  for (;;) {
    // an operator is read from the characters at hand; past the end of the file the NUL
    // bytes after its text stand for the characters that are not there
    if (at_hand() < kLookahead) {
      // once the main file has ended no text is at hand
      if (c_.scanner.ended) {
        out_.code = T_END;
        return;
      }
      if (!has_char(kLookahead - 1) && at_end()) {
        if (end_of_file()) {
          out_.code = T_END;
          return;
        }
        continue;
      }
    }
    const char* p = at();
    const char ch = p[0];
    if (is_letter(ch)) {
      if (identifier()) return;
      continue;
    }
    const char next = p[1];
    switch (ch) {
      case ' ':
      case '\t': {
        skip_blanks();
        append_comment(c_, kOneBlank);
        continue;
      }
      case '\n':
        ++c_.lineno;
        ++in().pos;
        continue;
      case '#':
        // source comments never reach the image
        skip_comment();
        continue;
      case '/':
        if (next == '/') {
          skip_comment();
          continue;
        }
        return next == '=' ? token(T_DIVIDE_ASSIGN, 2) : token('/', 1);
      case '"': return string_or_quote();
      case '-':
        if (is_digit(next)) return number();
        return next == '=' ? token(T_SUBTRACT_ASSIGN, 2) : token('-', 1);
      case '&': return next == '&' ? token(T_AND, 2) : token('&', 1);
      case '|': return next == '|' ? token(T_OR, 2) : token('|', 1);
      case '=': return token(T_EQUALS, next == '=' ? 2 : 1);
      case '+': return next == '=' ? token(T_ADD_ASSIGN, 2) : token('+', 1);
      case '*': return next == '=' ? token(T_MULTIPLY_ASSIGN, 2) : token('*', 1);
      case '!': return next == '=' ? token(T_NOT_EQUAL, 2) : token('!', 1);
      case '>': return token(T_GREATER, 1);
      case '<': return token(T_LESS, 1);
      case '\0':
        // not the end of input, which only the end of the last file is: a parse error, quoted
        // as '' (the text is a C string)
        return token(T_NUL_BYTE, 1);
      default: break;
    }
    if (is_digit(ch)) return number();
    return token(static_cast<unsigned char>(ch), 1);
  }
}

}  // namespace

bool open_source_file(const std::string& name, SourceInput& input, std::string& error,
                      std::size_t chunk) {
  tarsel::os::clear_error();
  SourceInput opened;
  opened.chunk = chunk;
  if (!opened.file.open(name) || read_chunk(opened) == Chunk::failed) {
    error = tarsel::os::last_error_text();
    return false;
  }
  input = std::move(opened);
  return true;
}

SourceInput source_text(std::string_view text, std::size_t chunk) {
  SourceInput input;
  input.chunk = chunk;
  input.memory = text;
  input.from_memory = true;
  read_chunk(input);
  return input;
}

void open_main_source(Compilation& c, const std::string& name, SourceInput input) {
  c.scanner = ScannerState{};
  c.scanner.input = std::move(input);
  c.working_filename = name;
  c.lineno = 1;
}

namespace {

// Where a long token grew the buffer, the room goes back once the token after it is made,
// keeping that token's text and the text at hand: the parser's work on the long token (its
// value copied into the symbol table) then finds the buffer's copy gone.
void give_back_room(SourceInput& in, Lexeme& out) {
  const std::size_t size = out.text.size();
  const std::optional<std::size_t> behind = token_behind(in, out.text);
  const bool in_buffer = behind.has_value();
  const std::size_t keep = behind.value_or(0);
  const std::size_t start = in.pos - keep;
  const std::size_t kept = in.end - start;
  if (kept >= in.room / 8) return;
  std::size_t room = in.chunk;
  while (room <= kept + in.chunk / 2) room *= 2;  // the text kept and half a chunk free
  SourceText smaller;
  resize_text(smaller, room + kSentinel);
  std::memcpy(smaller.get(), in.text.get() + start, kept);
  in.offset += start;
  in.text = std::move(smaller);
  in.room = room;
  in.oversized = room > 4 * in.chunk;
  in.pos = keep;
  in.end = kept;
  end_text(in);
  if (in_buffer) out.text = std::string_view(in.text.get() + in.pos - keep, size);
}

// After a token read with a large buffer, or while a long name is held: gives the room
// back, and frees a held name that named a symbol already once the token after it is read.
void after_long_token(Compilation& c, Lexeme& out) {
  ScannerState& s = c.scanner;
  if (s.held_name && out.text.data() != s.held_name) {
    c.symbols.release_held();
    s.held_name = nullptr;
  }
  if (s.held_literal && out.text.data() != s.held_literal) {
    out.literal.reset();
    s.held_literal = nullptr;
  }
  SourceInput& in = s.input;
  in.oversized = in.room > 4 * in.chunk;
  if (in.oversized) give_back_room(in, out);
  in.oversized = in.room > 4 * in.chunk || s.held_name || s.held_literal;
}

}  // namespace

void next_token(Compilation& c, Lexeme& out) {
  Scanner(c, out).scan();
  if (c.scanner.input.oversized) [[unlikely]]
    after_long_token(c, out);
}

}  // namespace rulc
