// The scanner: longest match then the first rule, names with + - and ., operators against
// names, numbers, strings, comments and line ends.
#include "tests/compiler/core_fixture.h"
#include "tests/support/run_tool.h"

namespace rulc::testing {
namespace {

using Bytes = std::array<int, 6>;
using namespace std::string_literals;

TEST(Scanner, NamesMayHoldPlusMinusAndDots) {
  Compiled r = compile(
      "variable x;\nvariable x+1;\nvariable a-b;\nvariable x.y;\nvariable k2+;\n"
      "if (x+1 > a-b) x.y = k2+;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Automatic numbers follow declaration order: x 0, x+1 1, a-b 2, x.y 3, k2+ 4. Operands 1 and 2
  // therefore show that x+1 and a-b were each read as one name. The fourth byte is 0x80 because
  // the right side is a variable, not a number.
  EXPECT_EQ(r.record(0), (Record{{160, 0, 1, 0x80, 2, 0}, "if (x+1 > a-b) "}));
  EXPECT_EQ(r.record(1), (Record{{160, 4, 3, 0x80, 4, 0}, "  x.y = k2+;"}));
}

TEST(Scanner, MinusAssignNeedsABlankAfterAName) {
  Compiled spaced = compile("variable x;\nif (x > 1) x -= 1;\n");
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  // The blank ends the name, so -= is read as an operator: 162 is 160 + 2, where a plain = gives
  // 160.
  EXPECT_EQ(spaced.record(1).bytes, (Bytes{162, 4, 0, 0, 1, 0}));

  // x-=1 is the name x- followed by "=" and 1
  Compiled joined = compile("variable x;\nif (x > 1) x-=1;\n");
  // The statement still parses, so it fails in the symbol lookup with status 11, not with the
  // parse error's status 1.
  EXPECT_EQ(joined.status, 11);
  EXPECT_EQ(joined.err, fatal(2, "Symbol \"x-\" not previously defined"));
}

TEST(Scanner, BecomesOperatorsBeatTheOneLetterNameB) {
  Compiled r = compile("variable B;\nvariable x;\nif (x B=1 || B = 1 || x B== 2) B = 1;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // B is variable 0 and x variable 1. B= and B== both add 7 to 160, giving 167, while the plain =
  // after the name B adds 3, giving 163.
  EXPECT_EQ(r.record(0).bytes, (Bytes{167, 0, 1, 0, 1, 0}));
  EXPECT_EQ(r.record(1).bytes, (Bytes{163, 16, 0, 0, 1, 0}));
  EXPECT_EQ(r.record(2).bytes, (Bytes{167, 16, 1, 0, 2, 0}));
  EXPECT_EQ(r.record(3).bytes, (Bytes{160, 4, 0, 0, 1, 0}));

  Compiled ne = compile("variable x;\nif (x B!= 1 && x B!== 2 && x != 3) x = 1;\n");
  ASSERT_EQ(ne.status, 0) << ne.err;
  // B!= and B!== are the same comparison, 160 + 6; the plain != is 160 + 2.
  EXPECT_EQ(ne.record(0).bytes[0], 166);
  EXPECT_EQ(ne.record(1).bytes[0], 166);
  EXPECT_EQ(ne.record(2).bytes[0], 162);
}

TEST(Scanner, KeywordsOnlyAsWholeLowerCaseWords) {
  // iffy, dates, includes and include2 are longer than a keyword; If is not one
  Compiled r = compile(
      "variable iffy;\nvariable dates;\nvariable If;\nvariable includes;\nvariable include2;\n"
      "if (iffy > dates && If < includes) include2 = 1;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.record(0).bytes, (Bytes{160, 0, 0, 0x80, 1, 0}));
  EXPECT_EQ(r.record(1).bytes, (Bytes{161, 12, 2, 0x80, 3, 0}));
  EXPECT_EQ(r.record(2).bytes, (Bytes{160, 4, 4, 0, 1, 0}));

  // the longest keyword wins over a shorter one that is its prefix
  Compiled group = compile("variable x;\nif (x > 1) transmit_x10_group(\"B\", Group_to_preset, 40);\n");
  // Matching only transmit_x10 would leave "_" as a token where "(" must follow, and the
  // compilation would stop with a parse error.
  ASSERT_EQ(group.status, 0) << group.err;
  EXPECT_EQ(group.record(1).bytes, (Bytes{192, 6, 1, 1, 40, 0}));
}

TEST(Scanner, StringsKeepCommentCharacters) {
  // A constant leaves no record, so s is defined twice to make its value visible: the warning
  // quotes the old text in full.
  Compiled r = compile("constant s = \"a#b//c\"; # a comment\nconstant s = \"d\"; // another\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, warned(2, "Overwriting user definition of s (was \"a#b//c\", now \"d\")"));
}

TEST(Scanner, HashIncludeIsAComment) {
  Compiled r = compile("#include other.rul\nvariable x;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.record(0), end_of_program());
}

TEST(Scanner, CarriageReturnsOfLineEndsAreNotSeen) {
  Compiled crlf = compile("variable x;\r\nif (x > 1)\r\n{ x = 2; }\r\n");
  ASSERT_EQ(crlf.status, 0) << crlf.err;
  // a line break adds nothing to the text
  EXPECT_EQ(crlf.record(0).text, "if (x > 1){ ");
  EXPECT_EQ(crlf.record(1).text, "  x = 2; }");

  Compiled lone = compile("variable x;\rif (x > 1) x = 2;");
  EXPECT_EQ(lone.status, 1);
  EXPECT_EQ(lone.err, fatal(1, "parse error at '\r'"));
}

TEST(Scanner, NulByteIsAParseErrorWhereverItStands) {
  // The source is a std::string built from s literals, because a const char* would end at the
  // first NUL. The character after \0 must not be an octal digit, or it would become part of the
  // escape.
  struct Case {
    std::string source;
    int line;
  };
  const Case cases[] = {
      {"variable x;\nif (x > 1) x = 1;\n\0if (x > 2) x = 3;\n"s, 3},  // between two rules
      {"variable x;\nif (x > 1) x = 1;\n\0"s, 3},                      // after the last one
      {"\0variable x;\n"s, 1},
      {"variable x\0;"s, 1},
      {"variable x;\nif (x > 1)\n\0 x = 1;\n"s, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    Compiled r = compile(k.source);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fatal(k.line, "parse error at ''"));
  }

  // inside a comment it is part of the comment
  Compiled comment = compile("# a\0b\nvariable x;\nif (x > 1) x = 1; // c\0d\n"s);
  ASSERT_EQ(comment.status, 0) << comment.err;
  // The rule's two records come before the end of program, so the scanner went on past the NUL in
  // the # comment.
  EXPECT_EQ(comment.record(2), end_of_program());

  // in an include file it stops the compilation there, not only that file
  tarsel::testing::ScratchDir dir;
  dir.write("inc.rul", "variable y;\n\0\n"s);
  Compiled inc = compile("include " + dir.file("inc.rul") + "\nif (y > 1) y = 2;\n");
  EXPECT_EQ(inc.status, 1);
  EXPECT_EQ(inc.err, dir.file("inc.rul") + "(2): FATAL: parse error at ''\n");
}

TEST(Scanner, OtherBytesAreSingleCharacterTokens) {
  // "_" and "." stand directly before x and are still reported alone, so neither can begin a name.
  // "!", "&" and "|" are tokens of the grammar only as parts of longer operators.
  for (const std::string ch : {"_", ".", "!", "\x01", "\xe9", "&", "|"}) {
    SCOPED_TRACE(ch);
    Compiled r = compile("variable x;\nif (x > 1) " + ch + "x = 1;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fatal(2, "parse error at '" + ch + "'"));
  }
}

TEST(Scanner, NamesAreCaseSensitive) {
  Compiled r = compile("variable abc;\nif (ABC > 1) abc = 1;\n");
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.err, fatal(2, "Symbol \"ABC\" not previously defined"));
}

}  // namespace
}  // namespace rulc::testing

namespace rulc::testing {
namespace {

TEST(Scanner, NulByteEndsAStringValueAndAnIncludeName) {
  Compiled time = compile("variable x;\nif (time_of_day = \"17:30\0junk\") x = 1;\n"s);
  ASSERT_EQ(time.status, 0) << time.err;
  // The value stops at 17:30, stored as 17 * 100 + 30 = 1730 = 0x06c2, low byte first.
  EXPECT_EQ(time.record(0).bytes, (std::array<int, 6>{0xc3, 0x00, 0xc2, 0x06, 0x00, 0x00}));
  // the record text keeps what the source holds
  const std::string field(reinterpret_cast<const char*>(time.image.data()) + tarsel::kInstructionSize, 31);
  // The 31 characters reach the closing parenthesis, with the NUL as the 25th. Both sides are
  // strings with a length, so the comparison does not stop there.
  EXPECT_EQ(field, "if (time_of_day = \"17:30\0junk\")"s);

  Compiled rcs = compile("if (io_error_occurs) send_rcs_x10(\"D\", \"dt4\0\");\n"s);
  ASSERT_EQ(rcs.status, 0) << rcs.err;
  EXPECT_EQ(rcs.record(1).bytes, (std::array<int, 6>{160, 5, 3, 3, 31, 0}));

  tarsel::testing::ScratchDir dir;
  dir.write("decl.rul", "variable y;\n");
  Compiled inc = compile("include " + dir.file("decl.rul") + "\0junk\nif (y > 1) y = 2;\n"s);
  ASSERT_EQ(inc.status, 0) << inc.err;
  // y is declared only in decl.rul, so a compiled comparison on it shows that the file was found
  // under the name before the NUL.
  EXPECT_EQ(inc.record(0).bytes[0], 0xa0);
}

}  // namespace
}  // namespace rulc::testing
