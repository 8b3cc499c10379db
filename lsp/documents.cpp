// Opening, changing and closing documents.
#include "lsp/documents.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rul_lsp {

// Keeps the open documents in a map by URI, each with its text, version and analysis. Opening or
// changing one drops its analysis and stores the result in a newly made shared string, so a holder
// of the old string keeps what it had. Opening a URI already in the map reuses its entry and
// leaves the published URIs and shown_in as they were. Pointers and references handed out stay
// valid until their entry is erased, since map entries do not move.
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

Document& DocumentStore::change(const std::string& uri, nlohmann::json& changes,
                                std::int64_t version, Encoding encoding) {
  std::vector<proto::TextDocumentContentChangeEvent> read;
  proto::take(changes, read);
  return change(uri, std::move(read), version, Converter(encoding));
}

Document& DocumentStore::change(const std::string& uri,
                                std::vector<proto::TextDocumentContentChangeEvent> changes,
                                std::int64_t version, const Converter& convert) {
  Document* d = find(uri);
  if (!d) throw std::invalid_argument("the document is not open: " + uri);
  // The first range is found with the lines of the analysis, which then goes before the
  // text is changed: a long document's analysis is not held beside the work on the next.
  std::pair<std::size_t, std::size_t> first;
  if (!changes.empty() && changes[0].range) {
    std::optional<LineIndex> own;
    if (!d->analysis) own.emplace(*d->text);
    // The lines belong to own or to the analysis, so both offsets are taken as plain numbers
    // before the analysis is let go.
    const LineIndex& lines = own ? *own : d->analysis->files()[0].lines;
    first = {convert.offset(lines, changes[0].range->start), convert.offset(lines, changes[0].range->end)};
  }
  d->analysis.reset();
  // an include file's text that another document's analysis still reads is left to it
  std::string text = d->text.use_count() == 1 ? std::move(*d->text) : *d->text;
  d->text.reset();
  for (std::size_t i = 0; i < changes.size(); ++i) {
    proto::TextDocumentContentChangeEvent& c = changes[i];
    if (!c.range) {
      text = std::move(c.text);
      continue;
    }
    auto [begin, end] = first;
    // A later range counts in the text the earlier changes left, so its lines are indexed anew;
    // offsets measured before the loop would miss what those changes shifted.
    if (i > 0) {
      const LineIndex later(text);
      begin = convert.offset(later, c.range->start);
      end = convert.offset(later, c.range->end);
    }
    if (end < begin) std::swap(begin, end);
    // Offsets 1 and 3 in "abcd" with "X" give "aXd"; equal offsets insert, and an empty text
    // deletes.
    text.replace(begin, end - begin, c.text);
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

Document* DocumentStore::find_path(const std::string& path) {
  for (auto& [uri, d] : documents_)
    if (d.path == path) return &d;
  return nullptr;
}

const Document* DocumentStore::find_path(const std::string& path) const {
  for (const auto& [uri, d] : documents_)
    if (d.path == path) return &d;
  return nullptr;
}

}  // namespace rul_lsp
