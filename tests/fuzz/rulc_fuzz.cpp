// libFuzzer target: any bytes as a rule program, compiled in process.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/driver.h"
#include "compiler/rulc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string captured;
  rulc::Compilation c{tarsel::TextSink(&captured)};
  try {
    std::string text(reinterpret_cast<const char*>(data), size);
    rulc::compile_text(c, "fuzz.rul", std::move(text));
  } catch (const rulc::FatalError&) {
    // Refusing a program is a fine outcome; crashing or reading out of bounds is not.
  }
  return 0;
}
