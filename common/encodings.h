// Value encodings of the instruction operands, both directions side by side.
// Decoders give the rulc source form or the qstep listing form of a value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarsel {

enum class Notation : std::uint8_t { Qstep, Source };

// ---- X-10 addresses and the repeat count -------------------------------------------------
inline constexpr int kHouseCodes = 16;        // A..P stored as 0..15
inline constexpr int kKeyCodeMin = 1;         // stored as key code - 1
inline constexpr int kKeyCodeMax = 32;
inline constexpr int kKeyCodeDim = 21;        // the only keys that take a repeat count
inline constexpr int kKeyCodeBright = 22;
inline constexpr int kRepeatMin = 1;
inline constexpr int kRepeatMax = 16;

char house_letter(unsigned address_MSB);                    // 'A' + (byte & 0x0F)
std::string decode_x10(unsigned address_MSB, unsigned address_LSB);  // "%c/%d"
// ", %d" (source) or ", %d time(s)" (qstep) for stored keys 20 and 21; empty otherwise.
std::string decode_x10_repeat(Notation n, unsigned address_MSB, unsigned address_LSB);
constexpr bool repeat_allowed(int key_code) {
  return key_code == kKeyCodeDim || key_code == kKeyCodeBright;
}
// address_MSB of transmit_x10: house index in the low nibble, repeat - 1 in the high one.
constexpr int encode_house_and_repeat(int house_index, int repeat) {
  return house_index + (repeat - 1) * 16;
}

// ---- Point and X-10 status words -------------------------------------------------------
// One status word: the system constant's name, its text, and the listing word.
struct StatusWord {
  std::string_view constant_name;  // Is_off
  std::string_view text;           // "Is off" (the compiler compares it lower-cased)
  std::string_view qstep;          // "Is OFF"
};
// The six condition statuses, indexed by their code 0..5.
std::span<const StatusWord> status_words();
// The module_point action's two states: 0 Turns_off, 1 Turns_on.
std::span<const StatusWord> io_state_words();

enum class StatusKind : std::uint8_t {
  IoState,    // "turns off" 0, "turns on" 1
  Status,     // codes 0..3
  X10Status,  // codes 0..5
};
// Code of an already lower-cased text, or -1 when the kind has no such word.
int find_status(StatusKind kind, std::string_view lowered);

// decode_io_status: in a condition the codes 0..3, in an action 0..1; "ERROR!!!" otherwise.
std::string_view decode_io_status(Notation n, bool in_if_statement, unsigned status);
// decode_status: x10_status_change codes 0..5; "ERROR" otherwise.
std::string_view decode_status(Notation n, unsigned status);

// ---- Comparison codes and assignment operators -----------------------------------------
std::string_view decode_condition(Notation n, unsigned low);     // "ERROR!!!" for 8..15
std::string_view decode_arithmetic_op(Notation n, unsigned op);  // "ERROR!!!" for 5..15

// ---- Clock times and sun offsets -------------------------------------------------------
inline constexpr int kSunOffsetMax = 120;
constexpr int encode_clock_time(int hours, int minutes) { return hours * 100 + minutes; }
// "%2.2d:%2.2d", or R+30 / S-15 (source) and "Sunrise + 30" / "Sunset + -15" (qstep).
std::string decode_time_of_day(Notation n, unsigned address_LSB, unsigned address_MSB);

// ---- Calendar dates --------------------------------------------------------------------
inline constexpr int kFirstDayNumber = 1;     // 01/01/1999
inline constexpr int kLastDayNumber = 8036;   // 12/31/2020

struct CivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};
// Days after 12/31/1998 of month/day/year, normalised the way calendar arithmetic does:
// month 13 is January of the next year, day 0 the last day of the month before, and so on.
// Works on calendar dates only, never on clock time or time zones.
long long day_number_from_date(long long month, long long day, long long year);
CivilDate date_from_day_number(long long day_number);
// "%m/%d/%Y" (source) or "%m/%d/%y" (qstep) of the day number merge(lsb, msb).
std::string decode_date(Notation n, unsigned constant_LSB, unsigned constant_MSB);

// ---- Infra-red operands ----------------------------------------------------------------
inline constexpr int kIrMin = 1;
inline constexpr int kIrMax = 1024;
std::string decode_receive_ir(Notation n, unsigned address_LSB, unsigned address_MSB,
                              unsigned constant_LSB, unsigned constant_MSB);
std::string decode_transmit_ir(Notation n, unsigned address_LSB, unsigned address_MSB,
                               unsigned constant_LSB, unsigned constant_MSB);

// ---- Dim levels and Leviton groups -----------------------------------------------------
enum class DimMaker : std::uint8_t { PCS = 0, Leviton = 1 };
inline constexpr int kPcsMaxLevel = 31;
inline constexpr int kLevitonMaxLevel = 63;
inline constexpr int kGroupToOff = 0;
inline constexpr int kGroupToPreset = 1;
// "%d" (source) or "%d (%.1f%%)" (qstep, the level as a percentage of the maximum).
std::string decode_dim_level(Notation n, DimMaker maker, unsigned level);
std::string decode_leviton_transmit_group(Notation n, unsigned address_LSB, unsigned address_MSB,
                                          unsigned constant_LSB, unsigned constant_MSB);

// ---- RCS thermostat --------------------------------------------------------------------
inline constexpr int kRcsSetpointMin = 4;
inline constexpr int kRcsSetpointMax = 99;
inline constexpr int kRcsCommandSelector = 3;       // address_LSB of a command
inline constexpr int kRcsRequestTemperature = 4;    // address_LSB of a temperature request
inline constexpr std::string_view kRcsSetpointWord = "setpoint";
inline constexpr std::string_view kRcsRequestTemperatureText = "Request Temperature";
// The 32 command texts, "System OFF" .. "DT4", indexed by command number.
std::span<const std::string_view> rcs_commands();
// Command number of an already lower-cased text (compared with the lower-cased table), or -1.
int find_rcs_command(std::string_view lowered);
struct RcsSetpoint {
  int address_LSB;   // (s - 4) / 32
  int constant_LSB;  // (s - 4) % 32
};
constexpr RcsSetpoint encode_rcs_setpoint(int s) { return {(s - 4) / 32, (s - 4) % 32}; }
constexpr int decode_rcs_setpoint(unsigned address_LSB, unsigned constant_LSB) {
  return static_cast<int>(address_LSB * 32 + constant_LSB + 4);
}
// address_LSB other than 3 gives "Request Temperature"; otherwise the command text, and
// "DT4" for every number above 30. Same text in both notations.
std::string_view decode_RCS(unsigned address_LSB, unsigned constant_LSB);

// ---- Gandry thermostat -----------------------------------------------------------------
inline constexpr int kGandryModuleMin = 1;
inline constexpr int kGandryModuleMax = 63;
inline constexpr int kGandrySetpointMax = 100;
inline constexpr int kGandryDataBias = 100;  // a literal comparand is stored as value + 100
struct GandryCommand {
  std::string_view text;  // lower case, as the compiler compares it
  int address_LSB;        // 0 set point, 1 system mode, 2 fan mode, 3 hold release
  int value;              // constant_LSB; -1 for the set point, which comes from the operand
};
// The eight commands; nullptr when the lower-cased text is none of them.
const GandryCommand* find_gandry_command(std::string_view lowered);
// All eight, in table order.
std::span<const GandryCommand> gandry_commands();
std::string decode_gandry_thermostat(Notation n, unsigned address_LSB, unsigned address_MSB,
                                     unsigned constant_LSB);

// ---- Slave variables -------------------------------------------------------------------
inline constexpr int kVantelFlag = 0x40;
inline constexpr int kSlaveMax = 63;
inline constexpr int kSlaveValueMax = 32767;
constexpr bool is_vantel(std::string_view lowered) { return lowered == "vantel"; }
// "\"Vantel\", %d, %d" / "\"Tarsel\", %d, %d" (source) or "%d/ Variable# %d" (qstep).
std::string decode_slave_variable(Notation n, unsigned address_MSB, unsigned address_LSB);

}  // namespace tarsel
