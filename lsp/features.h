// The requests beyond the life cycle and the document sync, each in a file of its own; each
// adds its handler and its capability to the server.
#pragma once

#include <string>
#include <string_view>

#include "lsp/server.h"

namespace rul_lsp {

void add_hover(Server& s);
void add_completion(Server& s);
void add_record_budget(Server& s);
void add_navigation(Server& s);
void add_document_symbols(Server& s);
void add_semantic_tokens(Server& s);

// Shared by the features: the open document a request names, its analysis, and the byte
// position the request's position stands for.
struct At {
  Document* document;
  std::shared_ptr<Analysis> analysis;
  Position position;  // line and byte column in the document
};
// The open document a request's textDocument names; a request error when it is not open.
Document& document_of(Server& s, const json& params);
At at_position(Server& s, const json& params);
// The name under a byte column of a line (letters, digits and "_.+-" as names take them).
std::string_view word_at(std::string_view line, std::size_t column, std::size_t* begin = nullptr);

}  // namespace rul_lsp
