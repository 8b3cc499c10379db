// Operand encodings in both notations, and the compiler's look-ups against the rendered texts.
#include "common/encodings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tarsel {
namespace {

constexpr Notation Q = Notation::Qstep;
constexpr Notation S = Notation::Source;

// The look-up functions accept lower case only, so rendered text passes through here before it is
// searched for. Only ASCII letters change, whatever the locale.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- X-10 ------------------------------------------------------------------------------

TEST(X10Address, HouseFromLowNibbleKeyPlusOne) {
  // Both parts count from zero in the record: house nibble 0 is A and key 0 is shown as 1.
  EXPECT_EQ(decode_x10(0x00, 0), "A/1");
  EXPECT_EQ(decode_x10(0x35, 20), "F/21");  // repeat bits do not change the house
  EXPECT_EQ(decode_x10(0x0F, 31), "P/32");
  // The key is not limited to real units: a stored 255 is shown as 256.
  EXPECT_EQ(decode_x10(0xFF, 255), "P/256");
  EXPECT_EQ(house_letter(0xF2), 'C');
  // The high nibble holds the repeat count less one, so house 5 with 4 repeats is 3 * 16 + 5 =
  // 0x35. Sixteen repeats is the most that fits.
  EXPECT_EQ(encode_house_and_repeat(5, 4), 0x35);
  EXPECT_EQ(encode_house_and_repeat(15, 16), 0xFF);
}

TEST(X10Repeat, ShownOnlyForDimAndBright) {
  struct Case {
    unsigned msb, lsb;
    std::string_view qstep, source;
  };
  // The count shown is the high nibble plus one: 0x35 gives 4 and 0xF0 gives 16. Stored keys 18,
  // 19 and 22 border the two that show it.
  const Case cases[] = {
      {0x35, 20, ", 4 time(s)", ", 4"},  // Dim
      {0x35, 21, ", 4 time(s)", ", 4"},  // Bright
      {0x05, 20, ", 1 time(s)", ", 1"},
      {0xF0, 21, ", 16 time(s)", ", 16"},
      {0x35, 18, "", ""},  // On: the repeat bits are ignored
      {0x35, 19, "", ""},
      {0x35, 22, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msb << "/" << c.lsb);
    EXPECT_EQ(decode_x10_repeat(Q, c.msb, c.lsb), c.qstep);
    EXPECT_EQ(decode_x10_repeat(S, c.msb, c.lsb), c.source);
  }
  // Operands are bytes: 276 is stored key 20 (Dim) once the high bits are dropped.
  EXPECT_EQ(decode_x10_repeat(S, 0x35, 276), ", 4");
  // This function takes the key as written in an address, one above the stored key, so 21 and 22
  // here are the stored 20 and 21 of the table above.
  EXPECT_TRUE(repeat_allowed(21));
  EXPECT_TRUE(repeat_allowed(22));
  EXPECT_FALSE(repeat_allowed(20));
}

// ---- Status words ----------------------------------------------------------------------

TEST(StatusWords, ConditionActionAndX10Tables) {
  EXPECT_EQ(decode_io_status(Q, true, 0), "Is OFF");
  EXPECT_EQ(decode_io_status(S, true, 3), "Turns_on");
  // Code 4 is the first one past the condition table.
  EXPECT_EQ(decode_io_status(Q, true, 4), "ERROR!!!");
  // An action has only its two states, 0 off and 1 on.
  EXPECT_EQ(decode_io_status(Q, false, 0), "Turns OFF");
  EXPECT_EQ(decode_io_status(S, false, 1), "Turns_on");
  EXPECT_EQ(decode_io_status(S, false, 2), "ERROR!!!");
  // The low byte of 256 is 0, so a decoder that dropped the high byte would wrongly answer "Is
  // OFF".
  EXPECT_EQ(decode_io_status(Q, true, 256), "ERROR!!!");  // a whole 16-bit constant

  // Codes 4 and 5 exist in this table but not in the condition table. Its error text also differs,
  // without the exclamation marks.
  EXPECT_EQ(decode_status(Q, 4), "On Command");
  EXPECT_EQ(decode_status(S, 5), "Off_command_pair");
  EXPECT_EQ(decode_status(Q, 6), "ERROR");
  // The low byte 3 alone would be a valid code, so this checks that the whole word is compared.
  EXPECT_EQ(decode_status(S, 0x0103), "ERROR");
}

TEST(StatusWords, LookupTakesLowerCaseTextsOnly) {
  EXPECT_EQ(find_status(StatusKind::X10Status, "off command pair"), 5);
  EXPECT_EQ(find_status(StatusKind::Status, "turns on"), 3);
  EXPECT_EQ(find_status(StatusKind::Status, "on command pair"), -1);
  // The same words have a different code in each table: "turns on" is 3 as a condition status and
  // 1 as an I/O state, so the caller must pass the right kind.
  EXPECT_EQ(find_status(StatusKind::IoState, "turns on"), 1);
  EXPECT_EQ(find_status(StatusKind::IoState, "is on"), -1);
  EXPECT_EQ(find_status(StatusKind::X10Status, "Is on"), -1);    // not lowered
  EXPECT_EQ(find_status(StatusKind::X10Status, "is  on"), -1);   // spacing must match
  EXPECT_EQ(find_status(StatusKind::X10Status, "is_on"), -1);    // the name, not its text
  EXPECT_EQ(find_status(StatusKind::X10Status, ""), -1);
}

TEST(StatusWords, ConstantTextsCompileBackToTheirCodes) {
  // The position of a word in the span is its code. The loop checks this in both directions, from
  // text to code and from code to constant name.
  auto words = status_words();
  ASSERT_EQ(words.size(), 6u);
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(words[i].constant_name);
    EXPECT_EQ(find_status(StatusKind::X10Status, lowered(words[i].text)), static_cast<int>(i));
    EXPECT_EQ(decode_status(S, static_cast<unsigned>(i)), words[i].constant_name);
  }
  // The two action states follow the same rule in their own table, 0 for off and 1 for on.
  auto states = io_state_words();
  ASSERT_EQ(states.size(), 2u);
  for (std::size_t i = 0; i < states.size(); ++i)
    EXPECT_EQ(find_status(StatusKind::IoState, lowered(states[i].text)), static_cast<int>(i));
}

// ---- Comparisons and operators ---------------------------------------------------------

TEST(Operators, ComparisonWords) {
  // Codes 6 and 7 are the "becomes" forms of 2 and 3, written with a leading B in source notation.
  // Codes 8 and 15 are the ends of the unused part of the nibble.
  EXPECT_EQ(decode_condition(Q, 0), "is >");
  EXPECT_EQ(decode_condition(S, 2), "!=");
  EXPECT_EQ(decode_condition(Q, 2), "is NOT =");
  EXPECT_EQ(decode_condition(S, 6), "B!=");
  EXPECT_EQ(decode_condition(Q, 7), "becomes =");
  EXPECT_EQ(decode_condition(Q, 8), "ERROR!!!");
  EXPECT_EQ(decode_condition(S, 15), "ERROR!!!");
  EXPECT_EQ(decode_condition(S, 0xA3), "=");  // only the low nibble is the comparison
}

TEST(Operators, AssignmentWords) {
  // Plain assignment reads the same in both notations. The other operators get a trailing '=' in
  // source only, and 5 is the first code without a meaning.
  EXPECT_EQ(decode_arithmetic_op(Q, 0), "=");
  EXPECT_EQ(decode_arithmetic_op(S, 0), "=");
  EXPECT_EQ(decode_arithmetic_op(S, 1), "+=");
  EXPECT_EQ(decode_arithmetic_op(Q, 1), "+");
  EXPECT_EQ(decode_arithmetic_op(S, 4), "/=");
  EXPECT_EQ(decode_arithmetic_op(Q, 4), "/");
  EXPECT_EQ(decode_arithmetic_op(Q, 5), "ERROR!!!");
  EXPECT_EQ(decode_arithmetic_op(S, 15), "ERROR!!!");
}

// ---- Times -----------------------------------------------------------------------------

TEST(TimeOfDay, SunOffsetsAndClockTimes) {
  struct Case {
    unsigned lsb, msb;
    std::string_view qstep, source;
  };
  // A sun offset is stored plus 120, so 90 means 90 - 120 = -30. Without bit 6 or 7 the two bytes
  // form one number, hour * 100 + minute: 0x06C2 is 1730, split into 17 and 30.
  const Case cases[] = {
      {120, 0x40, "Sunrise + 0", "R+0"},
      {90, 0x40, "Sunrise + -30", "R-30"},
      {240, 0x40, "Sunrise + 120", "R+120"},
      {90, 0x80, "Sunset + -30", "S-30"},
      {0, 0x80, "Sunset + -120", "S-120"},
      {255, 0x80, "Sunset + 135", "S+135"},  // beyond the range the compiler writes
      {150, 0xC0, "Sunrise + 30", "R+30"},   // bit 6 is tested before bit 7
      {5, 0x00, "00:05", "00:05"},
      {0xC2, 0x06, "17:30", "17:30"},  // 1730
      {0x37, 0x09, "23:59", "23:59"},  // 2359
      {0, 0x00, "00:00", "00:00"},
      {0xFF, 0x3F, "163:83", "163:83"},  // 16383, no meaning but no harm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(decode_time_of_day(Q, c.lsb, c.msb), c.qstep);
    EXPECT_EQ(decode_time_of_day(S, c.lsb, c.msb), c.source);
  }
  EXPECT_EQ(encode_clock_time(17, 30), 1730);
}

// ---- Dates -----------------------------------------------------------------------------

TEST(Dates, DayNumbersOfKnownDates) {
  struct Case {
    long long month, day, year, number;
  };
  // Day 1 is January 1, 1999, so February 29, 2000 is 365 + 31 + 29 = 425. Day 65535 is the last
  // that fits the 16-bit constant, and 146098 lies exactly one 400-year cycle after day 1.
  const Case cases[] = {
      {1, 1, 1999, 1},     {2, 29, 2000, 425},  {12, 31, 2020, 8036}, {12, 31, 1998, 0},
      {1, 1, 2021, 8037},  {1, 2, 2000, 367},   {6, 5, 2178, 65535},  {1, 1, 2399, 146098},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    EXPECT_EQ(day_number_from_date(c.month, c.day, c.year), c.number);
    // The reverse conversion is checked with the same rows, including day 0, the day before the
    // count starts.
    CivilDate d = date_from_day_number(c.number);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
  }
}

TEST(Dates, OutOfRangePartsNormalise) {
  struct Case {
    long long month, day, year, same_as_month, same_as_day, same_as_year;
  };
  // Each row names an odd date and the ordinary date it must equal. February 2005 has 28 days, so
  // its day 30 is March 2.
  const Case cases[] = {
      {2, 30, 2005, 3, 2, 2005},    // day beyond the month runs on
      {2, 29, 1999, 3, 1, 1999},    // no leap day in 1999
      {1, 32, 1999, 2, 1, 1999},
      {3, 0, 2000, 2, 29, 2000},    // day 0 is the last day of the month before
      {1, 0, 2000, 12, 31, 1999},
      {13, 1, 2020, 1, 1, 2021},    // month 13 is January of the next year
      {0, 15, 2000, 12, 15, 1999},  // month 0 is December of the year before
      {-1, 1, 2000, 11, 1, 1999},
      {25, 1, 1999, 1, 1, 2001},
      {1, 366, 2000, 12, 31, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    EXPECT_EQ(day_number_from_date(c.month, c.day, c.year),
              day_number_from_date(c.same_as_month, c.same_as_day, c.same_as_year));
  }
  // The loop compares two results of one function, which could be wrong by the same amount, so two
  // absolute numbers are pinned as well: 2192 days for 1999 to 2004, plus 31, plus 30, is 2253.
  EXPECT_EQ(day_number_from_date(2, 30, 2005), 2253);
  EXPECT_EQ(day_number_from_date(1, 0, 2000), 365);
}

TEST(Dates, HugeAndNegativePartsStayExactOrOutOfRange) {
  // Whole 400-year cycles are exact far beyond the calendar library's own years.
  EXPECT_EQ(day_number_from_date(1, 1, 1999 + 400 * 1000), 1 + 146097LL * 1000);
  // Going back 1000 cycles of 146097 days must be as exact as going forward.
  EXPECT_EQ(day_number_from_date(1, 1, 1999 - 400 * 1000), 1 - 146097LL * 1000);
  // In January 1999 the day number equals the day, so the largest 32-bit day must come back
  // unchanged.
  EXPECT_EQ(day_number_from_date(1, 2147483647, 1999), 2147483647LL);
  // Twelve million months are a million years, or 2500 cycles of 400 years.
  EXPECT_EQ(day_number_from_date(12 * 1000000 + 1, 1, 1999), 1 + 146097LL * 2500);
  // A huge year taken back by a huge negative day count lands where it should.
  EXPECT_EQ(day_number_from_date(1, 1 - 146097LL * 1000000, 1999 + 400 * 1000000LL), 1);

  // Plain signed arithmetic would overflow on many of these 343 combinations, which is undefined
  // behaviour in C++. The loop asks just for a result outside the valid range, on either side.
  const long long extremes[] = {LLONG_MIN, LLONG_MIN + 1, -1, 0, 1, LLONG_MAX - 1, LLONG_MAX};
  for (long long m : extremes)
    for (long long d : extremes)
      for (long long y : extremes) {
        long long n = day_number_from_date(m, d, y);
        // Every such date lies far outside the range the controller knows.
        EXPECT_TRUE(n < kFirstDayNumber || n > kLastDayNumber) << m << " " << d << " " << y;
      }
  // With one extreme part and the others ordinary the side is known, so these four also check the
  // direction.
  EXPECT_GT(day_number_from_date(1, 1, LLONG_MAX), kLastDayNumber);
  EXPECT_LT(day_number_from_date(1, 1, LLONG_MIN), kFirstDayNumber);
  EXPECT_LT(day_number_from_date(LLONG_MIN, 1, 2000), kFirstDayNumber);
  EXPECT_GT(day_number_from_date(1, LLONG_MAX, 2000), kLastDayNumber);

  // The year is left unchecked here; the month must still be a real one, since callers may print
  // it or use it as an index.
  CivilDate far = date_from_day_number(LLONG_MAX);
  EXPECT_GE(far.month, 1);
  EXPECT_LE(far.month, 12);
  // Day 0 is December 31, 1998, so -1 is the day before it. Rounding toward zero instead of down
  // would show up here.
  CivilDate before = date_from_day_number(-1);
  EXPECT_EQ(before.year, 1998);
  EXPECT_EQ(before.month, 12);
  EXPECT_EQ(before.day, 30);
}

TEST(Dates, EverySixteenBitDayNumberRoundTrips) {
  // Covers every value a record's constant word can hold. The span runs to 2178 and so includes
  // 2100, a century year without a leap day. ASSERT ends the test at the first mismatch instead of
  // reporting thousands.
  for (long long n = 0; n <= 65535; ++n) {
    CivilDate d = date_from_day_number(n);
    ASSERT_EQ(day_number_from_date(d.month, d.day, d.year), n);
  }
}

TEST(Dates, DecodedText) {
  // The low byte comes first: 0xA9 and 0x01 make 0x01A9, which is 425. Source keeps four year
  // digits because two would be ambiguous, as in 2178, which a listing shows as 78.
  EXPECT_EQ(decode_date(S, 1, 0), "01/01/1999");
  EXPECT_EQ(decode_date(Q, 1, 0), "01/01/99");
  EXPECT_EQ(decode_date(S, 0xA9, 0x01), "02/29/2000");  // 425
  EXPECT_EQ(decode_date(Q, 0x6F, 0x01), "01/02/00");    // 367
  EXPECT_EQ(decode_date(S, 0x64, 0x1F), "12/31/2020");  // 8036
  EXPECT_EQ(decode_date(Q, 0x64, 0x1F), "12/31/20");
  EXPECT_EQ(decode_date(S, 0, 0), "12/31/1998");
  EXPECT_EQ(decode_date(S, 0xFF, 0xFF), "06/05/2178");
  EXPECT_EQ(decode_date(Q, 0xFF, 0xFF), "06/05/78");
}

// ---- Infra-red -------------------------------------------------------------------------

TEST(InfraRed, ReceiveAndTransmitOperands) {
  // The address word is the sending module, and 0 means a local code, for which the module is left
  // out of the text.
  EXPECT_EQ(decode_receive_ir(S, 0, 0, 40, 0), "40");
  EXPECT_EQ(decode_receive_ir(Q, 0, 0, 40, 0), "Infra-Red# 40");
  EXPECT_EQ(decode_receive_ir(S, 3, 0, 40, 0), "3, 40");
  EXPECT_EQ(decode_receive_ir(Q, 3, 0, 40, 0), "Remote Infra-Red# 40 from Module# 3");
  EXPECT_EQ(decode_receive_ir(S, 0, 1, 0, 4), "256, 1024");  // both words are 16 bits

  // Source always has three numbers here, with zeros for a local code. A listing shortens that
  // case to the code alone.
  EXPECT_EQ(decode_transmit_ir(S, 0, 0, 0, 4), "0, 0, 1024");
  EXPECT_EQ(decode_transmit_ir(Q, 0, 0, 0, 4), "Infra-Red# 1024");
  EXPECT_EQ(decode_transmit_ir(S, 5, 0, 9, 0), "0, 0, 9");  // module 0 has no zones
  // The low address byte is the zone and the high one the module, while the text puts the module
  // first.
  EXPECT_EQ(decode_transmit_ir(S, 2, 7, 9, 0), "7, 2, 9");
  EXPECT_EQ(decode_transmit_ir(Q, 2, 7, 9, 0), "Remote Infra-Red# 9 to Module# 7, Zone# 2");
}

// ---- Dim levels and groups -------------------------------------------------------------

TEST(DimLevels, PercentOfTheMaker) {
  // The percentage is the level over the maker's full level, to one decimal: 32 / 63 is 50.8% and
  // 16 / 31 is 51.6%.
  EXPECT_EQ(decode_dim_level(Q, DimMaker::Leviton, 32), "32 (50.8%)");
  EXPECT_EQ(decode_dim_level(Q, DimMaker::Leviton, 63), "63 (100.0%)");
  EXPECT_EQ(decode_dim_level(Q, DimMaker::Leviton, 0), "0 (0.0%)");
  EXPECT_EQ(decode_dim_level(Q, DimMaker::Leviton, 1), "1 (1.6%)");
  EXPECT_EQ(decode_dim_level(Q, DimMaker::PCS, 31), "31 (100.0%)");
  EXPECT_EQ(decode_dim_level(Q, DimMaker::PCS, 16), "16 (51.6%)");
  // A level above the full one is not cut, so 63 / 31 is shown as 203.2%.
  EXPECT_EQ(decode_dim_level(Q, DimMaker::PCS, 63), "63 (203.2%)");
  // Source carries the bare level, which keeps a value such as 65535 exact.
  EXPECT_EQ(decode_dim_level(S, DimMaker::Leviton, 32), "32");
  EXPECT_EQ(decode_dim_level(S, DimMaker::PCS, 65535), "65535");
}

TEST(DimLevels, LevitonGroup) {
  EXPECT_EQ(decode_leviton_transmit_group(S, 1, 2, 40, 0), "\"C\", Group_to_preset, 40");
  EXPECT_EQ(decode_leviton_transmit_group(Q, 1, 2, 40, 0), "PRESET Command C/40");
  // The low address byte selects the command, 0 for off and, as the last line shows with 7, preset
  // for other values too. The house uses the low nibble of the high byte, so 0x12 is C.
  EXPECT_EQ(decode_leviton_transmit_group(S, 0, 0x12, 0, 0), "\"C\", Group_to_off, 0");
  EXPECT_EQ(decode_leviton_transmit_group(Q, 0, 0x12, 0, 0), "OFF Command C/0");
  EXPECT_EQ(decode_leviton_transmit_group(Q, 7, 15, 0, 1), "PRESET Command P/256");
}

// ---- RCS -------------------------------------------------------------------------------

TEST(Rcs, SetPointSplitsOverTwoBytes) {
  struct Case {
    int setpoint, address_LSB, constant_LSB;
  };
  // A set point is 4 + 32 * address_LSB + constant_LSB. The rows sit at the block edges: 35 is 4 +
  // 31, 36 moves on to the next address byte, and 99 is 4 + 64 + 31.
  const Case cases[] = {{4, 0, 0}, {35, 0, 31}, {36, 1, 0}, {68, 2, 0}, {99, 2, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setpoint);
    RcsSetpoint e = encode_rcs_setpoint(c.setpoint);
    EXPECT_EQ(e.address_LSB, c.address_LSB);
    EXPECT_EQ(e.constant_LSB, c.constant_LSB);
    EXPECT_EQ(decode_rcs_setpoint(static_cast<unsigned>(c.address_LSB),
                                  static_cast<unsigned>(c.constant_LSB)),
              c.setpoint);
  }
}

TEST(Rcs, CommandTexts) {
  EXPECT_EQ(decode_RCS(3, 0), "System OFF");
  EXPECT_EQ(decode_RCS(3, 10), "Setback Delta 6F/3C");
  EXPECT_EQ(decode_RCS(3, 30), "DT3");
  EXPECT_EQ(decode_RCS(3, 31), "DT4");
  // A constant past the last command, 31, is shown as that last command.
  EXPECT_EQ(decode_RCS(3, 255), "DT4");
  EXPECT_EQ(decode_RCS(4, 17), "Request Temperature");
  // With a selector other than 3 the constant plays no part and the text is the temperature
  // request.
  EXPECT_EQ(decode_RCS(0, 3), "Request Temperature");
  EXPECT_EQ(decode_RCS(200, 3), "Request Temperature");
}

TEST(Rcs, EveryRenderedCommandCompilesBack) {
  auto commands = rcs_commands();
  // Pins the table length, so that the loop covers constants 0 to 31 and adding or losing an entry
  // is noticed.
  ASSERT_EQ(commands.size(), 32u);
  for (unsigned n = 0; n < commands.size(); ++n) {
    std::string_view text = decode_RCS(3, n);
    SCOPED_TRACE(text);
    EXPECT_EQ(find_rcs_command(lowered(text)), static_cast<int>(n));
  }
  EXPECT_EQ(find_rcs_command("setback delta 16f/8c"), 15);
  EXPECT_EQ(find_rcs_command("DT4"), -1);
  // The search does not trim, so a trailing blank is enough to miss.
  EXPECT_EQ(find_rcs_command("fan on "), -1);
  // The request is chosen by the address byte, not by a command number, so it is not found here.
  EXPECT_EQ(find_rcs_command("request temperature"), -1);
  EXPECT_EQ(find_rcs_command(""), -1);
}

// ---- Gandry ----------------------------------------------------------------------------

TEST(Gandry, RenderedCommands) {
  struct Case {
    unsigned lsb, module, value;
    std::string_view qstep, source;
  };
  // The address byte picks the group of commands and the value picks one within it. Out-of-range
  // input still gets a text: system value 9 reads as OFF, fan value 7 as ON, and address byte 9 as
  // Hold Release.
  const Case cases[] = {
      {0, 5, 72, "Setpoint 72 to Gandry# 5", "5, \"Setpoint\", 72"},
      {1, 5, 0, "System Auto to Gandry# 5", "5, \"System Mode Auto\""},
      {1, 5, 2, "System Heat to Gandry# 5", "5, \"System Mode Heat\""},
      {1, 5, 9, "System OFF to Gandry# 5", "5, \"System Mode OFF\""},
      {2, 63, 0, "Fan Auto to Gandry# 63", "63, \"Fan Mode Auto\""},
      {2, 63, 7, "Fan ON to Gandry# 63", "63, \"Fan Mode ON\""},
      {3, 1, 0, "Hold Release to Gandry# 1", "1, \"Hold Release\""},
      {9, 1, 4, "Hold Release to Gandry# 1", "1, \"Hold Release\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(decode_gandry_thermostat(Q, c.lsb, c.module, c.value), c.qstep);
    EXPECT_EQ(decode_gandry_thermostat(S, c.lsb, c.module, c.value), c.source);
  }
}

TEST(Gandry, RenderedSourceTextsCompileBack) {
  struct Case {
    unsigned lsb, value;
  };
  // Holds just the pairs that survive a round trip. Fan value 7, for example, renders like 1 and
  // would come back as 1. The set point is checked separately below.
  const Case cases[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {3, 0}};
  for (const Case& c : cases) {
    std::string source = decode_gandry_thermostat(S, c.lsb, 5, c.value);
    std::size_t open = source.find('"');
    // Takes the text between the first and last quote: in 5, "Hold Release" they stand at 3 and
    // 16, which leaves 12 characters.
    std::string quoted = source.substr(open + 1, source.rfind('"') - open - 1);
    SCOPED_TRACE(quoted);
    const GandryCommand* found = find_gandry_command(lowered(quoted));
    // ASSERT rather than EXPECT, because the pointer is dereferenced next.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->address_LSB, static_cast<int>(c.lsb));
    EXPECT_EQ(found->value, static_cast<int>(c.value));
  }
  const GandryCommand* setpoint = find_gandry_command("setpoint");
  ASSERT_NE(setpoint, nullptr);
  EXPECT_EQ(setpoint->address_LSB, 0);
  // The value -1 marks a command whose number is written separately, like the 72 in 5, "Setpoint",
  // 72.
  EXPECT_EQ(setpoint->value, -1);
  EXPECT_EQ(find_gandry_command("System Mode Off"), nullptr);
  EXPECT_EQ(find_gandry_command("system mode"), nullptr);
  EXPECT_EQ(find_gandry_command("hold  release"), nullptr);
}

// ---- Slave variables -------------------------------------------------------------------

TEST(SlaveVariable, TypeBitAndVariable) {
  // Bit 6 of the last byte selects the type and the low six bits are the variable: 0x45 is 0x40 +
  // 5. A listing leaves the type out.
  EXPECT_EQ(decode_slave_variable(S, 3, 0x45), "\"Vantel\", 3, 5");
  EXPECT_EQ(decode_slave_variable(Q, 3, 0x45), "3/ Variable# 5");
  EXPECT_EQ(decode_slave_variable(S, 3, 0x05), "\"Tarsel\", 3, 5");
  EXPECT_EQ(decode_slave_variable(S, 63, 0xBF), "\"Tarsel\", 63, 63");  // bit 7 is not the type
  // With bits 6 and 7 both set the type still follows bit 6, and the variable stays at 63, the
  // highest that six bits hold.
  EXPECT_EQ(decode_slave_variable(S, 0, 0xFF), "\"Vantel\", 0, 63");
  EXPECT_TRUE(is_vantel("vantel"));
  // As with the other look-ups, the caller must lower the text first.
  EXPECT_FALSE(is_vantel("Vantel"));
  EXPECT_FALSE(is_vantel("tarsel"));
}

}  // namespace
}  // namespace tarsel
