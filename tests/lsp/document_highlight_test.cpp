// The declaration and the uses of a name in the document.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

TEST(DocumentHighlight, TheDeclarationIsWrittenAndEachUseRead) {
  tarsel::testing::ScratchDir dir;
  Client client;
  client.initialize(dir.path().string());
  dir.write("inc.rul", "variable y;\n");
  const std::string main = dir.file("main.rul");
  client.open(main, "include inc.rul\nconstant T = \"é\"; variable x;\nif (x > 1) x = y;\n");
  const auto at = [&](std::size_t line, std::size_t character) {
    return json{{"textDocument", {{"uri", path_to_uri(main)}}}, {"position", {{"line", line}, {"character", character}}}};
  };
  // after the é, columns count UTF-16 units
  EXPECT_EQ(client.request("textDocument/documentHighlight", at(2, 4))["result"],
            json::array({{{"range", range(1, 27, 28)}, {"kind", 3}}, {{"range", range(2, 4, 5)}, {"kind", 2}},
                         {{"range", range(2, 11, 12)}, {"kind", 2}}}));
  // a name declared in an include file: its uses in the document alone
  EXPECT_EQ(client.request("textDocument/documentHighlight", at(2, 15))["result"],
            json::array({{{"range", range(2, 15, 16)}, {"kind", 2}}}));
  EXPECT_EQ(client.request("textDocument/documentHighlight", at(2, 7))["result"], nullptr);
  EXPECT_EQ(client.request("textDocument/documentHighlight",
                           {{"textDocument", {{"uri", path_to_uri(dir.file("no.rul"))}}}, {"position", {{"line", 0}, {"character", 0}}}})["error"]["code"],
            -32602);
}

}  // namespace
}  // namespace rul_lsp::testing
