// Record texts: the statement's source with blanks folded, indented by statement type, with
// the blanks and brackets read after it, and the connective in the code byte.
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

using R = std::vector<Record>;

// A whole program with the records it must compile to, bytes and text alike. These programs must
// compile without a warning, since the test also requires empty messages; sources that warn or
// fail belong in a table that states their messages.
struct ProgramCase {
  // Becomes the last part of the test's name, so googletest needs it to be unique in the table and
  // made of letters, digits and underscores only.
  const char* name;
  std::string source;
  R records;  // up to and including the end of program
};

// The second byte adds the place in the rule to the statement's own code: 4 for a then-action, 8
// for an else-action, 12 for a condition joined by && and 16 for one joined by ||. transmit_ir,
// with 1 of its own, therefore shows 5 after if and 9 after else. In a comparison, 0x80 in the
// fourth byte says that the next two hold a variable's number: a = b, with b numbered 1, ends in
// 0x80, 1, 0. A text has at most 80 characters, such as "if (" and 76 more.
const ProgramCase kPrograms[] = {
    {"TimeOfDayRuleEndToEnd",
     "if (time_of_day = \"17:30\") { module_point(1, 2, Turns_on); }\n",
     {
         // a condition ending in a string is committed before ")" is read
         {{0xC3, 0x00, 0xC2, 0x06, 0x00, 0x00}, "if (time_of_day = \"17:30\") { "},
         {{0x00, 0x04, 0x02, 0x01, 0x01, 0x00}, "  module_point(1, 2, Turns_on); }"},
         end_of_program(),
     }},
    {"OneThenActionAndTwoElseActions",
     "variable x;\nvariable y;\nif (x > 1) {\n  y = 1;\n} else {\n  y = 2;\n  y = 3;\n}\n",
     {
         // a condition ending in a number has read the ")" after it
         {{160, 0, 0, 0, 1, 0}, "if (x > 1) { "},
         {{160, 4, 1, 0, 1, 0}, "  y = 1;} "},
         {{160, 8, 1, 0, 2, 0}, "else { y = 2; "},
         {{160, 8, 1, 0, 3, 0}, "  y = 3;}"},
         end_of_program(),
     }},
    {"ConstantDeclarationsBetweenRulesLeaveNoText",
     "variable x;\nif (x > 1) x = 2;\nconstant N = 3;\nconstant S = \"on\";\nif (x > N) x = 1;\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (x > 1) "},
         {{160, 4, 0, 0, 2, 0}, "  x = 2;"},
         {{160, 0, 0, 0, 3, 0}, "if (x > N) "},
         {{160, 4, 0, 0, 1, 0}, "  x = 1;"},
         end_of_program(),
     }},
    {"UnbracedElse",
     "variable a;\nvariable x;\nvariable y;\nif (a > 1) x = 1; else y = 2;\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (a > 1) "},
         {{160, 4, 1, 0, 1, 0}, "  x = 1; "},
         {{160, 8, 2, 0, 2, 0}, "else y = 2;"},
         end_of_program(),
     }},
    {"TwoThenActionsInBraces",
     "variable a;\nvariable x;\nvariable y;\nif (a > 1) { x = 1; y = 2; }\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (a > 1) { "},
         {{160, 4, 1, 0, 1, 0}, "  x = 1; "},
         {{160, 4, 2, 0, 2, 0}, "  y = 2; }"},
         end_of_program(),
     }},
    {"ConditionsJoinLeftToRight",
     "variable a;\nvariable b;\nvariable c;\nvariable x;\n"
     "if (a > 1 && b < 2 || c = 3) x = 1;\n",
     {
         // each number condition has read the connective after it
         {{160, 0, 0, 0, 1, 0}, "if (a > 1 && "},
         {{161, 12, 1, 0, 2, 0}, " b < 2 || "},
         {{163, 16, 2, 0, 3, 0}, " c = 3) "},
         {{160, 4, 3, 0, 1, 0}, "  x = 1;"},
         end_of_program(),
     }},
    {"NameEndingConditionsCommitBeforeTheConnective",
     "variable a;\nvariable b;\nif (a = b && io_error_occurs || b B!= a)\n  a += 5;\n",
     {
         {{163, 0, 0, 0x80, 1, 0}, "if (a = b "},
         {{0x40, 14, 0, 0, 0, 0}, " && io_error_occurs "},
         {{166, 16, 1, 0x80, 0, 0}, " || b B!= a) "},
         {{161, 4, 0, 0, 5, 0}, "  a += 5;"},
         end_of_program(),
     }},
    {"CommentsAndLineBreaksLeaveNoText",
     "variable x; # the counter\n// a rule:\nif (x   >\t\t1) // comment\n{ x = 2; }\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (x > 1) { "},
         {{160, 4, 0, 0, 2, 0}, "  x = 2; }"},
         end_of_program(),
     }},
    {"ElseActionCodeGainsFour",
     "variable x;\nif (x > 1) transmit_ir(5); else transmit_ir(6);\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (x > 1) "},
         {{128, 5, 0, 0, 5, 0}, "  transmit_ir(5); "},
         {{128, 9, 0, 0, 6, 0}, "else transmit_ir(6);"},
         end_of_program(),
     }},
    {"DeclarationDropsTheBracketReadAhead",
     "variable x;\nif (x > 1) { x = 2; }\nvariable y;\nif (y > 1) y = 1;\n",
     {
         // the "}" read after the action joins the declaration's text, which is dropped
         {{160, 0, 0, 0, 1, 0}, "if (x > 1) { "},
         {{160, 4, 0, 0, 2, 0}, "  x = 2;"},
         {{160, 0, 1, 0, 1, 0}, "if (y > 1) "},
         {{160, 4, 1, 0, 1, 0}, "  y = 1;"},
         end_of_program(),
     }},
    {"BlanksBeforeTheFirstRuleJoinTheGuardText",
     "  variable v = 1;   if (v > 2) v = 3;",
     {
         {{163, 0, 1, 0, 0, 0}, "if (_pgm_initialized = 0) {"},
         {{160, 4, 1, 0, 255, 255}, "  _pgm_initialized = 65535; "},
         {{160, 4, 0, 0, 1, 0}, "  variable v = 1; }"},
         {{160, 0, 0, 0, 2, 0}, "if (v > 2) "},
         {{160, 4, 0, 0, 3, 0}, "  v = 3;"},
         end_of_program(),
     }},
    {"ConditionTextCutAtEightyCharacters",
     "variable " + std::string(90, 'c') + ";\nif (" + std::string(90, 'c') + " > 1) " +
         std::string(90, 'c') + " = 2;\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (" + std::string(76, 'c')},
         {{160, 4, 0, 0, 2, 0}, "  " + std::string(78, 'c')},
         end_of_program(),
     }},
    {"FullActionTextLeavesItsBracketToTheNextRecord",
     // "  " and 78 characters fill the action's text: the "}" read after it has no room
     "variable x;\nvariable " + std::string(73, 'a') + ";\nif (x > 1){" + std::string(73, 'a') +
         " = 2;}\nif (x > 3) x = 4;\n",
     {
         {{160, 0, 0, 0, 1, 0}, "if (x > 1){"},
         {{160, 4, 1, 0, 2, 0}, "  " + std::string(73, 'a') + " = 2;"},
         {{160, 0, 0, 0, 3, 0}, "}if (x > 3) "},
         {{160, 4, 0, 0, 4, 0}, "  x = 4;"},
         end_of_program(),
     }},
};

// Carries no state of its own; it only ties the tests below to ProgramCase, so that each row runs
// as a separate test and can fail or be selected alone.
class Programs : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, CompileToTheseRecords) {
  const ProgramCase& t = GetParam();
  Compiled r = compile(t.source);
  // Stops before the records are compared, so that a program that fails to compile shows its
  // message and not a long list of differences.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Compares the whole sequence at once, so a missing, extra or reordered record fails as surely
  // as a wrong byte or blank.
  EXPECT_EQ(r.program(), t.records);
  // program() ends with the end of program record, so its size is the index of the first record
  // after it. From there on the image must be empty, which the comparison above cannot see.
  EXPECT_TRUE(r.empty_from(static_cast<int>(r.program().size())));
}

// The function at the end names each test after its row, as in
// Texts/Programs.CompileToTheseRecords/UnbracedElse. Without it googletest would use the row's
// index, and inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Texts, Programs, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rulc::testing
