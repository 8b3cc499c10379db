// Fatal errors and warnings that name the file being read and its line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

// Longer messages are cut, the way the controller tools always printed them.
inline constexpr std::size_t kMessageMax = 254;

// rulc's exit status for each kind of error; docs/diagnostics.md says which error gives
// which. Users' scripts test them: the numbers never change, and some kinds share one.
enum ExitStatus : int {
  kParseError = 1,
  kUsageError = 1,          // also -h and -c
  kOutOfMemory = 1,
  kCannotOpenSource = 2,    // or read it
  kExclusiveOptions = 2,    // -c, -m and -n together
  kCannotWriteOutput = 3,   // or open it, or it is the input
  kIncludeDepth = 5,
  kCannotOpenInclude = 6,   // or read it, or its name is missing
  kMacroDepth = 7,
  kOutOfRange = 10,         // a number missing or out of range, an unknown command word
  kNameError = 11,          // a name not defined yet, a macro name already in use
  kParameterTaken = 12,     // a macro parameter's name already in use
  kTooManyRecords = 15,
  kBadOperand = 20,         // a value an operand may not take, a name declared over another
  kBadRepeat = 21,          // a repeat count with a key that takes none
  kUsedUp = 30,             // automatic numbers used up, an alias for an unknown word
  kNumbering = 31,          // a written variable or timer number out of range or taken
};

// Every message tells the hooks (hooks.h), when there are any, before rulc's output of it;
// those given a place tell them the operand or name they are about.

// Where an operand was read, for a message about it; none in a macro's expansion, whose
// operands were read elsewhere.
Place place_of(const Compilation& c, const Number* number);
Place place_of(const Compilation& c, const String* string);

// Fatal error with a message as it is, however long: "%s(%d): FATAL: %s\n" with the file
// being read and its line; unwinds to main, which exits with status.
[[noreturn]] void fatal_error(const Compilation& c, ExitStatus status, const std::string& message,
                              Place about = {});
// Fatal error printed in a form of its own: head, the message and a line feed.
[[noreturn]] void fatal_printed(const Compilation& c, ExitStatus status, const std::string& message,
                                std::string_view head = {}, Place about = {});

// Fatal error: "%s(%d): FATAL: %s\n" with the file being read, its line and the message
// (cut to 254 characters); unwinds to main, which exits with status.
[[noreturn]] void fatal(Compilation& c, ExitStatus status, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void fatal(Compilation& c, Place about, ExitStatus status, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// "%s(%d): WARNING: %s\n" unless warnings are off.
void warning(Compilation& c, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void warning(Compilation& c, Place about, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Appends the line a warning is written as, "file(line): WARNING: message\n", the message
// joined from its pieces and cut to kMessageMax characters.
void append_warning_line(std::string& out, std::string_view file, int line,
                         std::initializer_list<std::string_view> message);
// Appends what that line begins with, "file(line): WARNING: ".
void append_warning_head(std::string& out, std::string_view file, int line);

}  // namespace rulc
