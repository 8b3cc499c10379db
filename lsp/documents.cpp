// Opening, changing and closing documents.
#include "lsp/documents.h"

#include <optional>
#include <stdexcept>

namespace rul_lsp {

Document& DocumentStore::open(const std::string& uri, const std::string& path, std::string text,
                              std::int64_t version) {
  Document& d = documents_[uri];
  d.uri = uri;
  d.path = path;
  d.text = std::make_shared<const std::string>(std::move(text));
  d.version = version;
  d.analysis.reset();
  return d;
}

Document& DocumentStore::change(const std::string& uri, nlohmann::json& changes,
                                std::int64_t version, Encoding encoding) {
  Document* d = find(uri);
  if (!d) throw std::invalid_argument("the document is not open: " + uri);
  if (!changes.is_array()) throw std::invalid_argument("contentChanges is not an array");
  std::string text = *d->text;
  // the analysis's lines are those of the text as it stands until the first change
  const LineIndex* analysed = d->analysis ? &d->analysis->files()[0].lines : nullptr;
  for (nlohmann::json& change : changes) {
    if (!change.is_object() || !change.contains("text") || !change["text"].is_string())
      throw std::invalid_argument("a change without a text");
    std::string& inserted = change["text"].get_ref<std::string&>();
    if (!change.contains("range")) {
      text = std::move(inserted);
      analysed = nullptr;
      continue;
    }
    const nlohmann::json& range = change["range"];
    std::optional<LineIndex> own;
    if (!analysed) own.emplace(text);
    const LineIndex& lines = analysed ? *analysed : *own;
    auto offset = [&](const nlohmann::json& p) {
      const auto line = p.at("line").get<std::int64_t>();
      const auto character = p.at("character").get<std::int64_t>();
      if (line < 0 || character < 0) throw std::invalid_argument("a negative position");
      return lines.offset(Position{static_cast<std::size_t>(line), static_cast<std::size_t>(character)},
                          encoding);
    };
    std::size_t begin = offset(range.at("start"));
    std::size_t end = offset(range.at("end"));
    if (end < begin) std::swap(begin, end);
    text.replace(begin, end - begin, inserted);
    analysed = nullptr;
  }
  d->text = std::make_shared<const std::string>(std::move(text));
  d->version = version;
  d->analysis.reset();
  return *d;
}

void DocumentStore::close(const std::string& uri) { documents_.erase(uri); }

Document* DocumentStore::find(const std::string& uri) {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

const Document* DocumentStore::find_path(const std::string& path) const {
  for (const auto& [uri, d] : documents_)
    if (d.path == path) return &d;
  return nullptr;
}

}  // namespace rul_lsp
