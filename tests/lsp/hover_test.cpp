// Hover on statement words (the manual's texts) and on names (what the compiler knows).
#include <gtest/gtest.h>

#include <string>

#include "compiler/keywords.h"
#include "compiler/scanner.h"
#include "lsp/reference.h"
#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Opens a small document, asks for the hover at a zero-based line and character, and checks the
// text shown. The fixture starts a client on a scratch folder before a test runs; hover builds the
// request and reduces the answer to its text, so the tests read as position and expected words.
// The last test needs no server: it checks that statement_entries describes the statement words
// the compiler knows.
class Hover : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string hover(std::size_t line, std::size_t character) {
    json r = client.request("textDocument/hover",
                            {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}},
                             {"position", {{"line", line}, {"character", character}}}});
    EXPECT_FALSE(r.contains("error")) << r;
    // A null result, meaning nothing to show, becomes an empty string. As r is not const, a
    // response without a result gets a null one here instead of an access to a missing key.
    return r["result"].is_null() ? "" : r["result"]["contents"]["value"].get<std::string>();
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Hover, StatementWordShowsTheManualsEntryForItsPlace) {
  client.open(dir.file("main.rul"), "if (module_point(3, 5, Is_on)) module_point(2, 1, Is_off);\n");
  const std::string condition = hover(0, 6);
  EXPECT_NE(condition.find("module_point (condition)"), std::string::npos) << condition;
  EXPECT_NE(condition.find("module 0..128, point 0..15 (status 20)"), std::string::npos) << condition;
  EXPECT_NE(condition.find("Module 0 is the controller itself."), std::string::npos) << condition;
  EXPECT_EQ(condition.find("(action)"), std::string::npos);
  const std::string action = hover(0, 35);
  EXPECT_NE(action.find("module_point (action)"), std::string::npos) << action;
  EXPECT_EQ(hover(0, 2), "");  // "if" is no statement of the manual
}

TEST_F(Hover, NamesShowWhatTheCompilerMadeOfThem) {
  dir.write("inc.rul", "timer (2) t;\n");
  client.open(dir.file("main.rul"),
              "variable (7) level = 3;\n"
              "include inc.rul\n"
              "constant C = 12;\n"
              "alias when = \"if\";\n"
              "macro m(number a, string b) { level = a; }\n"
              "when (level > C && t > 1) m(1, \"x\");\n"
              "if (module_point(1, 2, Is_on)) level = 1;\n");
  struct Case {
    std::size_t line, character;
    std::string shown;
  };
  for (const Case& c : {
           Case{5, 7, "variable `level`, number 7, initial value 3\n\ndefined in main.rul, line 1"},
           Case{5, 19, "timer `t`, number 2\n\ndefined in inc.rul, line 1"},
           Case{5, 14, "constant `C` = 12\n\ndefined in main.rul, line 3"},
           Case{5, 27, "macro `m(number a, string b)`\n\ndefined in main.rul, line 5"},
           Case{4, 38, "number parameter `a`, the 1st of its macro\n\ndefined in main.rul, line 5"},
       })
    EXPECT_EQ(hover(c.line, c.character), c.shown) << c.line << ":" << c.character;
  const std::string alias = hover(5, 1);
  EXPECT_EQ(alias.rfind("alias `when` for `if`\n\ndefined in main.rul, line 4", 0), 0u) << alias;
  EXPECT_EQ(hover(6, 25).rfind("predefined constant `Is_on` = ", 0), 0u) << hover(6, 25);
}

// The manual describes every statement word, so that each has its hover text.
TEST(Reference, DescribesEveryStatementWord) {
  for (const rulc::Keyword& k : rulc::keywords()) {
    // The statement words are taken as one run of codes, so a new one must lie between these two
    // to be checked.
    if (k.code < rulc::T_MODULE_POINT || k.code > rulc::T_TRANSMIT_ASCII_MESSAGE) continue;
    const auto entries = statement_entries(k.word);
    // Without this a word with no entry would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(entries.empty()) << k.word << " has no section in docs/reference.md";
    for (const StatementEntry* e : entries) EXPECT_FALSE(e->description.empty()) << k.word;
  }
}

}  // namespace
}  // namespace rul_lsp::testing
