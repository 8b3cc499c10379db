// The documents the editor has open, with their unsaved texts.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/analysis.h"
#include "lsp/converter.h"
#include "lsp/protocol.h"

namespace rul_lsp {

struct Document {
  std::string uri;
  std::string path;
  std::shared_ptr<std::string> text;  // changed in place where nothing else holds it
  std::int64_t version = 0;
  std::shared_ptr<Analysis> analysis;  // of the text as it is now
  std::vector<std::string> published;  // URIs it published diagnostics on
  std::string shown_in;  // the program whose reading of it it last showed, or none
};

class DocumentStore {
 public:
  Document& open(const std::string& uri, const std::string& path, std::string text,
                 std::int64_t version);
  // Applies textDocument/didChange's contentChanges in order: whole texts or ranges. The
  // lines of the text before the first change come from its analysis where it has one.
  Document& change(const std::string& uri, std::vector<proto::TextDocumentContentChangeEvent> changes,
                   std::int64_t version, const Converter& convert);
  // The same with the changes as the message gives them, their texts moved out of it;
  // throws std::invalid_argument for a change that is not one, before anything changes.
  Document& change(const std::string& uri, nlohmann::json& changes, std::int64_t version,
                   Encoding encoding);
  void close(const std::string& uri);

  Document* find(const std::string& uri);
  // The open document of a file path, or nullptr.
  const Document* find_path(const std::string& path) const;
  Document* find_path(const std::string& path);
  std::map<std::string, Document>& all() { return documents_; }

 private:
  std::map<std::string, Document> documents_;
};

}  // namespace rul_lsp
