// libFuzzer target: any bytes as a program image, turned into source as `ruld -s` does and
// compiled by rulc, in process. rulc may refuse the source; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/constants.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "decompiler/ruld.h"
#include "tests/fuzz/image_input.h"
#include "tests/fuzz/source_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ruld::fuzz::ImageInput in = ruld::fuzz::image_input(data, size);
  ruld::Decompilation d;
  d.options = ruld::fuzz::source_options(in.bits);
  std::string source;
  ruld::dump_output(d, ruld::Image(in.pgm.data(), tarsel::kImageSize), source);

  std::string messages;
  rulc::Compilation c{tarsel::TextSink(&messages)};
  c.options.give_warnings = false;
  try {
    const std::vector<std::uint8_t> image = rulc::fuzz::compile_fuzz_source(c, std::move(source));
    if (image.size() != tarsel::kImageSize) __builtin_trap();
  } catch (const rulc::FatalError&) {
    // A damaged image may well give a source that rulc refuses.
  }
  return 0;
}
