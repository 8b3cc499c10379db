// printf-style formatting into std::string.
#include "common/format.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tarsel {
namespace {

// The conversions the tools use most, formatted here without the C library's machinery:
// %s %d %u %x %X %c %% with the flags '-' and '0', a width and a precision. Anything else
// returns false, and the caller formats the whole text with vsnprintf.
// A conversion's flags, width and precision, and its letter.
struct Directive {
  bool left = false, zero = false, has_precision = false;
  std::size_t width = 0, precision = 0;
  char conversion = 0;
};

// Reads what follows a '%'; returns the place after the conversion letter.
const char* read_directive(const char* p, Directive& d) {
  for (;; ++p) {
    if (*p == '-') d.left = true;
    else if (*p == '0') d.zero = true;
    else break;
  }
  while (*p >= '0' && *p <= '9')
    d.width = d.width * 10 + static_cast<std::size_t>(*p++ - '0');
  if (*p == '.') {
    d.has_precision = true;
    ++p;
    while (*p >= '0' && *p <= '9')
      d.precision = d.precision * 10 + static_cast<std::size_t>(*p++ - '0');
  }
  d.conversion = *p++;
  return p;
}

// What a conversion writes before the padding goes round it: a sign, zeros and its text.
struct Field {
  std::string_view sign;
  std::size_t zeros = 0;
  const char* body = nullptr;
  std::size_t body_size = 0;
};

// %d, %u, %x or %X of a number, its digits in digits.
Field integer_field(const Directive& d, bool negative, unsigned magnitude, char (&digits)[24]) {
  Field f;
  f.body = digits;
  if (negative) f.sign = "-";
  const int base = d.conversion == 'd' || d.conversion == 'u' ? 10 : 16;
  if (!(d.has_precision && d.precision == 0 && magnitude == 0)) {
    f.body_size = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr - digits);
    if (d.conversion == 'X')
      for (std::size_t i = 0; i < f.body_size; ++i)
        if (digits[i] >= 'a') digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
  }
  if (d.has_precision && d.precision > f.body_size) f.zeros = d.precision - f.body_size;
  const std::size_t used = f.sign.size() + f.zeros + f.body_size;
  if (d.zero && !d.left && !d.has_precision && d.width > used)
    f.zeros += d.width - used;
  return f;
}

// %s of a text, up to the precision.
Field string_field(const Directive& d, const char* s) {
  Field f;
  f.body = s;
  if (d.has_precision) {
    const void* end = std::memchr(s, '\0', d.precision);
    f.body_size =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - s) : d.precision;
  } else {
    f.body_size = std::strlen(s);
  }
  return f;
}

void append_field(std::string& out, const Directive& d, const Field& f) {
  const std::size_t used = f.sign.size() + f.zeros + f.body_size;
  const std::size_t pad = d.width > used ? d.width - used : 0;
  if (!d.left) out.append(pad, ' ');
  out.append(f.sign);
  out.append(f.zeros, '0');
  out.append(f.body, f.body_size);
  if (d.left) out.append(pad, ' ');
}

bool format_simple(std::string& out, const char* fmt, std::va_list args) {
  for (const char* p = fmt; *p;) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out.append(p);
      break;
    }
    out.append(p, static_cast<std::size_t>(percent - p));
    p = percent + 1;
    if (*p == 's') {
      // the plain %s, most common of all
      const char* s = va_arg(args, const char*);
      if (!s) return false;
      out.append(s);
      ++p;
      continue;
    }
    Directive d;
    p = read_directive(p, d);
    char digits[24];
    Field f;
    switch (d.conversion) {
      case '%':
        if (d.left || d.zero || d.width || d.has_precision) return false;
        out += '%';
        continue;
      case 'c':
        if (d.zero || d.has_precision) return false;
        digits[0] = static_cast<char>(va_arg(args, int));
        f.body = digits;
        f.body_size = 1;
        break;
      case 's': {
        if (d.zero) return false;
        const char* s = va_arg(args, const char*);
        if (!s) return false;
        f = string_field(d, s);
        break;
      }
      case 'd':
      case 'u':
      case 'x':
      case 'X': {
        bool negative = false;
        unsigned magnitude;
        if (d.conversion == 'd') {
          const int v = va_arg(args, int);
          negative = v < 0;
          magnitude = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        } else {
          magnitude = va_arg(args, unsigned);
        }
        f = integer_field(d, negative, magnitude, digits);
        break;
      }
      default:
        return false;
    }
    append_field(out, d, f);
  }
  return true;
}

}  // namespace

void append_vprintf(std::string& out, const char* fmt, std::va_list args) {
  const std::size_t start = out.size();
  // Reading a va_list uses it up, so each attempt gets a copy and args stays fresh for the final
  // vsnprintf.
  std::va_list copy;
  va_copy(copy, args);
  const bool done = format_simple(out, fmt, copy);
  va_end(copy);
  if (done) return;
  // Removes whatever the fast path had appended before it gave up, but keeps the text the caller
  // already had.
  out.resize(start);
  va_copy(copy, args);
  // This first call just measures the result. An error or an empty result leaves out at its former
  // contents.
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  out.resize(start + static_cast<std::size_t>(n));
  // vsnprintf writes a terminator after the text: the string's own one has room for it
  std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, fmt, args);
}

std::string vstrprintf(const char* fmt, std::va_list args) {
  std::string out;
  append_vprintf(out, fmt, args);
  return out;
}

std::string vstrprintf_cut(std::size_t max_length, const char* fmt, std::va_list args) {
  std::string out = vstrprintf(fmt, args);
  // The limit is applied after formatting and counts bytes, so the whole text is built first and a
  // shorter one is returned as it is.
  if (out.size() > max_length) out.resize(max_length);
  return out;
}

std::string strprintf(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string out = vstrprintf(fmt, args);
  va_end(args);
  return out;
}

void append_printf(std::string& out, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  append_vprintf(out, fmt, args);
  va_end(args);
}

}  // namespace tarsel
