// libFuzzer target: a program that compiles (without -m) is turned back into source as
// `ruld -s -k` does, and as `ruld -s -y` does with the symbol listing rulc wrote, and
// compiled again, in process. The images must hold the same instruction bytes record for
// record, apart from what an image cannot show (Slack below).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "compiler/symbol_listing.h"
#include "decompiler/ruld.h"
#include "tests/fuzz/compile_options.h"
#include "tests/fuzz/named_source.h"
#include "tests/fuzz/source_input.h"

namespace {

using tarsel::Instruction;
using tarsel::KindId;

// The bits of a record that may come back different, because no reader of the image sees
// them. Only the bits named here may differ; everything else must match exactly.
struct Slack {
  std::uint8_t address_MSB = 0;
  std::uint8_t constant_MSB = 0;
  bool then_may_be_else = false;  // the code may be the Else form of the same class
};

Slack slack_of(const Instruction& a) {
  Slack s;
  const tarsel::CodeInfo info = tarsel::classify_code(a.code, a.subcode);
  if (info.meaning != tarsel::CodeMeaning::Condition && info.meaning != tarsel::CodeMeaning::Action)
    return s;
  const tarsel::Side side = info.meaning == tarsel::CodeMeaning::Condition ? tarsel::Side::Condition
                                                                           : tarsel::Side::Action;
  const tarsel::KindInfo* kind =
      tarsel::find_kind(side, static_cast<unsigned>(info.cls), tarsel::subcode_kind(a.subcode));
  if (!kind) return s;
  // None of these kinds is time_of_day, so bit 7 of address_MSB is the variable mark.
  const bool variable_operand = a.address_MSB & 0x80;
  switch (kind->id) {
    case KindId::ModuleParam:
      // Readers show the module as its low six bits: a module of 64 or more comes back 64
      // lower, bit 6 of address_MSB cleared.
      if (a.address_MSB & 0x40) s.address_MSB = 0x40;
      // A compared variable is read from constant_LSB alone: 256 and up lose the high byte.
      if (variable_operand && a.constant_MSB != 0) s.constant_MSB = 0xFF;
      break;
    case KindId::TimerCompare:
    case KindId::GandryData:
      if (variable_operand && a.constant_MSB != 0) s.constant_MSB = 0xFF;
      break;
    case KindId::VariableCompare:
      // The variable is read from address_LSB alone: its high byte sits below the mark.
      if ((a.address_MSB & 0x7F) != 0) s.address_MSB = 0x7F;
      if (variable_operand && a.constant_MSB != 0) s.constant_MSB = 0xFF;
      break;
    case KindId::VariableAssign:
      if ((a.address_MSB & 0x7F) != 0) s.address_MSB = 0x7F;
      break;
    case KindId::LoadDataTo:
      // No mark here: all of address_MSB is the variable's high byte.
      if (a.address_MSB != 0) s.address_MSB = 0xFF;
      break;
    default: break;
  }
  return s;
}

bool within_slack(const Instruction& a, const Instruction& b, const Slack& s) {
  const bool code_ok =
      a.code == b.code || (s.then_may_be_else && b.code == a.code + 4 &&
                           tarsel::classify_code(a.code, a.subcode).type ==
                               tarsel::StatementType::Then);
  return code_ok && a.subcode == b.subcode && a.address_LSB == b.address_LSB &&
         ((a.address_MSB ^ b.address_MSB) & ~s.address_MSB) == 0 &&
         a.constant_LSB == b.constant_LSB &&
         ((a.constant_MSB ^ b.constant_MSB) & ~s.constant_MSB) == 0;
}

Instruction instruction_at(const std::vector<std::uint8_t>& image, int record) {
  return tarsel::read_instruction(image.data() +
                                  static_cast<std::size_t>(record) * tarsel::kRecordSize);
}

// The records up to the end of program, without the empty ones. The only six zero bytes
// rulc writes are the If module_point(0, 0, Is_off): ruld cannot tell it from an empty slot
// and drops it, and the records of its rule then join the rule before, where Then actions
// after an else read as Else actions.
struct Record {
  int index;
  Instruction ins;
  bool after_dropped_if;
};

struct Program {
  std::vector<Record> records;  // the end of program last
  bool dropped_if = false;
};

Program program_of(const std::vector<std::uint8_t>& image) {
  Program p;
  bool in_dropped_rule = false;
  for (int r = 0; r < tarsel::kRecordCount; ++r) {
    const Instruction ins = instruction_at(image, r);
    if (tarsel::is_empty_record(ins)) {
      p.dropped_if = in_dropped_rule = true;
      continue;
    }
    if (tarsel::classify_code(ins.code, ins.subcode).type == tarsel::StatementType::If)
      in_dropped_rule = false;
    p.records.push_back({r, ins, in_dropped_rule});
    if (tarsel::is_end_of_program(ins)) break;
  }
  return p;
}

std::string hex(const Instruction& i) {
  char text[32];
  std::snprintf(text, sizeof text, "%02x%02x-%02x%02x-%02x%02x", i.subcode, i.code, i.address_LSB,
                i.address_MSB, i.constant_LSB, i.constant_MSB);
  return text;
}

[[noreturn]] void fail(const std::string& what, const std::string& source) {
  std::fprintf(stderr, "round trip: %s\n---- ruld wrote:\n%s----\n", what.c_str(),
               source.c_str());
  std::abort();
}

void compare(const std::vector<std::uint8_t>& first, const std::vector<std::uint8_t>& second,
             const std::string& source) {
  const Program a = program_of(first);
  if (!a.dropped_if) {
    // Record for record: the same places, the same bytes.
    for (int r = 0; r < tarsel::kRecordCount; ++r) {
      const Instruction x = instruction_at(first, r), y = instruction_at(second, r);
      if (!within_slack(x, y, slack_of(x)))
        fail("record " + std::to_string(r) + ": " + hex(x) + " came back as " + hex(y), source);
    }
    return;
  }
  const Program b = program_of(second);
  if (a.records.size() != b.records.size())
    fail(std::to_string(a.records.size()) + " records came back as " +
             std::to_string(b.records.size()),
         source);
  for (std::size_t k = 0; k < a.records.size(); ++k) {
    Slack s = slack_of(a.records[k].ins);
    s.then_may_be_else = a.records[k].after_dropped_if;
    if (!within_slack(a.records[k].ins, b.records[k].ins, s))
      fail("record " + std::to_string(a.records[k].index) + ": " + hex(a.records[k].ins) +
               " came back as " + hex(b.records[k].ins) + " in record " +
               std::to_string(b.records[k].index),
           source);
  }
}

// The image, and the symbol listing when listing is given.
std::optional<std::vector<std::uint8_t>> compile(const rulc::Options& options, std::string text,
                                                 std::string& messages,
                                                 std::string* listing = nullptr) {
  rulc::Compilation c{tarsel::TextSink(&messages)};
  c.options = options;
  try {
    std::vector<std::uint8_t> image = rulc::fuzz::compile_fuzz_source(c, std::move(text));
    if (listing) *listing = rulc::dump_symbols(c);
    return image;
  } catch (const rulc::FatalError& e) {
    messages += e.text;
    return std::nullopt;
  }
}

void compile_back(const std::vector<std::uint8_t>& first, const std::string& source) {
  rulc::Options quiet;
  quiet.give_warnings = false;
  std::string messages;
  const std::optional<std::vector<std::uint8_t>> second = compile(quiet, source, messages);
  if (!second) {
    // rulc refuses an empty program, and a dropped If can leave its rule's lines stranded.
    const Program a = program_of(first);
    if (a.records.size() <= 1 || a.dropped_if) return;
    fail("the second compilation failed: " + messages, source);
  }
  compare(first, *second, source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  rulc::Options options = rulc::fuzz::compile_options(data[0]);
  // Call records of -m hold what no instruction means.
  options.macro_calls = false;
  std::string messages, listing;
  const std::optional<std::vector<std::uint8_t>> first = compile(
      options, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), messages, &listing);
  if (!first) return 0;
  const ruld::Image image(first->data(), tarsel::kImageSize);

  ruld::Decompilation d;
  d.options.rulc_source = true;
  d.options.keep_numbers = true;
  std::string source;
  ruld::dump_output(d, image, source);
  compile_back(*first, source);

  std::string warnings;
  ruld::Options named;
  named.rulc_source = true;
  const std::optional<std::string> with_names =
      ruld::fuzz::named_source(listing, image, named, warnings);
  if (!with_names) fail("the listing rulc wrote is no symbol listing:\n" + listing, "");
  compile_back(*first, *with_names);
  return 0;
}
