// The declaration and the uses of the name under the cursor, in the document.
#include "lsp/features.h"

namespace rul_lsp {
namespace {

std::optional<std::vector<proto::DocumentHighlight>> document_highlight(const OpenDocument& doc,
                                                                        const proto::TextDocumentPositionParams& params) {
  const Position at = doc.position(params.position);
  const NameUse* n = doc.analysis.name_at(at.line, at.character);
  if (!n) return std::nullopt;
  std::vector<proto::DocumentHighlight> out;
  for (const NameUse& u : doc.analysis.names())
    if (u.symbol == n->symbol && u.at.file == 0 && u.at.column) {
      const proto::DocumentHighlight h{doc.range(u.at), u.definition ? proto::DocumentHighlightKind::Write
                                                                     : proto::DocumentHighlightKind::Read};
      // a macro's body is read at each call: one place once
      if (out.empty() || !(out.back().range == h.range)) out.push_back(h);
    }
  return out;
}

}  // namespace

void add_document_highlight(Requests& r) {
  r.capabilities.documentHighlightProvider = true;
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/documentHighlight", document_highlight);
}

}  // namespace rul_lsp
