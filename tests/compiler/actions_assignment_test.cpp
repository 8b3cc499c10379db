// Assignments to variables and timers.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Runs single assignments through then_assignment and checks the six instruction bytes, the
// failure or the warnings that result. The right side comes as a number or as another symbol, with
// null for the one not used. Here bytes() shows just the latest statement, while err gathers text
// over a whole test.
class AssignmentTest : public EmitterTest {};

TEST_F(AssignmentTest, EncodesEveryOperatorAndBothRightSides) {
  const Symbol x = var("x", 12), y = var("y", 300), v = var("v", 9), t = timer("t", 3);
  struct Case {
    const char* what;
    const Symbol* name;
    int op;
    std::optional<int> number;
    const Symbol* other;
    Bytes expected;
  };
  // The first byte is 160 plus the operator for a variable, 131 for a timer. Numbers go low byte
  // first: 300 is 44, 1. A variable on the right sets bit 128 in the fourth byte.
  const Case cases[] = {
      {"x = 5", &x, 0, 5, nullptr, {160, 4, 12, 0, 5, 0}},
      {"x += 5", &x, 1, 5, nullptr, {161, 4, 12, 0, 5, 0}},
      {"x -= 65535", &x, 2, 65535, nullptr, {162, 4, 12, 0, 255, 255}},
      {"x *= 0", &x, 3, 0, nullptr, {163, 4, 12, 0, 0, 0}},
      {"y /= 7", &y, 4, 7, nullptr, {164, 4, 44, 1, 7, 0}},
      {"x = y", &x, 0, {}, &y, {160, 4, 12, 128, 44, 1}},
      {"t = 100", &t, 0, 100, nullptr, {131, 4, 3, 0, 100, 0}},
      {"t = v", &t, 0, {}, &v, {131, 4, 3, 128, 9, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Number op = num(k.op), n = num(k.number.value_or(0));
    // Presence is told by the pointer, not the value, so "x *= 0" still passes a number.
    then_assignment(c, k.name, &op, k.number ? &n : nullptr, k.other);
    EXPECT_EQ(bytes(), k.expected);
  }
  EXPECT_EQ(err, "");
}

TEST_F(AssignmentTest, TimersTakeOnlyPlainAssignment) {
  const Symbol t = timer("t", 3);
  Number five = num(5);
  for (int op = 1; op <= 4; ++op) {
    Number o = num(op);
    EXPECT_EQ(failure([&] { then_assignment(c, &t, &o, &five, nullptr); }),
              (Failure{20, "only \"=\" assignment allowed on a timer"}));
  }
}

TEST_F(AssignmentTest, NumberMustFitSixteenBits) {
  const Symbol x = var("x", 12);
  // 65536 is the first value too large; the table above accepts 65535 as 255, 255.
  Number op = num(0), high = num(65536);
  EXPECT_EQ(failure([&] { then_assignment(c, &x, &op, &high, nullptr); }),
            (Failure{10, "number 65536 out of range (0-65535)"}));
}

TEST_F(AssignmentTest, WarnsOnReservedVariablesOnly) {
  Number op = num(0), one = num(1);
  // 60 and 79 are the edges of the reserved range, 59 and 80 their neighbours outside it.
  for (int n : {59, 60, 79, 80}) {
    const Symbol x = var("x", n);
    then_assignment(c, &x, &op, &one, nullptr);
  }
  const Symbol t = timer("t", 60);  // timers are not reserved
  then_assignment(c, &t, &op, &one, nullptr);
  EXPECT_EQ(err,
            "rules.rul(7): WARNING: Variable #60 reserved, Make sure you mean to use it\n"
            "rules.rul(7): WARNING: Variable #79 reserved, Make sure you mean to use it\n");
  EXPECT_EQ(bytes(), (Bytes{131, 4, 60, 0, 1, 0}));
}

TEST_F(AssignmentTest, ReservedWarningObeysNoWarnings) {
  c.options.give_warnings = false;
  Number op = num(1), one = num(1);
  const Symbol x = var("x", 70);
  then_assignment(c, &x, &op, &one, nullptr);
  EXPECT_EQ(err, "");
  // Silencing the warning leaves the instruction itself unchanged.
  EXPECT_EQ(bytes(), (Bytes{161, 4, 70, 0, 1, 0}));
}

}  // namespace
}  // namespace rulc::testing
