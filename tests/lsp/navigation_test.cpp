// Definitions, references, rename, the outline and semantic tokens, across an include file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Sends requests by position and compares the places, edits, symbols and tokens in the answers.
// The fixture writes the include file to disk and opens main.rul, which uses its variable level,
// so answers have to reach a file the client never opened. Positions and ranges count from 0, with
// the end just past the last character. The final test builds its own long files to check places
// far into a text.
json location(const std::string& path, json r) { return {{"uri", path_to_uri(path)}, {"range", r}}; }

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    client.initialize(dir.path().string());
    // The include file has to be on disk before main.rul is opened and can be compiled with it.
    dir.write("inc.rul", "variable (4) level;\n");
    client.open(main(),
                "include inc.rul\n"
                "alias when = \"if\";\n"
                "macro m(number a) { level = a; }\n"
                "when (level > 1) m(2);\n"
                "if (module_point(1, 2, Is_on)) level = 3;\n");
  }
  std::string main() const { return dir.file("main.rul"); }
  std::string inc() const { return dir.file("inc.rul"); }
  json at(std::size_t line, std::size_t character, json more = json::object()) {
    more["textDocument"] = {{"uri", path_to_uri(main())}};
    more["position"] = {{"line", line}, {"character", character}};
    return more;
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Navigation, DefinitionAndReferencesReachTheIncludeFile) {
  EXPECT_EQ(client.request("textDocument/definition", at(3, 7))["result"], location(inc(), range(0, 13, 18)));
  EXPECT_EQ(client.request("textDocument/definition", at(3, 17))["result"], location(main(), range(2, 6, 7)));
  EXPECT_EQ(client.request("textDocument/definition", at(4, 25))["result"], nullptr);  // predefined

  const json all = client.request("textDocument/references", at(3, 7, {{"context", {{"includeDeclaration", true}}}}))["result"];
  // The order counts: the declaration in the include file, then the uses in main.rul from top to
  // bottom. Without the declaration the three uses remain.
  EXPECT_EQ(all, json::array({location(inc(), range(0, 13, 18)), location(main(), range(2, 20, 25)),
                              location(main(), range(3, 6, 11)), location(main(), range(4, 31, 36))}));
  const json uses = client.request("textDocument/references", at(3, 7, {{"context", {{"includeDeclaration", false}}}}))["result"];
  EXPECT_EQ(uses.size(), 3u);
}

TEST_F(Navigation, RenameEditsEveryFileAndRefusesPredefinedNames) {
  const json edit = client.request("textDocument/rename", at(4, 33, {{"newName", "lvl"}}))["result"];
  const auto edits = [&](const std::string& path) { return edit["changes"][path_to_uri(path)]; };
  EXPECT_EQ(edits(inc()), json::array({{{"range", range(0, 13, 18)}, {"newText", "lvl"}}}));
  EXPECT_EQ(edits(main()).size(), 3u);

  const json predefined = client.request("textDocument/rename", at(4, 25, {{"newName", "x"}}));
  EXPECT_EQ(predefined["error"]["code"], -32803);
  EXPECT_EQ(predefined["error"]["message"], "Is_on is a predefined name and keeps it");
  EXPECT_EQ(client.request("textDocument/prepareRename", at(4, 25))["error"]["code"], -32803);
  for (const char* bad : {"if", "2x", "a b", ""})
    EXPECT_EQ(client.request("textDocument/rename", at(4, 33, {{"newName", bad}}))["error"]["code"], -32803) << bad;
  EXPECT_EQ(client.request("textDocument/prepareRename", at(2, 6))["result"]["placeholder"], "m");
}

TEST_F(Navigation, OutlineHoldsDeclarationsMacrosAndRules) {
  const json symbols = client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", path_to_uri(main())}}}})["result"];
  std::vector<std::string> names;
  for (const json& s : symbols) names.push_back(s["name"]);
  // The first rule is written with the alias when but listed under if, the word it stands for. The
  // variable level is absent, being declared in the include file.
  EXPECT_EQ(names, (std::vector<std::string>{"when", "m", "if (level > 1)", "if (module_point(1, 2, Is_on))"}));
  EXPECT_EQ(symbols[1]["kind"], 12);
  EXPECT_EQ(symbols[1]["selectionRange"], range(2, 6, 7));
  EXPECT_EQ(symbols[2]["range"]["start"], (json{{"line", 3}, {"character", 0}}));
  // The range ends at the start of the next line, so it takes in the rule's line end.
  EXPECT_EQ(symbols[2]["range"]["end"], (json{{"line", 4}, {"character", 0}}));
}

TEST_F(Navigation, SemanticTokensColourAnAliasAsItsWord) {
  const json data = client.request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", path_to_uri(main())}}}})["result"]["data"];
  ASSERT_EQ(data.size() % 5, 0u);
  std::map<std::pair<int, int>, std::pair<int, int>> tokens;  // (line, column) -> (type, modifiers)
  int line = 0, column = 0;
  for (std::size_t i = 0; i < data.size(); i += 5) {
    // A token is five numbers: line step, column step, length, type and modifiers. The column step
    // counts from the previous token on the same line but from 0 on a new one, so the column is
    // reset before it is added. For example, steps 1 and 0 after a token at (2, 28) give (3, 0).
    if (data[i] != 0) column = 0;
    line += data[i].get<int>();
    column += data[i + 1].get<int>();
    tokens[{line, column}] = {data[i + 3], data[i + 4]};
  }
  // keyword, macro, variable, parameter, predefined enum member (defaultLibrary, readonly)
  EXPECT_EQ(tokens.at({3, 0}), (std::pair{0, 0}));
  EXPECT_EQ(tokens.at({3, 17}), (std::pair{4, 0}));
  EXPECT_EQ(tokens.at({3, 6}), (std::pair{2, 0}));
  EXPECT_EQ(tokens.at({2, 15}), (std::pair{3, 1}));
  // Modifiers are a set of bits: 6 is 2 + 4, the two named above. The 1 at (2, 15) is on the
  // parameter's declaration.
  EXPECT_EQ(tokens.at({4, 23}), (std::pair{5, 6}));
}

// The compiler reads a document and its include files a piece at a time: a name must be placed
// where it stands in the whole text, after a piece's end, across one, and past the carriage
// returns of CR LF line ends.
TEST(NavigationInLongFiles, NamesArePlacedPastAndAcrossTheReadsPieces) {
  tarsel::testing::ScratchDir dir;
  Client client;
  client.initialize(dir.path().string());
  // This is 999 characters, so a line takes 1,000 bytes with LF and 1,001 with CR LF. The 70 lines
  // of the include file put its declaration past byte 70,000, and leaving out their CRs would
  // misplace it by 70 bytes.
  const std::string comment = "# " + std::string(997, 'x');
  std::string include;
  for (int i = 0; i < 70; ++i) include += comment + "\r\n";
  dir.write("inc.rul", include + "variable (4) level;\r\n");
  // 16 bytes, then 65,514 of comments: the rule's first name runs from byte 65,534 to 65,539
  std::string text = "include inc.rul\n";
  for (int i = 0; i < 65; ++i) text += comment + "\n";
  // The text is now 16 + 65,000 + 514 = 65,530 bytes long, and the rule's first 4 characters come
  // before its first name. Byte 65,536 thus falls after two letters of that name, and the second
  // level lies wholly beyond it.
  text += "# " + std::string(511, 'x') + "\n";
  text += "if (level > 1) level = 2;\n";
  const std::string main = dir.file("main.rul");
  client.open(main, text);
  const json found = client.request("textDocument/references",
                                    {{"textDocument", {{"uri", path_to_uri(main)}}},
                                     {"position", {{"line", 67}, {"character", 16}}},
                                     {"context", {{"includeDeclaration", true}}}})["result"];
  EXPECT_EQ(found, json::array({location(dir.file("inc.rul"), range(70, 13, 18)), location(main, range(67, 4, 9)),
                                location(main, range(67, 15, 20))}));
}

}  // namespace
}  // namespace rul_lsp::testing
