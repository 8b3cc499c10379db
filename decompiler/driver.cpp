// The driver of ruld: options, the image and the output file, and the exit status.
#include <bitset>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/constants.h"
#include "common/format.h"
#include "common/getopt.h"
#include "common/os_file.h"
#include "common/program_name.h"
#include "decompiler/ruld.h"
#include "decompiler/symbol_names.h"

namespace ruld {
namespace {

namespace os = tarsel::os;
using tarsel::strprintf;

constexpr std::string_view kOptionString = "abcf:hklmnosvy:";

constexpr std::string_view kUsageTail =
    "Options:\n"
    "  -a          Decompile all of the program (past end-of-pgm)\n"
    "  -b          Insert blank lines between sections (if statements)\n"
    "  -c          No comments in output file\n"
    "  -f <file>   Place the output into <file>\n"
    "  -h          Help - Display this message\n"
    "  -k          Keep variable and timer numbers the same\n"
    "  -l          Don't merge qstep statements and comments into one line\n"
    "  -m          No qstep statements in output file\n"
    "  -n          No line numbers in output file\n"
    "  -o          No opcodes in output file\n"
    "  -s          Create rulc source code\n"
    "  -v          Display version and exit\n"
    "  -y <file>   Take names from a symbol listing (with -s)\n";

// Constant declarations are written on once this much of them waits.
constexpr std::size_t kDeclarationsHeld = 1024 * 1024;

// Ends the run: the text still to print on standard error, and the exit status.
struct Stop {
  int status;
  std::string text;
};

// One run of the program; owns the image handle and the output streams until it ends.
class Driver {
 public:
  explicit Driver(Streams& s) : streams_(s), standard_output_(s.standard_output) {}
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  void run(int argc, char* const* argv);
  // Standard output goes out before a message on standard error.
  void flush_standard_output() {
    if (standard_output_) std::fflush(standard_output_);
  }
  const std::string& program_name() const { return program_name_; }

 private:
  void parse_args(int argc, char* const* argv);
  bool scan_options(int argc, char* const* argv, int& optind);
  void open_listing();
  void open_output();
  std::vector<std::uint8_t> read_input();
  void read_listing(std::string& out);
  void warn_unnamed();
  void write_output(std::string_view text);
  void close_output();
  [[noreturn]] void write_failed();

  Streams& streams_;
  Decompilation d_;
  std::string program_name_ = "ruld";
  std::string input_filename_;
  std::optional<std::string> output_filename_;  // -f
  std::optional<std::string> listing_filename_;  // -y
  os::InputFile listing_;
  SymbolNames names_;
  os::Handle input_ = os::kInvalidHandle;
  std::FILE* standard_output_;  // until closed
  os::OutputFile output_file_;  // the -f file; replaced only when the run succeeds
};

Driver::~Driver() {
  if (standard_output_) std::fclose(standard_output_);
  if (input_ != os::kInvalidHandle) os::close(input_);
}

// Returns whether a usage error was seen; optind is left at the first operand.
bool Driver::scan_options(int argc, char* const* argv, int& optind) {
  Options& o = d_.options;
  tarsel::GetoptState g;
  bool usage_error = false;
  for (int c; (c = tarsel::getopt(g, argc, argv, kOptionString, streams_.err)) != -1;) {
    switch (c) {
      case 'a': o.decompile_all = o.blank_lines = true; break;
      case 'b': o.blank_lines = true; break;
      case 'c': o.comments = false; break;
      case 'f': output_filename_ = g.optarg; break;
      case 'k': o.keep_numbers = true; break;
      case 'l': o.merge_line = false; break;
      case 'm': o.statements = false; break;
      case 'n': o.line_numbers = false; break;
      case 'o': o.opcode = false; break;
      case 's': o.rulc_source = true; break;
      case 'y': listing_filename_ = g.optarg; break;
      case 'v':
        throw Stop{0, strprintf("%s: version %s\n", program_name_.c_str(),
                                std::string(tarsel::program_version).c_str())};
      default: usage_error = true; break;  // -h, or getopt has said what is wrong
    }
  }
  optind = g.optind;
  return usage_error;
}

void Driver::parse_args(int argc, char* const* argv) {
  program_name_ = tarsel::program_name(argc, argv, "ruld");
  int optind = 1;
  bool usage_error = scan_options(argc, argv, optind);
  const Options& o = d_.options;
  if (o.rulc_source && (!o.merge_line || !o.statements || !o.line_numbers || !o.opcode)) {
    streams_.err.printf("%s: -s can only be combined with -c\n\n", program_name_.c_str());
    usage_error = true;
  }
  if (listing_filename_ && !o.rulc_source) {
    streams_.err.printf("%s: -y can only be combined with -s\n\n", program_name_.c_str());
    usage_error = true;
  }
  // The image is opened before usage errors count, so a missing image wins over them.
  if (argc - optind == 1) {
    input_filename_ = argv[optind];
    input_ = os::open_read(input_filename_);
    if (input_ == os::kInvalidHandle)
      throw Stop{2, strprintf("%s: cannot open %s for input:\n%s\n", program_name_.c_str(),
                              input_filename_.c_str(), os::last_error_text().c_str())};
  } else {
    usage_error = true;
  }
  if (usage_error)
    throw Stop{1, strprintf("usage: %s [options] <file>\n", program_name_.c_str()) +
                      std::string(kUsageTail)};
  open_listing();
  open_output();
  if (!o.comments && !o.line_numbers && !o.opcode && !o.statements && !o.rulc_source) {
    streams_.err.write("You're making it easy on me.  :-)\n");
    close_output();
    throw Stop{0, ""};
  }
}

void Driver::open_listing() {
  if (!listing_filename_) return;
  if (!listing_.open(*listing_filename_))
    throw Stop{2, strprintf("%s: cannot open %s for input:\n%s\n", program_name_.c_str(),
                            listing_filename_->c_str(), os::last_error_text().c_str())};
}

void Driver::open_output() {
  if (!output_filename_) return;
  const char* name = output_filename_->c_str();
  // Replacing the image or the listing would destroy an input the owner may have no copy of.
  if (os::same_file(input_filename_, *output_filename_) ||
      (listing_filename_ && os::same_file(*listing_filename_, *output_filename_)))
    throw Stop{3, strprintf("%s: cannot open %s for output: it is the input file\n",
                            program_name_.c_str(), name)};
  if (!output_file_.open(*output_filename_, true))
    throw Stop{3, strprintf("%s: cannot open %s for output\n", program_name_.c_str(), name)};
}

// All of the image, reading on until it is whole: a pipe may deliver it in pieces.
std::vector<std::uint8_t> Driver::read_input() {
  std::vector<std::uint8_t> pgm(tarsel::kImageSize);
  std::size_t got = 0;
  while (got < pgm.size()) {
    long long n = os::read(input_, pgm.data() + got, pgm.size() - got);
    if (n < 0)
      throw Stop{1, strprintf("%s: an error occured while trying to read the input file:\n\n%s\n",
                              program_name_.c_str(), os::last_error_text().c_str())};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < pgm.size())
    throw Stop{1, strprintf("%s: the input file you specified isn't a valid .pgm file\n",
                            program_name_.c_str())};
  return pgm;
}

// The listing's constants are declared first; its names of variables and timers are kept
// for the source output.
void Driver::read_listing(std::string& out) {
  const ReadListing read = [this](void* buffer, std::size_t size) {
    return listing_.read(buffer, size);
  };
  const DeclareConstants declare = [&](std::string_view lines) {
    out += lines;
    if (out.size() >= kDeclarationsHeld) {
      write_output(out);
      out.clear();
    }
  };
  const std::string& name = *listing_filename_;
  os::clear_error();
  switch (read_symbol_listing(read, name, names_, declare, streams_.err)) {
    case ListingResult::Read: break;
    case ListingResult::NotAListing:
      throw Stop{1, strprintf("%s: %s is not a symbol listing\n", program_name_.c_str(),
                              name.c_str())};
    case ListingResult::ReadError:
      throw Stop{2, strprintf("%s: cannot open %s for input:\n%s\n", program_name_.c_str(),
                              name.c_str(), os::last_error_text().c_str())};
  }
  listing_.close();
  d_.names = &names_;
}

// The numbers the image uses that keep Variable_N or Timer_N, counted in one line. A listing
// rulc wrote for the image leaves some of them unnamed, which are not counted: the guard's
// (named as the guard); a variable a timer on the right side stands for (named as the timer
// of its number); a variable of 256 or more where the image holds its low byte (named by its
// whole number); and the earlier number of a name declared again (named by none), which lies
// below the number the automatic numbering gave a later declaration.
void Driver::warn_unnamed() {
  const auto automatic = [](unsigned n) { return n < tarsel::kAutomaticVariableLimit; };
  unsigned variables_below = 0, timers_below = 0;
  std::bitset<256> low_bytes;
  for (unsigned n = 0; n < d_.define_variable.size(); ++n) {
    if (!names_.variable(n)) continue;
    if (automatic(n)) variables_below = n;
    if (n >= 256) low_bytes[n & 0xFF] = true;
  }
  for (unsigned n = 0; n < d_.define_timer.size(); ++n)
    if (names_.timer(n)) timers_below = n;
  int unnamed = 0;
  for (unsigned n = 0; n < d_.define_variable.size(); ++n)
    if (d_.define_variable[n] && !names_.variable(n) && !names_.is_guard(n) &&
        !names_.timer(n) && !(n < 256 && low_bytes[n]) && !(automatic(n) && n < variables_below))
      ++unnamed;
  for (unsigned n = 0; n < d_.define_timer.size(); ++n)
    if (d_.define_timer[n] && !names_.timer(n) && n >= timers_below) ++unnamed;
  if (unnamed > 0)
    streams_.err.printf(
        "%s: WARNING: %s does not name %d of the variables and timers the image uses; they "
        "keep Variable_N and Timer_N\n",
        program_name_.c_str(), listing_filename_->c_str(), unnamed);
}

void Driver::write_failed() {
  std::string name = output_filename_ ? *output_filename_ : "standard output";
  throw Stop{3, strprintf("%s: cannot write %s: %s\n", program_name_.c_str(), name.c_str(),
                          os::last_error_text().c_str())};
}

void Driver::write_output(std::string_view text) {
  os::clear_error();
  if (output_filename_) {
    if (!output_file_.write(text.data(), text.size())) write_failed();
  } else if (std::fwrite(text.data(), 1, text.size(), standard_output_) != text.size()) {
    write_failed();
  }
}

// Closing flushes: a full disk may show only here.
void Driver::close_output() {
  os::clear_error();
  if (output_filename_) {
    if (!output_file_.finish() || !output_file_.commit()) write_failed();
    return;
  }
  bool ok = std::ferror(standard_output_) == 0;
  ok = std::fclose(standard_output_) == 0 && ok;
  standard_output_ = nullptr;
  if (!ok) write_failed();
}

void Driver::run(int argc, char* const* argv) {
  parse_args(argc, argv);
  std::vector<std::uint8_t> pgm = read_input();
  std::string out;
  if (listing_filename_) read_listing(out);
  dump_output(d_, Image(pgm.data(), tarsel::kImageSize), out);
  if (listing_filename_) warn_unnamed();
  write_output(out);
  os::close(input_);
  input_ = os::kInvalidHandle;
  close_output();
}

}  // namespace

int run(int argc, char* const* argv, Streams& streams) {
  Driver driver(streams);
  try {
    driver.run(argc, argv);
    return 0;
  } catch (const Stop& stop) {
    driver.flush_standard_output();
    streams.err.write(stop.text);
    return stop.status;
  } catch (const std::bad_alloc&) {
    driver.flush_standard_output();
    streams.err.printf("%s: FATAL: malloc failed (most likely out of memory)\n",
                       driver.program_name().c_str());
    return 1;
  }
}

}  // namespace ruld
