// The library's parser, with a builder of the value that moves each string it is handed.
#include "lsp/json_parse.h"

#include <string>
#include <utility>
#include <vector>

namespace rul_lsp {
namespace {

using json = nlohmann::json;

// The library's own builder copies each string out of the parser's buffer; this one takes
// it, leaving the buffer empty for the next token.
class MovingBuilder {
 public:
  explicit MovingBuilder(json& root) : root_(root) {}

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(json::number_integer_t value) { return add(value); }
  bool number_unsigned(json::number_unsigned_t value) { return add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
  bool string(json::string_t& value) { return add(std::move(value)); }
  bool binary(json::binary_t& value) { return add(json::binary_t(std::move(value))); }
  bool start_object(std::size_t) {
    open_.push_back(place(json::object()));
    return true;
  }
  // a repeated key takes the later value, as in the library's own builder
  bool key(json::string_t& name) {
    member_ = &(*open_.back())[std::move(name)];
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(place(json::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool add(json value) {
    place(std::move(value));
    return true;
  }
  // Where a value goes: the root, the end of the array being read, or the member just named.
  // The containers being read stay where they are: only the innermost one grows.
  json* place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  json& root_;
  std::vector<json*> open_;
  json* member_ = nullptr;
};

}  // namespace

json parse_json(std::string_view text) {
  json root;
  MovingBuilder builder(root);
  if (!json::sax_parse(text, &builder)) return json(json::value_t::discarded);
  return root;
}

}  // namespace rul_lsp
