// The file names of include lines as links to the files, and go to definition on one.
#include "lsp/features.h"
#include "lsp/uri.h"
#include "lsp/workspace.h"

namespace rul_lsp {
namespace {

// The path an include name of the document stands for: the file the compilation read under
// that name, else the name in the document's folder, where rulc reads it.
std::string path_of(const OpenDocument& doc, const std::string& name) {
  for (const SourceFile& f : doc.analysis.files())
    if (&f != &doc.analysis.files()[0] && f.name == name) return f.path;
  return path_in(folder_of(doc.document.path), name);
}

proto::Range range_of(const OpenDocument& doc, const IncludeName& i) {
  const Position at = doc.lines().at(i.offset);
  return doc.range(Span{0, at.line, at.character, i.name.size()});
}

std::vector<proto::DocumentLink> document_links(const OpenDocument& doc, const proto::DocumentParams&) {
  std::vector<proto::DocumentLink> out;
  for (const IncludeName& i : includes_in(*doc.analysis.files()[0].text))
    out.push_back({range_of(doc, i), doc.convert.uri(path_of(doc, i.name))});
  return out;
}

}  // namespace

std::optional<proto::Location> include_at(const OpenDocument& doc, const Position& at) {
  const std::size_t offset = doc.lines().line_start(at.line) + at.character;
  for (const IncludeName& i : includes_in(*doc.analysis.files()[0].text))
    if (i.offset <= offset && offset <= i.offset + i.name.size())
      return proto::Location{doc.convert.uri(path_of(doc, i.name)), proto::Range{}};
  return std::nullopt;
}

void add_document_links(Requests& r) {
  r.capabilities.documentLinkProvider = true;
  r.add_about_document<proto::DocumentParams>("textDocument/documentLink", document_links);
}

}  // namespace rul_lsp
