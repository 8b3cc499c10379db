// libFuzzer target: any bytes as a program image, turned into source as `ruld -s` does and
// compiled by rulc, in process. rulc may refuse the source; nothing may crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/constants.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "decompiler/ruld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As for the ruld target: short inputs are padded with empty records, and the byte after
  // the image (or the last one) picks -a, -c and -k.
  std::vector<std::uint8_t> pgm(tarsel::kImageSize);
  if (size > 0) std::memcpy(pgm.data(), data, std::min(size, tarsel::kImageSize));
  const std::uint8_t bits = size > tarsel::kImageSize ? data[tarsel::kImageSize]
                            : size > 0                ? data[size - 1]
                                                      : 0;
  ruld::Decompilation d;
  d.options.rulc_source = true;
  d.options.decompile_all = bits & 0x01;
  d.options.comments = !(bits & 0x04);
  d.options.keep_numbers = bits & 0x80;
  std::string source;
  ruld::dump_output(d, ruld::Image(pgm.data(), tarsel::kImageSize), source);

  std::string messages;
  rulc::Compilation c{tarsel::TextSink(&messages)};
  c.options.give_warnings = false;
  try {
    const std::vector<std::uint8_t> image = rulc::compile_text(c, "fuzz.rul", std::move(source));
    if (image.size() != tarsel::kImageSize) __builtin_trap();
  } catch (const rulc::FatalError&) {
    // A damaged image may well give a source that rulc refuses.
  }
  return 0;
}
