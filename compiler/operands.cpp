// Operand conversions (placeholders until the statements are built).
#include "compiler/emitters.h"

namespace rulc {

int convert_number(const std::string&) { return -1; }

void lc_string(std::string&) {}

void convert_LSB_MSB(Compilation& c, int, int) {
  myabort(c, 1, "convert_LSB_MSB is not built yet");
}

void convert_module_other(Compilation& c, int, const String*, const Number*, const Number*) {
  myabort(c, 1, "convert_module_other is not built yet");
}

void convert_x10_code(Compilation& c, const String*, const Number*) {
  myabort(c, 1, "convert_x10_code is not built yet");
}

void convert_text(Compilation& c, int, const String*) {
  myabort(c, 1, "convert_text is not built yet");
}

}  // namespace rulc
