// Operand conversions: words into bytes, module pairs, X-10 addresses, status texts and
// decimal texts, each checked as it is read.
#include "compiler/operands.h"

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "common/encodings.h"
#include "compiler/diagnostics.h"
#include "compiler/emit_support.h"
#include "compiler/operand_values.h"

namespace rulc {
namespace {

// The decimal number at the start of a part: leading blanks and a sign allowed, the rest
// after the digits not read, 0 when there are no digits. Beyond 32 bits it is taken as the
// nearest 32-bit value.
int leading_number(const std::string& part) {
  std::size_t i = 0;
  while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
  bool negative = false;
  // At most one sign is taken: "-7/..." style parts read as -7, while "--7" stops at the second
  // sign and gives 0.
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  long long value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    value = value * 10 + (part[i] - '0');
    // Held one above INT_MAX, so that more digits cannot overflow and INT_MIN can still be
    // reached: "-99999999999" ends as -2147483648, the same digits without the sign as 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

const char* second_label(int kind) {
  switch (kind) {
    case MO_PARAM: return "param";
    case MO_POINT: return "point";
    case MO_ZONE: return "zone";
    case MO_BUTTON: return "button";
    default: return "message";  // voxlet and ASCII messages
  }
}

// Checks the half of a pair that follows the module, with limits set by kind. A kind without a
// case here passes unchecked.
void check_second(Compilation& c, int kind, int other, Place about) {
  switch (kind) {
    case MO_PARAM:
    case MO_MESSAGE:
      if (other < 0 || other > 31)
        fatal(c, about, kBadOperand, "%s %d out of range (0-31)", second_label(kind), other);
      break;
    case MO_POINT:
    case MO_ZONE:
      if (other < 0 || other > 15)
        fatal(c, about, kBadOperand, "%s %d out of range (0-15)", second_label(kind), other);
      break;
    case MO_BUTTON:
      if (other < 0 || other > 2059)
        fatal(c, about, kBadOperand, "button %d out of range (0-2059)", other);
      break;
    case MO_ASCII_MESSAGE:
      if (other < 0 || other > 127)
        fatal(c, about, kBadOperand, "ascii message %d out of range (0-127)", other);
      break;
  }
}

}  // namespace

// Empty parts are dropped, so "3//4" gives "3" and "4", "/4" gives just "4", and an empty text
// gives no parts. Callers must check the count before indexing, but may rely on each part having
// at least one character.
std::vector<std::string> split_parts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    if (end > at) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Splits value over the address pair for selector 0 and over the constant pair for any other
// selector: 300 becomes LSB 44 and MSB 1. The high part is not masked, so value must already lie
// in 0-65535 for both halves to fit a byte.
void convert_LSB_MSB(Compilation& c, int selector, int value) {
  int& lsb = selector == 0 ? c.fields.address_LSB : c.fields.constant_LSB;
  int& msb = selector == 0 ? c.fields.address_MSB : c.fields.constant_MSB;
  lsb = value & 255;
  msb = value >> 8;
}

void check_module(Compilation& c, int kind, int module_no, Place about) {
  if (module_no < 0 || module_no > 128)
    fatal(c, about, kBadOperand, "module %d out of range (0-128)", module_no);
  // bit 7 of these kinds' module byte marks a variable: module 128 would read as one
  if ((kind == MO_PARAM || kind == MO_ASCII_MESSAGE) && module_no > 127)
    fatal(c, about, kBadOperand, "module %d out of range (0-127)", module_no);
}

// Takes the pair either from one text such as "5/12" or, when combined is null, from two separate
// numbers. Both values are range-checked before any field is written, the module first, so a pair
// with two bad halves is reported for its module.
void convert_module_other(Compilation& c, int kind, const String* combined, const Number* module,
                          const Number* other) {
  int module_no = 0;
  int other_no = 0;
  if (combined) {
    const std::string text = retrieve_string(c, combined);
    const std::vector<std::string> parts = split_parts(text, '/');
    // Parts after the second are ignored: "3/4/5" reads as 3 and 4.
    if (parts.size() < 2)
      fatal(c, place_of(c, combined), kBadOperand, "module/%s \"%s\" invalid", second_label(kind),
            text.c_str());
    module_no = leading_number(parts[0]);
    other_no = leading_number(parts[1]);
  } else {
    module_no = retrieve_number(c, module);
    other_no = retrieve_number(c, other);
  }
  check_module(c, kind, module_no, combined ? place_of(c, combined) : place_of(c, module));
  check_second(c, kind, other_no, combined ? place_of(c, combined) : place_of(c, other));
  switch (kind) {
    case MO_BUTTON:
      // Button numbers run past 255 and need both constant bytes, which leaves the whole address
      // pair to the module: 5/300 gives address 5, 0 and constant 44, 1 (LSB, MSB).
      convert_LSB_MSB(c, 0, module_no);
      convert_LSB_MSB(c, 1, other_no);
      break;
    case MO_ASCII_MESSAGE:
      c.fields.address_LSB = 0;
      c.fields.address_MSB = module_no;
      c.fields.constant_LSB = other_no;
      c.fields.constant_MSB = 0;
      break;
    default:
      // A pair such as 0/3 has passed both range checks by now, since each half is valid alone;
      // 0/0 is accepted.
      if (kind == MO_ZONE && module_no == 0 && other_no != 0)
        fatal(c, combined ? place_of(c, combined) : place_of(c, other), kBadOperand,
              "module 0 only has one zone (0)");
      // Both halves share the address pair, 12/5 giving MSB 12 and LSB 5. The constant fields keep
      // what they held.
      c.fields.address_LSB = other_no;
      c.fields.address_MSB = module_no;
      break;
  }
}

// Also refuses an empty text, so callers may read the first character once this returns.
void check_house_length(Compilation& c, const std::string& house, Place about) {
  if (house.size() != 1)
    fatal(c, about, kBadOperand, "house code %s out of range (A-P)", house.c_str());
}

// A gives 0 and P gives 15. Lower-case letters are refused, not converted.
int house_index(Compilation& c, char letter, Place about) {
  if (letter < 'A' || letter > 'P')
    fatal(c, about, kBadOperand, "house code %c out of range (A-P)", letter);
  return letter - 'A';
}

// Returns the index and leaves storing it to the caller, unlike convert_x10_code, which fills the
// address fields itself.
int convert_house_code(Compilation& c, const String* house) {
  const std::string text = retrieve_string(c, house);
  check_house_length(c, text, place_of(c, house));
  return house_index(c, text[0], place_of(c, house));
}

// Accepts "C/5" alone, or the house in x10_code with the key in key_code. Either way, house C and
// key 5 end as address_MSB 2 and address_LSB 4.
void convert_x10_code(Compilation& c, const String* x10_code, const Number* key_code) {
  const std::string text = retrieve_string(c, x10_code);
  const Place at = place_of(c, x10_code);
  const std::vector<std::string> parts = split_parts(text, '/');
  if (parts.empty())
    fatal(c, at, kBadOperand, "house code/key code \"%s\" invalid", text.c_str());
  check_house_length(c, parts[0], at);
  int key = 0;
  // A separate key code takes precedence: anything after the slash in the text is then neither
  // read nor checked.
  if (key_code) {
    key = retrieve_number(c, key_code);
  } else {
    if (parts.size() < 2)
      fatal(c, at, kBadOperand, "house code/key code \"%s\" invalid", text.c_str());
    key = leading_number(parts[1]);
  }
  // the letter is checked after the key is found
  const int house = house_index(c, parts[0][0], at);
  if (key < 1 || key > 32)
    fatal(c, key_code ? place_of(c, key_code) : at, kBadOperand, "key code %d out of range (1-32)",
          key);
  // Keys are written from 1 but stored from 0, so 1-32 becomes 0-31.
  c.fields.address_LSB = key - 1;
  c.fields.address_MSB = house;
}

// Looks the text up in lower case, so "ON" and "on" are the same word, and messages show the
// lowered form. The lowering works on a copy and leaves the operand as written.
void convert_text(Compilation& c, tarsel::StatusKind kind, const String* text) {
  std::string lowered = retrieve_string(c, text);
  lc_string(lowered);
  const int code = tarsel::find_status(kind, lowered);
  if (code < 0) {
    if (kind == tarsel::StatusKind::IoState)
      fatal(c, place_of(c, text), kBadOperand, "illegal value \"%s\" for IO state", lowered.c_str());
    fatal(c, place_of(c, text), kBadOperand, "illegal value \"%s\" for status", lowered.c_str());
  }
  c.fields.constant_LSB = code;
  c.fields.constant_MSB = 0;
}

// Unlike leading_number, the whole text must be digits: a sign, a blank or an empty text gives -1,
// which no valid number can equal. The scan goes on after the value stops growing, so
// "99999999999x" is still -1 and not INT_MAX.
int convert_number(const std::string& text) {
  if (text.empty()) return -1;
  long long value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    // no limit on the digits: past the 32-bit range the value stays there, for the callers'
    // range checks to refuse
    if (value <= INT_MAX) value = value * 10 + (ch - '0');
  }
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Changes A-Z in place whatever the locale; all other bytes, accented letters included, stay as
// they are.
void lc_string(std::string& text) {
  for (char& ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
}

}  // namespace rulc
