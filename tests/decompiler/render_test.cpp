// decode_qstep on every condition and action kind, in both notations, with damaged values.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/image.h"
#include "decompiler/ruld.h"
#include "tests/decompiler/image_fixture.h"

namespace ruld::testing {
namespace {

struct RenderCase {
  // The same byte order as the opcode column of a listing: c300-c206-0000 there is "c3 00 c2 06 00
  // 00" here.
  std::string_view bytes;   // subcode code address_LSB address_MSB constant_LSB constant_MSB
  std::string_view qstep;
  std::string_view source;
  // In the tables 1 goes with If, 2 with And, 3 with Or, 4 with Then and 5 with Else.
  int type;                 // the statement type the instruction leaves behind
};

// Not a real type: check replaces it with the type it set before decoding.
constexpr int kUnchanged = -1;  // the type before the instruction stays

// The source text leaves its bracket open, because what follows (&&, || or the closing bracket)
// depends on the next record. The top three bits of the subcode select the kind; in comparisons
// the low bits select the operator: 0 is >, 1 <, 2 NOT =, 3 =, and adding 4 gives the "becomes"
// forms. Worked values: gandry_data ac is 172 - 100 = 72; a sunrise or sunset offset is stored
// plus 120, so 5a is 90 - 120 = -30; date a9 01 is 425 days, 365 for 1999 and then 60 to reach
// 02/29/2000.
constexpr RenderCase kConditions[] = {
    // module_point: module in address_MSB, point in address_LSB, state 0..3
    {"00 00 02 01 01 00", "If Module# 1/Point# 2 Is ON", "if ( module_point(1, 2, Is_on)", 1},
    {"00 00 0f 80 03 00", "If Module# 128/Point# 15 Turns ON",
     "if ( module_point(128, 15, Turns_on)", 1},
    {"00 00 02 01 04 00", "If Module# 1/Point# 2 ERROR!!!", "if ( module_point(1, 2, ERROR!!!)", 1},
    {"00 00 02 01 01 01", "If Module# 1/Point# 2 ERROR!!!", "if ( module_point(1, 2, ERROR!!!)", 1},
    // module_param shows the module's low six bits; a variable comes from constant_LSB alone
    {"23 00 05 46 10 00", "If Module# 6/Param# 5 is = 16", "if ( module_param(6, 5) = 16", 1},
    {"20 0c 05 86 09 01", " And Module# 6/Param# 5 is > Variable# 9",
     "     module_param(6, 5) > Variable_9", 2},
    {"40 00 14 05 00 00", "If X10 F/21 is received", "if ( receive_x10(\"F/21\")", 1},
    {"4f 00 1f f0 00 00", "If X10 A/32 is received", "if ( receive_x10(\"A/32\")", 1},
    // gandry_data stores value + 100
    {"63 10 00 03 ac 00", " Or Gandry# 3 Data is = 72", "     gandry_data(3) = 72", 3},
    {"62 00 00 03 00 00", "If Gandry# 3 Data is NOT = -100", "if ( gandry_data(3) != -100", 1},
    {"61 00 00 83 09 05", "If Gandry# 3 Data is < Variable# 9", "if ( gandry_data(3) < Variable_9", 1},
    // timer comparison: the timer is the whole address without the flag
    {"84 00 05 80 07 00", "If Timer# 5 becomes > Variable# 7", "if ( Timer_5 B> Variable_7", 1},
    {"87 00 03 00 10 27", "If Timer# 3 becomes = 10000", "if ( Timer_3 B= 10000", 1},
    {"85 00 2c 81 07 09", "If Timer# 300 becomes < Variable# 7", "if ( Timer_300 B< Variable_7", 1},
    // variable comparison: the variable from address_LSB alone
    {"a0 00 05 80 07 00", "If Variable# 5 is > Variable# 7", "if ( Variable_5 > Variable_7", 1},
    {"a6 00 05 01 e8 03", "If Variable# 5 becomes NOT = 1000", "if ( Variable_5 B!= 1000", 1},
    {"a9 00 05 00 01 00", "If Variable# 5 ERROR!!! 1", "if ( Variable_5 ERROR!!! 1", 1},
    {"af 00 05 00 01 00", "If Variable# 5 ERROR!!! 1", "if ( Variable_5 ERROR!!! 1", 1},
    // time_of_day: clock time, sunrise, sunset, or a variable (bit 5, address_LSB ignored)
    {"c3 00 c2 06 00 00", "If Time of Day is = 17:30", "if ( time_of_day = \"17:30\"", 1},
    {"c3 00 05 00 00 00", "If Time of Day is = 00:05", "if ( time_of_day = \"00:05\"", 1},
    {"c0 00 78 40 00 00", "If Time of Day is > Sunrise + 0", "if ( time_of_day > \"R+0\"", 1},
    {"c1 00 5a 40 00 00", "If Time of Day is < Sunrise + -30", "if ( time_of_day < \"R-30\"", 1},
    {"c1 00 69 80 00 00", "If Time of Day is < Sunset + -15", "if ( time_of_day < \"S-15\"", 1},
    {"c0 00 96 c0 00 00", "If Time of Day is > Sunrise + 30", "if ( time_of_day > \"R+30\"", 1},
    {"c2 00 33 20 0b 00", "If Time of Day is NOT = Variable# 11",
     "if ( time_of_day != Variable_11", 1},
    {"c2 00 33 e0 0b 01", "If Time of Day is NOT = Variable# 267",
     "if ( time_of_day != Variable_267", 1},
    {"c4 00 00 00 00 00", "If Time of Day becomes > 00:00", "if ( time_of_day B> \"00:00\"", 1},
    // month and the other calendar kinds take a flagged variable from the whole constant
    {"e3 00 00 00 0c 00", "If Month is = 12", "if ( month = 12", 1},
    {"e0 00 00 80 05 01", "If Month is > Variable# 261", "if ( month > Variable_261", 1},
    {"03 01 00 00 1f 00", "If Day of Month is = 31", "if ( day_of_month = 31", 1},
    {"21 0d 00 00 00 00", " And Weekday is < 0", "     day_of_week < 0", 2},
    {"40 11 00 00 d0 07", " Or Year is > 2000", "     year > 2000", 3},
    {"42 0d 00 80 03 00", " And Year is NOT = Variable# 3", "     year != Variable_3", 2},
    // date: days after 12/31/1998
    {"63 01 00 00 a9 01", "If Date is = 02/29/00", "if ( date = \"02/29/2000\"", 1},
    {"60 01 00 00 01 00", "If Date is > 01/01/99", "if ( date > \"01/01/1999\"", 1},
    {"61 01 00 00 64 1f", "If Date is < 12/31/20", "if ( date < \"12/31/2020\"", 1},
    {"63 01 00 00 00 00", "If Date is = 12/31/98", "if ( date = \"12/31/1998\"", 1},
    {"a0 01 00 00 28 00", "If Receive Infra-Red# 40", "if ( receive_ir(40)", 1},
    {"a0 01 03 00 28 00", "If Receive Remote Infra-Red# 40 from Module# 3",
     "if ( receive_ir(3, 40)", 1},
    {"c0 01 00 00 04 00", "If X10 A/1 On Command",
     "if ( x10_status_change(\"A/1\", On_command_pair)", 1},
    {"c0 0d 0f 02 05 00", " And X10 C/16 Off Command",
     "     x10_status_change(\"C/16\", Off_command_pair)", 2},
    {"c0 01 00 00 06 00", "If X10 A/1 ERROR", "if ( x10_status_change(\"A/1\", ERROR)", 1},
    {"40 02 00 00 00 00", "If I/O Error Occurs", "if ( io_error_occurs", 1},
    {"20 03 01 02 03 04", "If Touch Button on Module 513, Button 1027 is pressed",
     "if ( touch_button_pressed(513, 1027)", 1},
    // class and kind pairs without meaning set the type and give no words
    {"80 01 01 02 03 04", "", "", 1},
    {"e0 0d 01 02 03 04", "", "", 2},
    {"00 12 01 02 03 04", "", "", 3},
    {"60 02 01 02 03 04", "", "", 1},
    {"00 03 01 02 03 04", "", "", 1},
    {"40 13 00 00 00 00", "", "", 3},
};

// Unlike a condition, an action's source text is complete with its semicolon. In transmit_x10 "14
// 35", 14 is 20 and shows as 21, the low digit 5 of 35 gives F, and the high digit 3 gives 4
// repeats. In set_slave_variable bit 6 of address_LSB selects the first string and the low six
// bits are the variable: 45 gives variable 5, 3f gives 63. The preset dim percentage is the level
// over the top level, 31 for PCS and 63 for Leviton: 32 / 63 is 50.8%.
constexpr RenderCase kActions[] = {
    {"00 04 02 01 01 00", "  Then Module# 1/Point# 2 Turns ON", "   module_point(1, 2, Turns_on);", 4},
    {"00 08 02 01 00 00", "  Else Module# 1/Point# 2 Turns OFF", "   module_point(1, 2, Turns_off);",
     5},
    {"00 04 02 01 02 00", "  Then Module# 1/Point# 2 ERROR!!!", "   module_point(1, 2, ERROR!!!);", 4},
    {"20 04 45 07 64 00", "  Then Set Slave# 7/ Variable# 5 to 100",
     "   set_slave_variable(\"Vantel\", 7, 5, 100);", 4},
    {"20 04 3f 3f ff 7f", "  Then Set Slave# 63/ Variable# 63 to 32767",
     "   set_slave_variable(\"Tarsel\", 63, 63, 32767);", 4},
    {"40 08 0c 00 00 00", "  Else load data to: Variable# 12", "   load_data_to(Variable_12);", 5},
    // transmit_x10 shows the repeat count only for Dim and Bright
    {"60 04 14 35 00 00", "  Then Transmit X10 F/21, 4 time(s)", "   transmit_x10(\"F/21\", 4);", 4},
    {"60 04 15 f0 00 00", "  Then Transmit X10 A/22, 16 time(s)", "   transmit_x10(\"A/22\", 16);",
     4},
    {"60 04 12 35 00 00", "  Then Transmit X10 F/19", "   transmit_x10(\"F/19\");", 4},
    // timer assignment: 0x83 as written and 0x80 read the same
    {"83 04 03 00 0a 00", "  Then Timer# 3 is = 10", "   Timer_3 = 10;", 4},
    {"80 04 03 00 0a 00", "  Then Timer# 3 is = 10", "   Timer_3 = 10;", 4},
    {"83 08 03 80 05 01", "  Else Timer# 3 is = Variable# 261", "   Timer_3 = Variable_261;", 5},
    {"a1 04 05 00 02 00", "  Then Variable# 5 + 2", "   Variable_5 += 2;", 4},
    {"a0 04 05 01 ff ff", "  Then Variable# 5 = 65535", "   Variable_5 = 65535;", 4},
    {"a4 08 05 80 07 00", "  Else Variable# 5 / Variable# 7", "   Variable_5 /= Variable_7;", 5},
    {"a5 04 05 00 01 00", "  Then Variable# 5 ERROR!!! 1", "   Variable_5 ERROR!!! 1;", 4},
    {"80 05 00 00 2a 00", "  Then Transmit Infra-Red# 42", "   transmit_ir(42);", 4},
    {"80 05 00 80 03 00", "  Then Transmit Infra-Red# Variable# 3", "   transmit_ir(Variable_3);", 4},
    // send_rcs_x10: set point, command, temperature request; constant_MSB is never read
    {"a0 05 02 01 1f 05", "  Then Set RCS X10 B Setpoint 99",
     "   send_rcs_x10(\"B\", \"setpoint\", 99);", 4},
    {"a0 05 00 01 00 00", "  Then Set RCS X10 B Setpoint 4",
     "   send_rcs_x10(\"B\", \"setpoint\", 4);", 4},
    {"a0 05 03 01 1c 00", "  Then Send RCS X10 B Command: DT1", "   send_rcs_x10(\"B\", \"DT1\");", 4},
    {"a0 09 03 0f 0a 09", "  Else Send RCS X10 P Command: Setback Delta 6F/3C",
     "   send_rcs_x10(\"P\", \"Setback Delta 6F/3C\");", 5},
    {"a0 05 03 01 28 00", "  Then Send RCS X10 B Command: DT4", "   send_rcs_x10(\"B\", \"DT4\");", 4},
    {"a0 05 04 01 07 00", "  Then Send RCS X10 B Command: Request Temperature",
     "   send_rcs_x10(\"B\", \"Request Temperature\");", 4},
    {"a0 05 07 01 00 00", "", "", 4},
    // Gandry thermostat
    {"c0 05 00 0a 48 00", "  Then Send T-Stat Setpoint 72 to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"Setpoint\", 72);", 4},
    {"c0 05 01 0a 02 00", "  Then Send T-Stat System Heat to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"System Mode Heat\");", 4},
    {"c0 05 01 0a 05 00", "  Then Send T-Stat System OFF to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"System Mode OFF\");", 4},
    {"c0 05 02 0a 00 00", "  Then Send T-Stat Fan Auto to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"Fan Mode Auto\");", 4},
    {"c0 05 02 0a 07 00", "  Then Send T-Stat Fan ON to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"Fan Mode ON\");", 4},
    {"c0 05 09 0a 00 00", "  Then Send T-Stat Hold Release to Gandry# 10 ",
     "   send_gandry_thermostat(10, \"Hold Release\");", 4},
    {"e0 05 04 02 1f 00", "  Then X10 Preset Dim C/5 to Level 31 (100.0%)",
     "   x10_preset_dim(PCS, \"C/5\", 31);", 4},
    {"e0 05 04 02 00 00", "  Then X10 Preset Dim C/5 to Level 0 (0.0%)",
     "   x10_preset_dim(PCS, \"C/5\", 0);", 4},
    {"00 0a 00 0f 00 00", "  Else turn X10 P/1 ON", "   x10_quick_on(\"P/1\");", 5},
    {"20 06 00 0f 00 00", "  Then turn X10 P/1 OFF", "   x10_quick_off(\"P/1\");", 4},
    {"60 06 03 00 00 00", "  Then Send Page# 3", "   send_page(3);", 4},
    {"80 06 02 05 10 00", "  Then Transmit Remote Infra-Red# 16 to Module# 5, Zone# 2",
     "   transmit_ir(5, 2, 16);", 4},
    {"80 06 00 00 10 00", "  Then Transmit Infra-Red# 16", "   transmit_ir(0, 0, 16);", 4},
    {"a0 06 04 02 20 00", "  Then Leviton Preset Dim C/5 to Level 32 (50.8%)",
     "   x10_preset_dim(Leviton, \"C/5\", 32);", 4},
    {"a0 0a 04 02 3f 00", "  Else Leviton Preset Dim C/5 to Level 63 (100.0%)",
     "   x10_preset_dim(Leviton, \"C/5\", 63);", 5},
    {"c0 06 01 02 3f 00", "  Then Transmit Leviton Group PRESET Command C/63",
     "   transmit_x10_group(\"C\", Group_to_preset, 63);", 4},
    {"c0 06 00 02 00 00", "  Then Transmit Leviton Group OFF Command C/0",
     "   transmit_x10_group(\"C\", Group_to_off, 0);", 4},
    {"e0 06 07 09 00 00", "  Then Transmit Module# 9/Message# 7", "   transmit_voxlet(9, 7);", 4},
    {"00 07 00 05 0a 00", "  Then Transmit Ascii Module# 5/Message# 10",
     "   transmit_ascii_message(5, 10);", 4},
    {"03 0b 00 85 02 00", "  Else Transmit Ascii Module# 5/Variable# 2",
     "   transmit_ascii_message(5, Variable_2);", 5},
    // kinds without meaning
    {"c0 04 01 02 03 04", "", "", 4},
    {"e0 08 01 02 03 04", "", "", 5},
    {"00 05 01 02 03 04", "", "", 4},
    {"60 09 01 02 03 04", "", "", 5},
    {"40 06 01 02 03 04", "", "", 4},
    {"20 07 01 02 03 04", "", "", 4},
};

// Codes outside the connectives, and the end of program.
constexpr RenderCase kOtherCodes[] = {
    {"e0 7f 00 00 00 00", "End of Program", "", kUnchanged},
    {"e0 7f 01 02 03 04", "End of Program", "", kUnchanged},
    {"00 7f 00 00 00 00", "", "", kUnchanged},
    {"e1 7f 00 00 00 00", "", "", kUnchanged},
    {"e0 14 00 00 00 00", "", "", kUnchanged},
    {"a0 7e 05 00 01 00", "", "", kUnchanged},
    {"a0 80 05 00 01 00", "", "", kUnchanged},
    {"00 ff 00 00 00 00", "", "", kUnchanged},
};

void check(const RenderCase& c, bool source) {
  // Names the row by its bytes and the notation, since the failing line alone would be the same
  // for the whole table.
  SCOPED_TRACE(std::string(c.bytes) + (source ? " source" : " qstep"));
  Decompilation d;
  d.options.rulc_source = source;
  // Starting from Or makes both outcomes visible: a connective of another type has to overwrite
  // it, and a code outside the connectives has to leave it.
  d.type = tarsel::StatementType::Or;
  std::optional<std::string> text = decode_qstep(d, instruction(c.bytes));
  // An instruction without words still returns a value, the empty text; nullopt is kept for the
  // empty record. The assertion also protects the dereference below, and it leaves only check, so
  // the caller goes on with the next row.
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, source ? c.source : c.qstep);
  // 3 is the Or set above.
  EXPECT_EQ(static_cast<int>(d.type), c.type == kUnchanged ? 3 : c.type);
}

TEST(DecodeQstep, RendersConditions) {
  // The type has to come out the same in both notations, because the row holds a single one for
  // the two runs.
  for (const RenderCase& c : kConditions) {
    check(c, false);
    check(c, true);
  }
}

TEST(DecodeQstep, RendersActions) {
  // Then and Else rows share their wording apart from the connective; in source text they look
  // alike and differ only in the type, 4 or 5.
  for (const RenderCase& c : kActions) {
    check(c, false);
    check(c, true);
  }
}

TEST(DecodeQstep, RendersOtherCodes) {
  // 14 is the first code after the Or range, and 7e and 80 are the neighbours of the end code 7f.
  // The end of program has words in the listing but empty text in source mode.
  for (const RenderCase& c : kOtherCodes) {
    check(c, false);
    check(c, true);
  }
}

// The class and kind pairs of the instruction set: every code of a connective with any other
// kind (bit 4 set included) renders as the empty text in both notations.
TEST(DecodeQstep, OnlyTheListedKindsOfEachClassHaveText) {
  struct Pair {
    bool action;
    int cls, kind;
    // std::set needs an ordering; the defaulted one compares action, then cls, then kind.
    auto operator<=>(const Pair&) const = default;
  };
  // One entry stands for several codes: a condition for If, And and Or, an action for Then and
  // Else. {true, 1, 0x80}, for example, covers the codes 5 and 9. A kind added to the decoder
  // needs its entry here, or the sweep below fails.
  const std::set<Pair> listed = {
      {false, 0, 0x00}, {false, 0, 0x20}, {false, 0, 0x40}, {false, 0, 0x60},
      {false, 0, 0x80}, {false, 0, 0xA0}, {false, 0, 0xC0}, {false, 0, 0xE0},
      {false, 1, 0x00}, {false, 1, 0x20}, {false, 1, 0x40}, {false, 1, 0x60},
      {false, 1, 0xA0}, {false, 1, 0xC0}, {false, 2, 0x40}, {false, 3, 0x20},
      {true, 0, 0x00},  {true, 0, 0x20},  {true, 0, 0x40},  {true, 0, 0x60},
      {true, 0, 0x80},  {true, 0, 0xA0},  {true, 1, 0x80},  {true, 1, 0xA0},
      {true, 1, 0xC0},  {true, 1, 0xE0},  {true, 2, 0x00},  {true, 2, 0x20},
      {true, 2, 0x60},  {true, 2, 0x80},  {true, 2, 0xA0},  {true, 2, 0xC0},
      {true, 2, 0xE0},  {true, 3, 0x00},
  };
  // If 0-3, Then 4-7, Else 8-11, And 12-15, Or 16-19: class = code less the first code
  for (int code = 0; code < 20; ++code) {
    const bool action = code >= 4 && code < 12;
    // The remainder works for each connective because their ranges start at multiples of four: 14
    // is an And of class 2, 17 an Or of class 1.
    const int cls = code % 4;
    // Steps of 0x10 instead of 0x20 also try kinds with bit 4 set, such as 0x30. None of those is
    // in the set, so they must give empty text.
    for (int kind = 0; kind < 256; kind += 0x10) {
      // The last four bytes must not be zero: code 0 with kind 0 would then be the empty record
      // and return nullopt. They also have to suit the listed kinds, since some have no words for
      // certain values; send_rcs_x10 is empty for address_LSB 7, as kActions shows, but not for 1.
      const std::uint8_t bytes[6] = {static_cast<std::uint8_t>(kind),
                                     static_cast<std::uint8_t>(code), 1, 2, 3, 4};
      const tarsel::Instruction ins = tarsel::read_instruction(bytes);
      // Both numbers print in decimal, so kind 160 in a failure is 0xA0 in the set.
      SCOPED_TRACE(::testing::Message() << "code " << code << " kind " << kind);
      for (bool source : {false, true}) {
        Decompilation d;
        d.options.rulc_source = source;
        std::optional<std::string> text = decode_qstep(d, ins);
        ASSERT_TRUE(text.has_value());
        // Only whether there is text is compared here; the wording is left to the tables above.
        // The check works both ways, so a listed kind without text fails just as an unlisted one
        // with text does.
        EXPECT_EQ(!text->empty(), listed.count({action, cls, kind}) > 0) << *text;
      }
    }
  }
}

TEST(DecodeQstep, EmptyRecordHasNoTextAndClearsType) {
  for (bool source : {false, true}) {
    Decompilation d;
    d.options.rulc_source = source;
    // Set to something other than None, so that the clearing can be seen.
    d.type = tarsel::StatementType::Then;
    // nullopt lets the caller tell an empty record from an instruction without meaning, which
    // returns an empty string and does set the type if its code is a connective.
    EXPECT_EQ(decode_qstep(d, instruction("00 00 00 00 00 00")), std::nullopt);
    EXPECT_EQ(d.type, tarsel::StatementType::None);
  }
}

struct MarkCase {
  std::string_view bytes;
  // The exact numbers expected: a mark too many fails as much as a missing one.
  std::set<int> variables;
  std::set<int> timers;
};

// A number counts as a variable only where the instruction says so: with bit 7 of address_MSB set,
// a3's 07 would be variable 7, but clear it is the constant 7. time_of_day uses bit 5 for this
// instead. The limits are tried from both sides: timer 3f (63) is marked and 40 (64) is not,
// variable 03ff (1023) is marked and 0400 (1024) is not. An assignment takes its timer from the
// whole address, so "01 01" is 257 and leaves timer 1 unmarked.
const MarkCase kMarks[] = {
    {"a0 00 05 80 07 00", {5, 7}, {}},
    {"a3 00 05 00 07 00", {5}, {}},
    {"84 00 05 80 07 00", {7}, {5}},
    // the comparison marks its timer by address_LSB, the comparand by constant_LSB
    {"80 00 05 01 07 02", {}, {5}},
    {"20 00 05 86 09 00", {9}, {}},
    {"20 00 05 06 09 00", {}, {}},
    {"61 10 00 83 09 05", {9}, {}},
    {"c2 00 33 20 0b 00", {11}, {}},
    {"c2 00 33 60 0b 00", {11}, {}},
    {"c0 00 78 40 0b 00", {}, {}},
    {"e0 00 00 80 05 01", {261}, {}},
    {"e0 00 00 00 05 01", {}, {}},
    {"22 0d 00 80 06 00", {6}, {}},
    {"43 11 00 80 08 00", {8}, {}},
    {"80 04 03 80 05 00", {5}, {3}},
    {"83 04 3f 00 05 00", {}, {63}},
    // numbers beyond the tables are not marked
    {"83 04 40 00 00 00", {}, {}},
    {"83 04 01 01 00 00", {}, {}},
    {"a0 04 05 80 00 04", {5}, {}},
    {"a0 04 05 80 ff 03", {5, 1023}, {}},
    {"80 05 00 80 03 00", {3}, {}},
    {"80 05 00 00 03 00", {}, {}},
    {"00 07 00 85 ff 03", {1023}, {}},
    {"40 08 0c 00 00 00", {12}, {}},
    {"60 06 03 00 00 00", {}, {}},
    {"a0 7f 05 00 00 00", {}, {}},
    {"a0 14 05 00 00 00", {}, {}},
};

TEST(DecodeQstep, FirstPassMarksVariablesAndTimersWithoutText) {
  for (const MarkCase& c : kMarks) {
    SCOPED_TRACE(c.bytes);
    Decompilation d;
    d.options.rulc_source = true;
    // Turns decoding into collecting: the numbers used are noted in define_variable and
    // define_timer, from which source mode can write its declarations before the first rule.
    d.first_pass = true;
    std::optional<std::string> text = decode_qstep(d, instruction(c.bytes));
    ASSERT_TRUE(text.has_value());
    // Even an instruction that has words returns the empty text in this pass, and not nullopt.
    EXPECT_EQ(*text, "");
    std::set<int> variables, timers;
    // Scans the whole table, so a mark at a wrong index shows up too, and a failure prints the
    // numbers themselves.
    for (int i = 0; i < tarsel::kVariableCount; ++i)
      if (d.define_variable[static_cast<std::size_t>(i)]) variables.insert(i);
    for (int i = 0; i < tarsel::kTimerCount; ++i)
      if (d.define_timer[static_cast<std::size_t>(i)]) timers.insert(i);
    EXPECT_EQ(variables, c.variables);
    EXPECT_EQ(timers, c.timers);
  }
}

}  // namespace
}  // namespace ruld::testing
