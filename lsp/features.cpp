// What the features share: the request table, and the open document a request names.
#include "lsp/features.h"

#include "common/language_names.h"

namespace rul_lsp {

std::string OpenDocument::uri(int file) const {
  if (file == 0) return document.uri;
  return convert.uri(analysis.files()[static_cast<std::size_t>(file)].path);
}

const Requests::Handler* Requests::find(const std::string& method) const {
  auto it = handlers_.find(method);
  return it == handlers_.end() ? nullptr : &it->second;
}

std::string_view word_at(std::string_view line, std::size_t column, std::size_t* begin) {
  std::size_t b = std::min(column, line.size()), e = b;
  while (b > 0 && tarsel::is_name_char(line[b - 1])) --b;
  while (e < line.size() && tarsel::is_name_char(line[e])) ++e;
  // a name starts with a letter
  while (b < e && !tarsel::is_name_letter(line[b])) ++b;
  if (begin) *begin = b;
  return line.substr(b, e - b);
}

}  // namespace rul_lsp
