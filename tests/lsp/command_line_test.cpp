// rul-lsp's arguments: what it prints, on which stream, with which status, and when it serves.
#include <gtest/gtest.h>

#include <string>

#include "lsp/framing.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

using tarsel::testing::run_in;
using tarsel::testing::ScratchDir;

// Runs the built tools as child processes in a scratch directory and compares exit status and both
// output streams. Expected texts come from the tools themselves: rulc's version line and the help
// output become the reference for the table of argument cases. A second test feeds a framed
// session from a file and checks that it ends normally.
TEST(CommandLine, PrintsTheVersionTheUsageOrRefuses) {
  ScratchDir dir;
  const auto rulc_version = run_in(dir, "rulc -v");
  ASSERT_EQ(rulc_version.err.rfind("rulc: version ", 0), 0u) << rulc_version.err;
  // rulc prints its version on the error stream; the 14 characters of "rulc: version " are cut and
  // the rest kept, line end included, so the comparison below is exact.
  const std::string version = "rul-lsp " + rulc_version.err.substr(14);

  const auto help = run_in(dir, "rul-lsp --help < /dev/null");
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: rul-lsp ", 0), 0u) << help.out;
  for (const char* option : {"--stdio", "--version", "--help"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const std::string& usage = help.out;

  // Standard input is empty: a server would read its end and exit with 1.
  struct Case {
    std::string arguments;
    int status;
    std::string out, err;
  };
  // An earlier --stdio does not keep --version from answering, and the first of --help and
  // --version wins. The quoted '' reaches the tool as an empty argument, so nothing follows
  // "unknown option ".
  for (const Case& c : {Case{"--version", 0, version, ""},
                        Case{"--stdio --version", 0, version, ""},
                        Case{"--help --version", 0, usage, ""},
                        Case{"-v", 1, "", "rul-lsp: unknown option -v\n" + usage},
                        Case{"stdio", 1, "", "rul-lsp: unknown option stdio\n" + usage},
                        Case{"--stdio=1", 1, "", "rul-lsp: unknown option --stdio=1\n" + usage},
                        Case{"''", 1, "", "rul-lsp: unknown option \n" + usage},
                        Case{"--stdio", 1, "", ""},
                        Case{"", 1, "", ""}}) {
    const auto run = run_in(dir, "rul-lsp " + c.arguments + " < /dev/null");
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

TEST(CommandLine, ServesWithStdio) {
  ScratchDir dir;
  // The shutdown request before exit is what makes status 0 the right ending.
  dir.write("in", frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
                      frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                      frame(R"({"jsonrpc":"2.0","method":"exit"})"));
  const auto run = run_in(dir, "rul-lsp --stdio < in");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"id\":2"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace rul_lsp::testing
