// libFuzzer target: the first byte picks -m, -n and -w, the rest is a rule program, compiled
// in process together with its symbol listing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/constants.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "compiler/symbol_listing.h"
#include "tests/fuzz/compile_options.h"
#include "tests/fuzz/source_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string captured;
  rulc::Compilation c{tarsel::TextSink(&captured)};
  c.options = rulc::fuzz::compile_options(data[0]);
  try {
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::uint8_t> image = rulc::fuzz::compile_fuzz_source(c, std::move(text));
    if (image.size() != tarsel::kImageSize) __builtin_trap();
    rulc::dump_symbols(c);
  } catch (const rulc::FatalError&) {
    // Refusing a program is a fine outcome; crashing or reading out of bounds is not.
  }
  return 0;
}
