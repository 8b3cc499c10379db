// Include lines as links to their files, and go to definition on an include name.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

class DocumentLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    client.initialize(dir.path().string());
    dir.write("é.inc", "variable x;\n");
    client.open(dir.file("main.rul"), "# include not.inc\ninclude é.inc\n  include missing.inc\nif (x > 1) x = 2;\n");
  }
  json doc() const { return {{"uri", path_to_uri(dir.file("main.rul"))}}; }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(DocumentLinks, EachIncludeNameLinksToItsFile) {
  const json links = client.request("textDocument/documentLink", {{"textDocument", doc()}})["result"];
  // the target of a file not there yet is where rulc would look for it
  EXPECT_EQ(links, json::array({{{"range", range(1, 8, 13)}, {"target", path_to_uri(dir.file("é.inc"))}},
                                {{"range", range(2, 10, 21)}, {"target", path_to_uri(dir.file("missing.inc"))}}}));
}

TEST_F(DocumentLinks, DefinitionOnAnIncludeNameOpensTheFile) {
  const json r = client.request("textDocument/definition", {{"textDocument", doc()}, {"position", {{"line", 1}, {"character", 12}}}});
  EXPECT_EQ(r["result"], (json{{"uri", path_to_uri(dir.file("é.inc"))}, {"range", range(0, 0, 0)}}));
  EXPECT_EQ(client.request("textDocument/definition", {{"textDocument", doc()}, {"position", {{"line", 0}, {"character", 12}}}})["result"], nullptr);
}

TEST_F(DocumentLinks, ADocumentNotOpenIsAnError) {
  const json r = client.request("textDocument/documentLink", {{"textDocument", {{"uri", path_to_uri(dir.file("other.rul"))}}}});
  EXPECT_EQ(r["error"]["code"], -32602);
}

}  // namespace
}  // namespace rul_lsp::testing
