// A declared name across the programs that read the file it is declared in: what references
// and rename reach beyond the document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lsp/features.h"

namespace rul_lsp {

// A name as one program knows it.
struct NameInProgram {
  std::shared_ptr<Analysis> analysis;
  const rulc::Symbol* symbol = nullptr;
};

// The document's own analysis first, then each program of the workspace that reads the
// file where the name is declared, with the name's symbol there.
std::vector<NameInProgram> name_across_programs(const OpenDocument& doc, const NameUse& name);

// Why name cannot take the place of the symbol's in a program, or nothing.
std::optional<std::string> name_taken(const NameInProgram& in, const std::string& name);

}  // namespace rul_lsp
