// The compiler's entry: command line, files, and the compilation steps in their order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_sink.h"
#include "compiler/rulc.h"

namespace rulc {

// Runs rulc with these command-line words; messages go to err. Returns the exit status.
int run(int argc, char** argv, tarsel::TextSink& err);
// The same in a compilation the caller holds, with its messages going to c.err.
int run(Compilation& c, int argc, char** argv);

// The name given with -f or -s, or the input's base name with the extension, in the
// current directory.
std::string generate_filename(const std::string& input_filename, const std::string* filename,
                              const char* extension);

// Compiles text as the main file name: start-up, the parse, the end of program. Returns the
// image; a fatal error throws FatalError.
std::vector<std::uint8_t> compile_text(Compilation& c, const std::string& name, std::string text);
// The same for a source read from its file as the scanner needs it.
std::vector<std::uint8_t> compile_source(Compilation& c, const std::string& name, SourceInput input);

}  // namespace rulc
