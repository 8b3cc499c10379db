// Condition emitters: one condition instruction from each condition form.
#include "compiler/conditions.h"

#include <string>
#include <vector>

#include "common/encodings.h"
#include "compiler/diagnostics.h"
#include "compiler/emit_support.h"
#include "compiler/operand_values.h"
#include "compiler/operands.h"

namespace rulc {
namespace {

using tarsel::KindId;

// Starts a comparing condition. A time of day and the calendar conditions accept only >, <,
// != and =, which is checked before any operand is read.
void begin_comparison(Compilation& c, KindId kind, int condition_code) {
  // Codes 0 to 3 are the four basic comparisons. Whether a kind is limited to them is read from
  // its kind_info entry, so a new kind needs no change here. fatal throws, so a refused comparison
  // begins no instruction.
  if (tarsel::kind_info(kind).comparison == tarsel::Comparison::Basic && condition_code > 3)
    fatal(c, kBadOperand, "condition must be \">\", \"<\", \"!=\", or \"=\"");
  begin_instruction(c, kind, condition_code);
}

// Address word of a sunrise or sunset time R+30, S-15; false when the text is no such time.
bool read_sun_time(const std::string& text, int& address_MSB, int& address_LSB) {
  // The shortest time is a letter, a sign and one digit, so "R+" is refused. The letter itself is
  // not tested here: the caller passes only texts that start with R or S, and whatever is not R
  // counts as sunset.
  if (text.size() < 3 || (text[1] != '+' && text[1] != '-')) return false;
  // The sign was taken from text[1], so the rest has to be a plain number; a negative result is
  // refused. Both outputs are written only after this test, which leaves them untouched on
  // failure.
  const int offset = convert_number(text.substr(2));
  if (offset < 0 || offset > tarsel::kSunOffsetMax) return false;
  address_MSB = text[0] == 'R' ? tarsel::kSunriseFlag : tarsel::kSunsetFlag;
  // The bias keeps offsets before the event from being stored as negative numbers: R+30 is stored
  // as the bias plus 30, S-15 as the bias minus 15.
  address_LSB = (text[1] == '-' ? -offset : offset) + tarsel::kSunOffsetBias;
  return true;
}

// hours * 100 + minutes of 13:45 or of a bare number of minutes; -1 when malformed or out of
// range.
int read_clock_time(const std::string& text) {
  // Hours stay 0 for a bare number, so "45" means 00:45 and gives 45, while "13:45" gives 1345. A
  // bare "90" is refused by the limit of 59 and is not turned into 1:30.
  int hours = 0, minutes = 0;
  if (text.find(':') != std::string::npos) {
    const std::vector<std::string> parts = split_parts(text, ':');
    if (parts.size() < 2) return -1;
    hours = convert_number(parts[0]);
    minutes = convert_number(parts[1]);
  } else {
    minutes = convert_number(text);
  }
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return -1;
  return tarsel::encode_clock_time(hours, minutes);
}

// The calendar conditions: a number in its range, or a variable.
void calendar_condition(Compilation& c, KindId kind, int condition_code, const Number* number,
                        const Symbol* variable, const char* label, int min, int max) {
  // Comes first so that a wrong operator is reported before a wrong operand.
  begin_comparison(c, kind, condition_code);
  if (variable)
    set_variable_operand(c, kind, variable);
  else
    convert_LSB_MSB(c, 1, check_number(c, number, label, min, max));
}

}  // namespace

void if_compare(Compilation& c, const Symbol* name, int condition_code, const Number* number,
                const Symbol* variable) {
  // A name without a symbol is compared as variable number 0.
  const Symbol* left = retrieve_symbol(c, name);
  // a name that is no timer compares as a variable
  const bool timer = left && left->stype == ST_TIMER;
  // The kind has to be known before begin_comparison, which looks up the operators allowed for it,
  // and again for a variable on the right.
  const KindId kind = timer ? KindId::TimerCompare : KindId::VariableCompare;
  begin_comparison(c, kind, condition_code);
  convert_LSB_MSB(c, 0, left ? left->snumber : 0);
  if (variable)
    set_variable_operand(c, kind, variable);
  else
    convert_LSB_MSB(c, 1, check_number(c, number, "number", 0, 65535));
}

void if_module_point(Compilation& c, const String* module_point, const Number* module,
                     const Number* point, const String* status) {
  begin_instruction(c, KindId::ModulePointCondition);
  convert_module_other(c, MO_POINT, module_point, module, point);
  // The words are those of StatusKind::Status, whereas the action then_module_point takes those of
  // StatusKind::IoState.
  convert_text(c, tarsel::StatusKind::Status, status);
}

void if_module_param(Compilation& c, const String* module_param, const Number* module,
                     const Number* param, int condition_code, const Number* number,
                     const Symbol* variable) {
  begin_comparison(c, KindId::ModuleParam, condition_code);
  // Module and parameter fill the address word, which leaves the constant word for the value or
  // variable they are compared with.
  convert_module_other(c, MO_PARAM, module_param, module, param);
  if (variable) {
    set_variable_operand(c, KindId::ModuleParam, variable);
  } else {
    convert_LSB_MSB(c, 1, check_number(c, number, "number", 0, 65535));
  }
}

void if_receive_x10(Compilation& c, const String* x10_code, const Number* key_code) {
  begin_instruction(c, KindId::ReceiveX10);
  convert_x10_code(c, x10_code, key_code);
}

void if_gandry_data(Compilation& c, const Number* gandry_number, int condition_code,
                    const Number* number, const Symbol* variable) {
  begin_comparison(c, KindId::GandryData, condition_code);
  c.fields.address_MSB = check_number(c, gandry_number, "number", tarsel::kGandryModuleMin,
                                      tarsel::kGandryModuleMax);
  if (variable) {
    set_variable_operand(c, KindId::GandryData, variable);
  } else {
    // Gandry data may be negative but the constant word is unsigned, so the number is stored with
    // a bias. The limits are shifted down by the same amount: the lowest number allowed is stored
    // as 0 and the highest as 65535. Range and bias have to change together. A variable gets no
    // bias here.
    const int value = check_number(c, number, "gandry number", -tarsel::kGandryDataBias,
                                   65535 - tarsel::kGandryDataBias);
    convert_LSB_MSB(c, 1, value + tarsel::kGandryDataBias);
  }
}

void if_time_of_day(Compilation& c, int condition_code, const String* time,
                    const Symbol* variable) {
  begin_comparison(c, KindId::TimeOfDay, condition_code);
  if (variable) {
    set_variable_operand(c, KindId::TimeOfDay, variable);
    return;
  }
  const std::string text = retrieve_string(c, time);
  // A text that starts with R or S has to be a sun time; it is not tried as a clock time when that
  // fails. An empty text goes on to the clock time below.
  if (!text.empty() && (text[0] == 'R' || text[0] == 'S')) {
    if (!read_sun_time(text, c.fields.address_MSB, c.fields.address_LSB))
      fatal(c, place_of(c, time), kBadOperand, "illegal time %s ([RS][+-][0-%d])", text.c_str(),
            tarsel::kSunOffsetMax);
    return;
  }
  const int clock = read_clock_time(text);
  if (clock < 0)
    fatal(c, place_of(c, time), kBadOperand, "time %s out of range (00:00 - 23:59)", text.c_str());
  // A fixed time goes into the address word, the same two bytes that read_sun_time fills, and not
  // into the constant word as in the calendar conditions. 23:59 is stored as 2359.
  convert_LSB_MSB(c, 0, clock);
}

void if_month(Compilation& c, int condition_code, const Number* number, const Symbol* variable) {
  calendar_condition(c, KindId::Month, condition_code, number, variable, "month", 1, 12);
}

void if_day_of_month(Compilation& c, int condition_code, const Number* number,
                     const Symbol* variable) {
  calendar_condition(c, KindId::DayOfMonth, condition_code, number, variable, "day of month", 1,
                     31);
}

void if_day_of_week(Compilation& c, int condition_code, const Number* number,
                    const Symbol* variable) {
  // Days of the week count from 0, so the seven days are 0 to 6, unlike months and days of the
  // month, which count from 1.
  calendar_condition(c, KindId::DayOfWeek, condition_code, number, variable, "day of week", 0, 6);
}

void if_year(Compilation& c, int condition_code, const Number* number, const Symbol* variable) {
  calendar_condition(c, KindId::Year, condition_code, number, variable, "year", 0, 3000);
}

void if_date(Compilation& c, int condition_code, const String* date) {
  begin_comparison(c, KindId::Date, condition_code);
  const std::string text = retrieve_string(c, date);
  const std::vector<std::string> parts = split_parts(text, '/');
  long long day_number = 0;  // stays outside the range when a part is bad
  // The parts are month, day and year in that order. With fewer than three, day_number keeps its 0
  // and the range test below reports the date.
  if (parts.size() >= 3) {
    const int month = convert_number(parts[0]);
    const int day = convert_number(parts[1]);
    const int year = convert_number(parts[2]);
    // no part beyond ten million can bring the date into range; it is refused before the
    // calendar arithmetic sees it
    constexpr int kNoDateBeyond = 10'000'000;
    if (month >= 0 && day >= 0 && year >= 0 && month <= kNoDateBeyond &&
        day <= kNoDateBeyond && year <= kNoDateBeyond)
      day_number = tarsel::day_number_from_date(month, day, year);
  }
  // This one test catches malformed texts as well as real dates outside the calendar. It is made
  // on the long long, so the cast to int below cannot lose anything. The dates in the message are
  // plain text and have to be changed along with kFirstDayNumber and kLastDayNumber.
  if (day_number < tarsel::kFirstDayNumber || day_number > tarsel::kLastDayNumber)
    fatal(c, place_of(c, date), kBadOperand, "illegal date %s (01/01/1999 - 12/31/2020)",
          text.c_str());
  convert_LSB_MSB(c, 1, static_cast<int>(day_number));
}

void if_receive_ir(Compilation& c, const Number* module, const Number* ir) {
  begin_instruction(c, KindId::ReceiveIr);
  // no module: the controller's own receiver
  if (module) convert_LSB_MSB(c, 0, check_number(c, module, "module", 0, 127));
  // The IR number goes into the constant word whether or not a module is named, since the address
  // word is kept for the module.
  convert_LSB_MSB(c, 1, check_number(c, ir, "receive ir number", tarsel::kIrMin, tarsel::kIrMax));
}

void if_x10_status_change(Compilation& c, const String* x10_code, const Number* key_code,
                          const String* status) {
  begin_instruction(c, KindId::X10StatusChange);
  convert_x10_code(c, x10_code, key_code);
  // The address word already holds house and key. The status word is looked up among those of
  // StatusKind::X10Status, not among the ones module points use.
  convert_text(c, tarsel::StatusKind::X10Status, status);
}

// Takes no operands: the kind alone is the whole condition.
void if_io_error_occurs(Compilation& c) { begin_instruction(c, KindId::IoErrorOccurs); }

void if_touch_button_pressed(Compilation& c, const String* module_button, const Number* module,
                             const Number* button) {
  begin_instruction(c, KindId::TouchButtonPressed);
  convert_module_other(c, MO_BUTTON, module_button, module, button);
}

}  // namespace rulc
