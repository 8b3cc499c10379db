// The keyword table: every word of the rule language and the token it is read as.
#include "compiler/keywords.h"

#include <array>
#include <cstdint>

#include "common/language_names.h"
#include "compiler/scanner.h"

namespace rulc {
namespace {

// The token of each word of tarsel::kKeywordWords, in that order, and whether the word
// begins a condition or an action.
struct Token {
  int code;
  bool statement = false;
};
constexpr bool kStatement = true;
constexpr std::array<Token, tarsel::kKeywordWords.size()> kTokens = {{
    {T_ALIAS},
    {T_CONSTANT},
    {T_DATE, kStatement},
    {T_DAY_OF_MONTH, kStatement},
    {T_DAY_OF_WEEK, kStatement},
    {T_ELSE},
    {T_GANDRY_DATA, kStatement},
    {T_IF},
    {T_IO_ERROR_OCCURS, kStatement},
    {T_LOAD_DATA_TO, kStatement},
    {T_MACRO},
    {T_MODULE_PARAM, kStatement},
    {T_MODULE_POINT, kStatement},
    {T_MONTH, kStatement},
    {T_NUMBER},
    {T_RECEIVE_IR, kStatement},
    {T_RECEIVE_X10, kStatement},
    {T_SEND_GANDRY_THERMOSTAT, kStatement},
    {T_SEND_PAGE, kStatement},
    {T_SEND_RCS_X10, kStatement},
    {T_SET_SLAVE_VARIABLE, kStatement},
    {T_STRING},
    {T_TIME_OF_DAY, kStatement},
    {T_TIMER},
    {T_TOUCH_BUTTON_PRESSED, kStatement},
    {T_TRANSMIT_ASCII_MESSAGE, kStatement},
    {T_TRANSMIT_IR, kStatement},
    {T_TRANSMIT_VOXLET, kStatement},
    {T_TRANSMIT_X10, kStatement},
    {T_TRANSMIT_X10_GROUP, kStatement},
    {T_VARIABLE},
    {T_X10_PRESET_DIM, kStatement},
    {T_X10_QUICK_OFF, kStatement},
    {T_X10_QUICK_ON, kStatement},
    {T_X10_STATUS_CHANGE, kStatement},
    {T_YEAR, kStatement},
}};

// The words with their tokens: sorted by word, as the shared list is, so that the keywords
// of a first byte lie side by side.
constexpr std::array<Keyword, kTokens.size()> kKeywords = [] {
  std::array<Keyword, kTokens.size()> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {tarsel::kKeywordWords[i], kTokens[i].code};
  return table;
}();

constexpr bool codes_distinct() {
  for (std::size_t i = 0; i < kTokens.size(); ++i)
    for (std::size_t j = i + 1; j < kTokens.size(); ++j)
      if (kTokens[i].code == kTokens[j].code) return false;
  return true;
}
static_assert(codes_distinct(), "each keyword is read as a token of its own");

// Per first byte, the keywords that begin with it: a bit for each of their lengths, and
// their run in kKeywords.
struct FirstByte {
  std::uint32_t lengths = 0;
  // Half-open range of indexes into kKeywords; a byte that starts no keyword keeps 0 and 0, an
  // empty run. Eight bits are enough while the table has at most 255 entries.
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

bool is_statement_word(int code) {
  for (const Token& t : kTokens)
    if (t.code == code) return t.statement;
  return false;
}

int keyword_code(std::string_view word) {
  if (word.empty() || word.size() >= 32) return 0;
  const FirstByte& f = kByFirstByte[static_cast<unsigned char>(word[0])];
  if (!(f.lengths >> word.size() & 1)) return 0;
  for (std::size_t i = f.begin; i < f.end; ++i)
    if (kKeywords[i].word == word) return kKeywords[i].code;
  return 0;
}

}  // namespace rulc
