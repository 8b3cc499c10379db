// rul-lsp's arguments: serve the protocol, or print a text and end.
#pragma once

#include <string>

namespace rul_lsp {

struct CommandLine {
  bool serve = true;
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

CommandLine read_command_line(int argc, const char* const* argv);

}  // namespace rul_lsp
