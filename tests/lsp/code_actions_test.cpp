// Quick fixes: each one offered on a broken program is applied and the result compiled again;
// the problem it mends must be gone, with no new message on its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/code_actions.h"
#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

using Texts = std::map<std::string, std::string>;  // by path

// Compiles text as main.rul without writing it to the folder. An include found in includes is
// served from memory; for another path open returns null, and the include is then read from the
// folder, as the test with inc.rul relies on.
std::unique_ptr<Analysis> analyse(const tarsel::testing::ScratchDir& dir, const std::string& text,
                                  const Texts& includes = {}) {
  // The map is captured by value, so the callback does not depend on the caller's map, which may
  // be the temporary of the default argument.
  const OpenText open = [includes](const std::string& path) -> std::shared_ptr<const std::string> {
    auto it = includes.find(path);
    return it == includes.end() ? nullptr : std::make_shared<const std::string>(it->second);
  };
  return std::make_unique<Analysis>(dir.path().string(), dir.file("main.rul"),
                                    std::make_shared<const std::string>(text), open);
}

// The texts of the files a fix edits, with its edits made.
Texts applied(const Analysis& a, const Fix& fix) {
  // Holds only the files the fix touches, so a caller must be ready for main.rul to be absent.
  Texts out;
  std::map<int, std::vector<const Edit*>> by_file;
  for (const Edit& e : fix.edits) by_file[e.file].push_back(&e);
  for (auto& [file, edits] : by_file) {
    const SourceFile& f = a.files()[static_cast<std::size_t>(file)];
    std::string text = *f.text;
    // Offsets are counted in the text as it was before the fix, since f.lines is not updated while
    // edits are made.
    const auto offset = [&](const Position& p) { return f.lines.line_start(p.line) + p.character; };
    // Edits are made from the last to the first: a replacement shifts only what lies behind it, so
    // the offsets of the edits still to come stay right. With edits at 5 and 20, making the one at
    // 5 first would leave 20 pointing at the wrong place. The edits of one fix must therefore not
    // overlap.
    std::sort(edits.begin(), edits.end(), [&](const Edit* x, const Edit* y) { return offset(x->begin) > offset(y->begin); });
    for (const Edit* e : edits) text.replace(offset(e->begin), offset(e->end) - offset(e->begin), e->text);
    out[f.path] = text;
  }
  return out;
}

// Where line of the document is once the fix is made.
std::size_t line_after(const Fix& fix, std::size_t line) {
  std::size_t moved = line;
  for (const Edit& e : fix.edits) {
    // Only edits of the document itself (file 0) count, and only those that end before the line or
    // exactly at its start. An edit that reaches into the line leaves its number alone, so the
    // subtraction below takes off only lines that lie before it and cannot wrap round.
    if (e.file != 0 || !(e.end.line < line || (e.end.line == line && e.end.character == 0))) continue;
    moved += static_cast<std::size_t>(std::count(e.text.begin(), e.text.end(), '\n'));
    moved -= e.end.line - e.begin.line;
  }
  return moved;
}

// Every fix offered for the problems of the document: the titles, in order, and that each
// mends its problems.
void expect_fixes(const tarsel::testing::ScratchDir& dir, const std::string& text, const std::vector<std::string>& titles) {
  // Works in two passes: the first compiles the broken text and compares the titles, the second
  // makes each fix on its own, starting from the broken text again, and compiles the result. A
  // case thus needs only its titles; where an edit goes is checked by its effect.
  const std::string main = dir.file("main.rul");
  const auto a = analyse(dir, text);
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < a->problems().size(); ++i) all.push_back(i);
  const std::vector<Fix> fixes = quick_fixes(*a, all);
  std::vector<std::string> offered;
  for (const Fix& f : fixes) offered.push_back(f.title);
  // The whole lists are compared, so a fix too many, one missing or a change of order fails as
  // well.
  EXPECT_EQ(offered, titles);

  for (const Fix& fix : fixes) {
    SCOPED_TRACE(fix.title);
    Texts texts = applied(*a, fix);
    // A fix may edit an include file alone, as a declaration added to inc.rul does; the document
    // then stays as it was.
    const std::string fixed = texts.count(main) ? texts[main] : text;
    // What is left are the edited include files, which the second analysis gets from memory in
    // place of the copies in the folder.
    texts.erase(main);
    const auto after = analyse(dir, fixed, texts);
    SCOPED_TRACE(fixed);
    // A fix names the problems it mends by their index in the analysis it was made from, so they
    // are looked up in a and not in after.
    for (const std::size_t i : fix.problems) {
      const Problem& was = a->problems()[i];
      const std::size_t line = line_after(fix, was.at.line);
      for (const Problem& now : after->problems()) {
        // The old message must be gone from the whole program, not just from its line. A case
        // where the same message text stands twice therefore passes only if the fix mends both.
        EXPECT_NE(now.message, was.message);
        const bool known = std::any_of(a->problems().begin(), a->problems().end(),
                                       [&](const Problem& p) { return p.message == now.message; });
        // A message on the mended line is allowed only if its text was already there before the
        // fix. New messages on other lines pass, as a program that now compiles further may show
        // later problems.
        EXPECT_FALSE(now.at.file == 0 && now.at.line == line && !known) << now.message;
      }
    }
  }
}

// One broken program. The titles stand in the order they are offered; an empty list means that no
// fix may be offered at all.
struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> titles;
};

// Each case gets a folder of its own, so no file of one case can be included by another.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tarsel::testing::ScratchDir dir;
    expect_fixes(dir, c.text, c.titles);
  }
}

// The title is the same throughout, so the place of the ';' is proved by the second compilation:
// in the case with "// twice", a ';' put behind the comment would be part of it and the message
// would stay.
TEST(QuickFixes, MissingSemicolonIsInsertedAfterTheStatement) {
  const std::string insert = "Insert ';'";
  expect_cases({
      {"an action at the end of a line", "variable a;\nif (a > 1)\n    send_page(1)\nif (a > 2) send_page(2);\n", {insert}},
      {"an action at the end of the text", "variable a;\nif (a > 1) send_page(1)", {insert}},
      {"an assignment before a comment and blank lines",
       "variable a;\nif (a > 1) a += 2  // twice\n\n# next\nif (a > 2) send_page(2);\n", {insert}},
      {"an action before a closing brace", "variable a;\nif (a > 1) { send_page(1) }\n", {insert}},
      {"an action inside braces, the brace on the next line",
       "variable a;\nif (month = 1) {\n  a = 1;\n  send_page(2)\n}\n", {insert}},
      {"an action before an assignment inside braces", "variable a;\nif (a > 1) { send_page(1)\n  a = 2; }\n", {insert}},
      {"an else", "variable a;\nif (month = 1) a = 1;\nelse send_page(2)\n", {insert}},
      {"a macro call", "macro m(number x) { send_page(x); }\nif (month = 1) m(2)\n", {insert}},
      {"a variable", "variable a\nif (a > 1) send_page(1);\n", {insert}},
      {"a timer", "timer t\nif (t = 0) send_page(1);\n", {insert}},
      {"a constant", "constant k = 4\nif (month = k) send_page(1);\n", {insert}},
      {"an alias", "alias when = \"if\"\nwhen (month = 1) send_page(1);\n", {insert}},
      {"a numbered variable with its value", "variable (5) a = 3\nif (a > 1) send_page(1);\n", {insert}},
      {"an assignment of a variable", "variable a;\nvariable b;\nif (a > 1) a = b\nif (b > 1) b = 0;\n", {insert}},
      {"a timer set at the end of the text", "timer t;\nif (month = 1) t = 5\n\n", {insert}},
      {"the else branch's braces", "variable a;\nif (a > 1) { a = 1; } else { send_page(2) }\n", {insert}},
      {"rules side by side", "variable a;\nif (a > 1) send_page(1); if (a > 2) send_page(2) if (a > 3) send_page(3);\n",
       {insert}},
      {"CR LF line ends", "variable a;\r\nif (a > 1) send_page(1)\r\nif (a > 2) send_page(2);\r\n", {insert}},
      // where a ';' is wanted but would not be enough, none is offered
      {"a second value", "variable a;\nif (a > 1) a = 2 3;\n", {}},
      {"a second value at the end of the text", "variable a;\nif (a > 1) a = 2 3\n", {}},
      {"a text after an action", "variable a;\nif (a > 1) send_page(1) \"x\";\n", {}},
      {"an action after the rule has ended", "variable a;\nif (a > 1) send_page(1)\nsend_page(2);\n", {}},
      {"an if inside braces", "variable a;\nif (a > 1) { send_page(1)\n if (a > 2) a = 2; }\n", {}},
  });
}

// The same slip is mended by its place: On becomes Turns_on in an action but Is_on in a condition.
// An address is quoted only where a text is wanted, so A/2 assigned to a variable gets no fix.
TEST(QuickFixes, SlipsWithOneCertainMend) {
  expect_cases({
      {"a semicolon after a closing brace", "if (month = 1) {\n    send_page(1);\n};\n", {"Remove the ';' after '}'"}},
      {"an X-10 address without quotes", "if (receive_x10(A/2)) send_page(1);\n", {"Write the X-10 address as \"A/2\""}},
      {"an X-10 address of two digits", "if (receive_x10(P/16)) send_page(1);\n", {"Write the X-10 address as \"P/16\""}},
      {"an X-10 address as a macro's text",
       "macro lamp(string x) { transmit_x10(x); }\nif (month = 1) lamp(C/3);\n", {"Write the X-10 address as \"C/3\""}},
      {"a house letter where a number goes", "variable a;\nif (month = 1) a = A/2;\n", {}},
      {"On in an action", "if (month = 1) module_point(1, 2, On);\n", {"Change to Turns_on"}},
      {"Off in a condition", "if (module_point(1, 2, Off)) send_page(1);\n", {"Change to Is_off"}},
      {"On in an X-10 status", "if (x10_status_change(\"C\", 3, On)) send_page(1);\n", {"Change to Is_on"}},
      // a semicolon missing elsewhere is no slip of a brace
      {"a parse error with no mend", "variable a;\nif (a >= 5) send_page(1);\n", {}},
  });
}

// Near names come first, then the declarations that suit the use. A name that is assigned may be a
// variable or a timer, one that is added to only a variable, and one that is read as a number a
// constant or a variable. Where no declaration would fit, as for an action word or a status word,
// only near names are offered.
TEST(QuickFixes, UndefinedNameIsChangedToANearNameOrDeclared) {
  expect_cases({
      {"a variable misspelt",
       "variable LIGHT_TIME;\nvariable light;\nif (LIGHT_TIM > 1) light = 1;\n",
       {"Change to LIGHT_TIME", "Declare variable LIGHT_TIM", "Declare timer LIGHT_TIM"}},
      {"two letters swapped in a timer", "timer delay;\nif (delya = 0) send_page(1);\n",
       {"Change to delay", "Declare variable delya", "Declare timer delya"}},
      {"another letter case", "variable Porch;\nif (month = 1) porch = 1;\n",
       {"Change to Porch", "Declare variable porch", "Declare timer porch"}},
      {"a variable added to: no timer", "variable count;\nif (month = 1) cuont += 1;\n",
       {"Change to count", "Declare variable cuont"}},
      {"a condition word", "if (mnth = 1) send_page(1);\n", {"Change to month", "Declare variable mnth", "Declare timer mnth"}},
      {"an action word", "if (month = 1) sendpage(1);\n", {"Change to send_page"}},
      {"a constant's value", "constant porch = 1;\nconstant hall = porc;\nif (month = hall) send_page(hall);\n",
       {"Change to porch"}},
      {"a predefined month", "if (month = Decmber) send_page(1);\n", {"Change to December"}},
      {"a status word", "if (month = 1) module_point(1, 2, Turns_onn);\n", {"Change to Turns_on", "Change to Turns_off"}},
      {"a numeric constant as an operand", "constant page = 3;\nif (month = 1) send_page(pgae);\n", {"Change to page"}},
      {"a macro", "macro blink(number x) { send_page(x); }\nif (month = 1) blnk(2);\n", {"Change to blink"}},
      {"a macro's parameter", "macro blink(number count) { send_page(cont); }\nif (month = 1) blink(2);\n",
       {"Change to count"}},
      {"a number compared with a variable", "variable a;\nconstant early = 5;\nif (a > late) send_page(1);\n",
       {"Declare constant late = 0", "Declare variable late"}},
      {"a new name after a timer and a variable on one line", "variable a; timer b;\nif (a > 1) c = 2;\n",
       {"Declare variable c", "Declare timer c"}},
      {"a new name in a program without declarations", "# lights\nif (month = 1) lamp = 1;\n",
       {"Declare variable lamp", "Declare timer lamp"}},
      {"a number added to a variable", "variable a;\nif (month = 1) a += step;\n",
       {"Declare constant step = 0", "Declare variable step"}},
      {"a timer set from a name", "timer t;\nif (month = 1) t = delay;\n",
       {"Declare constant delay = 0", "Declare variable delay"}},
      {"a name declared further on", "variable a;\nif (a > 1) b = 2;\nvariable (5) b;\n", {}},
      // nothing declared is near, and a statement word's value is not told by its place
      {"a name far from every other", "if (month = Sometime) send_page(1);\n", {}},
  });
}

// The document has no declaration of its own, so the new one belongs in inc.rul. The file on disk
// is never changed: expect_fixes hands the edited text to the second analysis from memory.
TEST(QuickFixes, DeclarationGoesToTheIncludeFileThatHoldsTheOthers) {
  tarsel::testing::ScratchDir dir;
  dir.write("inc.rul", "# names\nvariable level;\n");
  expect_fixes(dir, "include inc.rul\nif (levl > 1) send_page(1);\n",
               {"Change to level", "Declare variable levl", "Declare timer levl"});
  const auto a = analyse(dir, "include inc.rul\nif (levl > 1) send_page(1);\n");
  const std::vector<Fix> fixes = quick_fixes(*a, {0});
  ASSERT_EQ(fixes.size(), 3u);
  const Edit& e = fixes[1].edits.at(0);
  EXPECT_EQ(a->files()[static_cast<std::size_t>(e.file)].name, "inc.rul");
  EXPECT_EQ(e.begin.line, 2u);
  EXPECT_EQ(e.text, "variable levl;\n");
}

// Five unused names give five single removals and, as the last fix, one that makes them all. The
// single ones follow the order of the declarations, which the indices below rely on.
TEST(QuickFixes, UnusedDeclarationsAreRemovedOneOrAll) {
  tarsel::testing::ScratchDir dir;
  const std::string text =
      "variable used;\n"
      "variable idle = 3;  # kept\n"
      "timer t;\n"
      "constant k = 4; constant s = \"x\";\n"
      "macro m(number x) {\n"
      "  send_page(x);\n"
      "}\n"
      "if (used > 1) send_page(1);\n";
  expect_fixes(dir, text,
               {"Remove the declaration of idle", "Remove the declaration of t", "Remove the declaration of k",
                "Remove the declaration of s", "Remove the declaration of m",
                "Fix all of this kind in the file: remove the 5 declarations defined, but not used"});
  const auto a = analyse(dir, text);
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < a->problems().size(); ++i) all.push_back(i);
  const std::vector<Fix> fixes = quick_fixes(*a, all);
  // Only main.rul is edited, so the first entry of the map is the document. A line left empty goes
  // as a whole and the macro with all three of its lines, but the comment behind idle is kept.
  EXPECT_EQ(applied(*a, fixes.back()).begin()->second,
            "variable used;\n# kept\nif (used > 1) send_page(1);\n");
  // Index 3 is the removal of s, which shares its line with k: k stays, the blank between them
  // goes, and the line end before the macro is kept.
  const std::string without_s = "variable used;\nvariable idle = 3;  # kept\ntimer t;\nconstant k = 4;\nmacro m";
  EXPECT_EQ(applied(*a, fixes[3]).begin()->second.substr(0, without_s.size()), without_s);
  // a name declared twice would keep its warning on the other declaration
  EXPECT_EQ(quick_fixes(*analyse(dir, "variable b;\nvariable a;\nvariable b = 2;\nif (a > 1) send_page(1);\n"), {0, 1}).size(), 0u);
  expect_fixes(dir, "variable a; # a\r\nvariable b;  # b\r\nif (a > 1) send_page(1);\r\n", {"Remove the declaration of b"});
    // one warning alone has nothing to fix all of
  EXPECT_EQ(quick_fixes(*analyse(dir, "variable a;\nvariable b;\nif (a > 1) send_page(1);\n"), {0}).size(), 1u);
}

// Swapping two neighbouring letters counts as one edit: delya to delay is 1, where two
// replacements would make 2. Letter case costs nothing, so porch and Porch are 0 apart. Each pair
// is measured both ways, since the distance must not depend on which name was typed.
TEST(QuickFixes, NameDistanceCountsEditsLetterCaseAside) {
  const struct {
    const char* a;
    const char* b;
    std::size_t distance;
  } cases[] = {
      {"LIGHT_TIM", "LIGHT_TIME", 1}, {"delya", "delay", 1}, {"porch", "Porch", 0},
      {"kitten", "sitting", 3},       {"", "ab", 2},         {"abc", "abc", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_distance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(name_distance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

class CodeActionRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.initialize(dir.path().string());
    client.open(main(), "variable a;\nif (a > 1)\n    send_page(1)\nif (a > 2) send_page(2);\n");
  }
  std::string main() const { return dir.file("main.rul"); }
  // The default context names no kinds, so nothing is filtered out; a test that passes its own
  // context may add "only".
  json ask(json range, json context = {{"diagnostics", json::array()}}) {
    return client.request("textDocument/codeAction",
                          {{"textDocument", {{"uri", path_to_uri(main())}}}, {"range", range}, {"context", context}});
  }

  // The folder is declared before the client, so it is destroyed after it and outlasts the server
  // that works in it.
  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(CodeActionRequest, AnswersWithTheFixAndTheDiagnosticItMends) {
  const json actions = ask(range(3, 0, 0))["result"];
  ASSERT_EQ(actions.size(), 1u) << actions;
  EXPECT_EQ(actions[0]["title"], "Insert ';'");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["isPreferred"], true);
  EXPECT_EQ(actions[0]["diagnostics"], client.diagnostics(main()));
  EXPECT_EQ(actions[0]["edit"], (json{{"changes", {{path_to_uri(main()), {{{"range", range(2, 16, 16)}, {"newText", ";"}}}}}}}));
}

// The last request differs from the one before only in the kind asked for and does get the fix, so
// the empty answer before it comes from the filter and not from the range.
TEST_F(CodeActionRequest, OffersNothingAwayFromTheProblemOrOfAnotherKind) {
  EXPECT_EQ(ask(range(0, 0, 3))["result"], json::array());
  EXPECT_EQ(ask(range(3, 0, 2), {{"diagnostics", json::array()}, {"only", {"refactor"}}})["result"], json::array());
  EXPECT_EQ(ask(range(3, 0, 2), {{"diagnostics", json::array()}, {"only", {"quickfix"}}})["result"].size(), 1u);
}

}  // namespace
}  // namespace rul_lsp::testing
