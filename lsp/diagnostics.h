// An analysis's problems as publishDiagnostics gives them, per file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lsp/features.h"
#include "lsp/protocol.h"

namespace rul_lsp {

// The diagnostics of each URI the document's analysis reports on; the document's own URI is
// always among them.
std::map<std::string, std::vector<proto::Diagnostic>> diagnostics_by_uri(const OpenDocument& doc);
// The diagnostic of a problem on the file it lies in.
proto::Diagnostic diagnostic_of(const OpenDocument& doc, const Problem& p);
// "expected ';' or '}'" for the token codes the parser wanted.
std::string expected_text(const std::vector<int>& codes);

}  // namespace rul_lsp
