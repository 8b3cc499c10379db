// Finding one declaration in the analyses of several programs.
#include "lsp/workspace_names.h"

#include "common/format.h"

namespace rul_lsp {
namespace {

// The symbol whose definition stands at the place in the file at path.
const rulc::Symbol* defined_at(const Analysis& a, const std::string& path, const Span& at) {
  // File numbers belong to one analysis, so the path is turned into this analysis's own number
  // before places are compared.
  const int file = a.file_of_path(path);
  if (file < 0) return nullptr;
  for (const NameUse& n : a.names())
    if (n.definition && n.at.file == file && n.at.line == at.line && n.at.column == at.column) return n.symbol;
  return nullptr;
}

}  // namespace

// The first entry is the document's own symbol, and it is the only one when the name has no
// definition or no lookup of programs is given. In the others the declaration is found by its
// place, since symbol pointers mean nothing across analyses.
std::vector<NameInProgram> name_across_programs(const OpenDocument& doc, const NameUse& name) {
  std::vector<NameInProgram> out{{doc.kept, name.symbol}};
  const NameUse* d = doc.analysis.definition_of(name.symbol);
  if (!d || !doc.programs) return out;
  const std::string& path = doc.analysis.files()[static_cast<std::size_t>(d->at.file)].path;
  for (std::shared_ptr<Analysis>& a : (*doc.programs)(path)) {
    // The document's own program is in the list already, even if the lookup returns a separate
    // analysis of it.
    if (a == doc.kept || a->files()[0].path == doc.analysis.files()[0].path) continue;
    // The entry keeps the analysis together with the symbol that points into it.
    if (const rulc::Symbol* s = defined_at(*a, path, d->at)) out.push_back({std::move(a), s});
  }
  return out;
}

std::optional<std::string> name_taken(const NameInProgram& in, const std::string& name) {
  const rulc::Compilation& c = in.analysis->compilation();
  const bool parameter = in.symbol->stype == rulc::ST_MACRO_PARAMETER;
  std::size_t position = 0;
  for (const rulc::Symbol& s : c.symbols.in_order()) {
    // Counted before any continue, so that position stays in step with the symbol at hand.
    const bool removed = c.symbols.removed(position++);
    if (s.sname.view() != name || &s == in.symbol) continue;
    // A name that is merely used and defined nowhere does not block the new name.
    if (s.stype == rulc::ST_UNDEFINED && s.defined == rulc::DEF_NONE) continue;
    // the parameters of two macros never meet
    if (parameter && removed && s.stype == rulc::ST_MACRO_PARAMETER) continue;
    const std::string file(c.symbols.file_of(s).view());
    return tarsel::strprintf("\"%s\" is declared already (%s, line %d)", name.c_str(), file.c_str(),
                             s.defined_lineno);
  }
  return std::nullopt;
}

}  // namespace rul_lsp
