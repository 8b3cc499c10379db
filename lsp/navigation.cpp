// Go to definition, find references and rename, across the document and its include files.
#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "common/language_names.h"
#include "lsp/features.h"
#include "lsp/workspace_names.h"

namespace rul_lsp {
namespace {

using proto::ErrorCode;
using proto::RequestError;

// Null where no name stands at the position; each caller decides what that means. The client's
// position goes through doc.position first, as the analysis is asked in the document's own lines
// and columns. The pointer leads into doc's analysis and is good only as long as that is.
const NameUse* name_at(const OpenDocument& doc, const proto::Position& p) {
  const Position at = doc.position(p);
  return doc.analysis.name_at(at.line, at.character);
}

std::optional<proto::Location> definition(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  const NameUse* n = name_at(doc, params.position);
  // the name of an include file opens it
  if (!n) return include_at(doc, doc.position(params.position));
  // A name can have a symbol and yet no definition in this analysis; the answer is then null
  // rather than an error.
  const NameUse* d = doc.analysis.definition_of(n->symbol);
  if (!d) return std::nullopt;
  return doc.location(d->at);
}

// A place of a name in one program's analysis.
proto::Location location_in(const OpenDocument& doc, const Analysis& a, const Span& s) {
  // A span's file is an index into the file list of the analysis it came from, so a and s must
  // belong together: the same index in another program's list can be another file.
  const SourceFile& f = a.files()[static_cast<std::size_t>(s.file)];
  return {doc.convert.uri(f.path), doc.convert.to_proto(f, s)};
}

// Each place of the name in the programs that read its declaration, once.
template <class Take>
void each_place(const OpenDocument& doc, const std::vector<NameInProgram>& programs, Take take) {
  // Places are told apart by path, not by file index, since each program numbers its own files. An
  // include file read by two programs gives the same path, line and column twice; the second
  // emplace fails and the place is skipped. Without this a rename would send two edits for one
  // range.
  std::set<std::tuple<std::string, std::uint32_t, std::uint32_t>> seen;
  for (const NameInProgram& p : programs)
    for (const NameUse& u : p.analysis->names())
      if (u.symbol == p.symbol && u.at.column) {
        const std::string& path = p.analysis->files()[static_cast<std::size_t>(u.at.file)].path;
        if (seen.emplace(path, u.at.line, *u.at.column).second) take(location_in(doc, *p.analysis, u.at), u);
      }
}

std::optional<std::vector<proto::Location>> references(const OpenDocument& doc, const proto::ReferenceParams& params) {
  const NameUse* n = name_at(doc, params.position);
  if (!n) return std::nullopt;
  std::vector<proto::Location> out;
  // The walk yields definitions along with uses, so the declaration is filtered out here unless
  // the client asked for it.
  each_place(doc, name_across_programs(doc, *n), [&](proto::Location l, const NameUse& u) {
    if (params.includeDeclaration || !u.definition) out.push_back(std::move(l));
  });
  return out;
}

// The name to rename at the position, refused for a predefined one.
const NameUse& renamable(const OpenDocument& doc, const proto::Position& p) {
  const NameUse* n = name_at(doc, p);
  if (!n) throw RequestError{ErrorCode::RequestFailed, "no name to rename here"};
  // Shared by prepareRename and rename, so that a name refused by one is refused by the other.
  if (n->symbol->defined == rulc::DEF_SYSTEM)
    throw RequestError{ErrorCode::RequestFailed,
                       std::string(n->symbol->sname.view()) + " is a predefined name and keeps it"};
  return *n;
}

proto::PrepareRenameResult prepare_rename(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  const NameUse& n = renamable(doc, params.position);
  return {doc.range(n.at), std::string(n.symbol->sname.view())};
}

proto::WorkspaceEdit rename(const OpenDocument& doc, const proto::RenameParams& params) {
  const NameUse& n = renamable(doc, params.position);
  const std::string& name = params.newName;
  // Throws, so each check below ends the rename, and no edit is collected until all have passed.
  const auto refuse = [](const std::string& why) { throw RequestError{ErrorCode::RequestFailed, why}; };
  if (!tarsel::is_name_text(name)) refuse("\"" + name + "\" is not a name a program can use");
  if (tarsel::is_keyword(name)) refuse("\"" + name + "\" is a keyword");
  if (tarsel::is_predefined_name(name)) refuse("\"" + name + "\" is a predefined name");
  const std::vector<NameInProgram> programs = name_across_programs(doc, n);
  // One clash in one program refuses the whole rename: the edits below go to all these programs.
  for (const NameInProgram& p : programs)
    if (auto why = name_taken(p, name)) refuse(*why);
  proto::WorkspaceEdit out;
  each_place(doc, programs, [&](proto::Location l, const NameUse&) {
    out.changes[l.uri].push_back(proto::TextEdit{l.range, name});
  });
  return out;
}

}  // namespace

// A capability and its handler go together. renameProvider is sent with prepareProvider set, so
// prepareRename has to stay registered as long as rename is offered.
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
