// Macros: definitions, calls expanded into then- or else-actions with their arguments,
// nesting, the call records of -m, and the indentation of expanded statements.
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

using R = std::vector<Record>;
using Bytes = std::array<int, 6>;

// One source is compiled twice to show that the place of the call, not the macro, decides the kind
// of action: the same body gives byte 1 the value 4 after the condition and 8 after else. The word
// else belongs to the call's own text, so it is lost from the third record.
TEST(Macros, CallsExpandIntoThenAndElseActions) {
  const std::string source = "variable x;\nmacro m() { x = 1; }\nif (x > 1) m(); else m();\n";
  Compiled r = compile(source);
  ASSERT_EQ(r.status, 0) << r.err;
  // without -m a call's own text is replaced by the body's; the body is one level deeper
  EXPECT_EQ(r.program(), (R{
                             {{160, 0, 0, 0, 1, 0}, "if (x > 1) "},
                             {{160, 4, 0, 0, 1, 0}, "    x = 1; "},
                             {{160, 8, 0, 0, 1, 0}, "  x = 1;"},
                             end_of_program(),
                         }));

  // Only this option differs from the first compilation. The three records expected above must
  // come back with the same bytes and text, with the two call records put in between.
  Options calls;
  calls.macro_calls = true;
  Compiled m = compile(source, calls);
  ASSERT_EQ(m.status, 0) << m.err;
  // each call leaves an empty record with its text before the body's records
  EXPECT_EQ(m.program(), (R{
                             {{160, 0, 0, 0, 1, 0}, "if (x > 1) "},
                             {{0, 0, 0, 0, 0, 0}, "  m();"},
                             {{160, 4, 0, 0, 1, 0}, "    x = 1; "},
                             {{0, 0, 0, 0, 0, 0}, "  else m();"},
                             {{160, 8, 0, 0, 1, 0}, "  x = 1;"},
                             end_of_program(),
                         }));
}

// x is variable 0 and y is variable 1, so set(y, 7) must store 7 in number 1 and set(x, 9, ...)
// must store 9 in number 0. Surplus arguments, here 10 and a string, do not stop the compilation,
// while a missing one that the body uses does. The record text shows the arguments, not the
// parameter names.
TEST(Macros, ParametersTakeEachCallsArguments) {
  Compiled r = compile(
      "variable x;\nvariable y;\nmacro set(variable target, number amount) {\n"
      "  target = amount;\n}\nif (x > 1) {\n  set(y, 7);\n  set(x, 9, 10, \"unused\");\n}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.program(), (R{
                             {{160, 0, 0, 0, 1, 0}, "if (x > 1) { "},
                             {{160, 4, 1, 0, 7, 0}, "    y = 7; "},
                             {{160, 4, 0, 0, 9, 0}, "    x = 9;}"},
                             end_of_program(),
                         }));
}

// A closing bracket normally joins the text of the last action, as in "    x = 2; }" further down.
// With a macro definition right after the rule, the text ends at the semicolon instead; the bytes
// of the action are not affected.
TEST(Macros, BracketReadBeforeADefinitionIsDropped) {
  Compiled r = compile(
      "variable x;\nif (x > 1) { x = 2; }\nmacro m() { x = 3; }\nif (x > 1) m();\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.program(), (R{
                             {{160, 0, 0, 0, 1, 0}, "if (x > 1) { "},
                             {{160, 4, 0, 0, 2, 0}, "  x = 2;"},
                             {{160, 0, 0, 0, 1, 0}, "if (x > 1) "},
                             {{160, 4, 0, 0, 3, 0}, "    x = 3;"},
                             end_of_program(),
                         }));
}

// The name v serves as a parameter twice and then as a variable, which works only if each
// definition gives its parameter names back. The variable gets number 1, seen in byte 2 of the
// condition. The calls come after that declaration and still use their own arguments, so a(1)
// stores 1 in x and not the value of variable v.
TEST(Macros, ParameterNamesAreFreeAgainAfterTheDefinition) {
  Compiled r = compile(
      "variable x;\nmacro a(number v) { x = v; }\nmacro b(number v) { x = v; }\nvariable v;\n"
      "if (v > 1) { a(1); b(2); }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.program(), (R{
                             {{160, 0, 1, 0, 1, 0}, "if (v > 1) { "},
                             {{160, 4, 0, 0, 1, 0}, "    x = 1; "},
                             {{160, 4, 0, 0, 2, 0}, "    x = 2; }"},
                             end_of_program(),
                         }));
}

// The string travels through two parameters: outer's h is handed to inner's house, which the
// action uses. Byte 3 counts house letters from zero, 1 for B and 2 for C, and byte 2 does the
// same for the unit, 2 for the written 3.
TEST(Macros, NestedCallPassesTheOuterArgumentOn) {
  Compiled r = compile(
      "variable x;\nmacro inner(string house) { transmit_x10(house, 3); }\n"
      "macro outer(string h) { inner(h); }\nif (x > 1) outer(\"B\");\nif (x > 2) outer(\"C\");\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // a nested call formats the pending text once more, with the level it asked for
  EXPECT_EQ(r.program(), (R{
                             {{160, 0, 0, 0, 1, 0}, "  if (x > 1) "},
                             {{96, 4, 2, 1, 0, 0}, "      transmit_x10(B, 3);"},
                             {{160, 0, 0, 0, 2, 0}, "  if (x > 2) "},
                             {{96, 4, 2, 2, 0, 0}, "      transmit_x10(C, 3);"},
                             end_of_program(),
                         }));
}

// m1 calls m2, ..., the last one holds the action.
std::string chain(int depth, const std::string& action) {
  // The deepest macro has to come first in the source, because a call to a name that is not yet
  // defined is refused.
  std::string s = "macro m" + std::to_string(depth) + "() { " + action + " }\n";
  // Counting down keeps every callee defined before its caller. chain(3, a) writes m3 with the
  // action, then m2 calling m3, then m1 calling m2, one line for each, so the depth is also the
  // number of source lines.
  for (int i = depth - 1; i >= 1; --i)
    s += "macro m" + std::to_string(i) + "() { m" + std::to_string(i + 1) + "(); }\n";
  return s;
}

// The pending If text moves two spaces for each nested call. Twelve macros make eleven nested
// calls, hence the 22 spaces before the condition, which stay under the limit of 24.
TEST(Macros, IndentationStopsAtTwentyFourSpaces) {
  const std::string name(54, 'n');
  Compiled r = compile("variable x;\nvariable " + name + ";\n" + chain(12, name + " = 1;") +
                       "if (x > 1) { m1(); }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // twelve levels: the action's indentation is 26, shown as 24 spaces, its text cut to 54
  EXPECT_EQ(r.record(0), (Record{{160, 0, 0, 0, 1, 0}, std::string(22, ' ') + "if (x > 1) { "}));
  // The cut text holds just the 54 letters of the name, so " = 1;" is lost, yet the bytes still
  // store 1 in variable 1. The indentation, the name and " }" make 24 + 54 + 2 = 80 characters, so
  // the bracket just fits.
  EXPECT_EQ(r.record(1), (Record{{160, 4, 1, 0, 1, 0}, std::string(24, ' ') + name + " }"}));
  EXPECT_EQ(r.record(2), end_of_program());
}

// Definitions of any depth tried here are accepted; the limit is met only when a rule expands the
// chain.
TEST(Macros, NestingStopsAfterAHundredLevels) {
  Compiled hundred = compile("variable x;\n" + chain(100, "x = 1;") + "if (x > 1) m1();\n");
  ASSERT_EQ(hundred.status, 0) << hundred.err;
  EXPECT_EQ(hundred.record(1).bytes, (Bytes{160, 4, 0, 0, 1, 0}));

  Compiled deeper = compile("variable x;\n" + chain(101, "x = 1;") + "if (x > 1) m1();\n");
  EXPECT_EQ(deeper.status, 7);
  EXPECT_EQ(deeper.err, fatal(103, "Macros nested too deeply (maximum of 100)"));

  Compiled itself = compile("variable x;\nmacro m() { m(); }\nif (x > 1)\n  m();\n");
  EXPECT_EQ(itself.status, 7);
  EXPECT_EQ(itself.err, fatal(4, "Macros nested too deeply (maximum of 100)"));
}

struct FatalCase {
  std::string source;
  int status;
  // Compared as a whole, so an additional warning would fail the case as well.
  std::string err;
};

// The status tells the kinds of refusal apart: 12 for a parameter name already in use, 11 for a
// macro name that is taken or unknown, 20 for an argument that is missing or of the wrong type,
// and 10 for a number out of range.
const FatalCase kRejected[] = {
    {"variable x;\nmacro m(number x) { x = 1; }", 12, fatal(2, "Symbol x previously defined")},
    {"variable x;\nmacro x() { x = 1; }", 11, fatal(2, "x already defined as a number")},
    {"timer t;\nmacro t() { t = 1; }", 11, fatal(2, "t already defined as a timer")},
    {"constant k = 1;\nmacro k() { }", 11, fatal(2, "k already defined as a numeric constant")},
    {"constant s = \"a\";\nmacro s() { }", 11, fatal(2, "s already defined as a string constant")},
    {"variable x;\nmacro m() { x = 1; }\nmacro m() { x = 2; }", 11,
     fatal(3, "m already defined as a macro")},
    {"alias a = \"if\";\nmacro a() { }", 11, fatal(2, "a already defined as a <UNKNOWN>")},
    {"variable x;\nif (x > 1) m();\nmacro m() { x = 1; }", 11,
     fatal(2, "Symbol \"m\" not previously defined")},
    // arguments are checked where a replayed statement uses them, at the call's line
    {"variable x;\nmacro set(variable t, number n) { t = n; }\nif (x > 1)\n  set(x);", 20,
     fatal(4, "macro set has no argument for parameter n")},
    {"variable x;\nmacro set(variable t, number n) { t = n; }\nif (x > 1) set(x, \"9\");", 20,
     fatal(3, "macro set parameter n must be a number")},
    {"variable x;\nmacro set(variable t, number n) { t = n; }\nif (x > 1) set(4, 9);", 20,
     fatal(3, "macro set parameter t must be a variable")},
    {"variable x;\nmacro set(variable t, number n) { t = n; }\nif (x > 1) set(x, 70000);", 10,
     fatal(3, "number 70000 out of range (0-65535)")},
    // passing a parameter on is a use of it
    {"variable x;\nmacro inner(string h) { transmit_x10(h, 3); }\n"
     "macro outer(string h) { inner(h); }\nif (x > 1) outer(5);",
     20, fatal(4, "macro outer parameter h must be a string")},
    {"variable x;\nmacro inner(string h) { transmit_x10(h, 3); }\n"
     "macro outer(string h) { inner(h); }\nif (x > 1) outer();",
     20, fatal(4, "macro outer has no argument for parameter h")},
};

// The checks do not end the loop, so one wrong case leaves the others to be tested, and the trace
// prints the source it came from.
TEST(Macros, RejectsWithTheseMessages) {
  for (const FatalCase& t : kRejected) {
    SCOPED_TRACE(t.source);
    Compiled r = compile(t.source);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.err, t.err);
  }
}

}  // namespace
}  // namespace rulc::testing
