// Build settings both tools print.
#pragma once

#include <string_view>

namespace tarsel {

inline constexpr std::string_view program_version = "2.10b4";

}  // namespace tarsel
