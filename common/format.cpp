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
bool format_simple(std::string& out, const char* fmt, std::va_list args) {
  // Each pass copies the literal text up to the next percent sign, then formats one conversion. A
  // false return can leave part of the text in out, so the caller has to cut it back.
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
      // strlen and append need a real string, so a null pointer is left to vsnprintf.
      if (!s) return false;
      out.append(s);
      ++p;
      continue;
    }
    bool left = false, zero = false;
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else break;
    }
    std::size_t width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<std::size_t>(*p++ - '0');
    bool has_precision = false;
    std::size_t precision = 0;
    if (*p == '.') {
      has_precision = true;
      ++p;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + static_cast<std::size_t>(*p++ - '0');
    }
    // Flags such as '+', as in %+d, and a lone percent sign at the end of the format arrive here
    // as an unknown conversion and reach the default case.
    const char conversion = *p++;
    char digits[24];
    const char* body = digits;
    std::size_t body_size = 0;
    std::string_view sign;
    std::size_t zeros = 0;
    switch (conversion) {
      case '%':
        if (left || zero || width || has_precision) return false;
        out += '%';
        continue;
      case 'c':
        if (zero || has_precision) return false;
        digits[0] = static_cast<char>(va_arg(args, int));
        body_size = 1;
        break;
      case 's': {
        if (zero) return false;
        const char* s = va_arg(args, const char*);
        if (!s) return false;
        body = s;
        if (has_precision) {
          // memchr looks at no more than precision characters, so %.3s works on a buffer without a
          // terminator.
          const void* end = std::memchr(s, '\0', precision);
          body_size = end ? static_cast<std::size_t>(static_cast<const char*>(end) - s) : precision;
        } else {
          body_size = std::strlen(s);
        }
        break;
      }
      case 'd':
      case 'u':
      case 'x':
      case 'X': {
        unsigned magnitude;
        if (conversion == 'd') {
          const int v = va_arg(args, int);
          if (v < 0) sign = "-";
          // Negating as unsigned avoids the overflow that -v would cause for the smallest int.
          magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        } else {
          magnitude = va_arg(args, unsigned);
        }
        const int base = conversion == 'd' || conversion == 'u' ? 10 : 16;
        // By the printf rules a zero printed with precision 0 has no digits at all.
        if (has_precision && precision == 0 && magnitude == 0) {
          body_size = 0;
        } else {
          body_size = static_cast<std::size_t>(
              std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr - digits);
          if (conversion == 'X')
            for (std::size_t i = 0; i < body_size; ++i)
              if (digits[i] >= 'a') digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
        }
        if (has_precision && precision > body_size) zeros = precision - body_size;
        const std::size_t used = sign.size() + zeros + body_size;
        // A precision or the '-' flag cancels zero padding. The zeros go between sign and digits,
        // so %05d of -42 has two of them and gives -0042.
        if (zero && !left && !has_precision && width > used) zeros += width - used;
        break;
      }
      default:
        return false;
    }
    const std::size_t used = sign.size() + zeros + body_size;
    // Width is a minimum: longer text is kept whole, and the padding is blank on the side chosen
    // by '-'.
    const std::size_t pad = width > used ? width - used : 0;
    if (!left) out.append(pad, ' ');
    out.append(sign);
    out.append(zeros, '0');
    out.append(body, body_size);
    if (left) out.append(pad, ' ');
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
