// The details of the features where a slip would show: what completion offers for a prefix and
// a place, the active signature and parameter, hover at the places a word may stand, references
// without declarations, tokens of aliases, and the text of what a diagnostic says besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

constexpr const char* kProgram =
    "variable (3) level;\n"
    "constant LIMIT = 40;\n"
    "constant WORD = \"A/1\";\n"
    "alias page = \"send_page\";\n"
    "macro dim(number amount, string unit) { level = amount; }\n";

class Features : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string main() const { return dir.file("main.rul"); }
  // Parameters a method needs besides the place, such as a context, come in through more, which is
  // a copy; the document and the position are then set on top of it.
  json at(std::size_t line, std::size_t character, json more = json::object()) const {
    more["textDocument"] = {{"uri", path_to_uri(main())}};
    more["position"] = {{"line", line}, {"character", character}};
    return more;
  }
  // Opens the program followed by text and asks method at its end.
  json at_end(const std::string& method, const std::string& text) {
    const std::string whole = std::string(kProgram) + text;
    client.open(main(), whole);
    const std::size_t line = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
    return client.request(method, at(line, whole.size() - whole.rfind('\n') - 1))["result"];
  }
  // Keeps the labels in the order they came and with any repeats, which the test for duplicates
  // relies on.
  std::vector<std::string> labels(const std::string& text) {
    const json result = at_end("textDocument/completion", text);
    std::vector<std::string> out;
    for (const json& i : result["items"]) out.push_back(i["label"]);
    return out;
  }
  // Compares whole labels with their case, so "IF" is not taken for "if".
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  std::string hover(std::size_t line, std::size_t character) {
    const json r = client.request("textDocument/hover", at(line, character))["result"];
    // No hover comes back as an empty string, so a test that expects text fails on its comparison
    // and not on reading a null result.
    return r.is_null() ? "" : r["contents"]["value"].get<std::string>();
  }

  // Declared before the client and therefore destroyed after it: the directory the client was
  // given as its root is there for as long as the client is.
  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Features, CompletionMatchesThePrefixInAnyCaseAndOffersTheWordsInTheirOwn) {
  struct Case {
    std::string text;
    std::vector<std::string> offered, not_offered;
  };
  // The names not offered are of two sorts: the typed spelling itself, such as "SEND_PAGE", which
  // must not be echoed back, and words that fit the place but not the prefix, such as Turns_on for
  // "is_" or WORD for "L".
  for (const Case& c : {
           Case{"IF", {"if"}, {"IF", "include", "variable"}},
           Case{"if (module_point(1, 2, is_", {"Is_on", "Is_off"}, {"is_on", "Turns_on"}},
           Case{"if (level > L", {"LIMIT", "level"}, {"WORD"}},
           Case{"if (level > 1) SEND", {"send_page"}, {"SEND_PAGE", "transmit_x10"}},
       }) {
    const auto got = labels(c.text);
    for (const std::string& s : c.offered) EXPECT_TRUE(has(got, s)) << "'" << c.text << "' lacks " << s;
    for (const std::string& s : c.not_offered) EXPECT_FALSE(has(got, s)) << "'" << c.text << "' offers " << s;
  }
}

TEST_F(Features, CompletionOffersEachLabelOnce) {
  // the places that gather the most: inside a condition after a name, an action, a value
  for (const std::string text : {"if (level ", "if (level > 1) ", "if (level > ", "if (module_point(1, 2, "}) {
    const auto got = labels(text);
    // An empty list has no duplicates either and would pass the comparison below, so it is ruled
    // out first.
    ASSERT_FALSE(got.empty()) << text;
    const std::set<std::string> once(got.begin(), got.end());
    EXPECT_EQ(once.size(), got.size()) << text;
  }
}

TEST_F(Features, CompletionAtPlacesThatAreEasilyMisread) {
  struct Case {
    std::string what, text;
    std::vector<std::string> offered, not_offered;
  };
  // The last two cases put a trap on an earlier line. If the open quote ran on past its line, the
  // condition after it would be read as text; if the "(" in the comment counted, the end would
  // seem to lie inside a condition. In both, the place is after a finished condition, so actions
  // are offered and time_of_day is not.
  for (const Case& c : {
           // a maker is a number: PCS and Leviton are the predefined ones
           Case{"maker", "if (level > 1) x10_preset_dim(", {"PCS", "Leviton", "LIMIT"}, {"level", "WORD"}},
           Case{"after <", "if (level < ", {"LIMIT", "level"}, {"WORD", "module_point", "if"}},
           Case{"after a text left open on an earlier line", "constant T = \"open\nif (level > 1) ",
                {"send_page", "dim"}, {"time_of_day", "if"}},
           Case{"after a comment", "# if (\nif (level > 1) ", {"send_page"}, {"time_of_day"}},
       }) {
    const auto got = labels(c.text);
    for (const std::string& s : c.offered) EXPECT_TRUE(has(got, s)) << c.what << " lacks " << s;
    for (const std::string& s : c.not_offered) EXPECT_FALSE(has(got, s)) << c.what << " offers " << s;
  }
}

TEST_F(Features, SignatureHelpPicksTheFirstFormThatTakesTheOperand) {
  // x10_preset_dim has a form of three operands, then one of four
  struct Case {
    std::string text;
    int active_signature, active_parameter;
  };
  // The parameter is the number of commas before the end, counted from zero. After two commas it
  // is 2, which the form of three operands still has, so signature 0 stays active. After three it
  // is 3, past the end of that form, and the form of four, signature 1, is picked.
  for (const Case& c : {Case{"if (level > 1) x10_preset_dim(", 0, 0},
                        Case{"if (level > 1) x10_preset_dim(PCS, \"A/1\", ", 0, 2},
                        Case{"if (level > 1) x10_preset_dim(PCS, \"A\", 1, ", 1, 3}}) {
    const json r = at_end("textDocument/signatureHelp", c.text);
    ASSERT_EQ(r["signatures"].size(), 2u) << r;
    EXPECT_EQ(r["activeSignature"], c.active_signature) << c.text;
    EXPECT_EQ(r["activeParameter"], c.active_parameter) << c.text;
  }
  // the offsets of each operand in the label, a repeated one at its own place
  const json r = at_end("textDocument/signatureHelp", "if (module_point(");
  ASSERT_GE(r["signatures"].size(), 1u) << r;
  EXPECT_EQ(r["signatures"][0]["label"], "module_point(num, num, status)");
  // Each pair is a start and an end, the end not included. "module_point(" takes 13 characters, so
  // the first num is 13 to 16 and the second, after a comma and a blank, 18 to 21. Looking for the
  // text "num" from the start of the label would give 13 to 16 for both.
  EXPECT_EQ(r["signatures"][0]["parameters"],
            json::array({{{"label", {13, 16}}}, {{"label", {18, 21}}}, {{"label", {23, 29}}}}));
  const json m = at_end("textDocument/signatureHelp", "if (level > 1) dim(");
  // A macro's label shows type and name together: "number amount" is 13 characters from 4, "string
  // unit" 11 from 19.
  EXPECT_EQ(m["signatures"][0]["parameters"], json::array({{{"label", {4, 17}}}, {{"label", {19, 30}}}}));
}

TEST_F(Features, HoverTellsConditionsFromActionsAndCountsParameters) {
  client.open(main(),
              "variable (3) level;\n"
              "alias at = \"time_of_day\";\n"
              "macro m(number a, number b, number c, number d) { level = d; }\n"
              "if (level > 1 || module_point(1, 2, Is_on)) module_point(1, 3, Turns_on);\n"
              "if (level > 1 &&module_point(1, 2, Is_on)) m(1, 2, 3, 4);\n");
  // the line's words: 'module_point' at 17 and 45 on line 3, at 16 on line 4
  for (auto [line, character] : {std::pair{3, 17}, std::pair{4, 16}}) {
    const std::string text = hover(line, character);
    EXPECT_NE(text.find("module_point (condition)"), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("(action)"), std::string::npos) << line;
  }
  // Column 45 is inside the word and past the parenthesis that closes the condition, where the
  // same name is an action.
  EXPECT_NE(hover(3, 45).find("module_point (action)"), std::string::npos);
  // an alias of a word that is only a condition shows that word's entry
  const std::string alias = hover(1, 6);
  // Searching backwards from position 0 can match at the start alone, so this asks that the text
  // begins with the alias line and not merely contains it.
  EXPECT_EQ(alias.rfind("alias `at` for `time_of_day`\n\n", 0), 0u) << alias;
  EXPECT_NE(alias.find("time_of_day"), std::string::npos);
  EXPECT_NE(alias.find("a clock time 00:00..23:59"), std::string::npos) << alias;
  // parameters a, b, c, d of line 2
  for (auto [character, nth] : {std::pair{15, "1st"}, std::pair{25, "2nd"}, std::pair{35, "3rd"}, std::pair{45, "4th"}})
    EXPECT_EQ(hover(2, character), "number parameter `" + std::string(1, "abcd"[(character - 15) / 10]) + "`, the " +
                                       nth + " of its macro\n\ndefined in main.rul, line 3");
}

TEST_F(Features, ParametersPastTheTenthAreCountedInEnglish) {
  std::string head = "macro m(", body;
  // Writes "number p1, number p2" and so on up to p23, all on one line, to reach both 11 to 13,
  // which take "th", and 21 to 23, which take "st", "nd" and "rd" by their last digit.
  for (int i = 1; i <= 23; ++i) head += std::string(i > 1 ? ", " : "") + "number p" + std::to_string(i);
  client.open(main(), "variable v;\n" + head + ") { v = p1; }\n");
  const std::map<int, std::string> nth = {{11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}};
  for (const auto& [i, word] : nth) {
    const std::string name = "p" + std::to_string(i);
    const std::size_t character = head.find("number " + name) + 7;
    EXPECT_EQ(hover(1, character), "number parameter `" + name + "`, the " + word + " of its macro\n\ndefined in main.rul, line 2");
  }
}

TEST_F(Features, ReferencesWithoutTheDeclarationsLeaveOutEveryDeclaration) {
  client.open(main(), "variable x;\nif (x > 1) x = 2;\nvariable x = 3;\nif (x > 2) x = 4;\n");
  const auto location = [&](std::size_t line, std::size_t column) {
    return json{{"uri", path_to_uri(main())}, {"range", range(line, column, column + 1)}};
  };
  const json uses = json::array({location(1, 4), location(1, 11), location(3, 4), location(3, 11)});
  EXPECT_EQ(client.request("textDocument/references", at(1, 4, {{"context", {{"includeDeclaration", false}}}}))["result"], uses);
  // without a context, as some clients send it
  EXPECT_EQ(client.request("textDocument/references", at(1, 4))["result"], uses);
  const json all = client.request("textDocument/references", at(1, 4, {{"context", {{"includeDeclaration", true}}}}))["result"];
  // The four uses and the two declarations.
  EXPECT_EQ(all.size(), 6u);
}

TEST_F(Features, AnAliasOfTheFirstOrLastStatementWordIsAFunction) {
  client.open(main(),
              "alias first = \"module_point\";\n"
              "alias last = \"transmit_ascii_message\";\n"
              "alias when = \"if\";\n"
              "when (first(1, 2, Is_on)) last(5, 12);\n");
  const json data = client.request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", path_to_uri(main())}}}})["result"]["data"];
  std::map<std::pair<int, int>, int> types;  // (line, column) -> type
  int line = 0, column = 0;
  // The data comes in groups of five numbers: lines down from the token before, columns from it,
  // length, type and modifiers. They are added up here to get places in the document.
  for (std::size_t i = 0; i + 4 < data.size(); i += 5) {
    // The column is relative to the token before only on the same line; on a new line it counts
    // from the line's start.
    if (data[i] != 0) column = 0;
    line += data[i].get<int>();
    column += data[i + 1].get<int>();
    types[{line, column}] = data[i + 3];
  }
  // the legend: keyword 0, function 1
  EXPECT_EQ(types.at({3, 0}), 0);
  // at() throws where no token begins. With [] a missing token would read as type 0 and pass for a
  // keyword in the check of "when".
  EXPECT_EQ(types.at({3, 6}), 1);
  EXPECT_EQ(types.at({3, 26}), 1);
}

TEST_F(Features, WhatADiagnosticSaysBesidesItsMessage) {
  // five operators an assignment takes, as the language lists them
  client.open(main(), "variable x;\nif (x > 1) x 2;\n");
  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "parse error at '2'");
  EXPECT_EQ(d[0]["relatedInformation"][0]["message"], "expected '=', '+=', '-=', '*=' or '/='");

  // a warning in an include file stays a warning on the include line, and points there
  dir.write("inc.rul", "variable y;\nvariable y = 3;\n");
  // Opening main.rul again replaces its text. The rule uses y, so the include's y brings no
  // warning of being unused and the one about overwriting stands alone.
  client.open(main(), "include inc.rul\nif (y > 1) y = 2;\n");
  const json w = client.diagnostics(main());
  ASSERT_EQ(w.size(), 1u) << w;
  // Severity 2 is a warning in the protocol, 1 an error.
  EXPECT_EQ(w[0]["severity"], 2);
  EXPECT_EQ(w[0]["code"], 0);
  EXPECT_EQ(w[0]["message"], "Overwriting user definition of y (was 0, now 3)");
  // "include inc.rul" is 15 characters, so the mark covers the whole line; the place in the
  // include file itself is given by the related information.
  EXPECT_EQ(w[0]["range"], range(0, 0, 15));
  EXPECT_EQ(w[0]["relatedInformation"][0]["location"]["uri"], path_to_uri(dir.file("inc.rul")));
  EXPECT_EQ(w[0]["relatedInformation"][0]["location"]["range"]["start"]["line"], 1);
  EXPECT_EQ(w[0]["relatedInformation"][0]["message"], "in inc.rul");
  const json there = client.diagnostics(dir.file("inc.rul"));
  ASSERT_EQ(there.size(), 1u) << there;
  EXPECT_EQ(there[0]["severity"], 2);
  // In the include's own list the diagnostic already stands where the problem is, so there is
  // nowhere else to point.
  EXPECT_FALSE(there[0].contains("relatedInformation")) << there;
}

}  // namespace
}  // namespace rul_lsp::testing
