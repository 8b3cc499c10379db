// An analysis's problems as publishDiagnostics gives them, per file.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace rul_lsp {

class Server;
class Analysis;
struct Document;

// The diagnostics of each URI the analysis of d reports on; the document's own URI is
// always among them.
std::map<std::string, nlohmann::json> diagnostics_by_uri(const Server& s, const Document& d,
                                                        const Analysis& a);
// "expected ';' or '}'" for the token codes the parser wanted.
std::string expected_text(const std::vector<int>& codes);

}  // namespace rul_lsp
