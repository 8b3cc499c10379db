// The listing: columns, options, the stop after the end of program, and -a.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "decompiler/ruld.h"
#include "tests/decompiler/image_fixture.h"

namespace ruld::testing {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The statement as a merged line shows it: one blank, then the text in 66 columns.
std::string column(std::string_view text) {
  // The size test keeps the unsigned subtraction from wrapping when a text is longer than 66. "If
  // Time of Day is = 17:30" has 25 characters and gets 41 blanks, so 67 characters come back with
  // the leading one.
  return " " + std::string(text) + blanks(text.size() < 66 ? 66 - text.size() : 0);
}

// if (time_of_day = "17:30") { module_point(1, 2, Turns_on); }
ImageFixture porch() {
  ImageFixture f;
  // The bytes c2 06, low byte first, are 0x06c2 = 1730, shown as 17:30. The fourth record stands
  // after the end so that a listing which runs on would show it.
  f.add("c300-c206-0000", "if (time_of_day = \"17:30\") {")
      .add("0004-0201-0100", "  module_point(1, 2, Turns_on); }")
      .add("e07f-0000-0000", "End of Program")
      .add("0004-0301-0100", "after the end");
  return f;
}

TEST(Listing, DefaultColumnsStopAfterEndOfProgram) {
  // The number is right-aligned in four places. The Then text and the comments bring their own
  // indentation, which comes on top of the blanks between columns.
  std::string expected =
      "   1 c300-c206-0000" + column("If Time of Day is = 17:30") +
      "  if (time_of_day = \"17:30\") {\n"
      "   2 0004-0201-0100" + column("  Then Module# 1/Point# 2 Turns ON") +
      "    module_point(1, 2, Turns_on); }\n"
      "   3 e07f-0000-0000" + column("End of Program") + "  End of Program\n";
  EXPECT_EQ(decompile(porch(), Options{}), expected);
}

struct OptionCase {
  const char* name;
  Options options;
  std::string expected;
};

// Takes a plain function pointer, so a lambda passed here must not capture anything.
Options with(void (*set)(Options&)) {
  Options o;
  set(o);
  return o;
}

TEST(Listing, EachSwitchChangesItsColumn) {
  // Padding to 66 appears only when statement and comment share a line; with either one off the
  // line ends right after the text. Under -l the comment is indented by the width of the columns
  // before the statement: 4 + 1 + 14 + 1 = 20 with number and opcode, 6 without the opcode, 15
  // without the number.
  const OptionCase cases[] = {
      {"-c", with([](Options& o) { o.comments = false; }),
       "   1 c300-c206-0000 If Time of Day is = 17:30\n"
       "   2 0004-0201-0100   Then Module# 1/Point# 2 Turns ON\n"
       "   3 e07f-0000-0000 End of Program\n"},
      {"-m", with([](Options& o) { o.statements = false; }),
       "   1 c300-c206-0000  if (time_of_day = \"17:30\") {\n"
       "   2 0004-0201-0100    module_point(1, 2, Turns_on); }\n"
       "   3 e07f-0000-0000  End of Program\n"},
      {"-n -o", with([](Options& o) { o.line_numbers = o.opcode = false; }),
       column("If Time of Day is = 17:30") + "  if (time_of_day = \"17:30\") {\n" +
           column("  Then Module# 1/Point# 2 Turns ON") + "    module_point(1, 2, Turns_on); }\n" +
           column("End of Program") + "  End of Program\n"},
      // with -l the comment goes on its own line, under the statement
      {"-l", with([](Options& o) { o.merge_line = false; }),
       "   1 c300-c206-0000 If Time of Day is = 17:30 \n" + blanks(20) +
           "if (time_of_day = \"17:30\") {\n"
           "   2 0004-0201-0100   Then Module# 1/Point# 2 Turns ON \n" + blanks(20) +
           "  module_point(1, 2, Turns_on); }\n"
           "   3 e07f-0000-0000 End of Program \n" + blanks(20) + "End of Program\n"},
      {"-l -o", with([](Options& o) { o.merge_line = o.opcode = false; }),
       "   1  If Time of Day is = 17:30 \n" + blanks(6) + "if (time_of_day = \"17:30\") {\n"
       "   2    Then Module# 1/Point# 2 Turns ON \n" + blanks(6) +
           "  module_point(1, 2, Turns_on); }\n"
           "   3  End of Program \n" + blanks(6) + "End of Program\n"},
      {"-l -n", with([](Options& o) { o.merge_line = o.line_numbers = false; }),
       "c300-c206-0000 If Time of Day is = 17:30 \n" + blanks(15) +
           "if (time_of_day = \"17:30\") {\n"
           "0004-0201-0100   Then Module# 1/Point# 2 Turns ON \n" + blanks(15) +
           "  module_point(1, 2, Turns_on); }\n"
           "e07f-0000-0000 End of Program \n" + blanks(15) + "End of Program\n"},
      {"-l -c", with([](Options& o) { o.merge_line = o.comments = false; }),
       "   1 c300-c206-0000 If Time of Day is = 17:30\n"
       "   2 0004-0201-0100   Then Module# 1/Point# 2 Turns ON\n"
       "   3 e07f-0000-0000 End of Program\n"},
      {"-m -n -o", with([](Options& o) { o.statements = o.line_numbers = o.opcode = false; }),
       "  if (time_of_day = \"17:30\") {\n"
       "    module_point(1, 2, Turns_on); }\n"
       "  End of Program\n"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decompile(porch(), c.options), c.expected);
  }
}

// An If of each of the four condition classes, 0 to 3, gets its blank line.
TEST(Listing, BlankLineBeforeEveryIfButNotAndOr) {
  ImageFixture f;
  // The If codes come in the order 0, 2, 1, 3. The first If also has an And (0c) and an Or (11),
  // which must stay attached to it.
  f.add("a300-0500-0100").add("e30c-0000-0c00").add("4011-0000-d007").add("6006-0300-0000")
      .add("4002-0000-0000").add("6006-0400-0000").add("4001-0000-d007").add("6006-0500-0000")
      .add("2003-0100-0200").add("6006-0600-0000").add("e07f-0000-0000");
  Options o;
  o.blank_lines = true;
  o.comments = o.line_numbers = o.opcode = false;
  // The first If gets its blank line although nothing stands before it.
  EXPECT_EQ(decompile(f, o),
            "\n"
            " If Variable# 5 is = 1\n"
            "  And Month is = 12\n"
            "  Or Year is > 2000\n"
            "   Then Send Page# 3\n"
            "\n"
            " If I/O Error Occurs\n"
            "   Then Send Page# 4\n"
            "\n"
            " If Year is > 2000\n"
            "   Then Send Page# 5\n"
            "\n"
            " If Touch Button on Module 1, Button 2 is pressed\n"
            "   Then Send Page# 6\n"
            " End of Program\n");
}

TEST(Listing, AllRecordsWithBlankColumnsForEmptyOnes) {
  ImageFixture f = porch();
  // put counts from 0, so index 3 is the record listed as 4.
  f.put(3, "0000-0000-0000");  // undo the record after the end
  Options o;
  // An empty record has code 0, as the If of record 1 does, so both get a blank line: 1 + 2045
  // records (4 to 2048) = 2046.
  o.decompile_all = o.blank_lines = true;
  std::string out = decompile(f, o);
  const std::string empty_line_4 = "   4 0000-0000-0000" + blanks(67) + "  \n";
  const std::string last = "2048 0000-0000-0000" + blanks(67) + "  \n";
  std::string head = "\n   1 c300-c206-0000" + column("If Time of Day is = 17:30") +
                     "  if (time_of_day = \"17:30\") {\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("End of Program\n\n" + empty_line_4), std::string::npos);
  // Without this check a short output would make the subtraction below wrap and substr throw.
  ASSERT_GE(out.size(), last.size() + 1);
  EXPECT_EQ(out.substr(out.size() - last.size() - 1), "\n" + last);
  // 2048 records, and an empty line before each of the 2046 with code 0
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2048 + 2046);
}

TEST(Listing, EmptyRecordInsideTheProgramLeavesTheStatementColumnBlank) {
  ImageFixture f;
  // An empty instruction does not end the program, and its comment is still listed.
  f.add("4002-0000-0000").add("0000-0000-0000", "macro call").add("e07f-0000-0000");
  Options o;
  o.line_numbers = false;
  EXPECT_EQ(decompile(f, o), "4002-0000-0000" + column("If I/O Error Occurs") + "  \n" +
                                 "0000-0000-0000" + blanks(67) + "  macro call\n" +
                                 "e07f-0000-0000" + column("End of Program") + "  \n");
}

TEST(Listing, CommentOfEightyCharactersEndsAtTheField) {
  ImageFixture f;
  f.add("e07f-0000-0000").add("ffff-ffff-ffff");
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += static_cast<char>('0' + i % 10);
  // The copy adds no terminating zero, so the end of the text cannot be found by looking for one
  // here.
  std::copy(eighty.begin(), eighty.end(), f.comment_field(0));
  Options o;
  o.statements = o.line_numbers = o.opcode = false;
  EXPECT_EQ(decompile(f, o), "  " + eighty + "\n");
}

TEST(Listing, RecordWithCode127AndAnotherSubcodeIsNoEnd) {
  ImageFixture f;
  f.add("007f-0000-0000").add("e07f-0000-0000");
  Options o;
  o.comments = false;
  // The first line keeps the blank after the opcode though it has no statement; the listing goes
  // on to the record with subcode e0.
  EXPECT_EQ(decompile(f, o), "   1 007f-0000-0000 \n   2 e07f-0000-0000 End of Program\n");
}

TEST(Listing, ImageWithoutEndListsAllRecords) {
  ImageFixture f;
  Options o;
  // With both text columns off a line is 4 + 1 + 14 characters and a line feed, the 20 that the
  // last check cuts off.
  o.comments = o.statements = false;
  std::string out = decompile(f, o);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2048);
  EXPECT_EQ(out.substr(out.size() - 20), "2048 0000-0000-0000\n");
}

}  // namespace
}  // namespace ruld::testing

namespace ruld::testing {
namespace {

TEST(Listing, ControlCharactersInTextsShowAsQuestionMarks) {
  ImageFixture f;
  // The literal is split after \x7f because the following e would otherwise be read as another hex
  // digit. Tab and the byte 80 pass through; line feed, carriage return, escape, 7f and 01 each
  // turn into a question mark.
  f.add("e07f-0000-0000", "a\nb\rc\x1b[2Jd\x7f" "e\tf\x80g\x01");
  Options o;
  o.statements = false;
  o.opcode = false;
  EXPECT_EQ(decompile(f, o), "   1   a?b?c?[2Jd?e\tf\x80g?\n");
}

}  // namespace
}  // namespace ruld::testing
