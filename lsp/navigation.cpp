// Go to definition, find references and rename, across the document and its include files.
#include <algorithm>
#include <string>

#include "common/language_names.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

const NameUse* name_at(const At& at) {
  return at.analysis->name_at(at.position.line, at.position.character);
}

json location(Server& s, const At& at, const NameUse& n) {
  return {{"uri", s.uri_of(*at.document, *at.analysis, n.at.file)}, {"range", s.range_of(*at.analysis, n.at)}};
}

json definition(Server& s, const json& params) {
  const At at = at_position(s, params);
  const NameUse* n = name_at(at);
  if (!n) return nullptr;
  const NameUse* d = at.analysis->definition_of(n->symbol);
  return d ? location(s, at, *d) : json(nullptr);
}

json references(Server& s, const json& params) {
  const At at = at_position(s, params);
  const NameUse* n = name_at(at);
  if (!n) return nullptr;
  const json* context = params.contains("context") ? &params["context"] : nullptr;
  const bool declarations = context && context->value("includeDeclaration", false);
  json out = json::array();
  for (const NameUse& u : at.analysis->names())
    if (u.symbol == n->symbol && u.at.column && (declarations || !u.definition)) out.push_back(location(s, at, u));
  return out;
}

// The name to rename at the position, refused for a predefined one.
const NameUse& renamable(const At& at) {
  const NameUse* n = name_at(at);
  if (!n) throw RequestError{kRequestFailed, "no name to rename here"};
  if (n->symbol->defined == rulc::DEF_SYSTEM)
    throw RequestError{kRequestFailed, std::string(n->symbol->sname.view()) + " is a predefined name and keeps it"};
  return *n;
}

bool valid_name(const std::string& name) {
  return tarsel::is_name_text(name) && !tarsel::is_keyword(name);
}

json prepare_rename(Server& s, const json& params) {
  const At at = at_position(s, params);
  const NameUse& n = renamable(at);
  return {{"range", s.range_of(*at.analysis, n.at)}, {"placeholder", std::string(n.symbol->sname.view())}};
}

json rename(Server& s, const json& params) {
  const At at = at_position(s, params);
  const NameUse& n = renamable(at);
  const std::string name = params.at("newName").get<std::string>();
  if (!valid_name(name)) throw RequestError{kRequestFailed, "\"" + name + "\" is not a name a program can use"};
  json changes = json::object();
  for (const NameUse& u : at.analysis->names()) {
    if (u.symbol != n.symbol || !u.at.column) continue;
    const std::string uri = s.uri_of(*at.document, *at.analysis, u.at.file);
    json edit = {{"range", s.range_of(*at.analysis, u.at)}, {"newText", name}};
    // a file read twice (an include of itself) is edited once
    json& edits = changes[uri];
    if (!edits.is_array()) edits = json::array();
    if (std::find(edits.begin(), edits.end(), edit) == edits.end()) edits.push_back(std::move(edit));
  }
  return {{"changes", changes}};
}

}  // namespace

void add_navigation(Server& s) {
  s.capabilities()["definitionProvider"] = true;
  s.capabilities()["referencesProvider"] = true;
  s.capabilities()["renameProvider"] = {{"prepareProvider", true}};
  s.on_request("textDocument/definition", [&s](const json& p) { return definition(s, p); });
  s.on_request("textDocument/references", [&s](const json& p) { return references(s, p); });
  s.on_request("textDocument/prepareRename", [&s](const json& p) { return prepare_rename(s, p); });
  s.on_request("textDocument/rename", [&s](const json& p) { return rename(s, p); });
}

}  // namespace rul_lsp
