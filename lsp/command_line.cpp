/*
 * Turns the arguments into a choice: serve, or print a text and end with a status. Repeats of
 * --stdio are passed over; the first other argument settles the outcome, and whatever follows it
 * goes unread.
 */
#include "lsp/command_line.h"

#include <string_view>

#include "common/config.h"
#include "common/format.h"

namespace rul_lsp {
namespace {

constexpr const char* kUsage =
    "usage: rul-lsp [--stdio | --version | --help]\n"
    "  --stdio    serve the Language Server Protocol on standard input and output (the default)\n"
    "  --version  print the version and exit\n"
    "  --help     print this text and exit\n";

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--stdio") continue;
    // Serving is the default, so "--stdio --version" still prints the version: an argument other
    // than --stdio turns it off.
    line.serve = false;
    if (argument == "--version") {
      line.out = tarsel::strprintf("rul-lsp %s\n", std::string(tarsel::program_version).c_str());
    } else if (argument == "--help") {
      line.out = kUsage;
    } else {
      line.err = tarsel::strprintf("rul-lsp: unknown option %s\n", argv[i]) + kUsage;
      line.status = 1;
    }
    break;
  }
  return line;
}

}  // namespace rul_lsp
