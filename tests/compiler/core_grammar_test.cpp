// The grammar: which programs it takes, where it stops, and the values of constant
// expressions.
#include <algorithm>

#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

struct FatalCase {
  std::string source;
  int status;
  std::string err;
};

std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

const FatalCase kRejected[] = {
    // no item at all: nothing to name after "at"
    {"", 1, fatal(1, "parse error")},
    {"# only a comment\n\n", 1, fatal(3, "parse error")},
    // at the end of input the last token read is named, on the line after the last one
    {"variable x", 1, fatal(1, "parse error at 'x'")},
    {"variable x\n", 1, fatal(2, "parse error at 'x'")},
    // a missing ";" is found at the token after the statement
    {"variable x;\nif (x > 1) x = 1\nif (x > 1) x = 2;", 1, fatal(3, "parse error at 'if'")},
    {"variable x;\nif (x > 1) { }", 1, fatal(2, "parse error at '}'")},
    {"variable x;\nif (x > 1) if (x > 2) x = 1;", 1, fatal(2, "parse error at 'if'")},
    {"variable x;\nif (x > 1) x = 1; else if (x > 2) x = 2;", 1,
     fatal(2, "parse error at 'if'")},
    {"variable x;\nif ((x > 1)) x = 1;", 1, fatal(2, "parse error at '('")},
    {"variable x;\nif (x > 1) { variable y; }", 1, fatal(2, "parse error at 'variable'")},
    {"variable x;\nx = 1;", 1, fatal(2, "parse error at 'x'")},
    // expressions hold literals only
    {"constant X = 1;\nconstant Y = X + 1;", 1, fatal(2, "parse error at '+'")},
    {"constant X = 1;\nconstant Y = (X);", 1, fatal(2, "parse error at 'X'")},
    // the number of a declaration is read while names are plain names
    {"constant N = 5;\nvariable (N) v = 3;", 1, fatal(2, "parse error at 'N'")},
    {"constant k = 3-2;", 1, fatal(1, "parse error at '-2'")},
    {"variable x;\nif (5 = x) x = 1;", 1, fatal(2, "parse error at '5'")},
    {"variable x;\nif (x <= 1) x = 1;", 1, fatal(2, "parse error at '='")},
    {"variable x;\nif (date >= \"01/01/2000\") x = 1;", 1, fatal(2, "parse error at '='")},
    {"variable x;\nif (io_error_occurs()) x = 1;", 1, fatal(2, "parse error at '('")},
    {"variable x;\nif (x > 1) load_data_to(5);", 1, fatal(2, "parse error at '5'")},
    {"constant s = \"abc;\n", 1, fatal(1, "parse error at '\"'")},
    {"variable x;\n$", 1, fatal(2, "parse error at '$'")},
    {"constant k = (1 + 2;", 1, fatal(1, "parse error at ';'")},
    // macros
    {"macro m() { }", 1, fatal(1, "parse error at '}'")},
    {"variable x;\nmacro m() { if (x > 1) x = 1; }", 1, fatal(2, "parse error at 'if'")},
    {"variable x;\nmacro m() { x = 1; }\nvariable m;", 1, fatal(3, "parse error at 'm'")},
    {"variable x;\nmacro m(variable v) { x = v; }\nmacro n(variable w) { m(w); }", 1,
     fatal(3, "parse error at 'w'")},
    {"variable x;\nmacro m(number v, string) { x = v; }", 1, fatal(2, "parse error at ')'")},
    // division by zero is found when the division is reduced, after the next token
    {"constant k = 1 / 0;", 1, fatal(1, "divide by zero at ';'")},
    {"constant k = 1 / 0 + 2;", 1, fatal(1, "divide by zero at '+'")},
    {"constant k = (4 / (2 - 2));", 1, fatal(1, "divide by zero at ')'")},
    {"constant k = (1 / 0;", 1, fatal(1, "divide by zero at ';'")},
    // numbers beyond 32 bits, written or computed
    {"constant k = 2147483648;", 10,
     fatal(1, "number 2147483648 out of range (-2147483648-2147483647)")},
    {"constant k = -99999999999999999999;", 10,
     fatal(1, "number -99999999999999999999 out of range (-2147483648-2147483647)")},
    {"constant k = 2147483647 + 1;", 10,
     fatal(1, "number 2147483648 out of range (-2147483648-2147483647)")},
    {"constant k = -2147483648 - 1;", 10,
     fatal(1, "number -2147483649 out of range (-2147483648-2147483647)")},
    {"constant k = 65536 * 65536 / 65536;", 10,
     fatal(1, "number 4294967296 out of range (-2147483648-2147483647)")},
    {"constant k = - -2147483648;", 10,
     fatal(1, "number 2147483648 out of range (-2147483648-2147483647)")},
    // the value is checked after the expression
    {"constant k = -7 / 2;", 10, fatal(1, "number -3 out of range (0-65535)")},
    {"constant k = - 2147483647 - 1;", 10, fatal(1, "number -2147483648 out of range (0-65535)")},
    // leading zeros count for nothing, however many digits they make
    {"constant k = 000000000065536;", 10, fatal(1, "number 65536 out of range (0-65535)")},
    {"constant k = -0000000000007;", 10, fatal(1, "number -7 out of range (0-65535)")},
    {"constant k = -2147483648 * 1;", 10, fatal(1, "number -2147483648 out of range (0-65535)")},
    // nesting beyond the parser's stack ends with a message, not a crash
    {"constant k = " + nested(20000, "(", "1", ")") + ";", 1,
     fatal(1, "parser stack overflow at '('")},
    {"constant k = " + nested(20000, "- ", "1", "") + ";", 1,
     fatal(1, "parser stack overflow at '-'")},
};

TEST(Grammar, RejectsWithTheseMessages) {
  for (const FatalCase& t : kRejected) {
    SCOPED_TRACE(t.source.substr(0, 80));
    Compiled r = compile(t.source);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.err, t.err);
  }
}

struct ValueCase {
  const char* expression;
  int value;
};

// Evaluated in double precision and truncated once, at the end.
const ValueCase kValues[] = {
    {"7 / 2 * 2", 7},
    {"10 / 4", 2},
    {"7 / 2 + 7 / 2", 7},
    {"1 + 2 * 3", 7},
    {"(1 + 2) * 3", 9},
    {"100 - 10 - 1", 89},
    {"8 / 2 / 2", 2},
    {"- 5 + 7", 2},
    {"3 - -5", 8},
    {"--5", 5},
    {"2 * - 3 + 10", 4},
    {"-(2 - 5)", 3},
    {"2147483647 - 2147483647 + 65535", 65535},
    // the lowest 32-bit value is a value a step may reach
    {"- 2147483647 - 1 + 2147483647 + 6", 5},
    // the minus applies to 1073741824 before the product: -(1073741824 * 2) leaves the range
    {"- 1073741824 * 2 + 2147483647 + 1", 0},
    {"(-2147483648) / -2147483648 * 7", 7},
};

TEST(Grammar, ConstantExpressionValues) {
  for (const ValueCase& t : kValues) {
    SCOPED_TRACE(t.expression);
    Compiled r = compile(std::string("variable x;\nconstant k = ") + t.expression +
                         ";\nif (x = k) x = 1;\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Record cmp = r.record(0);
    EXPECT_EQ(cmp.bytes[4] + 256 * cmp.bytes[5], t.value);
  }
}

TEST(Grammar, DeepNestingWithinTheStackCompiles) {
  Compiled r = compile("variable x;\nif (x = " + nested(300, "(", "1", ")") + ") x = " +
                       nested(300, "- ", "2", "") + " + 9;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.record(0).bytes, (std::array<int, 6>{163, 0, 0, 0, 1, 0}));
  EXPECT_EQ(r.record(1).bytes, (std::array<int, 6>{160, 4, 0, 0, 11, 0}));
}

// The parser's stack holds its first state, then one entry for every symbol of each rule
// begun and not yet reduced: an item after the first adds the program read so far, an if
// statement "if", "(" and, once read, the condition and ")", a statement its words and
// operands up to the number. Inside the number each unary minus and the literal take one
// entry, so k minus signs fit below a number at depth d while d + k + 1 stays within 10000.
struct StackCase {
  const char* source;  // @ marks the number
  int depth;           // stack entries below the number, counted by hand
  int value = 1;       // a value the operand takes
};

const StackCase kStackCases[] = {
    // declarations: the first item has only the first state below it
    {"variable (@) v;", 3},
    {"variable v = @;", 4},
    {"variable (5) v = @;", 7},
    {"timer (@) t;", 3},
    {"variable x;\nvariable (@) v;", 4},
    {"variable x;\ntimer t = @;", 5},
    // "constant", the name and "=", and one entry for the definition under way
    {"constant k = @;", 5},
    // conditions: "if" "(" below each, and "condition" "&&" below the later ones
    {"variable x;\nif (x = @) x = 1;", 6},
    {"variable x;\nif (x = 1 && x = @) x = 1;", 8},
    {"variable x;\nif (x = 1 || x = 1 && x = @) x = 1;", 8},
    {"variable x;\nif (month = @) x = 1;", 6},
    {"variable x;\nif (gandry_data(@) > 1) x = 1;", 6},
    {"variable x;\nif (gandry_data(5) > @) x = 1;", 9},
    {"variable x;\nif (receive_x10(\"P\", @)) x = 1;", 8},
    {"variable x;\nif (receive_ir(@)) x = 1;", 6},
    {"variable x;\nif (receive_ir(1, @)) x = 1;", 8},
    {"variable x;\nif (x10_status_change(\"P\", @, Off_command_pair)) x = 1;", 8},
    {"variable x;\nif (touch_button_pressed(@, 1)) x = 1;", 6},
    {"variable x;\nif (touch_button_pressed(1, @)) x = 1;", 8},
    {"variable x;\nif (module_point(@, 2, Is_on)) x = 1;", 6},
    {"variable x;\nif (module_point(1, @, Is_on)) x = 1;", 8},
    {"variable x;\nif (module_param(@, 2) > 1) x = 1;", 6},
    {"variable x;\nif (module_param(5, @) > 1) x = 1;", 8},
    {"variable x;\nif (module_param(5, 2) > @) x = 1;", 11},
    {"variable x;\nif (module_param(\"12/31\") > @) x = 1;", 9},
    // actions: "if" "(" "condition" ")" below each
    {"variable x;\nif (x = 1) x = @;", 8},
    {"variable x;\nif (x = 1) module_point(@, 2, Turns_on);", 8},
    {"variable x;\nif (x = 1) module_point(1, @, Turns_on);", 10},
    {"variable x;\nif (x = 1) set_slave_variable(\"VANTEL\", @, 5, 100);", 10},
    {"variable x;\nif (x = 1) set_slave_variable(\"VANTEL\", 5, @, 100);", 12},
    {"variable x;\nif (x = 1) set_slave_variable(\"VANTEL\", 5, 5, @);", 14},
    {"variable x;\nif (x = 1) transmit_x10(\"B/21\", @);", 10},
    {"variable x;\nif (x = 1) transmit_x10(\"A\", Dim, @);", 12},
    {"variable x;\nif (x = 1) transmit_ir(@);", 8},
    {"variable x;\nif (x = 1) transmit_ir(\"3/2\", @);", 10},
    {"variable x;\nif (x = 1) transmit_ir(@, 0, 5);", 8},
    {"variable x;\nif (x = 1) transmit_ir(1, @, 5);", 10},
    {"variable x;\nif (x = 1) transmit_ir(0, 0, @);", 12},
    {"variable x;\nif (x = 1) send_rcs_x10(\"A\", \"Setpoint\", @);", 12, 75},
    {"variable x;\nif (x = 1) send_gandry_thermostat(@, \"System Mode Heat\");", 8},
    {"variable x;\nif (x = 1) send_gandry_thermostat(1, \"setpoint\", @);", 12},
    {"variable x;\nif (x = 1) x10_preset_dim(@, \"A/1\", 31);", 8},
    {"variable x;\nif (x = 1) x10_preset_dim(PCS, \"A/1\", @);", 12},
    {"variable x;\nif (x = 1) x10_preset_dim(Leviton, \"P\", 32, @);", 14},
    {"variable x;\nif (x = 1) x10_quick_on(\"P\", @);", 10},
    {"variable x;\nif (x = 1) x10_quick_off(\"P\", @);", 10},
    {"variable x;\nif (x = 1) send_page(@);", 8},
    {"variable x;\nif (x = 1) transmit_x10_group(\"C\", @, 63);", 10},
    {"variable x;\nif (x = 1) transmit_x10_group(\"C\", Group_to_preset, @);", 12},
    {"variable x;\nif (x = 1) transmit_voxlet(@, 0);", 8},
    {"variable x;\nif (x = 1) transmit_voxlet(128, @);", 10},
    {"variable x;\nif (x = 1) transmit_ascii_message(@, 0);", 8},
    {"variable x;\nif (x = 1) transmit_ascii_message(5, @);", 10},
    // bodies: "{" and the list so far below a later statement of a braced list; the
    // then-statement and "else" below the else-part
    {"variable x;\nif (x = 1) { x = 1; x = @; }", 10},
    {"variable x;\nif (x = 1) x = 1; else x = @;", 10},
    // rulc counts the first statement of a braced list like a later one, an else-part after a
    // braced then-part like one after a single statement, a later statement of a macro body like
    // the first, and a first macro argument like a later one
    {"variable x;\nif (x = 1) { x = @; }", 10},
    {"variable x;\nif (x = 1) x = 1; else { x = @; }", 12},
    {"variable x;\nif (x = 1) { x = 1; } else x = @;", 10},
    {"variable x;\nif (x = 1) { x = 1; } else { x = @; }", 12},
    {"variable x;\nif (x = 1) { x = 1; } else { x = 1; x = @; }", 12},
    {"variable x;\nif (x = 1) x = 1; else { x = 1; x = @; }", 12},
    // macros: "macro", its name, "(", the parameters, ")" and "{" below the first statement of
    // the body; a call's name, "(", the arguments so far and "," below a later argument
    {"variable x;\nmacro m() { x = @; }", 10},
    {"variable x;\nmacro m(number n) { x = @; }", 10},
    {"variable x;\nmacro m() { x = 1; x = @; }", 10},
    {"variable x;\nmacro m(number n) { x = n; }\nif (x = 1) m(@);", 10},
    {"variable x;\nmacro m(number a, number b) { x = b; }\nif (x = 1) m(1, @);", 10},
};

// k unary minus signs before a literal, the whole worth value
std::string minus_chain(int k, int value = 1) {
  return nested(k, "- ", std::to_string(k % 2 ? -value : value), "");
}

std::string with_number(const std::string& source, const std::string& number) {
  std::string s = source;
  s.replace(s.find('@'), 1, number);
  return s;
}

TEST(Grammar, StackLimitAtTheEdgeOfEachPlace) {
  constexpr int kMaxEntries = 10000;
  for (const StackCase& t : kStackCases) {
    const std::string source = t.source;
    std::string one_line = source;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    SCOPED_TRACE(one_line);
    const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + source.find('@'), '\n'));
    const int fit = kMaxEntries - t.depth - 1;
    Compiled fits = compile(with_number(source, minus_chain(fit, t.value)));
    EXPECT_EQ(fits.status, 0) << fits.err;
    // one more: the literal is the entry past the limit
    Compiled over = compile(with_number(source, minus_chain(fit + 1, t.value)));
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, fatal(line, "parser stack overflow at '" +
                                        std::to_string(fit % 2 ? t.value : -t.value) + "'"));
  }
}

// Inside the number a closing parenthesis takes an entry above the inner value until the pair
// is reduced, and each operand waiting for a binary operator's right side keeps its value and
// the operator: "1 * (" is three entries.
TEST(Grammar, StackLimitCountsParenthesesAndOperators) {
  struct Case {
    std::string fits, over, at;
  };
  auto times = [](int levels, const std::string& inner) {
    return nested(levels, "1 * (", inner, ")");
  };
  // below the number: the first state, "variable" and "("
  const Case cases[] = {
      // 9995 pairs: 3 + 9995 + the inner value + the closing parenthesis = 10000
      {nested(9995, "(", "1", ")"), nested(9996, "(", "1", ")"), ")"},
      // 3331 levels: 3 + 9993, then 3 minus signs and the literal = 10000
      {times(3331, "- - - -1"), times(3331, "- - - - 1"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fits.substr(0, 40));
    Compiled fits = compile("variable (" + c.fits + ") v;");
    ASSERT_EQ(fits.status, 0) << fits.err;
    Compiled over = compile("variable (" + c.over + ") v;");
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, fatal(1, "parser stack overflow at '" + c.at + "'"));
  }
}

TEST(Grammar, NamedConstantsWhereAWholeNumberGoes) {
  Compiled r = compile(
      "constant X = 4;\nconstant Y = X;\nvariable (2 * 3) v = Y;\ntimer t;\ntimer u;\n"
      "if (v = Y) v == X;\nif (t > u) t = 5;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  using R = std::vector<Record>;
  EXPECT_EQ(r.program(), (R{
                             {{163, 0, 0, 0, 0, 0}, "if (_pgm_initialized = 0) {"},
                             {{160, 4, 0, 0, 255, 255}, "  _pgm_initialized = 65535;"},
                             {{160, 4, 6, 0, 4, 0}, "  variable (2 * 3) v = Y;}"},
                             {{163, 0, 6, 0, 4, 0}, "if (v = Y) "},
                             {{160, 4, 6, 0, 4, 0}, "  v == X;"},
                             {{128, 0, 0, 0x80, 1, 0}, "if (t > u) "},
                             {{131, 4, 0, 0, 5, 0}, "  t = 5;"},
                             end_of_program(),
                         }));
}

// The code byte is the statement's connective plus its kind's class, the subcode the kind
// plus the comparison: one statement can take two kinds of different classes.
TEST(Grammar, EachStatementTakesTheClassAndKindOfItsForm) {
  Compiled r = compile(
      "variable x;\n"
      "if (date = \"01/01/2000\" && year > 2000 || x = 1) {\n"
      "  transmit_ascii_message(5, 1); transmit_ir(5); transmit_ir(1, 0, 5);\n"
      "  x10_preset_dim(PCS, \"A/1\", 31);\n"
      "} else {\n"
      "  x10_quick_on(\"A/1\"); x10_preset_dim(Leviton, \"A/1\", 63); send_page(2);\n"
      "}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  struct CodeAndSubcode {
    int code, subcode;
    bool operator==(const CodeAndSubcode&) const = default;
  };
  std::vector<CodeAndSubcode> got;
  for (int i = 0; i < 10; ++i) got.push_back({r.record(i).bytes[1], r.record(i).bytes[0]});
  const std::vector<CodeAndSubcode> expected = {
      {0 + 1, 0x63},   // If date, class 1, =
      {12 + 1, 0x40},  // And year, class 1, >
      {16 + 0, 0xA3},  // Or variable, class 0, =
      {4 + 3, 0x00},   // Then transmit_ascii_message, class 3
      {4 + 1, 0x80},   // Then transmit_ir local, class 1
      {4 + 2, 0x80},   // Then transmit_ir remote, class 2
      {4 + 1, 0xE0},   // Then x10_preset_dim PCS, class 1
      {8 + 2, 0x00},   // Else x10_quick_on, class 2
      {8 + 2, 0xA0},   // Else x10_preset_dim Leviton, class 2
      {8 + 2, 0x60},   // Else send_page, class 2
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].code, expected[i].code);
    EXPECT_EQ(got[i].subcode, expected[i].subcode);
  }
}

// Module parameters, Gandry data, variables and timers take the becomes comparisons B> B<
// B!= B= (4 to 7); time of day and the calendar conditions refuse them.
TEST(Grammar, BecomesComparisonsWhereTheKindTakesThem) {
  Compiled r = compile(
      "variable x;\ntimer t;\n"
      "if (module_param(5, 2) B> 1 && gandry_data(5) B< 1 && x B!= 1 && t B= 2) x = 1;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.record(0).bytes[0] & 0x0F, 4);
  EXPECT_EQ(r.record(1).bytes[0] & 0x0F, 5);
  EXPECT_EQ(r.record(2).bytes[0] & 0x0F, 6);
  EXPECT_EQ(r.record(3).bytes[0] & 0x0F, 7);

  const std::string only_basic = R"(condition must be ">", "<", "!=", or "=")";
  for (const char* condition :
       {"time_of_day B> \"17:30\"", "month B< 3", "day_of_month B!= 3", "day_of_week B= Friday",
        "year B> 2000", "date B= \"01/01/2000\""}) {
    SCOPED_TRACE(condition);
    Compiled refused = compile(std::string("variable x;\nif (") + condition + ") x = 1;\n");
    EXPECT_EQ(refused.status, 20);
    EXPECT_EQ(refused.err, fatal(2, only_basic));
  }
}

TEST(Grammar, FormsChooseTheirEmitterByTheOperandsWritten) {
  Compiled r = compile(
      "variable v;\nvariable x;\n"
      "if (date > \"01/01/2000\") { transmit_ir(v); transmit_ir(12); }\n"
      "if (x > 1) transmit_ascii_message(3, x);\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // 01/01/2000 is day 366 after 12/31/1998
  EXPECT_EQ(r.record(0).bytes, (std::array<int, 6>{96, 1, 0, 0, 110, 1}));
  EXPECT_EQ(r.record(1).bytes, (std::array<int, 6>{128, 5, 0, 0x80, 0, 0}));
  EXPECT_EQ(r.record(2).bytes, (std::array<int, 6>{128, 5, 0, 0, 12, 0}));
  EXPECT_EQ(r.record(4).bytes, (std::array<int, 6>{0, 7, 0, 3 + 0x80, 1, 0}));
}

}  // namespace
}  // namespace rulc::testing
