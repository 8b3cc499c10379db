// ruld -s -y in process: the source for an image with the names of a symbol listing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "decompiler/ruld.h"
#include "decompiler/symbol_names.h"

namespace ruld::fuzz {

// The source as ruld writes it, or nullopt for a file that is no symbol listing; the
// listing's warnings go to warnings.
inline std::optional<std::string> named_source(std::string_view listing, Image image,
                                               const Options& options, std::string& warnings) {
  std::size_t at = 0;
  const ReadListing read = [&](void* buffer, std::size_t size) -> long long {
    const std::size_t n = std::min(size, listing.size() - at);
    if (n) std::memcpy(buffer, listing.data() + at, n);
    at += n;
    return static_cast<long long>(n);
  };
  std::string out;
  SymbolNames names;
  tarsel::TextSink err(&warnings);
  if (read_symbol_listing(read, "fuzz.sym", names, [&out](std::string_view l) { out += l; },
                          err) != ListingResult::Read)
    return std::nullopt;
  Decompilation d;
  d.options = options;
  d.names = &names;
  dump_output(d, image, out);
  return out;
}

}  // namespace ruld::fuzz
