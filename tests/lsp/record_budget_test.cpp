// The records each rule takes and the document's total, as rulc counts them.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

class RecordBudget : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  // The hints' labels with their lines, over the whole document.
  std::vector<std::pair<int, std::string>> hints(const std::string& text) {
    client.open(dir.file("main.rul"), text);
    const json r = client.request("textDocument/inlayHint", {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}},
                                                        {"range", {{"start", {{"line", 0}, {"character", 0}}},
                                                                   {"end", {{"line", 100000}, {"character", 0}}}}}});
    std::vector<std::pair<int, std::string>> out;
    for (const json& h : r["result"]) out.emplace_back(h["position"]["line"], h["label"]);
    return out;
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(RecordBudget, RulesAndTheTotalCountAsRulcCounts) {
  using L = std::vector<std::pair<int, std::string>>;
  // an If and a Then; If, two Thens and an Else; and the end of program
  EXPECT_EQ(hints("variable x;\nif (x > 1) x = 2;\nif (x > 1) { x = 2; x = 3; } else x = 4;\n"),
            (L{{0, "7 of 2048 records"}, {1, "2 records"}, {2, "4 records"}}));
  // an initial value adds the two guard records and its own to the preamble
  EXPECT_EQ(hints("variable x = 5;\nif (x > 1) x = 2;\n"), (L{{0, "6 of 2048 records"}, {1, "2 records"}}));
  // a macro call takes the records of its body
  EXPECT_EQ(hints("variable x;\nmacro m() { x = 1; x = 2; }\nif (x > 1) m();\n"),
            (L{{0, "4 of 2048 records"}, {2, "3 records"}}));
  // a failed compilation has no total; the rules before the failure keep their counts
  EXPECT_EQ(hints("variable x;\nif (x > 1) x = 2;\nif (x > 1) y = 2;\n"), (L{{1, "2 records"}}));
  std::string text = "variable x;\n";
  for (int i = 0; i < 1100; ++i) text += "if (x > 1) x = 2;\n";
  const L full = hints(text);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full[0], (std::pair<int, std::string>{0, "more than 2048 records"}));
  EXPECT_EQ(full.back(), (std::pair<int, std::string>{1024, "2 records"}));
}

TEST_F(RecordBudget, InlayHintsAtTheEndOfEachRulesLineInTheRange) {
  client.open(dir.file("main.rul"), "variable x;\nif (x > 1) x = 2;\nif (x > 1) x = 3;\n");
  json r = client.request("textDocument/inlayHint",
                          {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}},
                           {"range", range(2, 0, 0)}});
  ASSERT_EQ(r["result"].size(), 1u) << r;
  EXPECT_EQ(r["result"][0]["label"], "2 records");
  // no lens offers what a hint shows
  EXPECT_EQ(client.request("textDocument/codeLens", {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}}})["error"]["code"], -32601);
  EXPECT_EQ(r["result"][0]["position"], (json{{"line", 2}, {"character", 17}}));
}

}  // namespace
}  // namespace rul_lsp::testing
