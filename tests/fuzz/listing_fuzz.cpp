// libFuzzer target: a symbol listing and a program image together, turned into source as
// `ruld -s -y` does, in process. Reading any listing never crashes, and the names never
// break a program: whenever the source `ruld -s -k` writes for the image compiles, the
// source with the listing's names compiles too, to the same instruction bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/constants.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "decompiler/ruld.h"
#include "tests/fuzz/image_input.h"
#include "tests/fuzz/named_source.h"
#include "tests/fuzz/source_input.h"

namespace {

std::optional<std::vector<std::uint8_t>> compile(std::string source) {
  std::string messages;
  rulc::Compilation c{tarsel::TextSink(&messages)};
  c.options.give_warnings = false;
  try {
    return rulc::fuzz::compile_fuzz_source(c, std::move(source));
  } catch (const rulc::FatalError&) {
    return std::nullopt;
  }
}

[[noreturn]] void fail(const char* what, const std::string& source) {
  std::fprintf(stderr, "names: %s\n---- ruld -s -y wrote:\n%s----\n", what, source.c_str());
  std::abort();
}

}  // namespace

// The first two bytes give the listing's length, low byte first; the listing follows, and
// the rest is the image with its option byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::string_view listing(reinterpret_cast<const char*>(data) + 2, length);
  const ruld::fuzz::ImageInput in = ruld::fuzz::image_input(data + 2 + length, size - 2 - length);
  const ruld::Image image(in.pgm.data(), tarsel::kImageSize);
  ruld::Options options = ruld::fuzz::source_options(in.bits);
  options.keep_numbers = true;

  std::string warnings;
  const std::optional<std::string> named = ruld::fuzz::named_source(listing, image, options, warnings);
  if (!named) return 0;
  ruld::Decompilation d;
  d.options = options;
  std::string numbered;
  ruld::dump_output(d, image, numbered);

  const std::optional<std::vector<std::uint8_t>> expected = compile(numbered);
  if (!expected) return 0;
  const std::optional<std::vector<std::uint8_t>> got = compile(*named);
  if (!got) fail("rulc refused the source with names", *named);
  for (std::size_t r = 0; r < static_cast<std::size_t>(tarsel::kRecordCount); ++r)
    if (!std::equal(expected->begin() + r * tarsel::kRecordSize,
                    expected->begin() + r * tarsel::kRecordSize + tarsel::kInstructionSize,
                    got->begin() + r * tarsel::kRecordSize))
      fail("a record came back different", *named);
  return 0;
}
