// The name a tool gives itself in its messages, and the last part of a path.
#include "common/program_name.h"

namespace tarsel {

std::string base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string program_name(int argc, const char* const* argv, std::string_view fallback) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return std::string(fallback);
  return base_name(argv[0]);
}

}  // namespace tarsel
