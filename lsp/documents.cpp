// Opening, changing and closing documents.
#include "lsp/documents.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rul_lsp {

Document& DocumentStore::open(const std::string& uri, const std::string& path, std::string text,
                              std::int64_t version) {
  Document& d = documents_[uri];
  d.uri = uri;
  d.path = path;
  d.text = std::make_shared<std::string>(std::move(text));
  d.version = version;
  d.analysis.reset();
  return d;
}

namespace {

// A position of a change's range; throws for one that is none.
Position position_of(const nlohmann::json& p) {
  const auto line = p.at("line").get<std::int64_t>();
  const auto character = p.at("character").get<std::int64_t>();
  if (line < 0 || character < 0) throw std::invalid_argument("a negative position");
  return Position{static_cast<std::size_t>(line), static_cast<std::size_t>(character)};
}

}  // namespace

Document& DocumentStore::change(const std::string& uri, nlohmann::json& changes,
                                std::int64_t version, Encoding encoding) {
  Document* d = find(uri);
  if (!d) throw std::invalid_argument("the document is not open: " + uri);
  if (!changes.is_array()) throw std::invalid_argument("contentChanges is not an array");
  // every change is read before the text is touched: one that is none changes nothing
  struct Edit {
    std::string* inserted;
    std::optional<std::pair<Position, Position>> range;  // none: the whole text
  };
  std::vector<Edit> edits;
  for (nlohmann::json& change : changes) {
    if (!change.is_object() || !change.contains("text") || !change["text"].is_string())
      throw std::invalid_argument("a change without a text");
    Edit& e = edits.emplace_back(Edit{&change["text"].get_ref<std::string&>(), std::nullopt});
    if (!change.contains("range")) continue;
    const nlohmann::json& range = change["range"];
    e.range.emplace(position_of(range.at("start")), position_of(range.at("end")));
  }
  // The first range is found with the lines of the analysis, which then goes before the
  // text is changed: a long document's analysis is not held beside the work on the next.
  std::pair<std::size_t, std::size_t> first;
  if (!edits.empty() && edits[0].range) {
    std::optional<LineIndex> own;
    if (!d->analysis) own.emplace(*d->text);
    const LineIndex& lines = own ? *own : d->analysis->files()[0].lines;
    first = {lines.offset(edits[0].range->first, encoding), lines.offset(edits[0].range->second, encoding)};
  }
  d->analysis.reset();
  // an include file's text that another document's analysis still reads is left to it
  std::string text = d->text.use_count() == 1 ? std::move(*d->text) : *d->text;
  d->text.reset();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    if (!e.range) {
      text = std::move(*e.inserted);
      continue;
    }
    auto [begin, end] = first;
    if (i > 0) {
      const LineIndex later(text);
      begin = later.offset(e.range->first, encoding);
      end = later.offset(e.range->second, encoding);
    }
    if (end < begin) std::swap(begin, end);
    text.replace(begin, end - begin, *e.inserted);
  }
  d->text = std::make_shared<std::string>(std::move(text));
  d->version = version;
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
