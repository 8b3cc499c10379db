// How a fuzz target hands rulc its source: whole, from memory, or with TARSEL_FUZZ_CHUNK=N
// in the environment written to fuzz.rul in the current directory and read back N bytes at
// a time, so that the chunk boundaries fall everywhere in short inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "compiler/scanner.h"

namespace rulc::fuzz {

inline std::size_t chunk_from_environment() {
  const char* value = std::getenv("TARSEL_FUZZ_CHUNK");
  return value ? std::strtoull(value, nullptr, 10) : 0;
}

// compile_text, or the same through the file, as the environment asks.
inline std::vector<std::uint8_t> compile_fuzz_source(Compilation& c, std::string text) {
  static const std::size_t chunk = chunk_from_environment();
  const std::string name = "fuzz.rul";
  if (chunk == 0) return compile_text(c, name, std::move(text));
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::perror(name.c_str());
    std::abort();
  }
  SourceInput input;
  std::string error;
  if (!open_source_file(name, input, error, chunk)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    std::abort();
  }
  return compile_source(c, name, std::move(input));
}

}  // namespace rulc::fuzz
