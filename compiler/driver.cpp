// Command line, file naming and the order of the compilation steps.
#include "compiler/driver.h"

#include <cstdio>
#include <new>
#include <optional>

#include "common/config.h"
#include "common/format.h"
#include "common/getopt.h"
#include "common/os_file.h"
#include "compiler/parser.h"
#include "compiler/scanner.h"
#include "compiler/symbol_listing.h"
#include "compiler/symbols.h"
#include "compiler/system_constants.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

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

// The files of one run. An output not committed when the run ends is discarded: the file of
// its name stays as it was, or is not created.
struct Files {
  std::string input_filename;
  SourceInput source;
  std::string image_name;
  std::string symbol_name;
  tarsel::os::OutputFile image;
  tarsel::os::OutputFile symbols;
};

std::string base_name(const char* path) {
  std::string p = path ? path : "";
  std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

[[noreturn]] void cannot_write(const Compilation& c, const std::string& name) {
  throw FatalError{3, tarsel::strprintf("%s: cannot write %s: %s\n", c.program_name.c_str(),
                                        name.c_str(), tarsel::os::last_error_text().c_str())};
}

// Reads the options and opens the three files. A value is the status to end with at once,
// its messages printed.
std::optional<int> parse_args(Compilation& c, int argc, char** argv, Files& files) {
  tarsel::TextSink& err = c.err;
  c.program_name = argc > 0 ? base_name(argv[0]) : std::string("rulc");
  const char* pn = c.program_name.c_str();
  tarsel::GetoptState g;
  bool usage_error = false;
  std::optional<std::string> output_name, symbol_name;
  for (int ch; (ch = tarsel::getopt(g, argc, argv, kOptions, err)) != -1;) {
    switch (ch) {
      case 'c':
      case 'C': err.write("Sorry, this option doesn't work yet\n"); return 1;
      case 'f':
      case 'F': output_name = g.optarg; break;
      case 'h':
      case 'H': usage_error = true; break;
      case 'm':
      case 'M': c.options.macro_calls = true; break;
      case 'n':
      case 'N': c.options.no_comments = true; break;
      case 's':
      case 'S': symbol_name = g.optarg; break;
      case 'w':
      case 'W': c.options.give_warnings = false; break;
      case 'v':
      case 'V':
        err.printf("%s: version %s\n", pn, std::string(tarsel::program_version).c_str());
        return 0;
      default: usage_error = true; break;
    }
  }
  if (c.options.macro_calls && c.options.no_comments) {
    err.printf("%s: -c, -m and -n are mutually exclusive\n", pn);
    return 2;
  }
  // the source is opened before usage errors are acted on
  if (argc - g.optind == 1) {
    files.input_filename = argv[g.optind];
    std::string error;
    if (!open_source_file(files.input_filename, files.source, error)) {
      err.printf("%s: cannot open %s for input\n", pn, files.input_filename.c_str());
      return 2;
    }
    c.working_filename = files.input_filename;
  } else {
    usage_error = true;
  }
  if (usage_error) {
    err.printf("usage: %s [options] <file>\n", pn);
    for (const char* line : kUsage) err.write(line);
    return 1;
  }

  files.image_name = generate_filename(files.input_filename, output_name ? &*output_name : nullptr, "pgm");
  files.symbol_name = generate_filename(files.input_filename, symbol_name ? &*symbol_name : nullptr, "sym");
  // creating an output over the source or the image would destroy it
  const char* refusal = nullptr;
  const std::string* refused = nullptr;
  if (tarsel::os::same_file(files.image_name, files.input_filename)) {
    refusal = "it is the input file";
    refused = &files.image_name;
  } else if (tarsel::os::same_file(files.symbol_name, files.input_filename)) {
    refusal = "it is the input file";
    refused = &files.symbol_name;
  } else if (tarsel::os::same_file(files.symbol_name, files.image_name)) {
    refusal = "it is the image file";
    refused = &files.symbol_name;
  }
  if (refusal) {
    err.printf("%s: cannot open %s for output: %s\n", pn, refused->c_str(), refusal);
    return 3;
  }
  if (!files.image.open(files.image_name, false)) {
    err.printf("%s: cannot open %s for output\n", pn, files.image_name.c_str());
    return 3;
  }
  if (!files.symbols.open(files.symbol_name, true)) {
    err.printf("%s: cannot open %s for output\n", pn, files.symbol_name.c_str());
    return 3;
  }
  return std::nullopt;
}

int compile_run(Compilation& c, int argc, char** argv, Files& files) {
  if (std::optional<int> status = parse_args(c, argc, argv, files)) return *status;
  const std::vector<std::uint8_t> image = compile_source(c, files.input_filename, std::move(files.source));

  if (!files.image.write(image.data(), image.size()) || !files.image.finish())
    cannot_write(c, files.image_name);
  dump_symbols(c, [&](std::string_view piece) {
    if (!files.symbols.write(piece.data(), piece.size())) cannot_write(c, files.symbol_name);
  });
  if (!files.symbols.finish()) cannot_write(c, files.symbol_name);
  // both outputs are complete: only now do they replace what their names held
  if (!files.image.commit()) cannot_write(c, files.image_name);
  if (!files.symbols.commit()) cannot_write(c, files.symbol_name);
  return 0;
}

}  // namespace

std::string generate_filename(const std::string& input_filename, const std::string* filename,
                              const char* extension) {
  if (filename) return *filename;
  std::string base = base_name(input_filename.c_str());
  std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base + "." + extension;
}

std::vector<std::uint8_t> compile_text(Compilation& c, const std::string& name, std::string text) {
  return compile_source(c, name, source_text(std::move(text)));
}

std::vector<std::uint8_t> compile_source(Compilation& c, const std::string& name, SourceInput input) {
  open_main_source(c, name, std::move(input));
  initialize_pgm(c);
  parse(c);
  add_instruction(c, StatementType::EndOfProgram, 0);
  return build_image(c);
}

int run(int argc, char** argv, tarsel::TextSink& err) {
  Compilation c(err);
  Files files;
  try {
    return compile_run(c, argc, argv, files);
  } catch (const FatalError& e) {
    err.write(e.text);
    return e.status;
  } catch (const std::bad_alloc&) {
    err.printf("%s: FATAL: malloc failed (most likely out of memory)", c.program_name.c_str());
    return 1;
  }
}

}  // namespace rulc
