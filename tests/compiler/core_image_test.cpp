// The image as rulc writes it: preamble, main program, end of program, empty records, and
// the 2048-record limit.
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

using R = std::vector<Record>;

TEST(Image, DeclarationsWithoutInitialValuesGiveNoPreamble) {
  Compiled r = compile("variable x;\ntimer t;\nconstant k = 4;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.image.size(), 2048u * 86u);
  EXPECT_EQ(r.record(0), end_of_program());
  EXPECT_TRUE(r.empty_from(1));
}

TEST(Image, InitialValueMakesTheGuardedPreamble) {
  Compiled r = compile("variable v = 3;\nif (v > 1) v = 2;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // v takes 0, so the guard variable gets the next automatic number, 1
  EXPECT_EQ(r.program(), (R{
                             {{163, 0, 1, 0, 0, 0}, "if (_pgm_initialized = 0) {"},
                             {{160, 4, 1, 0, 255, 255}, "  _pgm_initialized = 65535;"},
                             {{160, 4, 0, 0, 3, 0}, "  variable v = 3;}"},
                             {{160, 0, 0, 0, 1, 0}, "if (v > 1) "},
                             {{160, 4, 0, 0, 2, 0}, "  v = 2;"},
                             end_of_program(),
                         }));
  EXPECT_TRUE(r.empty_from(6));
}

TEST(Image, TimerInitialValuesAndWrittenNumbersInThePreamble) {
  Compiled r = compile("timer (5) t = 10;\nvariable (300) w = 65535;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, warned(2, "Using variable #300, variable can only be referenced"));
  EXPECT_EQ(r.program(), (R{
                             {{163, 0, 0, 0, 0, 0}, "if (_pgm_initialized = 0) {"},
                             {{160, 4, 0, 0, 255, 255}, "  _pgm_initialized = 65535;"},
                             {{131, 4, 5, 0, 10, 0}, "  timer (5) t = 10;"},
                             {{160, 4, 44, 1, 255, 255}, "  variable (300) w = 65535;}"},
                             end_of_program(),
                         }));
}

TEST(Image, ClosingBracketOnlyWhenTheLastPreambleTextHasRoom) {
  // "  variable " + name + " = 3;" is 80 characters with a 64-character name
  const std::string name80(64, 'n');
  Compiled full = compile("variable " + name80 + " = 3;\n");
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.record(2).text, "  variable " + name80 + " = 3;");
  EXPECT_EQ(full.record(2).text.size(), 80u);

  const std::string name79(63, 'n');
  Compiled room = compile("variable " + name79 + " = 3;\n");
  ASSERT_EQ(room.status, 0) << room.err;
  EXPECT_EQ(room.record(2).text, "  variable " + name79 + " = 3;}");
}

TEST(Image, NoCommentsClearsEveryTextAndKeepsTheBytes) {
  const std::string source = "variable v = 3;\nif (v > 1) {\n  v = 2;\n} else v = 4;\n";
  Compiled with = compile(source);
  Compiled without = compile(source, Options{true, false, true});
  ASSERT_EQ(with.status, 0) << with.err;
  ASSERT_EQ(without.status, 0) << without.err;
  for (int i = 0; i < tarsel::kRecordCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(without.record(i).bytes, with.record(i).bytes);
    EXPECT_EQ(without.record(i).text, "");
  }
  EXPECT_EQ(with.record(2).text, "  variable v = 3;}");
}

TEST(Image, LongTextsAreCutAtEightyWithoutTerminator) {
  const std::string name(100, 'q');
  Compiled r = compile("variable x;\nvariable " + name + ";\nif (x > 1) " + name + " = 1;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // the statement text keeps 80 characters, the blank before the name moves to the If, and
  // the indentation leaves room for 78
  EXPECT_EQ(r.record(1).text, "  " + name.substr(0, 78));
  EXPECT_EQ(r.record(1).bytes, (std::array<int, 6>{160, 4, 1, 0, 1, 0}));
  EXPECT_EQ(r.record(2), end_of_program());
}

// Rules of two records each, then one rule with extra actions.
std::string rules(int two_record_rules, int last_actions, const std::string& head = "") {
  std::string s = head + "variable x;\n";
  for (int i = 0; i < two_record_rules; ++i) s += "if (x > 1) x = 1;\n";
  s += "if (x > 1) {";
  for (int i = 0; i < last_actions; ++i) s += " x = 1;";
  return s + " }\n";
}

TEST(Image, AtMostTwoThousandFortySevenRecordsBeforeTheEnd) {
  // 1022 rules of two records and one of three: 2047 records, then the end of program
  Compiled fits = compile(rules(1022, 2));
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.record(2046).text, "  x = 1; }");
  EXPECT_EQ(fits.record(2047), end_of_program());

  Compiled over = compile(rules(1022, 3));
  EXPECT_EQ(over.status, 15);
  // the end of program finds the limit; the source's 1024 lines end with a line feed
  EXPECT_EQ(over.err, fatal(1025, "too many output lines (max 2048)"));
}

TEST(Image, ThePreambleCountsTowardsTheLimit) {
  // five preamble records leave room for 2042 records and the end of program
  const std::string head = "variable a = 1;\nvariable b = 2;\ntimer t = 3;\n";
  Compiled fits = compile(rules(1019, 3, head));
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.record(4).text, "  timer t = 3;}");
  EXPECT_EQ(fits.record(2047), end_of_program());

  Compiled over = compile(rules(1020, 3, head));
  EXPECT_EQ(over.status, 15);
  EXPECT_EQ(over.err, fatal(1026, "too many output lines (max 2048)"));

  // one record over: 2043 records after the preamble leave no room for the end of program
  Compiled one_over = compile(rules(1019, 4, head));
  EXPECT_EQ(one_over.status, 15);
  EXPECT_EQ(one_over.err, fatal(1025, "too many output lines (max 2048)"));
}

TEST(Image, TwoCompilationsInARowDoNotShareState) {
  Compiled first = compile("variable a;\nvariable b = 1;\nconstant k = 7;\nif (a > k) a = 1;\n");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.record(0).bytes, (std::array<int, 6>{163, 0, 2, 0, 0, 0}));

  Compiled second = compile("variable c = 2;\n");
  ASSERT_EQ(second.status, 0) << second.err;
  // numbering starts again: c is 0, the guard 1
  EXPECT_EQ(second.program(), (R{
                                  {{163, 0, 1, 0, 0, 0}, "if (_pgm_initialized = 0) {"},
                                  {{160, 4, 1, 0, 255, 255}, "  _pgm_initialized = 65535;"},
                                  {{160, 4, 0, 0, 2, 0}, "  variable c = 2;}"},
                                  end_of_program(),
                              }));
  Compiled third = compile("variable z;\nif (z > k) z = 1;\n");
  EXPECT_EQ(third.status, 11);
  EXPECT_EQ(third.err, fatal(2, "Symbol \"k\" not previously defined"));
}

}  // namespace
}  // namespace rulc::testing
