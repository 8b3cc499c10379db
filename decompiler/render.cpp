// decode_qstep: one instruction as a qstep listing line or as a rulc source line.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/encodings.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "decompiler/marks.h"
#include "decompiler/ruld.h"

namespace ruld {
namespace {

using tarsel::CodeMeaning;
using tarsel::KindInfo;
using tarsel::Notation;
using tarsel::Shape;
using tarsel::Side;

// Forms the kind table does not carry: the variable forms of a local transmit_ir and of
// transmit_ascii_message, and the command form of send_rcs_x10.
struct Forms {
  // Both texts of a pair take the same arguments in the same order, because the caller picks one
  // by notation and hands fill a single list.
  std::string_view qstep;
  std::string_view source;
};
constexpr Forms kTransmitIrVariable = {"%s Transmit Infra-Red# Variable# %d",
                                       "%s transmit_ir(Variable_%d);"};
constexpr Forms kAsciiMessageVariable = {"%s Transmit Ascii Module# %d/Variable# %d",
                                         "%s transmit_ascii_message(%d, Variable_%d);"};
constexpr Forms kRcsCommand = {"%s Send RCS X10 %c Command: %s",
                               "%s send_rcs_x10(\"%c\", \"%s\");"};

// Indexed by statement type, If to Else.
constexpr std::array<std::string_view, 6> kQstepPreface = {"",    "If",     " And",
                                                           " Or", "  Then", "  Else"};
// Shares its index with kQstepPreface. What closes a line depends on the next record's type, so "
// &&", " ||", " ) {" and "} else {" are added later by output_prev_statement in source_output.cpp.
constexpr std::array<std::string_view, 6> kSourcePreface = {"", "if (", "    ", "    ", "  ", "  "};

// A source format with its variables and timers as one operand each: "Variable_%d" becomes
// "%d", filled with the whole name, which -y takes from a symbol listing.
std::string source_format(std::string_view f) {
  std::string out;
  out.reserve(f.size());
  for (std::size_t i = 0; i < f.size();) {
    bool prefix = false;
    for (std::string_view p : {std::string_view("Variable_%d"), std::string_view("Timer_%d")}) {
      if (f.substr(i, p.size()) == p) {
        out += "%d";
        i += p.size();
        prefix = true;
        break;
      }
    }
    if (!prefix) out += f[i++];
  }
  return out;
}

// The instruction's bytes as the renderers read them, with the notation chosen.
struct Operands {
  const Decompilation& d;
  const KindInfo& kind;
  unsigned address_LSB, address_MSB, constant_LSB, constant_MSB;
  unsigned low;  // comparison code or assignment operator
  Notation notation;
  std::string_view preface;

  bool source() const { return notation == Notation::Source; }
  // The comparand is a variable number, as the kind marks it.
  bool flag() const { return tarsel::has_variable_flag(kind, address_MSB); }
  unsigned msb_unflagged() const { return address_MSB & ~tarsel::variable_flag_bit(kind); }
  unsigned a16() const { return tarsel::merge_LSB_MSB(address_LSB, address_MSB); }
  unsigned c16() const { return tarsel::merge_LSB_MSB(constant_LSB, constant_MSB); }
  // The comparand: the variable's number when marked, else the constant word.
  unsigned comparand() const {
    return flag() ? tarsel::flagged_variable(kind, constant_LSB, constant_MSB) : c16();
  }
  std::string_view cond() const { return tarsel::decode_condition(notation, low); }
  std::string x10() const { return tarsel::decode_x10(address_MSB, address_LSB); }
  std::string format(const KindInfo& k) const {
    return source() ? source_format(k.source) : std::string(k.qstep);
  }
  std::string format(const Forms& f) const {
    return source() ? source_format(f.source) : std::string(f.qstep);
  }
  // A variable or timer operand: its name in source notation, its number in qstep.
  std::string variable(unsigned n) const {
    return source() ? variable_name(d, n) : std::to_string(n);
  }
  std::string timer(unsigned n) const { return source() ? timer_name(d, n) : std::to_string(n); }
  // The comparand as text: a variable, or the constant word.
  std::string comparand_text() const {
    return flag() ? variable(comparand()) : std::to_string(c16());
  }
};

// The type is used as an index without a check, so it must be one of the six values from None to
// Else.
std::string_view preface(const std::array<std::string_view, 6>& prefaces,
                         tarsel::StatementType type) {
  return prefaces[static_cast<std::size_t>(type)];
}

// Takes long long so that unsigned operands keep their value and a Gandry value can be negative.
std::string num(long long v) { return std::to_string(v); }

// Fills the %s, %d and %c of a format, in order, with texts already made.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
  // The arguments may view temporaries such as the result of num. Those live until the end of the
  // full expression that calls fill, and their text is copied into out before that.
  std::string out;
  out.reserve(format.size() + 32);
  const std::string_view* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A '%' in last place has no conversion letter after it and is copied as it is; without the
    // bound test the read of format[++i] would leave the view.
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    // The letter is skipped without being checked, so %s, %d and %c behave alike and the order of
    // the arguments alone decides what goes where.
    char conversion = format[++i];
    if (conversion == '%') {
      out += '%';
    } else if (next != args.end()) {
      // Inserted text is not scanned again, so the '%' in a dim level such as "32 (50.8%)"
      // survives. A placeholder with no argument left vanishes, and surplus arguments are ignored.
      out += *next++;
    }
  }
  return out;
}

// The words before a variable comparand; in source notation its name says it all.
std::string_view variable_prefix(Notation n) { return n == Notation::Source ? "" : "Variable# "; }

// The base format with its comparand: a variable when bit 7 of address_MSB says so, and in
// source mode an assignment closes with ";".
std::string with_comparand(const KindInfo& k, const Operands& o, bool assignment = false) {
  std::string f = o.format(k);
  if (o.flag()) f += variable_prefix(o.notation);
  f += "%d";
  if (assignment && o.source()) f += ';';
  return f;
}

std::string render_time_of_day(const KindInfo& k, const Operands& o) {
  std::string f = o.format(k);
  if (o.flag()) {
    f += variable_prefix(o.notation);
    f += "%d";
    return fill(f, {o.preface, o.cond(), o.variable(o.comparand())});
  }
  f += o.source() ? "\"%s\"" : "%s";
  return fill(f, {o.preface, o.cond(),
                  tarsel::decode_time_of_day(o.notation, o.address_LSB, o.address_MSB)});
}

std::string render_send_rcs(const KindInfo& k, const Operands& o) {
  std::string house(1, tarsel::house_letter(o.address_MSB));
  // Selectors 0 to 2 are part of the set point itself: selector 1 with constant 0 is 36, and
  // selector 2 with constant 31 is 99.
  if (o.address_LSB <= 2)
    return fill(o.format(k), {o.preface, house,
                              num(tarsel::decode_rcs_setpoint(o.address_LSB, o.constant_LSB))});
  if (o.address_LSB == tarsel::kRcsCommandSelector ||
      o.address_LSB == tarsel::kRcsRequestTemperature)
    return fill(o.format(kRcsCommand),
                {o.preface, house, tarsel::decode_RCS(o.address_LSB, o.constant_LSB)});
  // Another selector has no text. The empty string still counts as a record with an instruction,
  // unlike the nullopt of an empty slot.
  return {};
}

std::string render(const KindInfo& k, const Operands& o) {
  const Notation n = o.notation;
  switch (k.shape) {
    case Shape::ModulePointState:
      return fill(o.format(k), {o.preface, num(o.address_MSB), num(o.address_LSB),
                                tarsel::decode_io_status(n, k.side == Side::Condition, o.c16())});
    case Shape::ModuleParam:
      return fill(with_comparand(k, o), {o.preface, num(o.address_MSB & 0x3F), num(o.address_LSB),
                                         o.cond(), o.comparand_text()});
    case Shape::X10Address: return fill(o.format(k), {o.preface, o.x10()});
    case Shape::GandryData: {
      const std::string value =
          o.flag() ? o.variable(o.comparand())
                   : num(static_cast<long long>(o.c16()) - tarsel::kGandryDataBias);
      return fill(with_comparand(k, o), {o.preface, num(o.msb_unflagged()), o.cond(), value});
    }
    case Shape::TimerCompare:
      return fill(with_comparand(k, o),
                  {o.preface, o.timer(tarsel::merge_LSB_MSB(o.address_LSB, o.msb_unflagged())),
                   o.cond(), o.comparand_text()});
    case Shape::VariableCompare:
      return fill(with_comparand(k, o),
                  {o.preface, o.variable(o.address_LSB), o.cond(), o.comparand_text()});
    case Shape::TimeOfDay: return render_time_of_day(k, o);
    case Shape::Calendar:
      return fill(with_comparand(k, o), {o.preface, o.cond(), o.comparand_text()});
    case Shape::Date:
      return fill(o.format(k),
                  {o.preface, o.cond(), tarsel::decode_date(n, o.constant_LSB, o.constant_MSB)});
    case Shape::ReceiveIr:
      return fill(o.format(k),
                  {o.preface, tarsel::decode_receive_ir(n, o.address_LSB, o.address_MSB,
                                                        o.constant_LSB, o.constant_MSB)});
    case Shape::X10Status:
      return fill(o.format(k), {o.preface, o.x10(), tarsel::decode_status(n, o.c16())});
    case Shape::NoOperands: return fill(o.format(k), {o.preface});
    case Shape::TouchButton: return fill(o.format(k), {o.preface, num(o.a16()), num(o.c16())});
    case Shape::SlaveVariable:
      return fill(o.format(k),
                  {o.preface, tarsel::decode_slave_variable(n, o.address_MSB, o.address_LSB),
                   num(o.c16())});
    case Shape::LoadData: return fill(o.format(k), {o.preface, o.variable(o.address_LSB)});
    case Shape::TransmitX10:
      return fill(o.format(k),
                  {o.preface, o.x10(), tarsel::decode_x10_repeat(n, o.address_MSB, o.address_LSB)});
    case Shape::TimerAssign:
      return fill(
          with_comparand(k, o, true),
          {o.preface, o.timer(tarsel::merge_LSB_MSB(o.address_LSB, o.msb_unflagged())),
           o.comparand_text()});
    case Shape::VariableAssign:
      return fill(
          with_comparand(k, o, true),
          {o.preface, o.variable(o.address_LSB), tarsel::decode_arithmetic_op(n, o.low),
           o.comparand_text()});
    case Shape::TransmitIrLocal:
      return fill(o.flag() ? o.format(kTransmitIrVariable) : o.format(k),
                  {o.preface, o.comparand_text()});
    case Shape::SendRcs: return render_send_rcs(k, o);
    case Shape::GandryThermostat:
      return fill(o.format(k), {o.preface, tarsel::decode_gandry_thermostat(
                                               n, o.address_LSB, o.address_MSB, o.constant_LSB)});
    case Shape::PresetDimPcs:
      return fill(o.format(k), {o.preface, o.x10(),
                                tarsel::decode_dim_level(n, tarsel::DimMaker::PCS, o.c16())});
    case Shape::PresetDimLeviton:
      return fill(o.format(k), {o.preface, o.x10(),
                                tarsel::decode_dim_level(n, tarsel::DimMaker::Leviton, o.c16())});
    case Shape::SendPage: return fill(o.format(k), {o.preface, num(o.a16())});
    case Shape::TransmitIrRemote:
      return fill(o.format(k),
                  {o.preface, tarsel::decode_transmit_ir(n, o.address_LSB, o.address_MSB,
                                                         o.constant_LSB, o.constant_MSB)});
    case Shape::X10Group:
      return fill(o.format(k), {o.preface, tarsel::decode_leviton_transmit_group(
                                               n, o.address_LSB, o.address_MSB, o.constant_LSB,
                                               o.constant_MSB)});
    case Shape::Voxlet:
      return fill(o.format(k), {o.preface, num(o.address_MSB), num(o.address_LSB)});
    case Shape::AsciiMessage:
      return fill(o.flag() ? o.format(kAsciiMessageVariable) : o.format(k),
                  {o.preface, num(o.msb_unflagged()), o.comparand_text()});
  }
  return {};
}

// The text before the empty-record rule: sets d.type for conditions and actions.
std::string render_record(Decompilation& d, const tarsel::Instruction& ins) {
  const bool source = d.options.rulc_source;
  tarsel::CodeInfo info = tarsel::classify_code(ins.code, ins.subcode);
  switch (info.meaning) {
    case CodeMeaning::EndOfProgram: return source ? "" : "End of Program";
    case CodeMeaning::NoMeaning: return {};
    case CodeMeaning::Condition:
    case CodeMeaning::Action: break;
  }
  d.type = info.type;
  Side side = info.meaning == CodeMeaning::Condition ? Side::Condition : Side::Action;
  const KindInfo* kind =
      tarsel::find_kind(side, static_cast<unsigned>(info.cls), tarsel::subcode_kind(ins.subcode));
  if (kind == nullptr) return {};
  if (d.first_pass) {
    mark_operands(d, *kind, ins);
    return {};
  }
  Operands o{d,
             *kind,
             ins.address_LSB,
             ins.address_MSB,
             ins.constant_LSB,
             ins.constant_MSB,
             tarsel::subcode_low(ins.subcode),
             source ? Notation::Source : Notation::Qstep,
             source ? preface(kSourcePreface, info.type) : preface(kQstepPreface, info.type)};
  return render(*kind, o);
}

}  // namespace

std::optional<std::string> decode_qstep(Decompilation& d, const tarsel::Instruction& ins) {
  // Six zero bytes also read as "If module 0, point 0 is off", which marks nothing; they
  // are an empty slot, so that text is never built.
  if (tarsel::is_empty_record(ins)) {
    // dump_source does not copy None into prev_type, so an empty slot between two statements does
    // not hide the type of the earlier one.
    d.type = tarsel::StatementType::None;
    return std::nullopt;
  }
  return render_record(d, ins);
}

}  // namespace ruld
