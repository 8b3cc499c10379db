// Diagnostics as one types: where they sit, what they carry, and that fixing clears them.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Opens rule programs through a test client and inspects the diagnostics the server publishes for
// them. Each test gets a new scratch directory, which is also the workspace, and a client
// initialized on it. Tests then open, change or include files and compare messages, codes and
// ranges. Lines and columns count from zero and a range's end is exclusive. Most tests read the
// diagnostics by file path; a few look at the sent messages themselves, where the number or the
// order of messages matters.
class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string main() const { return dir.file("main.rul"); }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Diagnostics, ErrorSitsOnTheTokenAndFixingClearsIt) {
  client.open(main(), "variable x;\nif (x > 1) y = 2;\n");
  json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "Symbol \"y\" not previously defined");
  EXPECT_EQ(d[0]["severity"], 1);
  EXPECT_EQ(d[0]["source"], "rulc");
  EXPECT_EQ(d[0]["code"], 11);
  // "if (x > 1) " takes columns 0 to 10, so y is the single column 11.
  EXPECT_EQ(d[0]["range"], range(1, 11, 12));

  // y becomes x: an incremental change of one character
  client.change(main(), json::array({{{"range", range(1, 11, 12)}, {"text", "x"}}}));
  EXPECT_EQ(client.diagnostics(main()), json::array());
  // and back, as a whole text
  client.change(main(), json::array({{{"text", "variable x;\nif (x > 1) y = 2;\n"}}}));
  // A change without a range replaces the whole document, so the error must return just as on
  // opening.
  EXPECT_EQ(client.diagnostics(main()).size(), 1u);
}

TEST_F(Diagnostics, ChangesAlreadyQueuedAreAnalysedTogether) {
  client.open(main(), "variable x;\nif (x > 1) y = 2;\n");
  // Counted after opening, so that only messages caused by the two changes are measured.
  const std::size_t before = client.sent().size();
  auto change = [&](const char* text, int version) {
    return json{{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                {"params", {{"textDocument", {{"uri", path_to_uri(main())}, {"version", version}}},
                            {"contentChanges", json::array({{{"range", range(1, 11, 12)}, {"text", text}}})}}}}
        .dump();
  };
  // The flag says that more input is waiting: the edit is applied but nothing is published yet.
  client.server().handle(change("z", 2), true);
  EXPECT_EQ(client.sent().size(), before);
  // Replaces the z put there by the held-back edit. With nothing more waiting, one analysis covers
  // both edits and is published under the newer version; the empty list shows that the final text,
  // with x, was the one analysed.
  client.server().handle(change("x", 3), false);
  ASSERT_EQ(client.sent().size(), before + 1);
  EXPECT_EQ(client.sent().back()["params"]["version"], 3);
  EXPECT_EQ(client.sent().back()["params"]["diagnostics"], json::array());
}

TEST_F(Diagnostics, WarningsOfTheParseAndOfUnusedNames) {
  client.open(main(), "variable x;\nvariable y;\nvariable x = 3;\nif (x > 1) x = 2;\n");
  json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 2u) << d;
  EXPECT_EQ(d[0]["message"], "Overwriting user definition of x (was 0, now 3)");
  EXPECT_EQ(d[0]["severity"], 2);
  EXPECT_EQ(d[0]["code"], 0);
  EXPECT_EQ(d[0]["range"]["start"]["line"], 2);
  EXPECT_EQ(d[1]["message"], "Variable number \"y\" defined, but not used");
  EXPECT_EQ(d[1]["range"], range(1, 9, 10));
}

TEST_F(Diagnostics, ParseErrorSaysWhatWasExpected) {
  client.open(main(), "alias a \"x\";\n");
  json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "parse error at '\"x\"'");
  EXPECT_EQ(d[0]["code"], 1);
  // The token's quotes belong to its range: three columns for "x".
  EXPECT_EQ(d[0]["range"], range(0, 8, 11));
  EXPECT_EQ(d[0]["relatedInformation"][0]["message"], "expected '='");
}

TEST_F(Diagnostics, ControlCharactersOfTheSourceShowAsRulcPrintsThem) {
  // The escape byte comes out as "?" in the message, while the printable characters after it stay
  // as they are.
  client.open(main(), "variable a;\nif (a > 0) transmit_x10(\"\033[31mA/1\", 3);\n");
  json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "house code ?[31mA out of range (A-P)");
  EXPECT_EQ(d[0]["code"], 20);
}

TEST_F(Diagnostics, ColumnsInTheAgreedEncoding) {
  // é takes two bytes and one UTF-16 unit, € three bytes and one unit
  const std::string text = "\"\xC3\xA9\xE2\x82\xAC\";\n";
  client.open(main(), text);
  // A string alone is no statement, so the whole token is marked: two quotes and two characters
  // make four UTF-16 units.
  EXPECT_EQ(client.diagnostics(main())[0]["range"], range(0, 0, 4));

  // The encoding is agreed during initialize, so the other one needs a client of its own. The same
  // token now ends at 1 + 2 + 3 + 1 = 7 bytes.
  Client bytes;
  json r = bytes.initialize(dir.path().string(), {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}});
  EXPECT_EQ(r["result"]["capabilities"]["positionEncoding"], "utf-8");
  bytes.open(main(), text);
  EXPECT_EQ(bytes.diagnostics(main())[0]["range"], range(0, 0, 7));
}

TEST_F(Diagnostics, CarriageReturnsOfLineEndsDoNotMoveColumns) {
  client.open(main(), "variable x;\r\nif (x > 1) y = 2;\r\n");
  EXPECT_EQ(client.diagnostics(main())[0]["range"], range(1, 11, 12));
}

TEST_F(Diagnostics, ErrorInAnIncludeFileShowsThereAndOnTheIncludeLine) {
  // The error is in the included file only; main.rul is correct by itself.
  dir.write("inc.rul", "variable x;\nif (x > 1) y = 1;\n");
  client.open(main(), "variable w;\ninclude inc.rul\nif (w > 1) w = 2;\n");
  json on_include = client.diagnostics(dir.file("inc.rul"));
  ASSERT_EQ(on_include.size(), 1u) << on_include;
  EXPECT_EQ(on_include[0]["range"], range(1, 11, 12));
  json on_main = client.diagnostics(main());
  ASSERT_EQ(on_main.size(), 1u) << on_main;
  EXPECT_EQ(on_main[0]["message"], "Symbol \"y\" not previously defined");
  // The main file marks the whole line "include inc.rul", 15 columns, and its related information
  // leads to the real place.
  EXPECT_EQ(on_main[0]["range"], range(1, 0, 15));
  EXPECT_EQ(on_main[0]["relatedInformation"][0]["location"]["uri"], path_to_uri(dir.file("inc.rul")));

  // the include file open in the editor is read from its unsaved text
  client.open(dir.file("inc.rul"), "variable x;\nif (x > 1) x = 1;\n");
  // The copy on disk still has the error, and main.rul was not touched: opening the include file
  // must trigger a new analysis of the program that includes it.
  EXPECT_EQ(client.diagnostics(main()), json::array());
}

TEST_F(Diagnostics, UnsavedDocumentIsAnalysedWithIncludesFromTheWorkspace) {
  dir.write("inc.rul", "variable x;\n");
  // This URI names no file, so there is no directory of its own to search; inc.rul must be found
  // through the workspace given to initialize.
  const std::string uri = "untitled:Untitled-1";
  client.notify("textDocument/didOpen",
                {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", "include inc.rul\nif (x > 1) y = 2;\n"}}}});
  // The lookup by path does not fit an untitled document, so the last message sent is read
  // directly. The reference is used before anything else is sent.
  const json& last = client.sent().back();
  ASSERT_EQ(last["params"]["uri"], uri) << last;
  ASSERT_EQ(last["params"]["diagnostics"].size(), 1u) << last;
  EXPECT_EQ(last["params"]["diagnostics"][0]["range"], range(1, 11, 12));
}

TEST_F(Diagnostics, IncludeFileChangedOnDiskIsReadAgain) {
  dir.write("inc.rul", "variable x;\n");
  client.open(main(), "include inc.rul\nif (x > 1) x = 2;\n");
  EXPECT_EQ(client.diagnostics(main()), json::array());
  dir.write("inc.rul", "variable y;\n");
  // inc.rul is not open in the client, so this notification (type 2 means changed) is what tells
  // the server that its earlier reading is out of date.
  client.notify("workspace/didChangeWatchedFiles",
                {{"changes", json::array({{{"uri", path_to_uri(dir.file("inc.rul"))}, {"type", 2}}})}});
  ASSERT_EQ(client.diagnostics(main()).size(), 1u);
  EXPECT_EQ(client.diagnostics(main())[0]["message"], "Symbol \"x\" not previously defined");
}

TEST_F(Diagnostics, IncludesThatCannotBeReadAreReportedOnTheirLine) {
  struct Case {
    std::string include;
    std::string message;
  };
  // /dev/zero would never end if it were read, so it has to be refused by its file type. The last
  // case includes itself, which ends at the nesting limit instead of recursing forever.
  for (const Case& c : {Case{"missing.rul", "Can't open missing.rul\nNo such file or directory"},
                        Case{"/dev/zero", "Can't open /dev/zero\nnot a regular file"},
                        Case{"/", "Can't open /\nIs a directory"},
                        Case{"main.rul", "Includes nested too deeply (maximum of 10)"}}) {
    client.open(main(), "variable w;\ninclude " + c.include + "\nif (w > 1) w = 2;\n");
    json d = client.diagnostics(main());
    ASSERT_FALSE(d.empty()) << c.include;
    // The include's message is expected last, since other diagnostics may come before it.
    EXPECT_EQ(d.back()["message"], c.message);
    EXPECT_EQ(d.back()["range"]["start"]["line"], 1) << c.include;
  }
}

// A message sits on the operand or name it is about, wherever the compiler raises it: a range
// is checked once the whole condition or statement has been read, a scanner's fatal error
// while it reads.
TEST_F(Diagnostics, MessagesSitOnWhatTheyAreAbout) {
  struct Case {
    std::string text;
    std::string message;
    json range;
  };
  // Ranges follow the source text, not the computed value: 6 + 7 marks the full expression,
  // columns 12 to 17, and a constant is marked where it is used, not where it is declared. A bad
  // part inside a string, such as point 16 in "1/16", marks the whole string. For the cut message,
  // 17 characters up to the opening quote plus 237 of the name make 254, while the range still
  // covers all 300 characters of the name.
  const Case cases[] = {
      {"if (month = 13) send_page(1);\n", "month 13 out of range (1-12)", range(0, 12, 14)},
      {"if (month = 6 + 7) send_page(1);\n", "month 13 out of range (1-12)", range(0, 12, 17)},
      {"constant Thirteen = 13;\nif (month = Thirteen)\n  send_page(1);\n",
       "month 13 out of range (1-12)", range(1, 12, 20)},
      // rulc names the line of the ")" it has read by then
      {"if (month = 13\n    ) send_page(1);\n", "month 13 out of range (1-12)", range(0, 12, 14)},
      {"if (month = 1) send_page(16);\n", "page number 16 out of range (1-15)", range(0, 25, 27)},
      {"if (module_point(129, 1, \"On\")) send_page(1);\n", "module 129 out of range (0-128)",
       range(0, 17, 20)},
      {"if (module_point(\"1/16\", \"On\")) send_page(1);\n", "point 16 out of range (0-15)",
       range(0, 17, 23)},
      {"variable v;\nif (v > 1) transmit_x10(\"Q/1\");\n", "house code Q out of range (A-P)",
       range(1, 24, 29)},
      {"timer t;\nif (month = 1) t += 2;\n", "only \"=\" assignment allowed on a timer",
       range(1, 17, 19)},
      {"variable(5) a;\nvariable(5) b;\n", "variable number 5 already used by \"a\"", range(1, 9, 10)},
      {"constant Friday = 3;\n", "Overwriting system definition of Friday (was 5, now 3)",
       range(0, 9, 15)},
      {"if (month = 99999999999) send_page(1);\n",
       "number 99999999999 out of range (-2147483648-2147483647)", range(0, 12, 23)},
      {"variable w; include missing.rul\n", "Can't open missing.rul\nNo such file or directory",
       range(0, 20, 31)},
      {"variable used;\nvariable unused;\nif (used > 1) used = 2;\n",
       "Variable number \"unused\" defined, but not used", range(1, 9, 15)},
      // cut to 254 characters, as rulc prints it
      {"variable " + std::string(300, 'x') + ";\n", "Variable number \"" + std::string(237, 'x'),
       range(0, 9, 309)},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A separate file for each case keeps the diagnostics of one from being taken for those of
    // another.
    const std::string file = dir.file("case" + std::to_string(++n) + ".rul");
    client.open(file, c.text);
    const json d = client.diagnostics(file);
    ASSERT_FALSE(d.empty()) << c.text;
    // Only the first diagnostic is compared; a case may raise more.
    EXPECT_EQ(d[0]["message"], c.message) << c.text;
    EXPECT_EQ(d[0]["range"], c.range) << c.text;
  }
}

TEST_F(Diagnostics, TooLongProgramFailsOnTheRuleWhereTheRecordsRanOut) {
  // two records a rule: the 1025th rule's action is the record after the last one
  std::string text = "variable x;\n";
  for (int i = 0; i < 1100; ++i) text += "if (x > 1) x = 2;\n";
  client.open(main(), text);
  json d = client.diagnostics(main());
  // The 75 rules after the failing one add no diagnostics of their own.
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "too many output lines (max 2048)");
  EXPECT_EQ(d[0]["code"], 15);
  // Marks the "if" that opens the rule, not the statement inside it.
  EXPECT_EQ(d[0]["range"], range(1025, 0, 2));
}

}  // namespace
}  // namespace rul_lsp::testing
