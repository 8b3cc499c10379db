// The rulc settings a fuzz input asks for with its first byte; the rest is the source.
#pragma once

#include <cstdint>

#include "compiler/rulc.h"

namespace rulc::fuzz {

// Bits 0-1: 1 is -m, 2 is -n (the two exclude each other, so 3 is neither); bit 2 is -w.
// A blank (0x20) asks for none of them.
inline Options compile_options(std::uint8_t byte) {
  Options o;
  o.macro_calls = (byte & 0x03) == 1;
  o.no_comments = (byte & 0x03) == 2;
  o.give_warnings = !(byte & 0x04);
  return o;
}

}  // namespace rulc::fuzz
