// The record budget: each rule's records as a code lens and an inlay hint, and the
// document's total of the 2048 records.
#include <string>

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
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // the rule the compilation stopped in has no count
    const bool complete = i + 1 < items.size() || a.status() == 0;
    if (item.code == rulc::T_IF && item.at.file == 0 && item.at.column && complete) f(item);
  }
}

json code_lens(Server& s, const json& params) {
  const auto a = s.analysis_of(document_of(s, params));
  json lenses = json::array();
  if (const std::string total = total_text(*a); !total.empty())
    lenses.push_back({{"range", s.range_of(*a, Span{0, 0, 0, 0})},
                      {"command", {{"title", total}, {"command", ""}}}});
  each_rule(*a, [&](const Item& item) {
    lenses.push_back({{"range", s.range_of(*a, item.at)},
                      {"command", {{"title", records_text(item.records)}, {"command", ""}}}});
  });
  return lenses;
}

json inlay_hints(Server& s, const json& params) {
  const auto a = s.analysis_of(document_of(s, params));
  const auto first = params.at("range").at("start").at("line").get<std::int64_t>();
  const auto last = params.at("range").at("end").at("line").get<std::int64_t>();
  const LineIndex& lines = a->files()[0].lines;
  json hints = json::array();
  each_rule(*a, [&](const Item& item) {
    const auto line = static_cast<std::int64_t>(item.at.line);
    if (line < first || line > last) return;
    const std::size_t end = lines.column(item.at.line, lines.line(item.at.line).size(), s.encoding());
    hints.push_back({{"position", {{"line", item.at.line}, {"character", end}}},
                     {"label", records_text(item.records)},
                     {"paddingLeft", true}});
  });
  return hints;
}

}  // namespace

void add_record_budget(Server& s) {
  s.capabilities()["codeLensProvider"] = {{"resolveProvider", false}};
  s.capabilities()["inlayHintProvider"] = true;
  s.on_request("textDocument/codeLens", [&s](const json& p) { return code_lens(s, p); });
  s.on_request("textDocument/inlayHint", [&s](const json& p) { return inlay_hints(s, p); });
}

}  // namespace rul_lsp
