// The requests beyond the life cycle and the document sync, each feature in a file of its own.
// A feature adds its requests to the table with the capabilities that offer them; a request
// about an open document is given that document, its analysis and the converter, not the
// server.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/converter.h"
#include "lsp/documents.h"
#include "lsp/protocol.h"

namespace rul_lsp {

// The analyses of the programs of the workspace that read a file (by its path), each as
// the editor's texts stand.
using ProgramsReading = std::function<std::vector<std::shared_ptr<Analysis>>(const std::string& path)>;

// An open document a request names, with its analysis as it is now.
struct OpenDocument {
  const Document& document;
  std::shared_ptr<Analysis> kept;  // the analysis, held while the request is answered
  Analysis& analysis;
  const Converter& convert;
  const ProgramsReading* programs = nullptr;  // none: the document alone

  // The document's own lines.
  const LineIndex& lines() const { return analysis.files()[0].lines; }
  // The URI of a file the analysis read.
  std::string uri(int file) const;
  proto::Range range(const Span& s) const {
    return convert.to_proto(analysis.files()[static_cast<std::size_t>(s.file)], s);
  }
  proto::Location location(const Span& s) const { return {uri(s.file), range(s)}; }
  // The line and byte column of the document a position stands for.
  Position position(const proto::Position& p) const { return convert.from_proto(lines(), p); }
};

class Requests {
 public:
  using json = nlohmann::json;
  using Handler = std::function<json(const json& params)>;
  // The open document of a URI; throws a request error when it is not open.
  using Open = std::function<OpenDocument(const std::string& uri)>;
  explicit Requests(Open open) : open_(std::move(open)) {}

  void add(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }
  // A request about the open document its params name: feature(OpenDocument, Params) answers.
  // A document that is not open is the first thing said of a request.
  template <class Params, class Feature>
  void add_about_document(const std::string& method, Feature feature) {
    add(method, [open = open_, feature](const json& params) {
      const OpenDocument doc = open(params.get<proto::DocumentParams>().textDocument.uri);
      return json(feature(doc, params.get<Params>()));
    });
  }
  // The handler of a method, or nullptr.
  const Handler* find(const std::string& method) const;

  // What initialize offers.
  proto::ServerCapabilities capabilities;

 private:
  Open open_;
  std::map<std::string, Handler> handlers_;
};

void add_hover(Requests& r);
void add_completion(Requests& r);
void add_record_budget(Requests& r);
void add_navigation(Requests& r);
void add_document_symbols(Requests& r);
void add_semantic_tokens(Requests& r);
void add_code_actions(Requests& r);
void add_document_links(Requests& r);
void add_document_highlight(Requests& r);
void add_folding_ranges(Requests& r);
// declared gives the names every program of the workspace declares.
void add_workspace_symbols(Requests& r, std::function<std::vector<proto::SymbolInformation>()> declared);
// The names an analysis declares, in every file it read.
std::vector<proto::SymbolInformation> declared_names(const Analysis& a, const Converter& convert);

// The file an include name of the document at a position names, or nothing.
std::optional<proto::Location> include_at(const OpenDocument& doc, const Position& at);

// The name under a byte column of a line (letters, digits and "_.+-" as names take them).
std::string_view word_at(std::string_view line, std::size_t column, std::size_t* begin = nullptr);

}  // namespace rul_lsp
