// Reading module pairs, X-10 addresses, status texts and decimal texts.
#include <climits>

#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Checks how operand texts and numbers become address and constant bytes, and which message
// refuses a bad one. Small lambdas bind a text or number to one conversion and give a function
// that check() runs on fields filled with 0x55, so a byte still 0x55 in an expected result is one
// the conversion must leave alone. A refused operand is compared by status and message. The last
// two tests call plain text helpers that need no compilation.
class OperandTest : public EmitterTest {};

// Only the address word: the conversions of X-10 texts and module pairs leave the constant
// word to the emitter (apart from the button and ASCII-message kinds).
Bytes address(int lsb, int msb) { return {0x55, 0x55, lsb, msb, 0x55, 0x55}; }

// The low address byte is the key less 1 and the high byte is the house letter counted from A. In
// "F/+21xyz" the key reads as 21, so the bytes are 20 and 5. Slashes at the front or doubled are
// skipped and a third part is ignored, so "//C//5//9" is C/5 and gives 4 and 2.
TEST_F(OperandTest, X10Texts) {
  auto x10 = [](const char* text) {
    // With a null key operand the key has to come from the text, so "A" alone is refused as
    // invalid.
    return [=](Compilation& c, Ops& o) { convert_x10_code(c, o.s(text), nullptr); };
  };
  auto x10_key = [](const char* text, int key) {
    // A key operand takes the place of any key in the text: "A/7" with key 3 gives 2, not 6. The
    // house letter is still needed, so "/" with a key is refused.
    return [=](Compilation& c, Ops& o) { convert_x10_code(c, o.s(text), o.n(key)); };
  };
  // The house is checked before the key, so "Q/40" complains about Q. A key with no digits reads
  // as 0 and falls to the range check, and one beyond 32 bits stops at the largest or smallest
  // int, so it cannot wrap round into 1-32.
  check({
      {"A/1", x10("A/1"), address(0, 0)},
      {"P/32", x10("P/32"), address(31, 15)},
      {"F/+21xyz", x10("F/+21xyz"), address(20, 5)},
      {"//C//5//9", x10("//C//5//9"), address(4, 2)},
      {"A/7 with key 3", x10_key("A/7", 3), address(2, 0)},
      {"B with key 16", x10_key("B", 16), address(15, 1)},
      {"AB/1", x10("AB/1"), Failure{20, "house code AB out of range (A-P)"}},
      {"AB with key 1", x10_key("AB", 1), Failure{20, "house code AB out of range (A-P)"}},
      {"Q/1", x10("Q/1"), Failure{20, "house code Q out of range (A-P)"}},
      {"a/1: capitals only", x10("a/1"), Failure{20, "house code a out of range (A-P)"}},
      {"Q/40: house first", x10("Q/40"), Failure{20, "house code Q out of range (A-P)"}},
      {"A/33", x10("A/33"), Failure{20, "key code 33 out of range (1-32)"}},
      {"A/0", x10("A/0"), Failure{20, "key code 0 out of range (1-32)"}},
      {"A/x reads key 0", x10("A/x"), Failure{20, "key code 0 out of range (1-32)"}},
      {"A/-5", x10("A/-5"), Failure{20, "key code -5 out of range (1-32)"}},
      {"A with key 33", x10_key("A", 33), Failure{20, "key code 33 out of range (1-32)"}},
      {"A with key -2147483648", x10_key("A", INT_MIN), Failure{20, "key code -2147483648 out of range (1-32)"}},
      {"a key beyond 32 bits", x10("A/99999999999"), Failure{20, "key code 2147483647 out of range (1-32)"}},
      {"a negative key beyond 32 bits", x10("A/-99999999999"), Failure{20, "key code -2147483648 out of range (1-32)"}},
      {"A alone", x10("A"), Failure{20, R"(house code/key code "A" invalid)"}},
      {"A/", x10("A/"), Failure{20, R"(house code/key code "A/" invalid)"}},
      {"empty", x10(""), Failure{20, R"(house code/key code "" invalid)"}},
      {"only slashes", x10("//"), Failure{20, R"(house code/key code "//" invalid)"}},
      {"only slashes with a key", x10_key("/", 3), Failure{20, R"(house code/key code "/" invalid)"}},
  });
}

// The second number goes in the low address byte and the module in the high one, so "12/5" gives
// 5, 12. Two kinds use the constant word as well: a button puts the module in the low address byte
// and 2059 as 11, 8 (8 * 256 + 11), and an ASCII message keeps the module high, clears the low
// byte and puts its number in the constant.
TEST_F(OperandTest, ModulePairTexts) {
  auto pair = [](int kind, const char* text) {
    // In the text form both number operands are null, so the module and the second number are
    // taken from the text.
    return [=](Compilation& c, Ops& o) { convert_module_other(c, kind, o.s(text), nullptr, nullptr); };
  };
  auto nums = [](int kind, int module, int other) {
    // The number form passes no text, which lets the rows reach the range checks directly.
    return [=](Compilation& c, Ops& o) { convert_module_other(c, kind, nullptr, o.n(module), o.n(other)); };
  };
  // The order of checks shows in the messages. A missing second part comes first, so "999" is
  // invalid rather than out of range; then the module's range, then the second number's, and last
  // the rule that module 0 has only zone 0. That is why zone 16 of module 0 is refused for its
  // range and zone 1 for the module.
  check({
      {"12/5 point", pair(MO_POINT, "12/5"), address(5, 12)},
      {"blanks, signs, trailing text", pair(MO_POINT, " 7/ +3 and more"), address(3, 7)},
      {"leading and doubled slashes, third part", pair(MO_PARAM, "//4//9/77"), address(9, 4)},
      {"no digits read as 0", pair(MO_MESSAGE, "x/y"), address(0, 0)},
      {"-0/1", pair(MO_ZONE, "-0/1"), Failure{20, "module 0 only has one zone (0)"}},
      {"0/0 zone", pair(MO_ZONE, "0/0"), address(0, 0)},
      {"128/15 zone", pair(MO_ZONE, "128/15"), address(15, 128)},
      {"button word", pair(MO_BUTTON, "128/2059"), Bytes{0x55, 0x55, 128, 0, 11, 8}},
      {"ascii message", pair(MO_ASCII_MESSAGE, "9/127"), Bytes{0x55, 0x55, 0, 9, 127, 0}},
      {"129/0", pair(MO_POINT, "129/0"), Failure{20, "module 129 out of range (0-128)"}},
      {"-1/0", pair(MO_POINT, "-1/0"), Failure{20, "module -1 out of range (0-128)"}},
      {"module beyond 32 bits", pair(MO_POINT, "99999999999/1"), Failure{20, "module 2147483647 out of range (0-128)"}},
      {"point beyond 32 bits", pair(MO_POINT, "1/-99999999999"), Failure{20, "point -2147483648 out of range (0-15)"}},
      {"module before the second", pair(MO_POINT, "129/99"), Failure{20, "module 129 out of range (0-128)"}},
      {"param 32", pair(MO_PARAM, "1/32"), Failure{20, "param 32 out of range (0-31)"}},
      {"param -1", nums(MO_PARAM, 1, -1), Failure{20, "param -1 out of range (0-31)"}},
      {"point 16", nums(MO_POINT, 1, 16), Failure{20, "point 16 out of range (0-15)"}},
      {"zone 16", nums(MO_ZONE, 1, 16), Failure{20, "zone 16 out of range (0-15)"}},
      {"message 32", nums(MO_MESSAGE, 1, 32), Failure{20, "message 32 out of range (0-31)"}},
      {"button 2060", nums(MO_BUTTON, 1, 2060), Failure{20, "button 2060 out of range (0-2059)"}},
      {"ascii message 128", nums(MO_ASCII_MESSAGE, 1, 128), Failure{20, "ascii message 128 out of range (0-127)"}},
      {"zone 1 of module 0", nums(MO_ZONE, 0, 1), Failure{20, "module 0 only has one zone (0)"}},
      {"zone range before module 0", nums(MO_ZONE, 0, 16), Failure{20, "zone 16 out of range (0-15)"}},
      {"no second part: point", pair(MO_POINT, "5"), Failure{20, R"(module/point "5" invalid)"}},
      {"no second part: param", pair(MO_PARAM, "5/"), Failure{20, R"(module/param "5/" invalid)"}},
      {"no second part: zone", pair(MO_ZONE, "/5/"), Failure{20, R"(module/zone "/5/" invalid)"}},
      {"no second part: message", pair(MO_MESSAGE, ""), Failure{20, R"(module/message "" invalid)"}},
      {"no second part: button", pair(MO_BUTTON, "//"), Failure{20, R"(module/button "//" invalid)"}},
      {"no second part: ascii", pair(MO_ASCII_MESSAGE, "999"), Failure{20, R"(module/message "999" invalid)"}},
  });
}

// The text is put in lower case before it is looked up, so capitals do not matter and the message
// quotes the lowered form. Blanks are not folded or trimmed: "is  on" and "is on " are refused.
// The same words can have different codes by kind, as "turns on" is 1 for an IO state and 3 for a
// status.
TEST_F(OperandTest, StatusTexts) {
  auto text = [](tarsel::StatusKind kind, const char* t) {
    return [=](Compilation& c, Ops& o) { convert_text(c, kind, o.s(t)); };
  };
  // The code fills the low constant byte and the high one is cleared; the address bytes belong to
  // the caller and stay 0x55.
  auto code = [](int value) { return Bytes{0x55, 0x55, 0x55, 0x55, value, 0}; };
  check({
      {"io turns off", text(tarsel::StatusKind::IoState, "Turns off"), code(0)},
      {"io turns on", text(tarsel::StatusKind::IoState, "TURNS ON"), code(1)},
      {"io is on", text(tarsel::StatusKind::IoState, "Is on"), Failure{20, R"(illegal value "is on" for IO state)"}},
      {"is off", text(tarsel::StatusKind::Status, "is off"), code(0)},
      {"Is On", text(tarsel::StatusKind::Status, "Is On"), code(1)},
      {"turns off", text(tarsel::StatusKind::Status, "tUrNs OfF"), code(2)},
      {"turns on", text(tarsel::StatusKind::Status, "Turns on"), code(3)},
      {"on command pair is X-10 only", text(tarsel::StatusKind::Status, "On command pair"),
       Failure{20, R"(illegal value "on command pair" for status)"}},
      {"is  on", text(tarsel::StatusKind::Status, "is  on"), Failure{20, R"(illegal value "is  on" for status)"}},
      {"x10 is off", text(tarsel::StatusKind::X10Status, "Is off"), code(0)},
      {"x10 on command pair", text(tarsel::StatusKind::X10Status, "ON COMMAND PAIR"), code(4)},
      {"x10 off command pair", text(tarsel::StatusKind::X10Status, "Off command pair"), code(5)},
      {"x10 empty", text(tarsel::StatusKind::X10Status, ""), Failure{20, R"(illegal value "" for status)"}},
      {"x10 trailing blank", text(tarsel::StatusKind::X10Status, "Is on "), Failure{20, R"(illegal value "is on " for status)"}},
  });
}

// Signs and blanks are refused as well as letters, so -1 cannot come from a number in the text and
// is free to mean failure.
TEST(DecimalText, DigitsOnly) {
  EXPECT_EQ(convert_number(""), -1);
  EXPECT_EQ(convert_number("1a"), -1);
  EXPECT_EQ(convert_number("-5"), -1);
  EXPECT_EQ(convert_number("+5"), -1);
  EXPECT_EQ(convert_number(" 5"), -1);
  EXPECT_EQ(convert_number("007"), 7);
  EXPECT_EQ(convert_number("0"), 0);
  EXPECT_EQ(convert_number("2359"), 2359);
  // any number of digits: far beyond every range a caller checks, never wrapped to a small one
  EXPECT_GT(convert_number("99999999999999999999999"), 65535);
  // This is 2^32 + 1, which would come out as 1 in wrapped 32-bit arithmetic and pass a range
  // check.
  EXPECT_GT(convert_number("4294967297"), 65535);
}

// Works in place. The characters "@" and "[" stand just before A and just after Z, so they catch a
// range that is one too wide, and the byte 0xC4 must come through unchanged.
TEST(LowerCase, AsciiLettersOnly) {
  std::string s = "Is On, DT4 \xC4_Z@[";
  lc_string(s);
  EXPECT_EQ(s, "is on, dt4 \xC4_z@[");
}

}  // namespace
}  // namespace rulc::testing
