// Fatal errors and warnings that name the file being read and its line.
#pragma once

#include "compiler/rulc.h"

namespace rulc {

// Fatal error: "%s(%d): FATAL: %s\n" with the file being read, its line and the message
// (cut to 254 characters); unwinds to main, which exits with status.
[[noreturn]] void myabort(Compilation& c, int status, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
// "%s(%d): WARNING: %s\n" unless warnings are off.
void warning(Compilation& c, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace rulc
