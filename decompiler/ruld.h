// The decompiler's context and its three stages: rendering, output, and the driver.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/constants.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "common/text_sink.h"

namespace ruld {

class SymbolNames;

// Listing switches from the command line; read-only once parsed.
struct Options {
  bool decompile_all = false;  // -a: go on past the end of program to record 2047
  bool blank_lines = false;    // -b (and -a): empty line before each If record of a listing
  bool comments = true;        // -c clears: show the records' texts
  bool keep_numbers = false;   // -k: declare variables and timers with their numbers
  bool line_numbers = true;    // -n clears
  bool merge_line = true;      // -l clears: statement and text on one line
  bool statements = true;      // -m clears: show the qstep statements
  bool opcode = true;          // -o clears: show the six instruction bytes
  bool rulc_source = false;    // -s: write rulc source instead of the listing
};

// Everything one decompilation works on. A test or a fuzzer may run many in one process.
struct Decompilation {
  Options options;
  // Statement type of the instruction just rendered, None after an empty record. One value
  // across both passes of source mode.
  tarsel::StatementType type = tarsel::StatementType::None;
  // the last type other than None; source output only
  tarsel::StatementType prev_type = tarsel::StatementType::None;
  bool first_pass = false;      // source mode: marking variables and timers, no text
  bool first_statement = true;  // no source line printed yet
  bool statement_since_brace = false;  // a statement line was printed since the last "}"
  std::array<bool, tarsel::kVariableCount> define_variable{};  // used in the program
  std::array<bool, tarsel::kTimerCount> define_timer{};
  // -y: the names of variables and timers from a symbol listing; source output only
  const SymbolNames* names = nullptr;
};

using Image = std::span<const std::uint8_t, tarsel::kImageSize>;

// The text of one instruction, in source notation when rulc_source is set and in qstep
// notation otherwise; empty for a code or kind without meaning; nullopt for the empty
// record. Sets d.type, and during the first pass only marks variables and timers.
std::optional<std::string> decode_qstep(Decompilation& d, const tarsel::Instruction& ins);

// The name of a variable or timer in source output: the listing's with -y, or else
// Variable_N and Timer_N.
std::string variable_name(const Decompilation& d, unsigned n);
std::string timer_name(const Decompilation& d, unsigned n);

// Appends the text of a record as every output shows it: on one line, each control
// character (tabs aside) written as '?'.
void append_record_text(std::string& out, const std::uint8_t* record);

// The whole output for an image: the listing, or the source program with -s.
// Appends to out; the caller writes it wherever it goes.
void dump_output(Decompilation& d, Image pgm, std::string& out);
void dump_listing(Decompilation& d, Image pgm, std::string& out);
void dump_source(Decompilation& d, Image pgm, std::string& out);

// The streams a run works with. run closes standard_output when it is done with it.
struct Streams {
  std::FILE* standard_output = stdout;
  tarsel::TextSink err;  // standard error, or a test's string
};

// The whole program: options, image, output. Returns the exit status: 0 done, 1 usage or a
// bad image, 2 the image cannot be opened, 3 the output cannot be opened or written.
int run(int argc, char* const* argv, Streams& streams);

}  // namespace ruld
