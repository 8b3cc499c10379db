// Folding ranges of rules, else parts, macro bodies and runs of comment lines.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Opens one document and compares the server's whole folding answer with an exact list, so a
// missing, extra or reordered range fails. The numbers beside the text lines are the zero-based
// lines that the ranges use.
TEST(FoldingRanges, RulesElsePartsMacrosAndComments) {
  tarsel::testing::ScratchDir dir;
  Client client;
  client.initialize(dir.path().string());
  const std::string main = dir.file("main.rul");
  client.open(main,
              "# two lines\n"          // 0
              "# of comment\n"         // 1
              "variable x;\n"          // 2
              "macro m() {\n"          // 3
              "  x = 1;\n"             // 4
              "}\n"                    // 5
              "if (x > 1) {\n"         // 6
              "  x = 2;\n"             // 7
              "} else {\n"             // 8
              "  x = 3;\n"             // 9
              "}\n"                    // 10
              "\n"                     // 11
              "# one line\n"           // 12
              "if (x > 2) x = 1;\n");  // 13
  const json r = client.request("textDocument/foldingRange", {{"textDocument", {{"uri", path_to_uri(main)}}}});
  EXPECT_EQ(r["result"], json::array({{{"startLine", 3}, {"endLine", 5}},
                                      {{"startLine", 6}, {"endLine", 10}},
                                      {{"startLine", 8}, {"endLine", 10}},
                                      {{"startLine", 0}, {"endLine", 1}, {"kind", "comment"}}}));
}

}  // namespace
}  // namespace rul_lsp::testing
