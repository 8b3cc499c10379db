// The record budget: each rule's records, and the document's total of the 2048 records at
// the end of its first line, as inlay hints: a hint shows a count without offering an action.
#include <string>
#include <utility>

#include "common/constants.h"
#include "compiler/diagnostics.h"
#include "compiler/scanner.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

std::string records_text(int n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string total_text(const Analysis& a) {
  const std::string of = " of " + std::to_string(tarsel::kRecordCount) + " records";
  if (a.total_records()) return std::to_string(*a.total_records()) + of;
  if (a.status() == rulc::kTooManyRecords)
    return "more than " + std::to_string(tarsel::kRecordCount) + " records";
  return "";
}

// The rules of the document itself whose records are known.
template <class F>
void each_rule(const Analysis& a, F f) {
  const auto& items = a.items();
  const auto place = [](const Item& x) { return std::pair(x.at.line, *x.at.column); };
  const Item* last = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // the rule the compilation stopped in has no count
    const bool complete = i + 1 < items.size() || a.status() == 0;
    if (item.code != rulc::T_IF || item.at.file != 0 || !item.at.column || !complete) continue;
    // a document that includes itself reads its rules more than once
    if (last && place(item) <= place(*last)) continue;
    last = &item;
    f(item);
  }
}

std::vector<proto::InlayHint> inlay_hints(const OpenDocument& doc, const proto::InlayHintParams& params) {
  std::vector<proto::InlayHint> hints;
  if (const std::string total = total_text(doc.analysis); !total.empty() && params.first_line == 0)
    hints.push_back({doc.convert.line_end(doc.lines(), 0), total});
  each_rule(doc.analysis, [&](const Item& item) {
    if (item.at.line < params.first_line || item.at.line > params.last_line) return;
    hints.push_back({doc.convert.line_end(doc.lines(), item.at.line), records_text(item.records)});
  });
  return hints;
}

}  // namespace

void add_record_budget(Requests& r) {
  r.capabilities.inlayHintProvider = true;
  r.add_about_document<proto::InlayHintParams>("textDocument/inlayHint", inlay_hints);
}

}  // namespace rul_lsp
