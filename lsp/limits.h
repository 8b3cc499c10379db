// The largest text the server takes in: a message's body (and so a document, which arrives
// in one) and an include file it reads. A larger one is refused rather than read, so that a
// wrong Content-Length or a huge file cannot take all memory; every text being smaller than
// 4 GB also lets the places in it be kept in 32-bit fields.
#pragma once

#include <cstddef>

namespace rul_lsp {

inline constexpr std::size_t kMaxText = std::size_t{256} << 20;

}  // namespace rul_lsp
