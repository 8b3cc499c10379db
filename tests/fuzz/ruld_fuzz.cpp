// libFuzzer target: any bytes as a program image, listed and turned into source in process.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "decompiler/ruld.h"
#include "tests/fuzz/image_input.h"

namespace {

// A rendered instruction always fits a line of 255 characters.
constexpr std::size_t kLineMax = 255;

// One option set per input, picked by a byte of it, so the fuzzer explores them all.
ruld::Options listing_options(std::uint8_t bits) {
  ruld::Options o;
  o.decompile_all = bits & 0x01;
  o.blank_lines = (bits & 0x02) || o.decompile_all;
  o.comments = !(bits & 0x04);
  o.merge_line = !(bits & 0x08);
  o.statements = !(bits & 0x10);
  o.line_numbers = !(bits & 0x20);
  o.opcode = !(bits & 0x40);
  return o;
}

void check_lines(const std::vector<std::uint8_t>& pgm, bool source) {
  ruld::Decompilation d;
  d.options.rulc_source = source;
  for (int r = 0; r < tarsel::kRecordCount; ++r) {
    tarsel::Instruction ins =
        tarsel::read_instruction(pgm.data() + static_cast<std::size_t>(r) * tarsel::kRecordSize);
    std::optional<std::string> text = ruld::decode_qstep(d, ins);
    if (text && text->size() > kLineMax) __builtin_trap();
    if (!text && !tarsel::is_empty_record(ins)) __builtin_trap();
    if (d.type > tarsel::StatementType::Else) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ruld::fuzz::ImageInput in = ruld::fuzz::image_input(data, size);
  const std::vector<std::uint8_t>& pgm = in.pgm;
  const ruld::Image image(pgm.data(), tarsel::kImageSize);
  for (const ruld::Options& options :
       {listing_options(in.bits), ruld::fuzz::source_options(in.bits)}) {
    ruld::Decompilation d;
    d.options = options;
    std::string out;
    ruld::dump_output(d, image, out);
  }
  check_lines(pgm, false);
  check_lines(pgm, true);
  return 0;
}
