// Go to definition, find references and rename, across the document and its include files.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "common/language_names.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

using proto::ErrorCode;
using proto::RequestError;

const NameUse* name_at(const OpenDocument& doc, const proto::Position& p) {
  const Position at = doc.position(p);
  return doc.analysis.name_at(at.line, at.character);
}

std::optional<proto::Location> definition(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  const NameUse* n = name_at(doc, params.position);
  if (!n) return std::nullopt;
  const NameUse* d = doc.analysis.definition_of(n->symbol);
  if (!d) return std::nullopt;
  return doc.location(d->at);
}

std::optional<std::vector<proto::Location>> references(const OpenDocument& doc, const proto::ReferenceParams& params) {
  const NameUse* n = name_at(doc, params.position);
  if (!n) return std::nullopt;
  std::vector<proto::Location> out;
  // a file read twice (an include of itself) holds each place once
  std::set<std::tuple<int, std::uint32_t, std::uint32_t>> places;
  for (const NameUse& u : doc.analysis.names())
    if (u.symbol == n->symbol && u.at.column && (params.includeDeclaration || !u.definition) &&
        places.emplace(u.at.file, u.at.line, *u.at.column).second)
      out.push_back(doc.location(u.at));
  return out;
}

// The name to rename at the position, refused for a predefined one.
const NameUse& renamable(const OpenDocument& doc, const proto::Position& p) {
  const NameUse* n = name_at(doc, p);
  if (!n) throw RequestError{ErrorCode::RequestFailed, "no name to rename here"};
  if (n->symbol->defined == rulc::DEF_SYSTEM)
    throw RequestError{ErrorCode::RequestFailed,
                       std::string(n->symbol->sname.view()) + " is a predefined name and keeps it"};
  return *n;
}

bool valid_name(const std::string& name) {
  return tarsel::is_name_text(name) && !tarsel::is_keyword(name);
}

proto::PrepareRenameResult prepare_rename(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  const NameUse& n = renamable(doc, params.position);
  return {doc.range(n.at), std::string(n.symbol->sname.view())};
}

proto::WorkspaceEdit rename(const OpenDocument& doc, const proto::RenameParams& params) {
  const NameUse& n = renamable(doc, params.position);
  const std::string& name = params.newName;
  if (!valid_name(name))
    throw RequestError{ErrorCode::RequestFailed, "\"" + name + "\" is not a name a program can use"};
  proto::WorkspaceEdit out;
  for (const NameUse& u : doc.analysis.names()) {
    if (u.symbol != n.symbol || !u.at.column) continue;
    const proto::TextEdit edit{doc.range(u.at), name};
    // a file read twice (an include of itself) is edited once
    std::vector<proto::TextEdit>& edits = out.changes[doc.uri(u.at.file)];
    if (std::find(edits.begin(), edits.end(), edit) == edits.end()) edits.push_back(edit);
  }
  return out;
}

}  // namespace

void add_navigation(Requests& r) {
  r.capabilities.definitionProvider = true;
  r.capabilities.referencesProvider = true;
  r.capabilities.renameProvider = true;
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/definition", definition);
  r.add_about_document<proto::ReferenceParams>("textDocument/references", references);
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/prepareRename", prepare_rename);
  r.add_about_document<proto::RenameParams>("textDocument/rename", rename);
}

}  // namespace rul_lsp
