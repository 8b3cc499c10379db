// Fatal errors and warnings that name the file being read and its line.
#include "compiler/diagnostics.h"

#include <cstdarg>

#include "common/format.h"
#include "compiler/hooks.h"

namespace rulc {

void fatal_error(const Compilation& c, int status, const std::string& message) {
  if (c.hooks) c.hooks->fatal(c, status, message);
  throw FatalError{status, tarsel::strprintf("%s(%d): FATAL: %s\n", c.working_filename.c_str(),
                                             c.lineno, message.c_str())};
}

void myabort(Compilation& c, int status, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string message = tarsel::vstrprintf_cut(kMessageMax, fmt, args);
  va_end(args);
  fatal_error(c, status, message);
}

void warning(Compilation& c, const char* fmt, ...) {
  if (!c.options.give_warnings) return;
  // one buffer for all: a large program draws warnings by the hundred thousand
  std::string& message = c.warning_text;
  message.clear();
  std::va_list args;
  va_start(args, fmt);
  tarsel::append_vprintf(message, fmt, args);
  va_end(args);
  if (message.size() > kMessageMax) message.resize(kMessageMax);
  if (c.hooks) return c.hooks->warning(c, message);
  c.err.printf("%s(%d): WARNING: %s\n", c.working_filename.c_str(), c.lineno, message.c_str());
}

}  // namespace rulc
