// printf-style formatting into std::string.
#include "common/format.h"

#include <cstdio>

namespace tarsel {

std::string vstrprintf(const char* fmt, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

std::string vstrprintf_cut(std::size_t max_length, const char* fmt, std::va_list args) {
  std::string out = vstrprintf(fmt, args);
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

}  // namespace tarsel
