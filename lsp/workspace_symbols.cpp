// Workspace symbols: every name the programs of the workspace declare, by prefix.
#include <cctype>
#include <set>
#include <tuple>

#include "lsp/features.h"
#include "lsp/symbol_text.h"

namespace rul_lsp {
namespace {

// Both constant types share one kind, and any symbol type without a case of its own is shown as a
// variable.
proto::SymbolKind kind_of(const rulc::Symbol& s) {
  switch (s.stype) {
    case rulc::ST_MACRO: return proto::SymbolKind::Function;
    case rulc::ST_NUMERIC_CONSTANT:
    case rulc::ST_STRING_CONSTANT: return proto::SymbolKind::Constant;
    case rulc::ST_ALIAS: return proto::SymbolKind::Key;
    default: return proto::SymbolKind::Variable;
  }
}

}  // namespace

std::vector<proto::SymbolInformation> declared_names(const Analysis& a, const Converter& convert) {
  std::vector<proto::SymbolInformation> out;
  for (const NameUse& n : a.names()) {
    // Keeps only the defining use of a user's symbol, and only at a nonzero column. Macro
    // parameters are dropped here, so they never reach the default case of kind_of.
    if (!n.definition || !n.at.column || n.symbol->defined != rulc::DEF_USER || n.symbol->stype == rulc::ST_MACRO_PARAMETER)
      continue;
    // The file number indexes this same analysis's list, so a position must not be looked up in
    // another's.
    const SourceFile& f = a.files()[static_cast<std::size_t>(n.at.file)];
    out.push_back({std::string(n.symbol->sname.view()), kind_of(*n.symbol), {convert.uri(f.path), convert.to_proto(f, n.at)}});
  }
  return out;
}

// The handler owns the callback and calls it anew for each request, so nothing is cached between
// queries.
void add_workspace_symbols(Requests& r, std::function<std::vector<proto::SymbolInformation>()> declared) {
  r.capabilities.workspaceSymbolProvider = true;
  r.add("workspace/symbol", [declared = std::move(declared)](const nlohmann::json& params) {
    const auto p = params.get<proto::WorkspaceSymbolParams>();
    std::vector<proto::SymbolInformation> out;
    // an include file read by several programs declares its names once
    std::set<std::tuple<std::string, std::size_t, std::size_t>> seen;
    for (proto::SymbolInformation& s : declared())
      if (starts_with_ignoring_case(s.name, p.query) &&
          seen.emplace(s.location.uri, s.location.range.start.line, s.location.range.start.character).second)
        out.push_back(std::move(s));
    return nlohmann::json(out);
  });
}

}  // namespace rul_lsp
