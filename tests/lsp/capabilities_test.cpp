// What initialize offers and what the server answers agree: an editor asks only for what is
// offered, and a request offered but not answered fails in its face.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

TEST(Capabilities, EachOfferedRequestIsAnswered) {
  tarsel::testing::ScratchDir dir;
  Client c;
  const json offered = c.initialize(dir.path().string())["result"]["capabilities"];
  // a save is told, so that the includes a program reads are read again
  EXPECT_EQ(offered["textDocumentSync"], (json{{"openClose", true}, {"change", 2}, {"save", true}}));
  EXPECT_EQ(offered["positionEncoding"], "utf-16");
  c.open(dir.file("main.rul"), "variable x;\nif (x > 1) x = 2;\n");
  const json document = {{"uri", path_to_uri(dir.file("main.rul"))}};
  const json position = {{"line", 1}, {"character", 4}};
  const json at = {{"textDocument", document}, {"position", position}};
  struct Case {
    const char* capability;
    const char* method;
    json params;
  } cases[] = {
      {"hoverProvider", "textDocument/hover", at},
      {"completionProvider", "textDocument/completion", at},
      {"signatureHelpProvider", "textDocument/signatureHelp", at},
      {"definitionProvider", "textDocument/definition", at},
      {"referencesProvider", "textDocument/references", at},
      {"renameProvider", "textDocument/rename", {{"textDocument", document}, {"position", position}, {"newName", "y"}}},
      {"renameProvider", "textDocument/prepareRename", at},
      {"documentSymbolProvider", "textDocument/documentSymbol", {{"textDocument", document}}},
      {"inlayHintProvider", "textDocument/inlayHint", {{"textDocument", document}, {"range", range(0, 0, 0)}}},
      {"semanticTokensProvider", "textDocument/semanticTokens/full", {{"textDocument", document}}},
      {"codeActionProvider", "textDocument/codeAction", {{"textDocument", document}, {"range", range(1, 0, 0)}, {"context", {{"diagnostics", json::array()}}}}},
      {"documentLinkProvider", "textDocument/documentLink", {{"textDocument", document}}},
      {"documentHighlightProvider", "textDocument/documentHighlight", at},
      {"foldingRangeProvider", "textDocument/foldingRange", {{"textDocument", document}}},
      {"workspaceSymbolProvider", "workspace/symbol", {{"query", ""}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.method);
    ASSERT_TRUE(offered.contains(k.capability));
    const json answer = c.request(k.method, k.params);
    EXPECT_TRUE(answer.contains("result")) << answer;
  }
  // prepareRename is asked for only where it is offered
  EXPECT_EQ(offered["renameProvider"]["prepareProvider"], true);
  // a signature is shown once its parentheses open
  EXPECT_NE(offered["signatureHelpProvider"]["triggerCharacters"].dump().find("\"(\""), std::string::npos);
  const json& legend = offered["semanticTokensProvider"]["legend"];
  EXPECT_TRUE(legend["tokenTypes"].is_array() && !legend["tokenTypes"].empty());
  EXPECT_TRUE(legend["tokenModifiers"].is_array());
  EXPECT_EQ(offered["semanticTokensProvider"]["full"], true);
  EXPECT_EQ(offered["codeActionProvider"]["codeActionKinds"], json::array({"quickfix"}));
}

}  // namespace
}  // namespace rul_lsp::testing
