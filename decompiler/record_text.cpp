// A record's text as ruld writes it.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/image.h"
#include "decompiler/ruld.h"

namespace ruld {

void append_record_text(std::string& out, const std::uint8_t* record) {
  const std::string_view text = tarsel::record_comment(record);
  const std::size_t start = out.size();
  out += text;
  // a line feed would end a source comment and let the rest of the text pass for code
  for (std::size_t i = start; i < out.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(out[i]);
    if ((ch < 32 && ch != '\t') || ch == 127) out[i] = '?';
  }
}

}  // namespace ruld
