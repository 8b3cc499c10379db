// Documents at the edges of what the server reads: no final line feed, an error at the very
// end, includes that fail deep down, a name declared twice, a document that includes itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

class Edges : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string main() const { return dir.file("main.rul"); }
  json document() const { return {{"textDocument", {{"uri", path_to_uri(main())}}}}; }
  json at(std::size_t line, std::size_t character, json more = json::object()) const {
    more["textDocument"] = {{"uri", path_to_uri(main())}};
    more["position"] = {{"line", line}, {"character", character}};
    return more;
  }
  json location(const std::string& path, json r) const { return {{"uri", path_to_uri(path)}, {"range", r}}; }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Edges, ANameDeclaredTwiceAndNeverUsedIsWarnedOfWhereRulcSays) {
  const std::string text = "variable y;\nvariable y = 3;\nvariable x;\nif (x > 1) x = 2;\n";
  dir.write("main.rul", text);
  client.open(main(), text);
  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 2u) << d;
  EXPECT_EQ(d[0]["message"], "Overwriting user definition of y (was 0, now 3)");
  EXPECT_EQ(d[0]["range"]["start"]["line"], 1);
  EXPECT_EQ(d[1]["message"], "Variable number \"y\" defined, but not used");
  // rulc gives the line of the declaration that holds
  EXPECT_EQ(d[1]["range"], range(1, 9, 10));
  EXPECT_EQ(tarsel::testing::run_in(dir, "rulc main.rul").err,
            "main.rul(2): WARNING: Overwriting user definition of y (was 0, now 3)\n"
            "main.rul(2): WARNING: Variable number \"y\" defined, but not used\n");
  // both declarations are y's
  EXPECT_EQ(client.request("textDocument/references", at(0, 9, {{"context", {{"includeDeclaration", true}}}}))["result"],
            json::array({location(main(), range(0, 9, 10)), location(main(), range(1, 9, 10))}));
}

}  // namespace
}  // namespace rul_lsp::testing
