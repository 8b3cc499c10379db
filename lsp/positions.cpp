// Line starts and column conversions.
#include "lsp/positions.h"

#include <algorithm>
#include <cstdint>

namespace rul_lsp {
namespace {

// UTF-16 code units of the UTF-8 sequence that starts with lead; a stray byte counts one.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  std::uint32_t dropped = 0;
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    if (i > 0 && text[i - 1] == '\r') {
      // lines end in a line feed alone, mostly: the counts are kept from the first pair on
      if (dropped_.empty()) dropped_.assign(starts_.size(), 0);
      ++dropped;
    }
    starts_.push_back(static_cast<std::uint32_t>(i + 1));
    if (!dropped_.empty()) dropped_.push_back(dropped);
  }
}

std::string_view LineIndex::line(std::size_t l) const {
  if (l >= starts_.size()) return {};
  const std::size_t begin = starts_[l];
  std::size_t end = l + 1 < starts_.size() ? starts_[l + 1] - 1 : text_.size();
  if (end > begin && l + 1 < starts_.size() && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

Position LineIndex::from_folded(std::size_t folded) const {
  // the folded start of line l is starts_[l] - dropped(l), ascending like starts_
  std::size_t lo = 0, hi = starts_.size();
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (starts_[mid] - dropped(mid) <= folded) lo = mid;
    else hi = mid;
  }
  return {lo, folded - (starts_[lo] - dropped(lo))};
}

Position LineIndex::from_folded(std::size_t folded, std::size_t& hint) const {
  auto start = [&](std::size_t l) { return std::size_t{starts_[l]} - dropped(l); };
  // on the hinted line or a few after it: walk; elsewhere: search
  for (std::size_t l = hint, steps = 0; l < starts_.size() && steps < 8; ++l, ++steps) {
    if (start(l) > folded) break;
    if (l + 1 == starts_.size() || start(l + 1) > folded) {
      hint = l;
      return {l, folded - start(l)};
    }
  }
  const Position p = from_folded(folded);
  hint = p.line;
  return p;
}

Position LineIndex::at(std::size_t offset) const {
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const std::size_t l = static_cast<std::size_t>(it - starts_.begin()) - 1;
  return {l, offset - starts_[l]};
}

std::size_t LineIndex::offset(Position p, Encoding e) const {
  if (p.line >= starts_.size()) return text_.size();
  const std::string_view text = line(p.line);
  if (e == Encoding::Utf8) return starts_[p.line] + std::min(p.character, text.size());
  std::size_t units = 0, i = 0;
  while (i < text.size() && units < p.character) {
    const std::size_t n = sequence_length(static_cast<unsigned char>(text[i]));
    units += n == 4 ? 2 : 1;
    i = std::min(text.size(), i + n);
  }
  return starts_[p.line] + i;
}

std::size_t LineIndex::column(std::size_t l, std::size_t byte_column, Encoding e) const {
  const std::string_view text = line(l);
  if (e == Encoding::Utf8) return std::min(byte_column, text.size());
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size() && i < byte_column;) {
    const std::size_t n = sequence_length(static_cast<unsigned char>(text[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

}  // namespace rul_lsp
