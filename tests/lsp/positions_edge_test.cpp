// Positions both ways after characters of more than one byte: in UTF-16 code units, where a
// character past U+FFFF takes two, or in bytes where the client agreed on UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// U+1F600 (four bytes, two UTF-16 units) and U+20AC (three bytes, one unit) in a text.
const std::string kWide = "\xF0\x9F\x98\x80\xE2\x82\xAC";
// Line 1 in bytes: the text opens at 13, the characters take 14-20, "if" starts at 24.
// In UTF-16 units: 14-16, "if" at 20.
const std::string kLine1 = "constant S = \"" + kWide + "\"; if (x > 1) ";

struct Columns {
  const char* encoding;
  std::size_t if_at, first_x, second_x, line_end;
};
// "if (x > 1) x = 2;" from the if: x at +4 and +11, the end at +17
const Columns kUtf16{"utf-16", 20, 24, 31, 37};
const Columns kUtf8{"utf-8", 24, 28, 35, 41};

class PositionsAfterWideCharacters : public ::testing::TestWithParam<Columns> {
 protected:
  void SetUp() override {
    json r = client.initialize(dir.path().string(),
                               {{"general", {{"positionEncodings", {GetParam().encoding}}}}});
    ASSERT_EQ(r["result"]["capabilities"]["positionEncoding"], GetParam().encoding);
  }
  std::string main() const { return dir.file("main.rul"); }
  json at(std::size_t line, std::size_t character) const {
    return {{"textDocument", {{"uri", path_to_uri(main())}}}, {"position", {{"line", line}, {"character", character}}}};
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_P(PositionsAfterWideCharacters, DiagnosticsAndChangesCountInTheAgreedUnits) {
  const Columns& c = GetParam();
  client.open(main(), "variable x;\n" + kLine1 + "y = 2;\n");
  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["range"], range(1, c.second_x, c.second_x + 1));
  // y becomes x where the client counts it
  client.change(main(), json::array({{{"range", range(1, c.second_x, c.second_x + 1)}, {"text", "x"}}}));
  EXPECT_EQ(client.request("textDocument/hover", at(1, c.second_x))["result"]["range"],
            range(1, c.second_x, c.second_x + 1));
  const json after = client.diagnostics(main());
  ASSERT_EQ(after.size(), 1u) << after;  // S is never used
  EXPECT_EQ(after[0]["severity"], 2);
  EXPECT_EQ(after[0]["range"], range(1, 9, 10));
}

TEST_P(PositionsAfterWideCharacters, RequestsFindTheNameTheClientPointsAt) {
  const Columns& c = GetParam();
  client.open(main(), "variable x;\n" + kLine1 + "x = 2;\n");
  for (std::size_t character : {c.first_x, c.first_x + 1}) {
    const json def = client.request("textDocument/definition", at(1, character))["result"];
    EXPECT_EQ(def["range"], range(0, 9, 10)) << character;
  }
  // just before x: the blank, no name
  EXPECT_EQ(client.request("textDocument/definition", at(1, c.first_x - 1))["result"], nullptr);
  const json uses = client.request("textDocument/references", at(0, 9))["result"];
  EXPECT_EQ(uses, json::array({{{"uri", path_to_uri(main())}, {"range", range(1, c.first_x, c.first_x + 1)}},
                               {{"uri", path_to_uri(main())}, {"range", range(1, c.second_x, c.second_x + 1)}}}));
}

TEST_P(PositionsAfterWideCharacters, HintsAndTokensAfterTheCharacters) {
  const Columns& c = GetParam();
  client.open(main(), "variable x;\n" + kLine1 + "x = 2;\n");
  const json doc = {{"textDocument", {{"uri", path_to_uri(main())}}}};
  json hints_params = doc;
  hints_params["range"] = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}};
  const json hints = client.request("textDocument/inlayHint", hints_params)["result"];
  // the program's total after the first line, the rule's count after the wide characters
  ASSERT_EQ(hints.size(), 2u) << hints;
  EXPECT_EQ(hints[0]["position"], (json{{"line", 0}, {"character", 11}}));
  EXPECT_EQ(hints[1]["position"], (json{{"line", 1}, {"character", c.line_end}}));

  // x declared; S a string constant declared (readonly); the two uses of x
  const json tokens = client.request("textDocument/semanticTokens/full", doc)["result"]["data"];
  EXPECT_EQ(tokens, json::array({0, 9, 1, 2, 1,                  //
                                 1, 9, 1, 6, 3,                  //
                                 0, c.first_x - 9, 1, 2, 0,      //
                                 0, c.second_x - c.first_x, 1, 2, 0}));
}

TEST_P(PositionsAfterWideCharacters, AColumnPastTheEndOfALineIsItsEnd) {
  const Columns& c = GetParam();
  client.open(main(), "variable x;\n" + kLine1 + "y = 2;\n");
  // y is declared on a new line after line 0, wherever past its end the change says
  client.change(main(), json::array({{{"range", range(0, 40, 60)}, {"text", "\nvariable y;"}}}));
  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;  // S is never used
  EXPECT_EQ(d[0]["range"], range(2, 9, 10));
  // a request past the end of the rule's line is at its end, which the last x does not reach
  EXPECT_EQ(client.request("textDocument/definition", at(2, c.line_end + 30))["result"], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PositionsAfterWideCharacters, ::testing::Values(kUtf16, kUtf8),
                         [](const auto& info) { return info.param.encoding[4] == '1' ? "Utf16" : "Utf8"; });

}  // namespace
}  // namespace rul_lsp::testing
