// The name a tool gives itself in its messages, and the last part of a path.
#pragma once

#include <string>
#include <string_view>

namespace tarsel {

// What follows the last "/" of path; all of it when there is none.
std::string base_name(std::string_view path);

// The first command-line word after its last "/", or fallback when there is no word.
std::string program_name(int argc, const char* const* argv, std::string_view fallback);

}  // namespace tarsel
