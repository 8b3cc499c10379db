// A message's JSON parsed with its strings moved into place rather than copied: a document's
// text arrives as one string of the whole document.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace rul_lsp {

// The value of text, or a discarded value where text is no JSON, as
// nlohmann::json::parse(text, nullptr, false) gives it.
nlohmann::json parse_json(std::string_view text);

}  // namespace rul_lsp
