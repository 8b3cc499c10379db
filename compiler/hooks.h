// What a reader of the front end other than rulc (the language server) is told as a
// compilation goes, and where it takes include files from. rulc sets none: every call site
// is skipped when Compilation::hooks is null.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

struct Lexeme;

class Hooks {
 public:
  virtual ~Hooks() = default;

  // The parser has read a token; place_of (scanner.h) gives where.
  virtual void token(const Compilation& c, const Lexeme& token) = 0;
  // The token just read is the name a declaration, a macro definition or a parameter list
  // defines.
  virtual void declared(const Compilation& c, const Lexeme& token) = 0;
  // An item (a declaration, a macro definition or a rule) starts with the token at hand.
  virtual void item(const Compilation& c) = 0;
  // A warning, with the text rulc prints after "WARNING: "; rulc's output of it is left out.
  // about: where the operand or name it is about was read, when known; it may lie in a file
  // the scanner has left since (ScannerState::source tells).
  virtual void warning(const Compilation& c, std::string_view message, const Place& about) = 0;
  // A fatal error just before it unwinds: the text rulc prints after "FATAL: ", or for one
  // printed in a form of its own (fatal_printed) its message, without the head and the line
  // feed. about: as for a warning.
  virtual void fatal(const Compilation& c, int status, std::string_view message,
                     const Place& about) = 0;
  // A user name defined and never used, as the symbol listing finds it: the warning's text,
  // which rulc prints at the place of the name's definition.
  virtual void unused(const Compilation& c, const Symbol& name, std::string_view message) = 0;
  // A parse error is coming at a place where the parser wanted one of these token codes.
  virtual void expected(const Compilation& c, std::initializer_list<int> codes) = 0;
  // Opens the include file of this name in place of open_source_file; same contract.
  virtual bool open_include(const std::string& name, SourceInput& input, std::string& error) = 0;
};

}  // namespace rulc
