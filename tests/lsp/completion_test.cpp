// Completion and signature help: what the place in the grammar takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

constexpr const char* kProgram =
    "variable (3) level;\n"
    "timer (2) delay;\n"
    "constant LIMIT = 40;\n"
    "constant WORD = \"A/1\";\n"
    "alias whenever = \"if\";\n"
    "alias page = \"send_page\";\n"
    "macro dim(number amount, string unit) { level = amount; }\n";

class Completion : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  // The labels offered at the end of the program followed by text.
  std::vector<std::string> labels(const std::string& text, json* items = nullptr) {
    // The program ends in a line break, so the search for the last one below cannot fail even when
    // text is empty.
    const std::string whole = std::string(kProgram) + text;
    client.open(dir.file("main.rul"), whole);
    const std::size_t line = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
    const std::size_t character = whole.size() - whole.rfind('\n') - 1;
    json r = client.request("textDocument/completion", at(line, character));
    std::vector<std::string> out;
    for (const json& i : r["result"]["items"]) out.push_back(i["label"]);
    // Hands back the full items for tests that look beyond the label, such as at the inserted
    // text.
    if (items) *items = r["result"]["items"];
    return out;
  }
  json at(std::size_t line, std::size_t character) {
    return {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}},
            {"position", {{"line", line}, {"character", character}}}};
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

// Checks membership only: a place may offer more than its row lists, but none of the words in the
// last column.
TEST_F(Completion, EachPlaceOffersWhatItTakes) {
  struct Case {
    std::string text;
    std::vector<std::string> offered, not_offered;
  };
  // Neighbouring rows differ in one respect. A started "rec" narrows the condition words; a status
  // operand takes Is_on in a condition but not in a statement; a text operand takes WORD and a
  // number operand LIMIT; load_data_to takes a variable but no constant. Where a new name is to be
  // written, as after "variable ", the offered column is empty and only the absences are tested.
  for (const Case& c : {
           Case{"", {"if", "variable", "macro", "include"}, {"level", "module_point"}},
           Case{"if (", {"module_point", "time_of_day", "level", "delay"}, {"send_page", "LIMIT", "if"}},
           Case{"if (level > 1 && rec", {"receive_x10", "receive_ir"}, {"module_point", "level"}},
           Case{"if (level > ", {"LIMIT", "level", "January"}, {"WORD", "module_point"}},
           Case{"if (level > 1) ", {"send_page", "module_point", "level", "dim", "page"}, {"time_of_day", "if"}},
           Case{"if (level > 1) { level = 2; ", {"transmit_x10", "level"}, {"receive_x10"}},
           Case{"if (module_point(1, 2, ", {"Is_on", "Turns_off"}, {"level", "LIMIT"}},
           Case{"if (level > 1) module_point(1, 2, ", {"Turns_on"}, {"Is_on"}},
           Case{"if (level > 1) transmit_x10(", {"WORD"}, {"LIMIT", "level", "Is_on"}},
           Case{"if (level > 1) load_data_to(", {"level"}, {"WORD", "LIMIT"}},
           Case{"if (level > 1) dim(1, ", {"WORD"}, {"LIMIT"}},
           Case{"variable ", {}, {"level", "if"}},
           Case{"macro fade(", {"number", "string", "variable"}, {"level", "if"}},
           Case{"macro fade(number a, ", {"number", "string", "variable"}, {"level"}},
           Case{"macro fade(number ", {}, {"number", "level"}},
       }) {
    const auto got = labels(c.text);
    for (const std::string& s : c.offered) EXPECT_TRUE(has(got, s)) << "'" << c.text << "' lacks " << s;
    for (const std::string& s : c.not_offered) EXPECT_FALSE(has(got, s)) << "'" << c.text << "' offers " << s;
  }
}

TEST_F(Completion, NoWordWhereNoneFitsAndOperatorsAfterAnOperand) {
  using Labels = std::vector<std::string>;
  struct Case {
    std::string text;
    Labels offered;  // exactly
  };
  // Vectors are compared whole, so order and duplicates count too. A finished module_point(...)
  // can be compared or stand alone as a condition, hence both the comparison and the logical
  // operators; after "level > 1" only the logical ones and ")" remain.
  for (const Case& c : {
           Case{"# a comment, if ", {}},
           Case{"if (level > 1) // then ", {}},
           Case{"if (level > 1) send_page(\"a ", {}},
           Case{"if (level ", {">", "<", "!=", "=", "B>", "B<", "B!=", "B="}},
           Case{"if (level > 1 ", {"&&", "||", ")"}},
           Case{"if (level > 1 && delay = 0 ", {"&&", "||", ")"}},
           Case{"if (module_point(1, 2, Is_on) ", {">", "<", "!=", "=", "B>", "B<", "B!=", "B=", "&&", "||", ")"}},
           Case{"if (level > 1) level ", {"=", "+=", "-=", "*=", "/="}},
           Case{"if (level > 1) level = 2 ", {}},
           Case{"variable spare ", {}},
       })
    EXPECT_EQ(labels(c.text), c.offered) << "'" << c.text << "'";
}

TEST_F(Completion, ABlankIsNoTrigger) {
  // The fixture's own client has already been initialized and its reply dropped, so a new one is
  // needed to see the capabilities.
  Client fresh;
  const json caps = fresh.initialize(dir.path().string())["result"]["capabilities"];
  EXPECT_EQ(caps["completionProvider"]["triggerCharacters"], json::array({"(", ","}));
}

TEST_F(Completion, AContextIsReadFromTheItemBeforeTheCursor) {
  // a long program before the cursor: an open parenthesis or string far above is closed
  std::string text;
  // Each string holds an unmatched "(", so counting parentheses without regard to strings would
  // leave 200 open at the cursor.
  for (int i = 0; i < 200; ++i) text += "if (level > 1) send_page(\"x(\");\n";
  EXPECT_EQ(labels(text + "if (level "), (std::vector<std::string>{">", "<", "!=", "=", "B>", "B<", "B!=", "B="}));
  // Here and in the next check the construct opens on an earlier line than the cursor, so looking
  // at the current line alone would not find its context.
  EXPECT_TRUE(has(labels(text + "if (level > 1) {\n  level = 2;\n  "), "transmit_x10"));
  EXPECT_TRUE(has(labels(text + "macro fade(number a,\n    "), "string"));
}

TEST_F(Completion, StatementWordsAndMacrosComeWithTheirOperands) {
  json items;
  labels("if (level > 1) ", &items);
  // A label that is not found gives a null value, so the comparisons below fail with a message
  // instead of reading a missing item.
  auto item = [&](const std::string& label) {
    for (const json& i : items)
      if (i["label"] == label) return i;
    return json(nullptr);
  };
  // Numbered placeholders are the editor's tab stops. A built-in statement names them by operand
  // kind, a macro by its own parameter names.
  EXPECT_EQ(item("set_slave_variable")["insertText"], "set_slave_variable(${1:text}, ${2:num}, ${3:num}, ${4:num});");
  // 2 is the protocol's snippet format; as plain text the placeholders would be inserted
  // literally.
  EXPECT_EQ(item("set_slave_variable")["insertTextFormat"], 2);
  EXPECT_EQ(item("dim")["insertText"], "dim(${1:amount}, ${2:unit});");
  EXPECT_EQ(item("dim")["detail"], "dim(number amount, string unit)");
}

TEST_F(Completion, SignatureHelpSaysWhichOperand) {
  const std::string text = std::string(kProgram) + "if (module_point(1, 2, Is_on)) dim(1, \"x\");\n";
  client.open(dir.file("main.rul"), text);
  // Column 24 lies inside Is_on, after two commas, so the operand index is 2. Only the first of
  // the two forms has a third operand, which makes it the active one.
  json r = client.request("textDocument/signatureHelp", at(7, 24))["result"];
  ASSERT_EQ(r["signatures"].size(), 2u) << r;
  EXPECT_EQ(r["signatures"][0]["label"], "module_point(num, num, status)");
  // Offsets into the label, end exclusive: "module_point(num, num, " is 23 characters long and
  // "status" takes six more.
  EXPECT_EQ(r["signatures"][0]["parameters"][2]["label"], json::array({23, 29}));
  EXPECT_EQ(r["signatures"][1]["label"], "module_point(text, status)");
  EXPECT_EQ(r["activeSignature"], 0);
  EXPECT_EQ(r["activeParameter"], 2);

  // Column 38 is just before "x" in the macro call, after one comma. The enclosing condition is
  // already closed, so only dim's signature is shown.
  r = client.request("textDocument/signatureHelp", at(7, 38))["result"];
  ASSERT_EQ(r["signatures"].size(), 1u) << r;
  EXPECT_EQ(r["signatures"][0]["label"], "dim(number amount, string unit)");
  EXPECT_EQ(r["activeParameter"], 1);
  // Column 2 follows "if" and lies before any parenthesis, so no call encloses it.
  EXPECT_EQ(client.request("textDocument/signatureHelp", at(7, 2))["result"], nullptr);
}

}  // namespace
}  // namespace rul_lsp::testing
