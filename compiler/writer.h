// The program image as the writer builds it.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/rulc.h"

namespace rulc {

// The 176128 bytes of the image: the preamble when an initial value was declared (with the
// guard variable's number and the closing bracket), the main program, empty records.
std::vector<std::uint8_t> build_image(Compilation& c);

}  // namespace rulc
