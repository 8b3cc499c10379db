// Every condition form: the six bytes it compiles to and the errors it stops with.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Comparison codes as the grammar passes them.
constexpr int GT = 0, LT = 1, NE = 2, EQ = 3, BGT = 4, BLT = 5, BNE = 6, BEQ = 7;

// Time, date and calendar conditions refuse the four B operators, codes 4 to 7, with this text. It
// is shared so that the tests for them expect the very same message.
constexpr const char* kOnlyBasic = R"(condition must be ">", "<", "!=", or "=")";

// Adds nothing to EmitterTest beyond a suite name, so that these tests can be run as a group.
class ConditionTest : public EmitterTest {};

// The point is stored before the module, then the status: "Is off" 0, "Is on" 1, "Turns off" 2,
// "Turns on" 3. So 3/5 with "Is on" gives 5, 3, 1. This condition has 0 in its first two bytes, so
// module 0, point 0, "Is off" is six zero bytes; such a record is a real condition and can't serve
// as a sign for an empty one.
TEST_F(ConditionTest, ModulePoint) {
  // The address is checked before the status, since 129/0 with "bogus" names the module. Status
  // words ignore case but keep their blanks, so a doubled blank fails. "On command pair" is
  // refused here although if_x10_status_change accepts it, so the two conditions need different
  // word lists.
  check({
      {"3/5 Is_on", [](auto& c, auto& o) { if_module_point(c, o.s("3/5"), nullptr, nullptr, o.s("Is on")); },
       Bytes{0, 0, 5, 3, 1, 0}},
      {"128, 15, TURNS ON", [](auto& c, auto& o) { if_module_point(c, nullptr, o.n(128), o.n(15), o.s("TURNS ON")); },
       Bytes{0, 0, 15, 128, 3, 0}},
      {"12/2 Turns off", [](auto& c, auto& o) { if_module_point(c, o.s("12/2"), nullptr, nullptr, o.s("Turns off")); },
       Bytes{0, 0, 2, 12, 2, 0}},
      {"0, 0, Is off: six zero bytes", [](auto& c, auto& o) { if_module_point(c, nullptr, o.n(0), o.n(0), o.s("is OFF")); },
       Bytes{0, 0, 0, 0, 0, 0}},
      {"129/0", [](auto& c, auto& o) { if_module_point(c, o.s("129/0"), nullptr, nullptr, o.s("bogus")); },
       Failure{20, "module 129 out of range (0-128)"}},
      {"-1, 0", [](auto& c, auto& o) { if_module_point(c, nullptr, o.n(-1), o.n(0), o.s("Is on")); },
       Failure{20, "module -1 out of range (0-128)"}},
      {"5/16", [](auto& c, auto& o) { if_module_point(c, o.s("5/16"), nullptr, nullptr, o.s("Is on")); },
       Failure{20, "point 16 out of range (0-15)"}},
      {"5 without a point", [](auto& c, auto& o) { if_module_point(c, o.s("5"), nullptr, nullptr, o.s("Is on")); },
       Failure{20, R"(module/point "5" invalid)"}},
      {"two blanks in the status", [](auto& c, auto& o) { if_module_point(c, o.s("1/1"), nullptr, nullptr, o.s("Is  On")); },
       Failure{20, R"(illegal value "is  on" for status)"}},
      {"an X-10 status word", [](auto& c, auto& o) { if_module_point(c, o.s("1/1"), nullptr, nullptr, o.s("On command pair")); },
       Failure{20, R"(illegal value "on command pair" for status)"}},
  });
}

// The operator is added to the first byte, 32 + 4 = 36 for B>. The param comes before the module,
// and a comparison with a variable adds 128 to the module byte: module 5 gives 133, and module 127
// gives 255, the most the byte can hold. The last two bytes are the number or the variable's
// number, low byte first.
TEST_F(ConditionTest, ModuleParam) {
  // Module 128 is refused with a plain number too. Its byte would be 128, the same as module 0
  // with the variable mark, so "(128, 1) B= 7" would read as a comparison of module 0 with
  // variable 7. This check comes before the param range, as the row with param 40 shows.
  check({
      {"12/31 B> 65535", [](auto& c, auto& o) { if_module_param(c, o.s("12/31"), nullptr, nullptr, BGT, o.n(65535), nullptr); },
       Bytes{36, 0, 31, 12, 255, 255}},
      {"(3, 0) = 0", [](auto& c, auto& o) { if_module_param(c, nullptr, o.n(3), o.n(0), EQ, o.n(0), nullptr); },
       Bytes{35, 0, 0, 3, 0, 0}},
      {"5/2 != v", [](auto& c, auto& o) { if_module_param(c, o.s("5/2"), nullptr, nullptr, NE, nullptr, o.v("v", 9)); },
       Bytes{34, 0, 2, 133, 9, 0}},
      {"(127, 1) > v", [](auto& c, auto& o) { if_module_param(c, nullptr, o.n(127), o.n(1), GT, nullptr, o.v("v", 300)); },
       Bytes{32, 0, 1, 255, 44, 1}},
      {"(128, 1) B= 7: module 128 would read as the variable mark", [](auto& c, auto& o) { if_module_param(c, nullptr, o.n(128), o.n(1), BEQ, o.n(7), nullptr); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"128/3 > 5", [](auto& c, auto& o) { if_module_param(c, o.s("128/3"), nullptr, nullptr, GT, o.n(5), nullptr); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"module 128 is named before param 40", [](auto& c, auto& o) { if_module_param(c, nullptr, o.n(128), o.n(40), GT, o.n(5), nullptr); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"(128, 1) with a variable", [](auto& c, auto& o) { if_module_param(c, nullptr, o.n(128), o.n(1), EQ, nullptr, o.v("v", 9)); },
       Failure{20, "module 128 out of range (0-127)"}},
      {"param 32", [](auto& c, auto& o) { if_module_param(c, o.s("1/32"), nullptr, nullptr, EQ, o.n(1), nullptr); },
       Failure{20, "param 32 out of range (0-31)"}},
      {"number 65536", [](auto& c, auto& o) { if_module_param(c, o.s("1/3"), nullptr, nullptr, EQ, o.n(65536), nullptr); },
       Failure{10, "number 65536 out of range (0-65535)"}},
      {"7 without a param", [](auto& c, auto& o) { if_module_param(c, o.s("7"), nullptr, nullptr, EQ, o.n(1), nullptr); },
       Failure{20, R"(module/param "7" invalid)"}},
  });
}

// Key code and house are stored counting from 0, so A/1 is 0, 0 and P/32 is 31, 15.
TEST_F(ConditionTest, ReceiveX10) {
  // A separate number wins over a key code in the text: "A/7" with 3 compiles as key code 3,
  // stored as 2. In then_transmit_x10 the number after a full address is a repeat count instead,
  // so the two can't share one reading of their operands.
  check({
      {"A/1", [](auto& c, auto& o) { if_receive_x10(c, o.s("A/1"), nullptr); }, Bytes{64, 0, 0, 0, 0, 0}},
      {"P/32", [](auto& c, auto& o) { if_receive_x10(c, o.s("P/32"), nullptr); }, Bytes{64, 0, 31, 15, 0, 0}},
      {"B, 3", [](auto& c, auto& o) { if_receive_x10(c, o.s("B"), o.n(3)); }, Bytes{64, 0, 2, 1, 0, 0}},
      {"A/7, 3", [](auto& c, auto& o) { if_receive_x10(c, o.s("A/7"), o.n(3)); }, Bytes{64, 0, 2, 0, 0, 0}},
      {"Q/1", [](auto& c, auto& o) { if_receive_x10(c, o.s("Q/1"), nullptr); },
       Failure{20, "house code Q out of range (A-P)"}},
      {"A without a key", [](auto& c, auto& o) { if_receive_x10(c, o.s("A"), nullptr); },
       Failure{20, R"(house code/key code "A" invalid)"}},
  });
}

// Numbers are stored with 100 added, so that values down to -100 fit an unsigned 16-bit field:
// -100 gives 0, 0 gives 100 and 65435 gives 65535. That is why the range ends at 65435. A
// variable's number gets no such shift; variable 9 is stored as 9, with 128 added to the module
// byte.
TEST_F(ConditionTest, GandryData) {
  // Number 64 with the value 70000 names the 64, so the unit is checked before the value. Units
  // stop at 63, well below the 128 used as the variable mark, so this condition needs no extra
  // check like that of if_module_param.
  check({
      {"(5) > -100", [](auto& c, auto& o) { if_gandry_data(c, o.n(5), GT, o.n(-100), nullptr); },
       Bytes{96, 0, 0, 5, 0, 0}},
      {"(5) = 0", [](auto& c, auto& o) { if_gandry_data(c, o.n(5), EQ, o.n(0), nullptr); },
       Bytes{99, 0, 0, 5, 100, 0}},
      {"(63) B= 65435", [](auto& c, auto& o) { if_gandry_data(c, o.n(63), BEQ, o.n(65435), nullptr); },
       Bytes{103, 0, 0, 63, 255, 255}},
      {"(1) < v", [](auto& c, auto& o) { if_gandry_data(c, o.n(1), LT, nullptr, o.v("v", 9)); },
       Bytes{97, 0, 0, 129, 9, 0}},
      {"gandry 0", [](auto& c, auto& o) { if_gandry_data(c, o.n(0), EQ, o.n(1), nullptr); },
       Failure{10, "number 0 out of range (1-63)"}},
      {"gandry 64", [](auto& c, auto& o) { if_gandry_data(c, o.n(64), EQ, o.n(70000), nullptr); },
       Failure{10, "number 64 out of range (1-63)"}},
      {"value 65436", [](auto& c, auto& o) { if_gandry_data(c, o.n(5), EQ, o.n(65436), nullptr); },
       Failure{10, "gandry number 65436 out of range (-100-65435)"}},
      {"value -101", [](auto& c, auto& o) { if_gandry_data(c, o.n(5), EQ, o.n(-101), nullptr); },
       Failure{10, "gandry number -101 out of range (-100-65435)"}},
  });
}

// A clock time is stored as hours * 100 + minutes: 17:30 is 1730, or 194 + 6 * 256. A sun time is
// stored as its offset plus 120, which keeps it from going negative, with 64 in the fourth byte
// for R and 128 for S: S-30 gives 90, 128. A variable puts 32 there and its number in the last two
// bytes. The latest clock time, 2359, has the high byte 9, so a clock time never sets one of these
// marks.
TEST_F(ConditionTest, TimeOfDayClockAndSunTimes) {
  // Makes a row that compares with a text; the null last operand says that no variable is given.
  auto at = [](int op, const char* text) {
    return [=](Compilation& c, Ops& o) { if_time_of_day(c, op, o.s(text), nullptr); };
  };
  // The loose forms pinned here must go on compiling: one number alone is taken as minutes, a
  // third part is ignored, a run of colons counts as one and leading zeros are dropped. R+0 and
  // R-0 both give 120, the middle of the offset range.
  check({
      {"= 17:30", at(EQ, "17:30"), Bytes{195, 0, 194, 6, 0, 0}},
      {"> 23:59", at(GT, "23:59"), Bytes{192, 0, 55, 9, 0, 0}},
      {"< 00:00", at(LT, "00:00"), Bytes{193, 0, 0, 0, 0, 0}},
      {"= 0:5", at(EQ, "0:5"), Bytes{195, 0, 5, 0, 0, 0}},
      {"= 7, minutes alone", at(EQ, "7"), Bytes{195, 0, 7, 0, 0, 0}},
      {"= 12:30:45, seconds not read", at(EQ, "12:30:45"), Bytes{195, 0, 206, 4, 0, 0}},
      {"= 12::30, a run of colons", at(EQ, "12::30"), Bytes{195, 0, 206, 4, 0, 0}},
      {"> S-30", at(GT, "S-30"), Bytes{192, 0, 90, 128, 0, 0}},
      {"!= R+120", at(NE, "R+120"), Bytes{194, 0, 240, 64, 0, 0}},
      {"= S-120", at(EQ, "S-120"), Bytes{195, 0, 0, 128, 0, 0}},
      {"= R+0", at(EQ, "R+0"), Bytes{195, 0, 120, 64, 0, 0}},
      {"= R-0", at(EQ, "R-0"), Bytes{195, 0, 120, 64, 0, 0}},
      {"= R+007", at(EQ, "R+007"), Bytes{195, 0, 127, 64, 0, 0}},
      {"< v", [](auto& c, auto& o) { if_time_of_day(c, LT, nullptr, o.v("v", 9)); },
       Bytes{193, 0, 0, 32, 9, 0}},
      {"= v numbered 300", [](auto& c, auto& o) { if_time_of_day(c, EQ, nullptr, o.v("v", 300)); },
       Bytes{195, 0, 0, 32, 44, 1}},
  });
}

// The operator is checked before the text is read, so B= with "nonsense" reports the operator. The
// first letter then picks the syntax: a capital R or S gives the sun message even for "Rise",
// while a small "r+10" is judged as a clock time.
TEST_F(ConditionTest, TimeOfDayErrors) {
  // The same helper as in the test above, local to each test because it is a lambda.
  auto at = [](int op, const char* text) {
    return [=](Compilation& c, Ops& o) { if_time_of_day(c, op, o.s(text), nullptr); };
  };
  // The message quotes the text just as written, blanks included, so an empty text leaves two
  // blanks in a row. The std::string is needed because two char pointers can't be added.
  auto clock = [](const char* text) {
    return Failure{20, std::string("time ") + text + " out of range (00:00 - 23:59)"};
  };
  // The expected failure for a text that begins with R or S; it has the same code as a bad clock
  // time but names the sun syntax.
  auto sun = [](const char* text) {
    return Failure{20, std::string("illegal time ") + text + " ([RS][+-][0-120])"};
  };
  // An offset of 121 fails in both directions; with the shift of 120, S-121 would be stored as -1.
  // A clock text needs digits on both sides of a colon, so "12:" and ":30" fail although "7" alone
  // is good. Signs and blanks are refused, which a lenient number parser would let through.
  check({
      {"B> before the text is read", at(BGT, "17:30"), Failure{20, kOnlyBasic}},
      {"B= with a bad text", at(BEQ, "nonsense"), Failure{20, kOnlyBasic}},
      {"B< with a variable", [](auto& c, auto& o) { if_time_of_day(c, BLT, nullptr, o.v("v", 1)); },
       Failure{20, kOnlyBasic}},
      {"B!=", at(BNE, "R+1"), Failure{20, kOnlyBasic}},
      {"R+121", at(EQ, "R+121"), sun("R+121")},
      {"S-121", at(EQ, "S-121"), sun("S-121")},
      {"R5", at(EQ, "R5"), sun("R5")},
      {"R", at(EQ, "R"), sun("R")},
      {"S+", at(EQ, "S+"), sun("S+")},
      {"R*5", at(EQ, "R*5"), sun("R*5")},
      {"R+1a", at(EQ, "R+1a"), sun("R+1a")},
      {"Rise", at(EQ, "Rise"), sun("Rise")},
      {"r+10 reads as a clock", at(EQ, "r+10"), clock("r+10")},
      {"24:00", at(EQ, "24:00"), clock("24:00")},
      {"12:60", at(EQ, "12:60"), clock("12:60")},
      {"60 minutes alone", at(EQ, "60"), clock("60")},
      {"12: without minutes", at(EQ, "12:"), clock("12:")},
      {":30 without hours", at(EQ, ":30"), clock(":30")},
      {"1a:00", at(EQ, "1a:00"), clock("1a:00")},
      {"12:-5", at(EQ, "12:-5"), clock("12:-5")},
      {" 12:30 with a blank", at(EQ, " 12:30"), clock(" 12:30")},
      {"empty", at(EQ, ""), clock("")},
  });
}

// Four conditions share one layout: the operator is added to the first byte, the fourth byte is
// 128 for a variable and 0 otherwise, and the last two bytes hold the value. The first two bytes,
// low byte first, start at 224 for the month, 256 for the day of the month, 288 for the day of the
// week and 320 for the year, so "year > 3000" is 64, 1 and then 184, 11.
TEST_F(ConditionTest, CalendarValues) {
  // The ranges differ in where they start: month and day of the month at 1, day of the week at 0
  // for Sunday, and year at 0. They apply to written numbers and not to variable numbers, so the
  // month takes variable 300. The B operators are refused for numbers and variables alike.
  check({
      {"month = 12", [](auto& c, auto& o) { if_month(c, EQ, o.n(12), nullptr); }, Bytes{227, 0, 0, 0, 12, 0}},
      {"month > 1", [](auto& c, auto& o) { if_month(c, GT, o.n(1), nullptr); }, Bytes{224, 0, 0, 0, 1, 0}},
      {"month > v", [](auto& c, auto& o) { if_month(c, GT, nullptr, o.v("v", 300)); }, Bytes{224, 0, 0, 128, 44, 1}},
      {"month 0", [](auto& c, auto& o) { if_month(c, EQ, o.n(0), nullptr); }, Failure{10, "month 0 out of range (1-12)"}},
      {"month 13", [](auto& c, auto& o) { if_month(c, EQ, o.n(13), nullptr); }, Failure{10, "month 13 out of range (1-12)"}},
      {"month B= 3", [](auto& c, auto& o) { if_month(c, BEQ, o.n(3), nullptr); }, Failure{20, kOnlyBasic}},
      {"day_of_month < 31", [](auto& c, auto& o) { if_day_of_month(c, LT, o.n(31), nullptr); }, Bytes{1, 1, 0, 0, 31, 0}},
      {"day_of_month != v", [](auto& c, auto& o) { if_day_of_month(c, NE, nullptr, o.v("v", 2)); }, Bytes{2, 1, 0, 128, 2, 0}},
      {"day_of_month 0", [](auto& c, auto& o) { if_day_of_month(c, EQ, o.n(0), nullptr); }, Failure{10, "day of month 0 out of range (1-31)"}},
      {"day_of_month 32", [](auto& c, auto& o) { if_day_of_month(c, EQ, o.n(32), nullptr); }, Failure{10, "day of month 32 out of range (1-31)"}},
      {"day_of_month B> v", [](auto& c, auto& o) { if_day_of_month(c, BGT, nullptr, o.v("v", 2)); }, Failure{20, kOnlyBasic}},
      {"day_of_week != Sunday", [](auto& c, auto& o) { if_day_of_week(c, NE, o.n(0), nullptr); }, Bytes{34, 1, 0, 0, 0, 0}},
      {"day_of_week = Saturday", [](auto& c, auto& o) { if_day_of_week(c, EQ, o.n(6), nullptr); }, Bytes{35, 1, 0, 0, 6, 0}},
      {"day_of_week = v", [](auto& c, auto& o) { if_day_of_week(c, EQ, nullptr, o.v("v", 5)); }, Bytes{35, 1, 0, 128, 5, 0}},
      {"day_of_week 7", [](auto& c, auto& o) { if_day_of_week(c, EQ, o.n(7), nullptr); }, Failure{10, "day of week 7 out of range (0-6)"}},
      {"day_of_week -1", [](auto& c, auto& o) { if_day_of_week(c, EQ, o.n(-1), nullptr); }, Failure{10, "day of week -1 out of range (0-6)"}},
      {"year > 3000", [](auto& c, auto& o) { if_year(c, GT, o.n(3000), nullptr); }, Bytes{64, 1, 0, 0, 184, 11}},
      {"year = 0", [](auto& c, auto& o) { if_year(c, EQ, o.n(0), nullptr); }, Bytes{67, 1, 0, 0, 0, 0}},
      {"year < v", [](auto& c, auto& o) { if_year(c, LT, nullptr, o.v("v", 1023)); }, Bytes{65, 1, 0, 128, 255, 3}},
      {"year 3001", [](auto& c, auto& o) { if_year(c, EQ, o.n(3001), nullptr); }, Failure{10, "year 3001 out of range (0-3000)"}},
      {"year -1", [](auto& c, auto& o) { if_year(c, EQ, o.n(-1), nullptr); }, Failure{10, "year -1 out of range (0-3000)"}},
      {"year B< v", [](auto& c, auto& o) { if_year(c, BLT, nullptr, o.v("v", 1)); }, Failure{20, kOnlyBasic}},
  });
}

// A date is stored as a day count with 01/01/1999 as day 1. 02/29/2000 is 365 + 31 + 29 = 425, or
// 169 + 1 * 256, and the last day, 12/31/2020, is 22 * 365 + 6 leap days = 8036, or 100, 31.
TEST_F(ConditionTest, DateCountsCalendarDays) {
  // if_date has no operand for a variable, so a row needs just the operator and the text.
  auto on = [](int op, const char* text) {
    return [=](Compilation& c, Ops& o) { if_date(c, op, o.s(text)); };
  };
  // Month and day may leave their usual range and are carried over: month 13 is January of the
  // next year, month 0 is December of the year before, and day 0 is the last day of the previous
  // month. The limit applies to the resulting day, so day 8036 of January 1999 still passes.
  // Checking each part by itself would break these rows.
  check({
      {"= 01/01/1999", on(EQ, "01/01/1999"), Bytes{99, 1, 0, 0, 1, 0}},
      {"> 12/31/2020", on(GT, "12/31/2020"), Bytes{96, 1, 0, 0, 100, 31}},
      {"< 02/29/2000", on(LT, "02/29/2000"), Bytes{97, 1, 0, 0, 169, 1}},
      {"!= 1/1/1999", on(NE, "1/1/1999"), Bytes{98, 1, 0, 0, 1, 0}},
      {"02/30/2005 is 03/02/2005", on(EQ, "02/30/2005"), Bytes{99, 1, 0, 0, 205, 8}},
      {"13/01/1999 is 01/01/2000", on(EQ, "13/01/1999"), Bytes{99, 1, 0, 0, 110, 1}},
      {"00/15/2000 is 12/15/1999", on(EQ, "00/15/2000"), Bytes{99, 1, 0, 0, 93, 1}},
      {"01/00/2000 is 12/31/1999", on(EQ, "01/00/2000"), Bytes{99, 1, 0, 0, 109, 1}},
      {"01/8036/1999 is 12/31/2020", on(EQ, "01/8036/1999"), Bytes{99, 1, 0, 0, 100, 31}},
      {"runs of slashes", on(EQ, "01//01///1999"), Bytes{99, 1, 0, 0, 1, 0}},
      {"a fourth part is not read", on(EQ, "01/01/1999/7"), Bytes{99, 1, 0, 0, 1, 0}},
  });
}

// As with times, the operator is checked first, so B> with "x" gets the operator message. The
// other rows report the whole text, whichever part is at fault.
TEST_F(ConditionTest, DateErrors) {
  // Same shape as the helper of the passing rows, so that both tests call if_date in the same way.
  auto on = [](int op, const char* text) {
    return [=](Compilation& c, Ops& o) { if_date(c, op, o.s(text)); };
  };
  // Quotes the date as written and not as carried over: 00/00/1999 comes to 11/30/1998, but the
  // message keeps the zeros.
  auto illegal = [](const char* text) {
    return Failure{20, std::string("illegal date ") + text + " (01/01/1999 - 12/31/2020)"};
  };
  // Day 8037 of January 1999 is 01/01/2021, one past the end, while 8036 passes above. The last
  // three rows guard against overflow: two hold numbers beyond 32 bits, and 2147483647 is the
  // largest signed 32-bit value, so adding to it must not wrap round to a day in range.
  check({
      {"B=", on(BEQ, "01/01/1999"), Failure{20, kOnlyBasic}},
      {"B> with a bad text", on(BGT, "x"), Failure{20, kOnlyBasic}},
      {"12/31/1998", on(EQ, "12/31/1998"), illegal("12/31/1998")},
      {"01/01/2021", on(EQ, "01/01/2021"), illegal("01/01/2021")},
      {"01/8037/1999", on(EQ, "01/8037/1999"), illegal("01/8037/1999")},
      {"00/00/1999", on(EQ, "00/00/1999"), illegal("00/00/1999")},
      {"no year", on(EQ, "01/01"), illegal("01/01")},
      {"empty", on(EQ, ""), illegal("")},
      {"a letter", on(EQ, "1a/01/1999"), illegal("1a/01/1999")},
      {"a sign", on(EQ, "01/-1/2000"), illegal("01/-1/2000")},
      {"a blank", on(EQ, "01/ 1/2000"), illegal("01/ 1/2000")},
      {"beyond 32 bits", on(EQ, "99999999999999/1/1999"), illegal("99999999999999/1/1999")},
      {"a huge year", on(EQ, "1/1/99999999999"), illegal("1/1/99999999999")},
      {"a huge day", on(EQ, "1/2147483647/1999"), illegal("1/2147483647/1999")},
  });
}

// The module goes into the third byte and the ir number into the last two, so 127 with 1024 gives
// 127, 0, 0, 4. A missing module compiles as module 0, unlike in then_transmit_ir, where giving 0,
// 0 as the address selects another instruction.
TEST_F(ConditionTest, ReceiveIr) {
  // Module 128 comes with ir number 0, and the module is the one named, so it is checked first.
  // The ir number starts at 1, hence 0 is refused and not taken as "any".
  check({
      {"(5)", [](auto& c, auto& o) { if_receive_ir(c, nullptr, o.n(5)); }, Bytes{160, 1, 0, 0, 5, 0}},
      {"(0, 5) is the same", [](auto& c, auto& o) { if_receive_ir(c, o.n(0), o.n(5)); }, Bytes{160, 1, 0, 0, 5, 0}},
      {"(127, 1024)", [](auto& c, auto& o) { if_receive_ir(c, o.n(127), o.n(1024)); }, Bytes{160, 1, 127, 0, 0, 4}},
      {"module 128", [](auto& c, auto& o) { if_receive_ir(c, o.n(128), o.n(0)); }, Failure{10, "module 128 out of range (0-127)"}},
      {"ir 0", [](auto& c, auto& o) { if_receive_ir(c, nullptr, o.n(0)); }, Failure{10, "receive ir number 0 out of range (1-1024)"}},
      {"ir 1025", [](auto& c, auto& o) { if_receive_ir(c, o.n(3), o.n(1025)); }, Failure{10, "receive ir number 1025 out of range (1-1024)"}},
  });
}

// Key code less one, house and status, so C/5 with "On command pair" gives 4, 2, 4. The status
// numbers are those of if_module_point for 0 to 3, and the two command pair words add 4 for on and
// 5 for off.
TEST_F(ConditionTest, X10StatusChange) {
  // The address is checked before the status, so Q/1 with "bogus" names the house. An unknown
  // status is quoted in lower case with its blanks kept, which lets the user see a doubled one.
  check({
      {"C/5 On command pair", [](auto& c, auto& o) { if_x10_status_change(c, o.s("C/5"), nullptr, o.s("On command pair")); },
       Bytes{192, 1, 4, 2, 4, 0}},
      {"P, 32, off COMMAND pair", [](auto& c, auto& o) { if_x10_status_change(c, o.s("P"), o.n(32), o.s("off COMMAND pair")); },
       Bytes{192, 1, 31, 15, 5, 0}},
      {"A/1 Is off", [](auto& c, auto& o) { if_x10_status_change(c, o.s("A/1"), nullptr, o.s("Is off")); },
       Bytes{192, 1, 0, 0, 0, 0}},
      {"B/2 Turns on", [](auto& c, auto& o) { if_x10_status_change(c, o.s("B/2"), nullptr, o.s("Turns on")); },
       Bytes{192, 1, 1, 1, 3, 0}},
      {"house before status", [](auto& c, auto& o) { if_x10_status_change(c, o.s("Q/1"), nullptr, o.s("bogus")); },
       Failure{20, "house code Q out of range (A-P)"}},
      {"unknown status", [](auto& c, auto& o) { if_x10_status_change(c, o.s("A/1"), nullptr, o.s("On Command  Pair")); },
       Failure{20, R"(illegal value "on command  pair" for status)"}},
  });
}

// The condition takes no operands, so the last four bytes stay 0.
TEST_F(ConditionTest, IoErrorOccurs) {
  // A single row, so the outer braces make a list of one. The Ops parameter is left unnamed
  // because nothing is built from it.
  check({{"io_error_occurs", [](auto& c, auto&) { if_io_error_occurs(c); }, Bytes{64, 2, 0, 0, 0, 0}}});
}

// The module sits in the third byte here, not in the fourth as in if_module_point, because a
// button can exceed one byte and fills the last two: 2059 is 11 + 8 * 256. Module 128 is accepted,
// as no variable can be given and so no mark could clash with it.
TEST_F(ConditionTest, TouchButtonPressed) {
  // Button 0 is legal and the range ends at 2059, with 2060 and -1 tried just outside it. The pair
  // can be a text or two numbers, and both reach the same range checks.
  check({
      {"3/2059", [](auto& c, auto& o) { if_touch_button_pressed(c, o.s("3/2059"), nullptr, nullptr); },
       Bytes{32, 3, 3, 0, 11, 8}},
      {"(128, 0)", [](auto& c, auto& o) { if_touch_button_pressed(c, nullptr, o.n(128), o.n(0)); },
       Bytes{32, 3, 128, 0, 0, 0}},
      {"(0, 255)", [](auto& c, auto& o) { if_touch_button_pressed(c, nullptr, o.n(0), o.n(255)); },
       Bytes{32, 3, 0, 0, 255, 0}},
      {"button 2060", [](auto& c, auto& o) { if_touch_button_pressed(c, o.s("3/2060"), nullptr, nullptr); },
       Failure{20, "button 2060 out of range (0-2059)"}},
      {"button -1", [](auto& c, auto& o) { if_touch_button_pressed(c, nullptr, o.n(1), o.n(-1)); },
       Failure{20, "button -1 out of range (0-2059)"}},
      {"module 129", [](auto& c, auto& o) { if_touch_button_pressed(c, o.s("129/1"), nullptr, nullptr); },
       Failure{20, "module 129 out of range (0-128)"}},
      {"3 without a button", [](auto& c, auto& o) { if_touch_button_pressed(c, o.s("3"), nullptr, nullptr); },
       Failure{20, R"(module/button "3" invalid)"}},
  });
}

}  // namespace
}  // namespace rulc::testing
