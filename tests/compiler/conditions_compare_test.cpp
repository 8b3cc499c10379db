// Variable and timer comparisons: NAME op number and NAME op NAME.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Runs if_compare over names and numbers, then checks the bytes or the failure. The left name's
// kind and operator form the first byte: 160 plus the code for a variable, 128 plus it for a
// timer.
class CompareTest : public EmitterTest {};

// A right-hand name adds 128 to the fourth byte, whichever its kind; an undeclared name compiles
// as variable 0.
TEST_F(CompareTest, EncodesEveryForm) {
  const Symbol x = var("x", 7), y = var("y", 9), big = var("big", 300);
  const Symbol t = timer("t", 5), t2 = timer("t2", 4);
  Symbol never_defined;  // a name the program never declared
  never_defined.sname = kept("z");
  struct Case {
    const char* what;
    const Symbol* name;
    int op;
    std::optional<int> number;
    const Symbol* other;
    Bytes expected;
  };
  const Case cases[] = {
      {"x B= 3", &x, 7, 3, nullptr, {167, 0, 7, 0, 3, 0}},
      {"x > y", &x, 0, {}, &y, {160, 0, 7, 128, 9, 0}},
      {"big != 65535", &big, 2, 65535, nullptr, {162, 0, 44, 1, 255, 255}},
      {"x = 0", &x, 3, 0, nullptr, {163, 0, 7, 0, 0, 0}},
      {"t < 1000", &t, 1, 1000, nullptr, {129, 0, 5, 0, 232, 3}},
      {"t = y", &t, 3, {}, &y, {131, 0, 5, 128, 9, 0}},
      {"t B!= t2", &t, 6, {}, &t2, {134, 0, 5, 128, 4, 0}},
      {"x B< t", &x, 5, {}, &t, {165, 0, 7, 128, 5, 0}},
      {"z = 1 (never declared)", &never_defined, 3, 1, nullptr, {163, 0, 0, 0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Built for every row, but passed only when the row has a number, so the 0 is never compiled.
    Number n = num(k.number.value_or(0));
    if_compare(c, k.name, k.op, k.number ? &n : nullptr, k.other);
    EXPECT_EQ(bytes(), k.expected);
  }
}

// 65535 compiles above; its neighbour 65536 and -1 must fail, not wrap.
TEST_F(CompareTest, NumberMustFitSixteenBits) {
  const Symbol x = var("x", 7);
  Number high = num(65536), low = num(-1);
  EXPECT_EQ(failure([&] { if_compare(c, &x, 3, &high, nullptr); }),
            (Failure{10, "number 65536 out of range (0-65535)"}));
  EXPECT_EQ(failure([&] { if_compare(c, &x, 3, &low, nullptr); }),
            (Failure{10, "number -1 out of range (0-65535)"}));
}

}  // namespace
}  // namespace rulc::testing
