// Operand value encodings: X-10 addresses, statuses, times, dates, IR, dim levels, thermostats.
#include "common/encodings.h"

#include <array>
#include <chrono>
#include <climits>

#include "common/constants.h"
#include "common/format.h"

namespace tarsel {
namespace {

// Every operand byte of an instruction is read as an unsigned 8-bit value.
constexpr unsigned byte_of(unsigned value) { return value & 0xFFu; }

// Both halves are masked first, so the result stays within 0..65535. For example lsb 0x2C and msb
// 0x01 give 256 + 44 = 300.
constexpr unsigned word_of(unsigned lsb, unsigned msb) { return byte_of(msb) * 256u + byte_of(lsb); }

constexpr bool is_source(Notation n) { return n == Notation::Source; }

// Lower-case comparison of a table entry with a text the caller has already lower-cased.
constexpr bool equals_lowered(std::string_view table_text, std::string_view lowered) {
  if (table_text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < table_text.size(); ++i) {
    char c = table_text[i];
    // Only the table side is folded, and only for ASCII letters, so the result does not depend on
    // the locale. A caller that passes upper-case letters gets no match.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowered[i]) return false;
  }
  return true;
}

// C++ division truncates towards zero, while the date code needs rounding down: -1 / 400 is 0, but
// this returns -1. The divisor must not be zero.
constexpr long long floor_div(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
// Partner of floor_div: quotient * b + remainder gives back a. With a positive b the result lies
// in 0..b-1, so floor_mod(-1, 400) is 399.
constexpr long long floor_mod(long long a, long long b) {
  long long r = a % b;
  return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

}  // namespace

// ---- X-10 addresses and the repeat count -------------------------------------------------

char house_letter(unsigned address_MSB) { return static_cast<char>('A' + (address_MSB & 0x0Fu)); }

std::string decode_x10(unsigned address_MSB, unsigned address_LSB) {
  // The house sits in the low nibble and the key is stored from zero, so MSB 0x02 with LSB 4 reads
  // as C/5.
  return strprintf("%c/%u", house_letter(address_MSB), byte_of(address_LSB) + 1);
}

std::string decode_x10_repeat(Notation n, unsigned address_MSB, unsigned address_LSB) {
  unsigned key = byte_of(address_LSB) + 1;
  if (!repeat_allowed(static_cast<int>(key))) return {};
  // The high nibble holds the count less one. An MSB of 0x32 means house C and a count of 3 + 1 =
  // 4.
  unsigned count = (byte_of(address_MSB) >> 4) + 1;
  return strprintf(is_source(n) ? ", %u" : ", %u time(s)", count);
}

// ---- Point and X-10 status words -------------------------------------------------------

namespace {

// The position of a row is its status code, for the decoders as well as for find_status.
// Reordering rows would change the meaning of stored programs, and the first four must stay the
// point statuses.
constexpr std::array<StatusWord, 6> kStatusWords = {{
    {"Is_off", "Is off", "Is OFF"},
    {"Is_on", "Is on", "Is ON"},
    {"Turns_off", "Turns off", "Turns OFF"},
    {"Turns_on", "Turns on", "Turns ON"},
    {"On_command_pair", "On command pair", "On Command"},
    {"Off_command_pair", "Off command pair", "Off Command"},
}};

// The same words have other codes here: "turns on" is 1 as an action state but 3 in kStatusWords.
// The two tables therefore cannot be merged.
constexpr std::array<StatusWord, 2> kIoStateWords = {{
    {"Turns_off", "Turns off", "Turns OFF"},
    {"Turns_on", "Turns on", "Turns ON"},
}};

// Conditions on a module point know only the first four statuses.
constexpr std::size_t kPointStatusCount = 4;

constexpr std::string_view word_for(Notation n, const StatusWord& w) {
  return is_source(n) ? w.constant_name : w.qstep;
}

// Returns the table index, which doubles as the stored code, or -1 when no row matches.
int find_in(std::span<const StatusWord> words, std::string_view lowered) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (equals_lowered(words[i].text, lowered)) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::span<const StatusWord> status_words() { return kStatusWords; }
std::span<const StatusWord> io_state_words() { return kIoStateWords; }

int find_status(StatusKind kind, std::string_view lowered) {
  switch (kind) {
    case StatusKind::IoState: return find_in(kIoStateWords, lowered);
    case StatusKind::Status:
      // Taking a prefix keeps the codes equal to those of the full table. "on command pair" thus
      // yields -1 here, but 4 for X10Status.
      return find_in(std::span(kStatusWords).first(kPointStatusCount), lowered);
    case StatusKind::X10Status: return find_in(kStatusWords, lowered);
  }
  return -1;
}

std::string_view decode_io_status(Notation n, bool in_if_statement, unsigned status) {
  // The context picks the table, because one number has two readings: status 1 is Is_on in a
  // condition and Turns_on in an action.
  if (in_if_statement) {
    if (status < kPointStatusCount) return word_for(n, kStatusWords[status]);
  } else if (status < kIoStateWords.size()) {
    return word_for(n, kIoStateWords[status]);
  }
  return "ERROR!!!";
}

std::string_view decode_status(Notation n, unsigned status) {
  if (status < kStatusWords.size()) return word_for(n, kStatusWords[status]);
  return "ERROR";
}

// ---- Comparison codes and assignment operators -----------------------------------------

namespace {

struct OperatorWord {
  std::string_view source;
  std::string_view qstep;
};

// Indexed by comparison code. Codes 4..7 are the "becomes" forms of codes 0..3 in the same order.
constexpr std::array<OperatorWord, 8> kComparisons = {{
    {">", "is >"},
    {"<", "is <"},
    {"!=", "is NOT ="},
    {"=", "is ="},
    {"B>", "becomes >"},
    {"B<", "becomes <"},
    {"B!=", "becomes NOT ="},
    {"B=", "becomes ="},
}};

constexpr std::array<OperatorWord, 5> kAssignments = {{
    {"=", "="},
    {"+=", "+"},
    {"-=", "-"},
    {"*=", "*"},
    {"/=", "/"},
}};

}  // namespace

std::string_view decode_condition(Notation n, unsigned low) {
  // The high nibble is dropped before the lookup, so 0x13 decodes as code 3, "=". Codes 8..15 have
  // no row and give the error text.
  low &= 0x0Fu;
  if (low >= kComparisons.size()) return "ERROR!!!";
  return is_source(n) ? kComparisons[low].source : kComparisons[low].qstep;
}

std::string_view decode_arithmetic_op(Notation n, unsigned op) {
  // As with comparisons, just the low nibble counts; values 5..15 fall outside the table.
  op &= 0x0Fu;
  if (op >= kAssignments.size()) return "ERROR!!!";
  return is_source(n) ? kAssignments[op].source : kAssignments[op].qstep;
}

// ---- Clock times and sun offsets -------------------------------------------------------

std::string decode_time_of_day(Notation n, unsigned address_LSB, unsigned address_MSB) {
  unsigned msb = byte_of(address_MSB);
  // Sunrise is tested first and wins if both sun bits are set.
  bool sunrise = (msb & kSunriseFlag) != 0;
  if (sunrise || (msb & kSunsetFlag) != 0) {
    // The offset is stored with 120 added, so that a byte can hold negative values. A stored 150
    // gives R+30 and a stored 105 gives S-15.
    int offset = static_cast<int>(byte_of(address_LSB)) - kSunOffsetBias;
    if (is_source(n)) return strprintf("%c%+d", sunrise ? 'R' : 'S', offset);
    return strprintf("%s + %d", sunrise ? "Sunrise" : "Sunset", offset);
  }
  // With both sun bits clear, the word is hours * 100 + minutes. MSB 7 and LSB 38 make 1830, shown
  // as 18:30.
  unsigned value = word_of(address_LSB, msb);
  return strprintf("%2.2u:%2.2u", value / 100, value % 100);
}

// ---- Calendar dates --------------------------------------------------------------------
//
// Day numbers count from 12/31/1998. The arithmetic splits every input into whole 400-year
// Gregorian cycles (146097 days each) and a remainder, so that the calendar library only ever
// sees years 0..399 and no input, however large, overflows.

namespace {

// Gregorian dates repeat exactly after this many days, which is why whole cycles can be taken out
// and added back without changing month or day.
constexpr long long kDaysPerCycle = 146097;
constexpr long long kYearsPerCycle = 400;
// 12/31/1998 counted from 01/01/1970.
constexpr long long kEpochOffset = 10591;

// Expects a valid date. Its caller passes a year of 0..399, a month of 1..12 and day 1, and adds
// the real day count afterwards.
long long days_from_1970(int y, unsigned m, unsigned d) {
  namespace chr = std::chrono;
  return chr::sys_days(chr::year_month_day(chr::year(y), chr::month(m), chr::day(d)))
      .time_since_epoch()
      .count();
}

// cycles × 146097 + rest, or the nearest end of the range when that does not fit.
long long combine_cycles(long long cycles, long long rest) {
  // The margin of 1,000,000 is larger than the size of any remainder the caller passes, so neither
  // the product nor the sum can overflow once cycles has passed the two checks.
  constexpr long long kMaxCycles = (LLONG_MAX - 1'000'000) / kDaysPerCycle;
  if (cycles > kMaxCycles) return LLONG_MAX;
  if (cycles < -kMaxCycles) return LLONG_MIN;
  return cycles * kDaysPerCycle + rest;
}

}  // namespace

long long day_number_from_date(long long month, long long day, long long year) {
  // Month 13 is January of the next year, month 0 December of the one before.
  long long month_carry = floor_div(month, 12);
  long long month_rest = floor_mod(month, 12);  // 0 = December of the year before
  unsigned month_index = month_rest == 0 ? 12u : static_cast<unsigned>(month_rest);
  if (month_rest == 0) --month_carry;  // cannot overflow: |month_carry| <= LLONG_MAX / 12 + 1

  // Year and month carry are reduced separately, because adding them directly could overflow.
  // Month 13 of 1999 has carry 1, so year_sum is 399 + 1 = 400; that moves one cycle over, giving
  // 5 cycles and year 0, which is 2000.
  long long year_sum = floor_mod(year, kYearsPerCycle) + floor_mod(month_carry, kYearsPerCycle);
  long long cycles = floor_div(year, kYearsPerCycle) + floor_div(month_carry, kYearsPerCycle) +
                     year_sum / kYearsPerCycle;
  int year_in_cycle = static_cast<int>(year_sum % kYearsPerCycle);

  // Day 0 is the last day of the month before; days past the month's end run on.
  cycles += floor_div(day, kDaysPerCycle);
  // Days are split too, so a huge or negative count is safe to add. Day -1 becomes one cycle less
  // with a remainder of 146096.
  long long day_rest = floor_mod(day, kDaysPerCycle);

  // Counts from the first of the month, so day_rest 0 lands on the day before it. For 01/01/1999
  // the remainder is -584387, and the 4 cycles add 584388, which gives day number 1.
  long long rest = days_from_1970(year_in_cycle, month_index, 1) + (day_rest - 1) - kEpochOffset;
  return combine_cycles(cycles, rest);
}

CivilDate date_from_day_number(long long day_number) {
  using namespace std::chrono;
  // Inverse of day_number_from_date: rounding down leaves a remainder of 0..146096 even for
  // negative day numbers.
  long long cycles = floor_div(day_number, kDaysPerCycle);
  long long rest = floor_mod(day_number, kDaysPerCycle);
  // The date built here lies between 12/31/1998 and 12/30/2398, whatever the input; the cycles
  // taken out go back into the year alone.
  year_month_day ymd{sys_days(days(kEpochOffset + rest))};
  // Computed as long long, where it fits for every input, then clamped to the range of int. Month
  // and day stay as computed even when the year is clamped.
  long long year = static_cast<int>(ymd.year()) + cycles * kYearsPerCycle;
  if (year > INT_MAX) year = INT_MAX;
  if (year < INT_MIN) year = INT_MIN;
  return {static_cast<int>(year), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string decode_date(Notation n, unsigned constant_LSB, unsigned constant_MSB) {
  // The word covers day numbers 0..65535, so 0 prints as 12/31/1998 and 8036 as 12/31/2020. The
  // listing form keeps just the last two digits of the year.
  CivilDate d = date_from_day_number(word_of(constant_LSB, constant_MSB));
  if (is_source(n)) return strprintf("%02d/%02d/%04d", d.month, d.day, d.year);
  return strprintf("%02d/%02d/%02d", d.month, d.day, d.year % 100);
}

// ---- Infra-red operands ----------------------------------------------------------------

std::string decode_receive_ir(Notation n, unsigned address_LSB, unsigned address_MSB,
                              unsigned constant_LSB, unsigned constant_MSB) {
  unsigned module = word_of(address_LSB, address_MSB);
  unsigned ir = word_of(constant_LSB, constant_MSB);
  // Module 0 is left out of the text altogether, so the source form has one number for it and two
  // for a remote module: "5" against "2, 5".
  if (module == 0) return strprintf(is_source(n) ? "%u" : "Infra-Red# %u", ir);
  if (is_source(n)) return strprintf("%u, %u", module, ir);
  return strprintf("Remote Infra-Red# %u from Module# %u", ir, module);
}

std::string decode_transmit_ir(Notation n, unsigned address_LSB, unsigned address_MSB,
                               unsigned constant_LSB, unsigned constant_MSB) {
  // Here the address bytes are two separate fields, module and zone, while decode_receive_ir joins
  // them into one module number.
  unsigned module = byte_of(address_MSB);
  unsigned zone = byte_of(address_LSB);
  unsigned ir = word_of(constant_LSB, constant_MSB);
  // Module 0 is the controller's own transmitter, which has no zones.
  if (module == 0) return strprintf(is_source(n) ? "0, 0, %u" : "Infra-Red# %u", ir);
  if (is_source(n)) return strprintf("%u, %u, %u", module, zone, ir);
  return strprintf("Remote Infra-Red# %u to Module# %u, Zone# %u", ir, module, zone);
}

// ---- Dim levels and Leviton groups -----------------------------------------------------

std::string decode_dim_level(Notation n, DimMaker maker, unsigned level) {
  if (is_source(n)) return strprintf("%u", level);
  // The maker matters for the percentage alone. PCS level 16 gives 16 / 31, printed as 51.6%. The
  // level is not limited here, so one above the maximum shows more than 100%.
  double maximum = maker == DimMaker::Leviton ? 63.0 : 31.0;
  return strprintf("%u (%.1f%%)", level, static_cast<double>(level) / maximum * 100.0);
}

std::string decode_leviton_transmit_group(Notation n, unsigned address_LSB, unsigned address_MSB,
                                          unsigned constant_LSB, unsigned constant_MSB) {
  // Any nonzero LSB counts as preset, not just the value 1.
  bool preset = byte_of(address_LSB) != 0;
  char house = house_letter(address_MSB);
  unsigned level = word_of(constant_LSB, constant_MSB);
  if (is_source(n))
    return strprintf("\"%c\", %s, %u", house, preset ? "Group_to_preset" : "Group_to_off", level);
  return strprintf("%s Command %c/%u", preset ? "PRESET" : "OFF", house, level);
}

// ---- RCS thermostat --------------------------------------------------------------------

namespace {

// The index is the command number stored in constant_LSB, so the order is part of the encoding.
// Texts keep their listing case, and find_rcs_command folds them while comparing.
constexpr std::array<std::string_view, 32> kRcsCommands = {
    "System OFF",           "Heat Mode",           "Cool Mode",
    "Auto Mode",            "Fan ON",              "Fan OFF",
    "Setback ON",           "Setback OFF",         "Increase 1 Degree",
    "Decrease 1 Degree",    "Setback Delta 6F/3C", "Setback Delta 8F/4C",
    "Setback Delta 10F/5C", "Setback Delta 12F/6C", "Setback Delta 14F/7C",
    "Setback Delta 16F/8C", "Unit ON",             "Unit OFF",
    "Preset ON",            "Preset OFF",          "Ack ON",
    "Ack OFF",              "Echo ON",             "Echo OFF",
    "Safe ON",              "Safe OFF",            "Autosend ON",
    "Autosend OFF",         "DT1",                 "DT2",
    "DT3",                  "DT4",
};

}  // namespace

std::span<const std::string_view> rcs_commands() { return kRcsCommands; }

int find_rcs_command(std::string_view lowered) {
  for (std::size_t i = 0; i < kRcsCommands.size(); ++i)
    if (equals_lowered(kRcsCommands[i], lowered)) return static_cast<int>(i);
  return -1;
}

std::string_view decode_RCS(unsigned address_LSB, unsigned constant_LSB) {
  if (byte_of(address_LSB) != kRcsCommandSelector) return kRcsRequestTemperatureText;
  unsigned command = byte_of(constant_LSB);
  // Numbers past the table fall back to its last entry instead of an error text: 4 gives "Fan ON",
  // 40 gives "DT4".
  return command < kRcsCommands.size() ? kRcsCommands[command] : kRcsCommands.back();
}

// ---- Gandry thermostat -----------------------------------------------------------------

namespace {

// Each row pairs a text with the selector and value to store. The texts must stay lower case,
// because find_gandry_command compares them without folding.
constexpr std::array<GandryCommand, 8> kGandryCommands = {{
    {"setpoint", 0, -1},
    {"system mode auto", 1, 0},
    {"system mode cool", 1, 1},
    {"system mode heat", 1, 2},
    {"system mode off", 1, 3},
    {"fan mode auto", 2, 0},
    {"fan mode on", 2, 1},
    {"hold release", 3, 0},
}};

constexpr std::string_view gandry_mode(unsigned value) {
  switch (value) {
    case 0: return "Auto";
    case 1: return "Cool";
    case 2: return "Heat";
    default: return "OFF";
  }
}

constexpr std::string_view gandry_fan(unsigned value) { return value == 0 ? "Auto" : "ON"; }

}  // namespace

std::span<const GandryCommand> gandry_commands() { return kGandryCommands; }

const GandryCommand* find_gandry_command(std::string_view lowered) {
  // The pointer returned refers to the static table, so it stays valid and the caller must not
  // free it.
  for (const GandryCommand& c : kGandryCommands)
    if (c.text == lowered) return &c;
  return nullptr;
}

std::string decode_gandry_thermostat(Notation n, unsigned address_LSB, unsigned address_MSB,
                                     unsigned constant_LSB) {
  unsigned module = byte_of(address_MSB);
  unsigned value = byte_of(constant_LSB);
  bool source = is_source(n);
  // The selector decides how value is read. Selector 1, module 5 and value 2 give 5, "System Mode
  // Heat" in source form and System Heat to Gandry# 5 in the listing.
  switch (byte_of(address_LSB)) {
    case 0:
      if (source) return strprintf("%u, \"Setpoint\", %u", module, value);
      return strprintf("Setpoint %u to Gandry# %u", value, module);
    case 1: {
      // Copied into a string because %s needs a terminated text, which a string_view does not
      // promise.
      std::string mode(gandry_mode(value));
      if (source) return strprintf("%u, \"System Mode %s\"", module, mode.c_str());
      return strprintf("System %s to Gandry# %u", mode.c_str(), module);
    }
    case 2: {
      std::string fan(gandry_fan(value));
      if (source) return strprintf("%u, \"Fan Mode %s\"", module, fan.c_str());
      return strprintf("Fan %s to Gandry# %u", fan.c_str(), module);
    }
    default:
      // Every selector above 3 reads as hold release.
      if (source) return strprintf("%u, \"Hold Release\"", module);
      return strprintf("Hold Release to Gandry# %u", module);
  }
}

// ---- Slave variables -------------------------------------------------------------------

std::string decode_slave_variable(Notation n, unsigned address_MSB, unsigned address_LSB) {
  unsigned module = byte_of(address_MSB);
  // The low six bits are the variable number and bit 6 selects the Vantel name. LSB 0x45 with
  // module 2 reads as "Vantel", 2, 5; the listing form shows the numbers without the name.
  unsigned variable = address_LSB & 0x3Fu;
  if (!is_source(n)) return strprintf("%u/ Variable# %u", module, variable);
  bool vantel = (address_LSB & static_cast<unsigned>(kVantelFlag)) != 0;
  return strprintf("\"%s\", %u, %u", vantel ? "Vantel" : "Tarsel", module, variable);
}

}  // namespace tarsel
