// Lines of a text whose line ends mix LF and CR LF, against the text the compiler reads.
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "lsp/positions.h"
#include "lsp/protocol.h"
#include "tests/lsp/lsp_client.h"

namespace rul_lsp::testing {
namespace {

TEST(LineIndex, FoldedOffsetsFindTheirLinesWhenCrLfStartsPartway) {
  // raw:    a \n b \r \n c \r \n d    the compiler reads a \n b \n c \n d
  const LineIndex lines("a\nb\r\nc\r\nd");
  struct Case {
    std::size_t folded, line, column;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {6, 3, 0}, {7, 3, 1}};
  std::size_t hint = 0;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.folded);
    const Position p = lines.from_folded(t.folded);
    EXPECT_EQ(p.line, t.line);
    EXPECT_EQ(p.character, t.column);
    const Position hinted = lines.from_folded(t.folded, hint);
    EXPECT_EQ(hinted.line, t.line);
    EXPECT_EQ(hinted.character, t.column);
  }
  EXPECT_EQ(lines.line(1), "b");
  EXPECT_EQ(lines.line_start(3), 8u);
  EXPECT_EQ(lines.offset(Position{2, 1}, Encoding::Utf8), 6u);
}

// Numbers as JSON text: the parser gives a whole number from 0 on as unsigned, a negative one
// as signed, and one with a point or an exponent as a float.
TEST(PositionNumbers, AreCheckedBeforeTheyAreConverted) {
  struct Case {
    const char* line;
    std::size_t value;    // where it is a position
    const char* problem;  // where it is none
  } cases[] = {
      {"0", 0, nullptr},
      {"7", 7, nullptr},
      {"18446744073709551615", 18446744073709551615u, nullptr},
      {"3.0", 3, nullptr},
      {"-0.0", 0, nullptr},
      {"-1", 0, "a position's line is negative: -1"},
      {"-2.0", 0, "a position's line is negative: -2.0"},
      {"1.5", 0, "a position's line is not a whole number: 1.5"},
      {"1e300", 0, "a position's line is too large: 1e+300"},
      {"18446744073709551616", 0, "a position's line is too large: 1.8446744073709552e+19"},
      {"\"3\"", 0, "a position's line is not a number"},
      {"true", 0, "a position's line is not a number"},
      {"null", 0, "a position's line is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const nlohmann::json position = {{"line", nlohmann::json::parse(c.line)}, {"character", 2}};
    if (!c.problem) {
      EXPECT_EQ(position.get<proto::Position>(), (proto::Position{c.value, 2}));
      continue;
    }
    try {
      position.get<proto::Position>();
      ADD_FAILURE() << "no error";
    } catch (const proto::InvalidParams& e) {
      EXPECT_STREQ(e.what(), c.problem);
    }
  }
}

// Each place a client's position is read refuses a wrong number as bad params.
TEST(PositionNumbers, AWrongOneIsRefusedWhereverAPositionIsRead) {
  Client c;
  c.initialize("/tmp");
  c.open("/tmp/p.rul", "variable x;\nif (x > 1) x = 2;\n");
  const json uri = {{"uri", path_to_uri("/tmp/p.rul")}};
  json hover = c.request("textDocument/hover",
                         {{"textDocument", uri}, {"position", {{"line", json::parse("1e300")}, {"character", 0}}}});
  EXPECT_EQ(hover["error"]["code"], -32602);
  EXPECT_EQ(hover["error"]["message"], "a position's line is too large: 1e+300");
  json wrong = range(1, 0, 0);
  EXPECT_EQ(c.request("textDocument/inlayHint", {{"textDocument", uri}, {"range", wrong}})["result"].size(), 1u);
  wrong["end"]["line"] = -1;
  json hints = c.request("textDocument/inlayHint", {{"textDocument", uri}, {"range", wrong}});
  EXPECT_EQ(hints["error"]["code"], -32602);
  EXPECT_EQ(hints["error"]["message"], "a position's line is negative: -1");
  wrong = range(0, 0, 0);
  wrong["start"]["character"] = 0.5;
  c.change("/tmp/p.rul", json::array({{{"range", wrong}, {"text", "x"}}}));
  EXPECT_EQ(c.sent().back()["params"]["message"],
            "textDocument/didChange: a position's character is not a whole number: 0.5");
}

// A version is a number of the client's too: one that is no integer is taken as none.
TEST(DocumentVersions, OneThatIsNoIntegerIsTakenAsNone) {
  for (const char* version : {"1e300", "-1e300", "2.5", "\"7\""}) {
    Client c;
    c.initialize("/tmp");
    c.notify("textDocument/didOpen",
             {{"textDocument", {{"uri", path_to_uri("/tmp/v.rul")}, {"languageId", "rul"},
                                {"version", json::parse(version)}, {"text", "if (x > 1) y = 2;\n"}}}});
    const json& published = c.sent().back();
    ASSERT_EQ(published["method"], "textDocument/publishDiagnostics") << version;
    EXPECT_EQ(published["params"]["version"], 0) << version;
  }
}

}  // namespace
}  // namespace rul_lsp::testing
