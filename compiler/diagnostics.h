// Fatal errors and warnings that name the file being read and its line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

// Longer messages are cut, the way the controller tools always printed them.
inline constexpr std::size_t kMessageMax = 254;

// Fatal error with a message as it is, however long: "%s(%d): FATAL: %s\n" with the file
// being read and its line; unwinds to main, which exits with status.
[[noreturn]] void fatal_error(const Compilation& c, int status, const std::string& message);

// Fatal error: "%s(%d): FATAL: %s\n" with the file being read, its line and the message
// (cut to 254 characters); unwinds to main, which exits with status.
[[noreturn]] void myabort(Compilation& c, int status, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
// "%s(%d): WARNING: %s\n" unless warnings are off.
void warning(Compilation& c, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Appends the line a warning is written as, "file(line): WARNING: message\n", the message
// joined from its pieces and cut to kMessageMax characters.
void append_warning_line(std::string& out, std::string_view file, int line,
                         std::initializer_list<std::string_view> message);

}  // namespace rulc
