// Source mode: declarations, the if / else structure, comments in column 51.
#include <gtest/gtest.h>

#include <string>

#include "decompiler/ruld.h"
#include "tests/decompiler/image_fixture.h"

namespace ruld::testing {
namespace {

Options source(bool comments = true, bool keep = false, bool all = false) {
  Options o;
  o.rulc_source = true;
  o.comments = comments;
  o.keep_numbers = keep;
  o.decompile_all = all;
  return o;
}

// Pads a line to column 51 for its comment, as a reader of the source sees it.
std::string at51(const std::string& line, const std::string& comment) {
  return line + std::string(line.size() < 51 ? 51 - line.size() : 1, ' ') + "// " + comment + "\n";
}

// A rule with And, Or, two Then and two Else actions, then a second rule.
ImageFixture two_rules() {
  ImageFixture f;
  f.add("a000-0580-0700", "if (Variable_5 > Variable_7")
      .add("e30c-0000-0c00", "    && month = 12")
      .add("4011-0000-d007", "    || year > 2000) {")
      .add("6006-0300-0000", "  send_page(3);")
      .add("8304-0300-0a00", "  Timer_3 = 10;")
      .add("600a-0400-0000", "} else {")
      .add("600a-0500-0000", "  send_page(5); }")
      .add("4002-0000-0000", "if (io_error_occurs) {")
      .add("6006-0600-0000", "")
      .add("e07f-0000-0000", "End of Program");
  return f;
}

TEST(SourceOutput, RebuildsRulesWithDeclarations) {
  EXPECT_EQ(decompile(two_rules(), source(false)),
            "variable Variable_5;\n"
            "variable Variable_7;\n"
            "\n"
            "timer Timer_3;\n"
            "\n"
            "if ( Variable_5 > Variable_7 &&\n"
            "     month = 12 ||\n"
            "     year > 2000 ) {\n"
            "   send_page(3);\n"
            "   Timer_3 = 10;\n"
            "} else {\n"
            "   send_page(4);\n"
            "   send_page(5);\n"
            "}\n"
            "\n"
            "if ( io_error_occurs ) {\n"
            "   send_page(6);\n"
            "}\n");
}

TEST(SourceOutput, KeepsNumbersWithK) {
  std::string out = decompile(two_rules(), source(false, true));
  const std::string declarations =
      "variable(5) Variable_5;\n"
      "variable(7) Variable_7;\n"
      "\n"
      "timer(3) Timer_3;\n"
      "\n"
      "if ( Variable_5 > Variable_7 &&\n";
  EXPECT_EQ(out.substr(0, declarations.size()), declarations);
}

TEST(SourceOutput, CommentsStartInColumn51AndAreNeverCut) {
  // "} else {" follows the line of the last Then action, after its comment
  std::string expected = at51("if ( Variable_5 > Variable_7 &&", "if (Variable_5 > Variable_7") +
                         at51("     month = 12 ||", "    && month = 12") +
                         at51("     year > 2000 ) {", "    || year > 2000) {") +
                         at51("   send_page(3);", "  send_page(3);");
  expected += at51("   Timer_3 = 10;", "  Timer_3 = 10;");
  expected.insert(expected.size() - 1, "\n} else {");
  expected += at51("   send_page(4);", "} else {") + at51("   send_page(5);", "  send_page(5); }") +
              "}\n\n" + at51("if ( io_error_occurs ) {", "if (io_error_occurs) {") +
              at51("   send_page(6);", "") + at51("}", "End of Program");
  std::string out = decompile(two_rules(), source());
  EXPECT_EQ(out.substr(out.find("if (")), expected);
}

TEST(SourceOutput, LongLinesKeepTheirEndBeforeTheComment) {
  // 51 and 52 characters with their " ) {": one blank before the comment, and cutting at 51
  // would lose the brace
  struct Case {
    const char* condition;
    std::string line;
    std::size_t length;
  };
  const Case cases[] = {
      {"c001-020f-0500", "if ( x10_status_change(\"P/3\", Off_command_pair) ) {", 51},
      {"c001-1f0f-0500", "if ( x10_status_change(\"P/32\", Off_command_pair) ) {", 52},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.line);
    ASSERT_EQ(t.line.size(), t.length);
    ImageFixture f;
    f.add(t.condition, "on").add("6006-0100-0000", "page").add("e07f-0000-0000");
    EXPECT_EQ(decompile(f, source()),
              t.line + " // on\n" + at51("   send_page(1);", "page") + at51("}", ""));
  }
}

TEST(SourceOutput, FirstRecordEndOfProgramClosesNothing) {
  // no statement was written, so there is no brace to close
  ImageFixture f;
  f.add("e07f-0000-0000", "End of Program");
  EXPECT_EQ(decompile(f, source()), std::string(51, ' ') + "// End of Program\n");
  EXPECT_EQ(decompile(f, source(false)), "\n");
}

TEST(SourceOutput, EmptyRecordBetweenIfAndThenTakesALine) {
  ImageFixture f;
  f.add("4002-0000-0000", "c1").add("0000-0000-0000", "note").add("6006-0300-0000", "c3")
      .add("e07f-0000-0000", "End of Program");
  EXPECT_EQ(decompile(f, source()), at51("if ( io_error_occurs", "c1") + at51("", "note") +
                                        at51("   send_page(3);", "c3") +
                                        at51("}", "End of Program"));
  EXPECT_EQ(decompile(f, source(false)), "if ( io_error_occurs\n\n   send_page(3);\n}\n");
}

TEST(SourceOutput, EmptyRecordBetweenElseActionsKeepsTheElse) {
  // the empty record of a macro call (rulc -m) leaves the else part open
  ImageFixture f;
  f.add("4002-0000-0000").add("6006-0300-0000").add("600a-0400-0000").add("0000-0000-0000", "m();")
      .add("600a-0500-0000").add("e07f-0000-0000");
  EXPECT_EQ(decompile(f, source(false)),
            "if ( io_error_occurs ) {\n   send_page(3);\n} else {\n   send_page(4);\n\n"
            "   send_page(5);\n}\n");
}

TEST(SourceOutput, CodeWithoutMeaningPrintsOnlyItsCommentAndKeepsTheType) {
  ImageFixture f;
  f.add("4002-0000-0000").add("6006-0300-0000").add("60c8-0000-0000", "junk")
      .add("6006-0400-0000").add("e07f-0000-0000");
  EXPECT_EQ(decompile(f, source()), at51("if ( io_error_occurs ) {", "") +
                                        at51("   send_page(3);", "") + at51("", "junk") +
                                        at51("   send_page(4);", "") + at51("}", ""));
}

TEST(SourceOutput, TypeCarriesOverFromTheFirstPass) {
  // The first pass ends on a Then action; a leading record without meaning keeps that
  // type, but no statement stands before the If, so it closes nothing.
  ImageFixture f;
  f.add("00c8-0000-0000").add("4002-0000-0000").add("6006-0300-0000").add("e07f-0000-0000");
  EXPECT_EQ(decompile(f, source(false)), "\nif ( io_error_occurs ) {\n   send_page(3);\n}\n");
}

TEST(SourceOutput, AllRecordsCloseTheLastRuleWhenTheLastIsEmpty) {
  ImageFixture f;
  f.add("4002-0000-0000").add("6006-0300-0000").add("e07f-0000-0000")
      .add("a004-0980-0400", "after the end");
  std::string out = decompile(f, source(false, false, true));
  // Declarations come from the program up to its end only: Variable_9 and Variable_4
  // after it are not declared. The empty record 2048 has no line; the brace follows.
  EXPECT_EQ(out, "if ( io_error_occurs ) {\n   send_page(3);\n\n   Variable_9 = Variable_4;\n" +
                     std::string(2043, '\n') + "}\n");
}

TEST(SourceOutput, RecordsEndingInAStatementWithoutEndOfProgramCloseTheRule) {
  // Without an end of program the walk reaches record 2048 with or without -a.
  ImageFixture f;
  f.add("4002-0000-0000").add("6006-0300-0000").put(2047, "6006-0400-0000", "last");
  for (bool all : {false, true}) {
    std::string out = decompile(f, source(true, false, all));
    const std::string tail = at51("", "") + at51("   send_page(4);", "last") + "}\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << all;
    EXPECT_EQ(out.substr(0, 24), "if ( io_error_occurs ) {") << all;
    EXPECT_EQ(out.find('}'), out.size() - 2) << all;
  }
}

TEST(SourceOutput, AllRecordsCloseOnlyWhatIsOpen) {
  // An end of program in record 2048 closes the rule itself: no second brace.
  ImageFixture last;
  last.add("4002-0000-0000").add("6006-0300-0000").put(2047, "e07f-0000-0000");
  EXPECT_EQ(decompile(last, source(false, false, true)),
            "if ( io_error_occurs ) {\n   send_page(3);\n" + std::string(2045, '\n') + "}\n");
  // No rule at all: nothing to close.
  ImageFixture none;
  none.add("e07f-0000-0000");
  EXPECT_EQ(decompile(none, source(false, false, true)), std::string(2047, '\n'));
}

TEST(SourceOutput, OneContextPerRun) {
  ImageFixture f = two_rules();
  Decompilation d;
  d.options = source(false);
  std::string first, second;
  dump_output(d, f.image(), first);
  Decompilation again;
  again.options = source(false);
  dump_output(again, f.image(), second);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ruld::testing

namespace ruld::testing {
namespace {

// A crafted text with a line feed must not put code of its own into the source.
TEST(SourceOutput, ControlCharactersInTextsStayInTheComment) {
  ImageFixture f;
  f.add("4002-0000-0000", "if (io_error_occurs) {\ntransmit_x10(\"A/1\", On);\r")
      .add("6006-0600-0000", "send_page(6);\x1b")
      .add("e07f-0000-0000", "End\tof Program");
  EXPECT_EQ(decompile(f, source()),
            at51("if ( io_error_occurs ) {", "if (io_error_occurs) {?transmit_x10(\"A/1\", On);?") +
                at51("   send_page(6);", "send_page(6);?") + at51("}", "End\tof Program"));
}

}  // namespace
}  // namespace ruld::testing
