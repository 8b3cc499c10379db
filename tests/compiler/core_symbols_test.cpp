// Names: redefinitions, variable and timer numbering, the system constants and aliases.
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

using Bytes = std::array<int, 6>;

// One row of the table below: a source and everything its compilation must report. Messages carry
// line numbers counted from 1 within source, so adding or removing a line break in a row also
// changes the number expected in err.
struct Outcome {
  std::string source;
  // 0 when the compilation succeeds, warnings or not. In the rows below 1 goes with a parse error,
  // 10 with a number constant or initial value out of range, 11 with an unknown name, 20 with a
  // refused redefinition, 30 with numbers that ran out or an unknown alias target, and 31 with a
  // variable or timer number that is taken or out of range.
  int status;
  std::string err;  // warnings, then the fatal message
};

std::string declarations(const std::string& first, int automatic) {
  std::string s = first;
  for (int i = 0; i < automatic; ++i) s += "variable v" + std::to_string(i) + ";\n";
  return s;
}

std::string timers(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "timer t" + std::to_string(i) + ";\n";
  return s;
}

// The value of each constant is its own index and the last name is c(n-1). constants(1000) thus
// defines c0 to c999, which makes c1000 a missing name that looks like its neighbours.
std::string constants(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "constant c" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return s;
}

const Outcome kOutcomes[] = {
    // constants
    // with a thousand names besides the system's the table has grown: names are still found,
    // and a name that is missing is still reported
    {constants(1000) + "variable x;\nif (x = c0 && x = c999 && x = c1000) x = 1;", 11,
     fatal(1002, "Symbol \"c1000\" not previously defined")},
    {"constant Is_on = 1;", 20, fatal(1, "Symbol Is_on previously defined on line 0")},
    {"constant k = 5;\nconstant k = \"abc\";", 0,
     warned(2, "Overwriting user definition of k (was 5, now \"abc\")")},
    {"constant s = \"abc\";\nconstant s = 5;", 20,
     fatal(2, "Symbol s previously defined on line 1")},
    {"constant Is_on = \"Is off\";", 0,
     warned(1, "Overwriting system definition of Is_on (was \"Is on\", now \"Is off\")")},
    {"constant Monday = \"x\";", 0,
     warned(1, "Overwriting system definition of Monday (was 1, now \"x\")")},
    {"constant k = 65536;", 10, fatal(1, "number 65536 out of range (0-65535)")},
    // the new value is shown as written, before its range check
    {"constant k = 5;\nconstant k = 70000;", 10,
     warned(2, "Overwriting user definition of k (was 5, now 70000)") +
         fatal(2, "number 70000 out of range (0-65535)")},
    {"variable x;\nconstant x = 1;", 20, fatal(2, "Symbol x previously defined on line 1")},
    {"timer t;\n\nvariable t;", 20, fatal(3, "Symbol t previously defined on line 1")},
    {"variable v = 5;\nvariable v = 7;", 0,
     warned(2, "Overwriting user definition of v (was 5, now 7)")},
    // a second declaration takes a second number; the first stays taken
    {"variable x;\nvariable x;\nvariable (0) y;", 31,
     warned(2, "Overwriting user definition of x (was 0, now 0)") +
         fatal(3, "variable number 0 already used by \"x\"")},
    {"variable x;\nconstant x = \"s\";\nvariable (0) y;", 31,
     warned(2, "Overwriting user definition of x (was function \"\", now \"s\")") +
         fatal(3, "variable number 0 already used by \"x\"")},
    // the guard variable's name cannot be written: a name starts with a letter
    {"variable _pgm_initialized;", 1, fatal(1, "parse error at '_'")},
    {"variable v = 65536;", 10, fatal(1, "number 65536 out of range (0-65535)")},
    // variable numbers
    {declarations("", 107) + "variable last;\n", 30,
     fatal(108, "too many variable numbers (max of 107)")},
    {declarations("variable first = 1;\n", 106), 30,
     fatal(107, "too many variable numbers (max of 106 with RESERVE_VAR_INIT)")},
    {"variable (0) a;\nvariable b;", 31, fatal(2, "variable number 0 already used by \"a\"")},
    {"variable (1) a;\nvariable b;\nvariable c;", 31,
     fatal(3, "variable number 1 already used by \"a\"")},
    {"variable (60) r;\nvariable (79) s;", 0, ""},
    {"variable (126) w;", 0, ""},
    {"variable (127) w;", 0, warned(1, "Using variable #127, variable can only be referenced")},
    {"variable (500) w;", 0, warned(1, "Using variable #500, variable can only be referenced")},
    {"variable (1022) w;", 0, warned(1, "Using variable #1022, variable can only be referenced")},
    {"variable (1023) w;", 31,
     fatal(1, "variable number 1023 out of range (max of 126 with 60-79 reserved)")},
    {"variable (1022) w = 1;", 31,
     fatal(1, "variable number 1022 out of range (max of 126 with 60-79 and RESERVE_VAR_INIT "
              "reserved)")},
    {"variable a = 1;\nvariable (1022) w;", 31,
     fatal(2, "variable number 1022 out of range (max of 126 with 60-79 and RESERVE_VAR_INIT "
              "reserved)")},
    {"variable (-1) w;", 31,
     fatal(1, "variable number -1 out of range (max of 126 with 60-79 reserved)")},
    // timer numbers
    {"timer (63) t;", 0, ""},
    {"timer (64) t;", 31, fatal(1, "timer number 64 out of range (0 - 63)")},
    {"timer (3) a;\ntimer (3) b;", 31, fatal(2, "timer number 3 already used by \"a\"")},
    {timers(64) + "timer last;", 30, fatal(65, "too many timers (max of 64)")},
    // aliases
    {"alias a = \"If\";", 30, fatal(1, "statement not found (If)")},
    {"alias a = \"B!=\";", 30, fatal(1, "statement not found (B!=)")},
    {"alias a = \"==\";", 30, fatal(1, "statement not found (==)")},
    {"alias a = \"include\";", 30, fatal(1, "statement not found (include)")},
    {"variable x;\nalias x = \"if\";\nvariable (0) y;", 31,
     warned(2, "Overwriting user definition of x (was function \"\", now function \"if\")") +
         fatal(3, "variable number 0 already used by \"x\"")},
    {"alias Monday = \"else\";", 0,
     warned(1, "Overwriting system definition of Monday (was 1, now function \"else\")")},
    {"constant s = \"abc\";\nalias s = \"if\";", 0,
     warned(2, "Overwriting user definition of s (was \"abc\", now function \"if\")")},
    {"alias a = \"if\";\nalias a = \"else\";", 0,
     warned(2, "Overwriting user definition of a (was function \"if\", now function \"else\")")},
    {"alias v = \"variable\";\nconstant v = 1;", 20,
     fatal(2, "Symbol v previously defined on line 1")},
};

TEST(Symbols, DefinitionOutcomes) {
  for (const Outcome& t : kOutcomes) {
    // The start of the source tells the rows apart; the cut keeps a source of a thousand constants
    // from flooding the report. substr accepts a count longer than the string, so short sources
    // appear whole.
    SCOPED_TRACE(t.source.substr(0, 120));
    Compiled r = compile(t.source);
    // Both checks are EXPECT, so a failing row shows its status and its messages together and the
    // loop goes on to the next row.
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.err, t.err);
  }
}

// The first two lines would each give a warning under default options. The third puts a number
// over a system string, which is an error and not a warning, so it must still be reported, and on
// its own.
TEST(Symbols, WarningsCanBeSwitchedOff) {
  Options quiet;
  quiet.give_warnings = false;
  Compiled r = compile("constant Monday = 9;\nvariable (500) w;\nconstant Is_on = 1;", quiet);
  EXPECT_EQ(r.status, 20);
  EXPECT_EQ(r.err, fatal(3, "Symbol Is_on previously defined on line 0"));
}

// The number the last declared variable got, read from a comparison with it.
int number_of_last(const std::string& source) {
  // The source must declare a variable called last and end in a line break. The added rule gives a
  // condition whose record carries that variable's number.
  Compiled r = compile(source + "if (last > 0) last = 1;\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Code 160 appears in two records of the added rule: the condition last > 0 has 0 in its second
  // byte, the action last = 1 has 4. Testing both bytes picks the condition. The number is stored
  // low byte first.
  for (const Record& rec : r.program())
    if (rec.bytes[1] == 0 && rec.bytes[0] == 160) return rec.bytes[2] + 256 * rec.bytes[3];
  return -1;
}

TEST(Symbols, AutomaticNumbersSkipTheReservedRange) {
  // Sixty declarations use 0 to 59, and 60 to 79 are reserved, so the next number is 80.
  EXPECT_EQ(number_of_last(declarations("", 60) + "variable last;\n"), 80);
  // The 106 declarations use 0 to 59 and then 46 numbers from 80 to 125, which leaves 126, the
  // last automatic number.
  EXPECT_EQ(number_of_last(declarations("", 106) + "variable last;\n"), 126);
  // a written number does not move the counter
  EXPECT_EQ(number_of_last("variable (5) a;\nvariable last;\n"), 0);
  // the guard's provisional number 59 is not taken
  EXPECT_EQ(number_of_last(declarations("", 59) + "variable last;\n"), 59);
}

TEST(Symbols, TheGuardTakesTheNumberHeldBack) {
  // 106 automatic numbers with an initial value: 0..59 and 80..125; the guard gets 126
  Compiled r = compile(declarations("variable first = 1;\n", 105));
  ASSERT_EQ(r.status, 0) << r.err;
  // The guard tests its variable for 0, then sets it to 65535, and the initial values follow as
  // actions of the same rule. The parentheses around the braced list keep the preprocessor from
  // taking its commas as separators of macro arguments.
  EXPECT_EQ(r.record(0).bytes, (Bytes{163, 0, 126, 0, 0, 0}));
  EXPECT_EQ(r.record(1).bytes, (Bytes{160, 4, 126, 0, 255, 255}));
  // The initial value of first, which as the first declaration has number 0.
  EXPECT_EQ(r.record(2).bytes, (Bytes{160, 4, 0, 0, 1, 0}));
}

TEST(Symbols, TheGuardSkipsNumbersWrittenInDeclarations) {
  struct Case {
    std::string source;
    // The number expected for the guard variable. It must stay below 256, because the checks below
    // put it in the low byte and expect 0 in the high one.
    int guard;
  };
  const Case cases[] = {
      {"variable (0) a = 1;\nif (a > 0) a = 2;\n", 1},
      {"variable x = 1;\nvariable (1) y;\nvariable (2) z;\nif (x > 0) x = 2;\n", 3},
      // a written number above the next automatic one leaves that one to the guard
      {"variable x = 1;\nvariable (5) y;\nif (x > 0) x = 2;\n", 1},
      // 0..59 are taken: the next is 80, written here, and then 81
      {declarations("variable first = 1;\n", 59) + "variable (80) w;\n", 81},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source.substr(0, 60));
    Compiled r = compile(k.source);
    // A failed compilation has no records worth comparing, so the test stops here and shows the
    // messages.
    ASSERT_EQ(r.status, 0) << r.err;
    // The condition and the action of the guard must name the same variable, so both records are
    // checked against the one number.
    EXPECT_EQ(r.record(0).bytes, (Bytes{163, 0, k.guard, 0, 0, 0}));
    EXPECT_EQ(r.record(1).bytes, (Bytes{160, 4, k.guard, 0, 255, 255}));
  }

  // the number held back for it was written by a declaration, and no automatic one is left
  Compiled full = compile(declarations("variable first = 1;\n", 105) + "variable (126) w;\n");
  EXPECT_EQ(full.status, 30);
  EXPECT_EQ(full.err, fatal(108, "too many variable numbers (max of 107)"));
}

TEST(Symbols, GuardNumberMissingWhenEveryNumberIsTaken) {
  // the automatic numbers ran out before the first initial value, which wrote its own
  Compiled r = compile(declarations("", 107) + "variable (200) w = 1;\n");
  EXPECT_EQ(r.status, 30);
  EXPECT_EQ(r.err, warned(108, "Using variable #200, variable can only be referenced") +
                       fatal(109, "too many variable numbers (max of 107)"));
}

TEST(Symbols, SystemConstantsAreThereFromTheStart) {
  Compiled r = compile(
      "variable x;\n"
      "if (day_of_week = Friday && month = December && x = False && x = Preset_dim_1 &&"
      " x = All_units_off) x = 1;\n"
      "if (x10_status_change(\"A/1\", Off_command_pair)) x = Leviton;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The fifth byte holds the low part of the constant, so these records show the values the names
  // stand for: Friday 5, December 12, False 2, Preset_dim_1 32 and All_units_off 17. Record 5 is
  // the action x = 1, which uses no system name and is not checked.
  EXPECT_EQ(r.record(0).bytes, (Bytes{35, 1, 0, 0, 5, 0}));
  EXPECT_EQ(r.record(1).bytes, (Bytes{227, 12, 0, 0, 12, 0}));
  EXPECT_EQ(r.record(2).bytes, (Bytes{163, 12, 0, 0, 2, 0}));
  EXPECT_EQ(r.record(3).bytes, (Bytes{163, 12, 0, 0, 32, 0}));
  EXPECT_EQ(r.record(4).bytes, (Bytes{163, 12, 0, 0, 17, 0}));
  EXPECT_EQ(r.record(6).bytes, (Bytes{192, 1, 0, 0, 5, 0}));
  EXPECT_EQ(r.record(7).bytes, (Bytes{160, 4, 0, 0, 1, 0}));

  // a redefinition takes effect from its line on
  Compiled redefined = compile(
      "variable x;\nif (x = Monday) x = 1;\nconstant Monday = 9;\nif (x = Monday) x = 1;\n");
  ASSERT_EQ(redefined.status, 0);
  EXPECT_EQ(redefined.err, warned(3, "Overwriting system definition of Monday (was 1, now 9)"));
  // Records 0 and 2 are the two conditions, with an action after each. The first keeps the old
  // value 1, although the constant is redefined further down.
  EXPECT_EQ(redefined.record(0).bytes[4], 1);
  EXPECT_EQ(redefined.record(2).bytes[4], 9);
}

// Covers an alias made through an alias of alias itself, and one whose target is given by a string
// constant, w. The record texts must keep the words as written in the source, while the bytes are
// those of the words they stand for.
TEST(Aliases, StandForKeywordsConnectivesAndOperators) {
  Compiled r = compile(
      "variable x;\nalias otherwise = \"else\";\nalias al = \"alias\";\nal EQ = \"=\";\n"
      "al BNE = \"B!\";\nal BEQ = \"B=\";\nal and = \"&&\";\nal when = \"if\";\n"
      "constant w = \"year\";\nal yr = w;\n"
      "when (x BNE 1 and x BEQ 2 and yr EQ 2000) x EQ 4; otherwise x += 5;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  using R = std::vector<Record>;
  EXPECT_EQ(r.program(), (R{
                             {{166, 0, 0, 0, 1, 0}, "when (x BNE 1 and "},
                             {{167, 12, 0, 0, 2, 0}, " x BEQ 2 and "},
                             {{67, 13, 0, 0, 208, 7}, " yr EQ 2000) "},
                             {{160, 4, 0, 0, 4, 0}, "  x EQ 4; "},
                             // the alias of else switches to else-actions like the keyword
                             {{161, 8, 0, 0, 5, 0}, "otherwise x += 5;"},
                             end_of_program(),
                         }));
}

TEST(Aliases, AnAliasOfMacroStartsADefinition) {
  Compiled r = compile(
      "variable x;\nalias define = \"macro\";\ndefine m() { x = 1; }\nif (x > 1) m();\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Record 0 is the condition and record 1 the action from the macro's body, so the call was
  // expanded. Its text is the body's and is indented by four blanks, where a direct action has
  // two.
  EXPECT_EQ(r.record(1), (Record{{160, 4, 0, 0, 1, 0}, "    x = 1;"}));
}

}  // namespace
}  // namespace rulc::testing
