// The grammar: which programs it takes, where it stops, and the values of constant
// expressions.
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
