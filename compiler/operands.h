// Operand conversions: words into bytes, module pairs, X-10 addresses, status texts and
// decimal texts, each checked as it is read.
#pragma once

#include <string>
#include <vector>

#include "common/encodings.h"
#include "compiler/rulc.h"

namespace rulc {

// Module/other kinds of convert_module_other.
enum ModuleOther : int {
  MO_PARAM = 1,          // module/param, 0..31
  MO_POINT = 2,          // module/point, 0..15
  MO_ZONE = 3,           // module/zone, 0..15; module 0 has zone 0 only
  MO_MESSAGE = 4,        // module/voxlet message, 0..31
  MO_BUTTON = 5,         // module/button
  MO_ASCII_MESSAGE = 6,  // module/ASCII message, 0..127
};

// selector 0: the address word; otherwise the constant word.
void convert_LSB_MSB(Compilation& c, int selector, int value);
// The module number's range for a module/other kind: 0-128, and 0-127 where bit 7 of the
// module byte marks a variable.
// about: where the module number was read, for a message.
void check_module(Compilation& c, int kind, int module_no, Place about);
void convert_module_other(Compilation& c, int kind, const String* combined, const Number* module,
                          const Number* other);
void convert_x10_code(Compilation& c, const String* x10_code, const Number* key_code);
// A house code: one letter A..P, its index 0..15. The length is checked first, then the
// letter; convert_x10_code finds the key between the two.
int convert_house_code(Compilation& c, const String* house);
void check_house_length(Compilation& c, const std::string& house, Place about);
int house_index(Compilation& c, char letter, Place about);
void convert_text(Compilation& c, tarsel::StatusKind kind, const String* text);
// Decimal value of a text of digits only; -1 when empty or holding anything else.
int convert_number(const std::string& text);
void lc_string(std::string& text);

// The non-empty pieces of text between the separators; a run of separators is one.
std::vector<std::string> split_parts(const std::string& text, char separator);

}  // namespace rulc
