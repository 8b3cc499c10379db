// file: URIs and the paths they name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rul_lsp {

// The path of a file: URI, percent escapes decoded; nothing for another scheme.
std::optional<std::string> uri_to_path(std::string_view uri);
std::string path_to_uri(std::string_view path);
// The path as rulc run in folder names it: relative to folder when inside it.
std::string name_in(std::string_view folder, std::string_view path);
// The path of the file a name read in folder stands for.
std::string path_in(std::string_view folder, std::string_view name);
// The folder of a path.
std::string folder_of(std::string_view path);

}  // namespace rul_lsp
