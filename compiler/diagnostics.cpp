// Fatal errors and warnings that name the file being read and its line.
#include "compiler/diagnostics.h"

#include <charconv>
#include <cstdarg>

#include "common/format.h"
#include "compiler/hooks.h"

namespace rulc {
namespace {

// The line of every warning. It is put together without reading a format: the unused names
// of a large program make a million of them.
constexpr std::string_view kWarningLine = "%s(%d): WARNING: %s\n";
// Cut from the format at compile time, so the pieces follow any change to its wording: this one is
// "(".
constexpr std::string_view kBeforeLine = kWarningLine.substr(2, kWarningLine.find("%d") - 2);
// This is "): WARNING: ". rfind is needed because the first "%s" is the file name.
constexpr std::string_view kBeforeMessage = kWarningLine.substr(
    kWarningLine.find("%d") + 2, kWarningLine.rfind("%s") - kWarningLine.find("%d") - 2);
constexpr std::string_view kAfterMessage = kWarningLine.substr(kWarningLine.rfind("%s") + 2);

// Tests the option first, so a suppressed warning costs no formatting. With hooks set, the message
// goes to them alone, together with its place; without them, the place is unused and the line
// names c.lineno.
void vwarning(Compilation& c, Place about, const char* fmt, std::va_list args) {
  if (!c.options.give_warnings) return;
  // one buffer for all: a large program draws warnings by the hundred thousand
  std::string& message = c.warning_text;
  message.clear();
  tarsel::append_vprintf(message, fmt, args);
  if (message.size() > kMessageMax) message.resize(kMessageMax);
  if (c.hooks) return c.hooks->warning(c, message, about);
  // as %s prints them: up to a NUL byte
  const std::string_view text(message.c_str());
  c.warning_line.clear();
  append_warning_line(c.warning_line, c.working_filename.c_str(), c.lineno, {text});
  c.err.write(c.warning_line);
}


// Places count from 1, so place 3 reads operand_places[2] and 0 means none. While a macro is
// expanded, operands give an empty Place.
Place operand_place(const Compilation& c, std::uint32_t place) {
  if (place == 0 || place > c.operand_places.size() || c.expanding_macro) return {};
  return c.operand_places[place - 1];
}

}  // namespace

Place place_of(const Compilation& c, const Number* number) {
  return number ? operand_place(c, number->place) : Place{};
}

Place place_of(const Compilation& c, const String* string) {
  return string ? operand_place(c, string->place) : Place{};
}

void fatal_error(const Compilation& c, ExitStatus status, const std::string& message, Place about) {
  // Even if the hook returns, the throw below follows, so callers may rely on no code running
  // after a fatal error.
  if (c.hooks) c.hooks->fatal(c, status, message, about);
  throw FatalError{status, tarsel::strprintf("%s(%d): FATAL: %s\n", c.working_filename.c_str(),
                                             c.lineno, message.c_str())};
}

// Like fatal_error, but the text begins with head in place of file and line. The hook gets the
// message without head.
void fatal_printed(const Compilation& c, ExitStatus status, const std::string& message,
                   std::string_view head, Place about) {
  if (c.hooks) c.hooks->fatal(c, status, message, about);
  std::string text(head);
  text += message;
  text += '\n';
  throw FatalError{status, std::move(text)};
}

void fatal(Compilation& c, ExitStatus status, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string message = tarsel::vstrprintf_cut(kMessageMax, fmt, args);
  // Has to come before fatal_error, which leaves by an exception.
  va_end(args);
  fatal_error(c, status, message);
}

void fatal(Compilation& c, Place about, ExitStatus status, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string message = tarsel::vstrprintf_cut(kMessageMax, fmt, args);
  va_end(args);
  fatal_error(c, status, message, about);
}

void warning(Compilation& c, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  vwarning(c, {}, fmt, args);
  va_end(args);
}

void warning(Compilation& c, Place about, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  vwarning(c, about, fmt, args);
  va_end(args);
}

void append_warning_head(std::string& out, std::string_view file, int line) {
  // Sixteen characters hold any 32-bit int, at most 11 with its sign, so the conversion cannot run
  // out of room.
  char digits[16];
  char* const digits_end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  out.append(file);
  out.append(kBeforeLine);
  out.append(digits, digits_end);
  out.append(kBeforeMessage);
}

void append_warning_line(std::string& out, std::string_view file, int line,
                         std::initializer_list<std::string_view> message) {
  append_warning_head(out, file, line);
  // The limit covers all pieces together, without head or line end. With 10 characters left,
  // pieces of 7 and 5 give 7 and 3; later ones become empty. No piece exceeds what is left, so the
  // subtraction cannot wrap.
  std::size_t left = kMessageMax;
  for (std::string_view piece : message) {
    piece = piece.substr(0, left);
    out.append(piece);
    left -= piece.size();
  }
  out.append(kAfterMessage);
}

}  // namespace rulc
