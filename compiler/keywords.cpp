// The keyword table: every word of the rule language and the token it is read as.
#include "compiler/keywords.h"

#include <array>
#include <cstdint>

#include "common/language_names.h"
#include "compiler/scanner.h"

namespace rulc {
namespace {

// Sorted by word, so that the keywords of a first byte lie side by side.
constexpr std::array<Keyword, 36> kKeywords = {{
    {"alias", T_ALIAS},
    {"constant", T_CONSTANT},
    {"date", T_DATE},
    {"day_of_month", T_DAY_OF_MONTH},
    {"day_of_week", T_DAY_OF_WEEK},
    {"else", T_ELSE},
    {"gandry_data", T_GANDRY_DATA},
    {"if", T_IF},
    {"io_error_occurs", T_IO_ERROR_OCCURS},
    {"load_data_to", T_LOAD_DATA_TO},
    {"macro", T_MACRO},
    {"module_param", T_MODULE_PARAM},
    {"module_point", T_MODULE_POINT},
    {"month", T_MONTH},
    {"number", T_NUMBER},
    {"receive_ir", T_RECEIVE_IR},
    {"receive_x10", T_RECEIVE_X10},
    {"send_gandry_thermostat", T_SEND_GANDRY_THERMOSTAT},
    {"send_page", T_SEND_PAGE},
    {"send_rcs_x10", T_SEND_RCS_X10},
    {"set_slave_variable", T_SET_SLAVE_VARIABLE},
    {"string", T_STRING},
    {"time_of_day", T_TIME_OF_DAY},
    {"timer", T_TIMER},
    {"touch_button_pressed", T_TOUCH_BUTTON_PRESSED},
    {"transmit_ascii_message", T_TRANSMIT_ASCII_MESSAGE},
    {"transmit_ir", T_TRANSMIT_IR},
    {"transmit_voxlet", T_TRANSMIT_VOXLET},
    {"transmit_x10", T_TRANSMIT_X10},
    {"transmit_x10_group", T_TRANSMIT_X10_GROUP},
    {"variable", T_VARIABLE},
    {"x10_preset_dim", T_X10_PRESET_DIM},
    {"x10_quick_off", T_X10_QUICK_OFF},
    {"x10_quick_on", T_X10_QUICK_ON},
    {"x10_status_change", T_X10_STATUS_CHANGE},
    {"year", T_YEAR},
}};

constexpr bool keywords_sorted() {
  for (std::size_t i = 1; i < kKeywords.size(); ++i)
    if (!(kKeywords[i - 1].word < kKeywords[i].word)) return false;
  return true;
}

static_assert(keywords_sorted(), "the keyword table must stay sorted by word");

// ruld tells names from keywords by the list both tools share.
constexpr bool keywords_shared() {
  if (kKeywords.size() != tarsel::kKeywordWords.size()) return false;
  for (std::size_t i = 0; i < kKeywords.size(); ++i)
    if (kKeywords[i].word != tarsel::kKeywordWords[i]) return false;
  return true;
}
static_assert(keywords_shared(), "the keywords are the words of common/language_names.h");

// Per first byte, the keywords that begin with it: a bit for each of their lengths, and
// their run in kKeywords.
struct FirstByte {
  std::uint32_t lengths = 0;
  std::uint8_t begin = 0, end = 0;
};

constexpr bool keywords_short() {
  for (const Keyword& k : kKeywords)
    if (k.word.empty() || k.word.size() >= 32) return false;
  return true;
}
static_assert(keywords_short(), "a keyword's length must fit the bits of FirstByte::lengths");

constexpr std::array<FirstByte, 256> by_first_byte() {
  std::array<FirstByte, 256> table{};
  for (std::size_t i = kKeywords.size(); i-- > 0;) {
    FirstByte& f = table[static_cast<unsigned char>(kKeywords[i].word[0])];
    f.lengths |= std::uint32_t{1} << kKeywords[i].word.size();
    if (f.end == 0) f.end = static_cast<std::uint8_t>(i + 1);
    f.begin = static_cast<std::uint8_t>(i);
  }
  return table;
}
constexpr std::array<FirstByte, 256> kByFirstByte = by_first_byte();

}  // namespace

std::span<const Keyword> keywords() { return kKeywords; }

int keyword_code(std::string_view word) {
  if (word.empty() || word.size() >= 32) return 0;
  const FirstByte& f = kByFirstByte[static_cast<unsigned char>(word[0])];
  if (!(f.lengths >> word.size() & 1)) return 0;
  for (std::size_t i = f.begin; i < f.end; ++i)
    if (kKeywords[i].word == word) return kKeywords[i].code;
  return 0;
}

}  // namespace rulc
