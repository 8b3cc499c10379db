// A fuzz input as a program image: the image, and the ruld settings its option byte asks for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/constants.h"
#include "decompiler/ruld.h"

namespace ruld::fuzz {

struct ImageInput {
  std::vector<std::uint8_t> pgm;  // exactly one image
  std::uint8_t bits = 0;          // the option byte
};

// Short inputs are padded with empty records, long ones cut to the image size; the byte after
// the image, or the last one of a short input, is the option byte.
inline ImageInput image_input(const std::uint8_t* data, std::size_t size) {
  ImageInput in{std::vector<std::uint8_t>(tarsel::kImageSize), 0};
  if (size > 0) std::memcpy(in.pgm.data(), data, std::min(size, tarsel::kImageSize));
  in.bits = size > tarsel::kImageSize ? data[tarsel::kImageSize] : size > 0 ? data[size - 1] : 0;
  return in;
}

// ruld -s with bit 0 -a, bit 2 -c and bit 7 -k.
inline Options source_options(std::uint8_t bits) {
  Options o;
  o.rulc_source = true;
  o.decompile_all = bits & 0x01;
  o.comments = !(bits & 0x04);
  o.keep_numbers = bits & 0x80;
  return o;
}

}  // namespace ruld::fuzz
