// printf-style formatting into std::string (g++ 12 has no <format>).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace tarsel {

std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* fmt, std::va_list args);
// Appends the formatted text to out.
void append_printf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void append_vprintf(std::string& out, const char* fmt, std::va_list args);
// Like vstrprintf, but the result is cut to at most max_length characters.
std::string vstrprintf_cut(std::size_t max_length, const char* fmt, std::va_list args);

}  // namespace tarsel
