// Command line, file naming and the order of the compilation steps.
#include "compiler/driver.h"

#include <cstdio>
#include <new>
#include <optional>

#include "common/config.h"
#include "common/format.h"
#include "common/getopt.h"
#include "common/os_file.h"
#include "common/program_name.h"
#include "compiler/diagnostics.h"
#include "compiler/parser.h"
#include "compiler/scanner.h"
#include "compiler/symbol_listing.h"
#include "compiler/symbols.h"
#include "compiler/system_constants.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// A colon marks an option that takes a value, as f and s do. Each letter stands here in both
// cases, and scan_options treats the two alike.
constexpr const char* kOptions = "cCf:F:hHmMnNs:S:wWvV";

constexpr const char* kUsage[] = {
    "Options:\n",
    "  -c            Put original comments in output\n",
    "  -h            Help - Display this message\n",
    "  -f <file>     Place the output into <file>\n",
    "  -m            Put macro call comments in output file\n",
    "  -n            No comments)\n",
    "  -s <file>     Place the symbol table into <file>\n",
    "  -w            Don't print warnings\n",
    "  -v            Display version and exit\n",
};

// Ends the run before the compilation: the text still to print on standard error, and the
// exit status.
struct Stop {
  // 0 when the run was only asked for its version, so a Stop is not always a failure.
  int status;
  std::string text;
};

// One run of the program: its options, its files, and the compilation's steps in their
// order. An output not committed when the run ends is discarded: the file of its name stays
// as it was, or is not created.
class Driver {
 public:
  explicit Driver(Compilation& c) : c_(c) {}

  // The exit status; a fatal error in the source throws FatalError.
  int run(int argc, char** argv);

 private:
  void parse_args(int argc, char** argv);
  bool scan_options(int argc, char** argv, int& optind);
  void open_input();
  void refuse_output_over_input();
  void open_outputs();
  void write_outputs(const std::vector<std::uint8_t>& image);
  void refuse_output_over_include(const std::string& name);
  [[noreturn]] void cannot_write(const std::string& name);
  const char* pn() const { return c_.program_name.c_str(); }

  Compilation& c_;
  // While an option is absent, parse_args derives the name from the input's; a repeated -f or -s
  // keeps the last value.
  std::optional<std::string> image_option_;  // -f
  std::optional<std::string> symbol_option_;  // -s
  std::string input_filename_;
  // Filled by open_input and moved into the compilation by run, so it must not be read after that.
  SourceInput source_;
  std::string image_name_;
  std::string symbol_name_;
  tarsel::os::OutputFile image_;
  tarsel::os::OutputFile symbols_;
};

// Returns whether a usage error was seen; optind is left at the first operand.
bool Driver::scan_options(int argc, char** argv, int& optind) {
  tarsel::GetoptState g;
  bool usage_error = false;
  for (int ch; (ch = tarsel::getopt(g, argc, argv, kOptions, c_.err)) != -1;) {
    switch (ch) {
      case 'c':
      // Thrown at once, so -c never reaches the exclusive check in parse_args, which therefore
      // tests only -m and -n.
      case 'C': throw Stop{kUsageError, "Sorry, this option doesn't work yet\n"};
      case 'f':
      case 'F': image_option_ = g.optarg; break;
      case 'h':
      // Help is handled as a usage error: the scan goes on, a later -v still wins, and the exit
      // status is 1.
      case 'H': usage_error = true; break;
      case 'm':
      case 'M': c_.options.macro_calls = true; break;
      case 'n':
      case 'N': c_.options.no_comments = true; break;
      case 's':
      case 'S': symbol_option_ = g.optarg; break;
      case 'w':
      case 'W': c_.options.give_warnings = false; break;
      case 'v':
      case 'V':
        throw Stop{0, tarsel::strprintf("%s: version %s\n", pn(),
                                        std::string(tarsel::program_version).c_str())};
      default: usage_error = true; break;
    }
  }
  optind = g.optind;
  return usage_error;
}

// The order of the checks decides which error is reported. With -h and one file that cannot be
// opened, open_input throws first and the status is 2; with a readable file the usage text follows
// with status 1.
void Driver::parse_args(int argc, char** argv) {
  // Set before anything can fail, because every message built here starts with pn().
  c_.program_name = tarsel::program_name(argc, argv, "rulc");
  int optind = 1;
  bool usage_error = scan_options(argc, argv, optind);
  if (c_.options.macro_calls && c_.options.no_comments)
    throw Stop{kExclusiveOptions,
               tarsel::strprintf("%s: -c, -m and -n are mutually exclusive\n", pn())};
  // the source is opened before usage errors are acted on
  if (argc - optind == 1) {
    input_filename_ = argv[optind];
    open_input();
  } else {
    // With no operand, or more than one, no file is opened and the run ends in the usage text
    // below.
    usage_error = true;
  }
  if (usage_error) {
    std::string usage = tarsel::strprintf("usage: %s [options] <file>\n", pn());
    for (const char* line : kUsage) usage += line;
    throw Stop{kUsageError, usage};
  }
  image_name_ = generate_filename(input_filename_, image_option_ ? &*image_option_ : nullptr, "pgm");
  symbol_name_ =
      generate_filename(input_filename_, symbol_option_ ? &*symbol_option_ : nullptr, "sym");
  refuse_output_over_input();
  open_outputs();
}

void Driver::open_input() {
  std::string error;
  if (!open_source_file(input_filename_, source_, error))
    throw Stop{kCannotOpenSource,
               tarsel::strprintf("%s: cannot open %s for input\n", pn(), input_filename_.c_str())};
  c_.working_filename = input_filename_;
}

// Creating an output over the source or the image would destroy it.
void Driver::refuse_output_over_input() {
  // The first match wins. The image is tested against the input before the symbol table is, and
  // the two outputs are compared with each other last. Include files cannot be tested yet, since
  // they are known only after the parse.
  const char* refusal = nullptr;
  const std::string* refused = nullptr;
  if (tarsel::os::same_file(image_name_, input_filename_)) {
    refusal = "it is the input file";
    refused = &image_name_;
  } else if (tarsel::os::same_file(symbol_name_, input_filename_)) {
    refusal = "it is the input file";
    refused = &symbol_name_;
  } else if (tarsel::os::same_file(symbol_name_, image_name_)) {
    refusal = "it is the image file";
    refused = &symbol_name_;
  }
  if (refusal)
    throw Stop{kCannotWriteOutput, tarsel::strprintf("%s: cannot open %s for output: %s\n", pn(),
                                                     refused->c_str(), refusal)};
}

// If the symbol table cannot be opened, the image opened just before is still uncommitted and is
// discarded with the Driver.
void Driver::open_outputs() {
  if (!image_.open(image_name_, false))
    throw Stop{kCannotWriteOutput,
               tarsel::strprintf("%s: cannot open %s for output\n", pn(), image_name_.c_str())};
  if (!symbols_.open(symbol_name_, true))
    throw Stop{kCannotWriteOutput,
               tarsel::strprintf("%s: cannot open %s for output\n", pn(), symbol_name_.c_str())};
}

// Throws FatalError and not Stop, because run catches Stop around parse_args only. Call it
// directly after the step that failed, since the message takes the system's last error text.
void Driver::cannot_write(const std::string& name) {
  throw FatalError{kCannotWriteOutput,
                   tarsel::strprintf("%s: cannot write %s: %s\n", pn(), name.c_str(),
                                     tarsel::os::last_error_text().c_str())};
}

// Replacing a file the source read would destroy it, as for the source itself.
void Driver::refuse_output_over_include(const std::string& name) {
  // The scanner's list is complete only after the compilation. It holds file keys, so an include
  // file is matched even when the output's name spells its path differently.
  for (const tarsel::os::FileKey& key : c_.scanner.included)
    if (tarsel::os::names_file(name, key))
      throw FatalError{
          kCannotWriteOutput,
          tarsel::strprintf("%s: cannot write %s: it is an include file\n", pn(), name.c_str())};
}

// Both outputs are written and finished, then tested against the include files, and only then
// committed. A throw at any earlier step leaves the files of both names as they were.
void Driver::write_outputs(const std::vector<std::uint8_t>& image) {
  if (!image_.write(image.data(), image.size()) || !image_.finish()) cannot_write(image_name_);
  // The listing arrives in pieces; a failed write throws out of dump_symbols, so the rest of it is
  // not produced.
  dump_symbols(c_, [&](std::string_view piece) {
    if (!symbols_.write(piece.data(), piece.size())) cannot_write(symbol_name_);
  });
  if (!symbols_.finish()) cannot_write(symbol_name_);
  refuse_output_over_include(image_name_);
  refuse_output_over_include(symbol_name_);
  // both outputs are complete: only now do they replace what their names held, both or none
  using tarsel::os::OutputFile;
  // The result is the output whose commit failed, or null on success; comparing its address picks
  // the name for the message.
  if (OutputFile* failed = OutputFile::commit_together({&image_, &symbols_}))
    cannot_write(failed == &image_ ? image_name_ : symbol_name_);
}

int Driver::run(int argc, char** argv) {
  try {
    parse_args(argc, argv);
  } catch (const Stop& stop) {
    c_.err.write(stop.text);
    return stop.status;
  }
  // Outside the try block: errors from here on are FatalErrors, which the free function run turns
  // into a status. The outputs are written only once compile_source has returned a whole image.
  write_outputs(compile_source(c_, input_filename_, std::move(source_)));
  return 0;
}

}  // namespace

// A given name is returned as it is, with no extension added.
std::string generate_filename(const std::string& input_filename, const std::string* filename,
                              const char* extension) {
  if (filename) return *filename;
  std::string base = tarsel::base_name(input_filename);
  std::size_t dot = base.find_last_of('.');
  // Only the last extension is replaced, so a.b.txt gives a.b.pgm. A dot in first place starts the
  // name and is kept: .rules gives .rules.pgm, and house gives house.pgm.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base + "." + extension;
}

std::vector<std::uint8_t> compile_text(Compilation& c, const std::string& name, std::string text) {
  return compile_source(c, name, source_text(text));
}

// The steps depend on each other through c: the source must be open before the parse reads it, and
// the end-of-program record must follow the last parsed instruction and precede build_image. No
// output file is touched here.
std::vector<std::uint8_t> compile_source(Compilation& c, const std::string& name, SourceInput input) {
  open_main_source(c, name, std::move(input));
  initialize_pgm(c);
  parse(c);
  add_instruction(c, StatementType::EndOfProgram);
  return build_image(c);
}

int run(int argc, char** argv, tarsel::TextSink& err) {
  // Each call gets a Compilation of its own, so nothing carries over from one run to the next.
  Compilation c(err);
  return run(c, argc, argv);
}

int run(Compilation& c, int argc, char** argv) {
  tarsel::TextSink& err = c.err;
  // Declared outside the try block, so the driver outlives the handlers: the message is written
  // first, and uncommitted outputs are discarded when this function returns.
  Driver driver(c);
  try {
    return driver.run(argc, argv);
  } catch (const FatalError& e) {
    err.write(e.text);
    return e.status;
  } catch (const std::bad_alloc&) {
    err.printf("%s: FATAL: malloc failed (most likely out of memory)", c.program_name.c_str());
    return kOutOfMemory;
  }
}

}  // namespace rulc
