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

TEST_F(Edges, AFileWithoutAFinalLineFeed) {
  client.open(main(), "variable x;\nif (x > 1) y = 2;");
  EXPECT_EQ(client.diagnostics(main())[0]["range"], range(1, 11, 12));
  client.change(main(), json::array({{{"range", range(1, 11, 12)}, {"text", "x"}}}));
  EXPECT_EQ(client.diagnostics(main()), json::array());
  const json hints = client.request("textDocument/inlayHint",
                                    {{"textDocument", document()["textDocument"]},
                                     {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 17}}}}}})["result"];
  // the program's total at the end of the first line, the rule's count at the end of its own
  ASSERT_EQ(hints.size(), 2u) << hints;
  EXPECT_EQ(hints[0]["position"], (json{{"line", 0}, {"character", 11}}));
  EXPECT_EQ(hints[0]["label"], "3 of 2048 records");
  EXPECT_EQ(hints[1]["position"], (json{{"line", 1}, {"character", 17}}));
  // the last name, up to the end of the text
  EXPECT_EQ(client.request("textDocument/references", at(1, 12))["result"],
            json::array({location(main(), range(1, 4, 5)), location(main(), range(1, 11, 12))}));
  // typing at the very end
  client.change(main(), json::array({{{"range", range(1, 17, 17)}, {"text", "\nif (x > 2) x = 3;"}}}));
  EXPECT_EQ(client.diagnostics(main()), json::array());
  EXPECT_EQ(client.request("textDocument/inlayHint",
                           {{"textDocument", document()["textDocument"]},
                            {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 0}}}}}})["result"]
                .size(),
            3u);
}

// rulc names the line it read up to: at the end of the text, that counts the last line feed.
TEST_F(Edges, AParseErrorAtTheEndOfTheText) {
  struct Case {
    std::string text;
    json range;
  };
  for (const Case& c : {Case{"variable x;\nif (x > 1)", range(1, 9, 10)},  // on the ')' read last
                        Case{"variable x;\nif (x > 1)\n", range(2, 0, 0)}}) {
    client.open(main(), c.text);
    const json d = client.diagnostics(main());
    ASSERT_EQ(d.size(), 1u) << d;
    EXPECT_EQ(d[0]["message"], "parse error at ')'");
    EXPECT_EQ(d[0]["code"], 1);
    EXPECT_EQ(d[0]["range"], c.range) << c.text;
  }
}

TEST_F(Edges, AnIncludeThatFailsTwoLevelsDown) {
  // main includes a.rul (line 2), which includes b.rul (its line 3)
  struct Case {
    std::string b;  // absent: b.rul cannot be opened
    std::string message;
    std::string file;  // where the problem is
    json range;
  };
  for (const Case& c : {Case{"variable y;\nif (y > 1) z = 1;\n", "Symbol \"z\" not previously defined", "b.rul", range(1, 11, 12)},
                        Case{"", "Can't open b.rul\nNo such file or directory", "a.rul", range(2, 8, 13)}}) {
    tarsel::testing::ScratchDir dir;
    Client client;
    client.initialize(dir.path().string());
    dir.write("a.rul", "variable w;\n# then b\ninclude b.rul\n");
    if (!c.b.empty()) dir.write("b.rul", c.b);
    const std::string main = dir.file("main.rul");
    client.open(main, "variable v;\ninclude a.rul\nif (v > 1) v = 2;\n");

    const json there = client.diagnostics(dir.file(c.file));
    ASSERT_EQ(there.size(), 1u) << c.file << there;
    EXPECT_EQ(there[0]["message"], c.message);
    EXPECT_EQ(there[0]["range"], c.range);
    // the document shows it on its own include line, pointing to where it is
    const json d = client.diagnostics(main);
    ASSERT_EQ(d.size(), 1u) << d;
    EXPECT_EQ(d[0]["message"], c.message);
    EXPECT_EQ(d[0]["range"], range(1, 0, 13));
    EXPECT_EQ(d[0]["relatedInformation"],
              json::array({{{"location", location(dir.file(c.file), c.range)}, {"message", "in " + c.file}}}));
    if (c.file == "b.rul") {
      EXPECT_EQ(client.diagnostics(dir.file("a.rul")), nullptr);
    }
  }
}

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

TEST_F(Edges, ADocumentThatIncludesItselfIsPlacedOnce) {
  // read eleven times over before the include goes too deep
  client.open(main(), "variable x;\nif (x > 1) x = 2;\ninclude main.rul\n");
  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 11u) << d;
  EXPECT_EQ(d.back()["message"], "Includes nested too deeply (maximum of 10)");
  EXPECT_EQ(d.back()["code"], 5);
  EXPECT_EQ(d.back()["range"], range(2, 8, 16));  // the file name
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    EXPECT_EQ(d[i]["message"], "Overwriting user definition of x (was 0, now 0)");
    EXPECT_EQ(d[i]["range"]["start"]["line"], 0);
  }

  const std::vector<json> places = {range(0, 9, 10), range(1, 4, 5), range(1, 11, 12)};
  EXPECT_EQ(client.request("textDocument/definition", at(1, 4))["result"], location(main(), places[0]));
  json found = json::array(), edits = json::array();
  for (const json& r : places) {
    found.push_back(location(main(), r));
    edits.push_back({{"range", r}, {"newText", "y"}});
  }
  EXPECT_EQ(client.request("textDocument/references", at(1, 4, {{"context", {{"includeDeclaration", true}}}}))["result"],
            found);
  EXPECT_EQ(client.request("textDocument/rename", at(1, 4, {{"newName", "y"}}))["result"],
            (json{{"changes", {{path_to_uri(main()), edits}}}}));
  EXPECT_EQ(client.request("textDocument/semanticTokens/full", document())["result"]["data"],
            json::array({0, 9, 1, 2, 1, 1, 4, 1, 2, 0, 0, 7, 1, 2, 0}));

  const json symbols = client.request("textDocument/documentSymbol", document())["result"];
  ASSERT_EQ(symbols.size(), 2u) << symbols;
  EXPECT_EQ(symbols[0]["name"], "x");
  EXPECT_EQ(symbols[0]["range"]["end"], (json{{"line", 1}, {"character", 0}}));
  EXPECT_EQ(symbols[1]["name"], "if (x > 1)");
  const json hints = client.request("textDocument/inlayHint",
                                    {{"textDocument", document()["textDocument"]},
                                     {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 0}}}}}})["result"];
  std::vector<json> rules;
  for (const json& h : hints)
    if (h["label"] == "2 records") rules.push_back(h["position"]);
  EXPECT_EQ(rules, std::vector<json>{(json{{"line", 1}, {"character", 17}})}) << hints;
}

}  // namespace
}  // namespace rul_lsp::testing
