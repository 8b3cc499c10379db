// Content-Length framing, read and written by hand.
#include "lsp/framing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>
#include <optional>

namespace rul_lsp {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";
constexpr std::string_view kBlanks = " \t";
constexpr std::size_t npos = std::string_view::npos;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view trim_blanks(std::string_view s) {
  const std::size_t begin = s.find_first_not_of(kBlanks);
  if (begin == npos) return {};
  return s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
}

// The value of a Content-Length header: a decimal number between optional blanks.
std::optional<std::size_t> length_value(std::string_view value) {
  value = trim_blanks(value);
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

// Where the last Content-Length header in line starts: the rest of a body may come before
// it, and a header before it would have it in its value.
std::size_t last_length_header(std::string_view line) {
  for (std::size_t colon = line.rfind(':'); colon != npos; colon = line.rfind(':', colon - 1)) {
    if (colon + 1 < kLengthHeader.size()) break;
    const std::size_t at = colon + 1 - kLengthHeader.size();
    if (equal_ignoring_case(line.substr(at, kLengthHeader.size()), kLengthHeader)) return at;
  }
  return npos;
}

// What a header line, without its line end, says.
struct HeaderLine {
  enum Kind { Blank, Length, BadLength, Field, NoHeader } kind = NoHeader;
  std::size_t at = 0;      // Length, BadLength: where the Content-Length header starts
  std::size_t length = 0;  // Length: its value
  std::string_view value;  // BadLength: the value given
};

HeaderLine read_header_line(std::string_view line) {
  HeaderLine h;
  if (line.empty()) {
    h.kind = HeaderLine::Blank;
    return h;
  }
  h.at = last_length_header(line);
  if (h.at == npos) {
    h.at = 0;
    h.kind = line.find(':') == npos ? HeaderLine::NoHeader : HeaderLine::Field;
    return h;
  }
  const std::string_view value = line.substr(h.at + kLengthHeader.size());
  const auto length = length_value(value);
  h.kind = length ? HeaderLine::Length : HeaderLine::BadLength;
  h.length = length.value_or(0);
  h.value = trim_blanks(value);
  return h;
}

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Where a Content-Length line that text ends inside begins, its line end not yet come;
// npos if text ends otherwise.
std::size_t unended_length_header(std::string_view text) {
  if (const std::size_t at = last_length_header(text); at != npos) {
    const std::string_view value = without_cr(text.substr(at + kLengthHeader.size()));
    if (trim_blanks(value).empty() || length_value(value)) return at;
  }
  for (std::size_t k = std::min(kLengthHeader.size() - 1, text.size()); k > 0; --k)
    if (equal_ignoring_case(text.substr(text.size() - k), kLengthHeader.substr(0, k))) return text.size() - k;
  return npos;
}

// A length too large would take in the next frames and then wait for bytes that never come.
// Where a Content-Length line stands in a body, the body ends: ended by a raw line end, the
// line is no JSON (in a string the line end would be escaped, and outside one the words are
// none of JSON's), and no JSON value ends inside one either.
struct HeaderSearch {
  // Where the next frame's header begins in body, which may have grown since the last call
  // and is whole once it is as long as its length; npos where none has. Each line is looked
  // at once, its last kMaxHeaderLine bytes.
  std::size_t find(std::string_view body, bool whole) {
    for (std::size_t end = body.find('\n', searched); end != npos; end = body.find('\n', line_start)) {
      const std::size_t stop = end > line_start && body[end - 1] == '\r' ? end - 1 : end;
      const std::size_t begin = window(stop);
      const HeaderLine h = read_header_line(body.substr(begin, stop - begin));
      line_start = end + 1;
      if (h.kind == HeaderLine::Length) return begin + h.at;
    }
    searched = body.size();
    if (!whole) return npos;
    const std::size_t begin = window(body.size());
    const std::size_t at = unended_length_header(body.substr(begin));
    return at == npos ? npos : begin + at;
  }

 private:
  std::size_t window(std::size_t end) const {
    return std::max(line_start, end > MessageReader::kMaxHeaderLine ? end - MessageReader::kMaxHeaderLine : 0);
  }

  std::size_t line_start = 0;  // of the line being read
  std::size_t searched = 0;    // the bytes looked at for line ends
};

}  // namespace

MessageReader::Result MessageReader::next(std::string& body, std::string& problem) {
  problem.clear();
  std::size_t length = 0;
  Result result = read_header(length, problem);
  if (result == Result::Message) {
    if (length > kMaxBody) {
      problem = "Content-Length " + std::to_string(length) + " is too large";
      result = Result::Damaged;
    } else {
      result = read_body(length, body, problem);
    }
  }
  release_room();
  return result;
}

MessageReader::Result MessageReader::read_header(std::size_t& length, std::string& problem) {
  std::string line;
  bool has_length = false;
  bool any = false;
  for (;;) {
    bool too_long = false;
    if (!header_line(line, too_long)) {
      if (!any) return Result::End;
      problem = "the input ended inside a header";
      return Result::Damaged;
    }
    HeaderLine h = read_header_line(line);
    if (too_long && h.kind != HeaderLine::Length) {
      problem = "a header line longer than " + std::to_string(kMaxHeaderLine) + " bytes skipped";
      h.kind = HeaderLine::NoHeader;
    }
    switch (h.kind) {
      case HeaderLine::Blank:
        if (!any) continue;  // blank lines between frames
        if (!has_length) {
          problem = "a header without Content-Length";
          return Result::Damaged;
        }
        return Result::Message;
      case HeaderLine::Length:
        // the rest of a body whose length was given too short runs into the next header
        if (h.at > 0 || too_long) problem = "bytes outside a frame skipped";
        length = h.length;
        has_length = any = true;
        break;
      case HeaderLine::BadLength:
        problem = "Content-Length is not a number: " + std::string(h.value);
        has_length = any = false;
        break;
      case HeaderLine::Field:
        any = true;  // Content-Type and the like
        break;
      case HeaderLine::NoHeader:
        if (!too_long) problem = "a line that is no header skipped";
        has_length = any = false;
        break;
    }
  }
}

MessageReader::Result MessageReader::read_body(std::size_t length, std::string& body, std::string& problem) {
  std::size_t body_end = 0;
  if (length >= kLargeBody && buffer_.size() - pos_ < length) {
    // a large body is read into room of its size: grown as it came, it was copied each time
    buffer_.erase(0, pos_);
    pos_ = 0;
    try {
      buffer_.reserve(length);
      body_end = length;
    } catch (const std::bad_alloc&) {
      // a length too large for the memory there is: the room grows as the bytes come
    }
  }
  HeaderSearch search;
  for (;;) {
    const std::string_view region(buffer_.data() + pos_, std::min(buffer_.size() - pos_, length));
    const bool whole = region.size() == length;
    if (const std::size_t at = search.find(region, whole); at != npos) {
      problem = "Content-Length larger than the body";
      if (at == 0) return Result::Damaged;
      take(at, body);
      return Result::Message;
    }
    if (whole) break;
    if (!fill(body_end)) {
      problem = "the input ended inside a body";
      pos_ = buffer_.size();
      return Result::Damaged;
    }
  }
  take(length, body);
  return Result::Message;
}

void MessageReader::take(std::size_t n, std::string& body) {
  if (n < kLargeBody) {
    body.assign(buffer_, pos_, n);
    pos_ += n;
    return;
  }
  // a large body (a document's text) leaves in the buffer itself, not as a second copy, and
  // the buffer starts again from what came after it
  std::string rest(buffer_, pos_ + n);
  buffer_.resize(pos_ + n);
  buffer_.erase(0, pos_);
  body = std::move(buffer_);
  buffer_ = std::move(rest);
  pos_ = 0;
}

bool MessageReader::header_line(std::string& line, bool& too_long) {
  too_long = false;
  // a line end may follow the longest line as a CR LF pair
  constexpr std::size_t kKept = kMaxHeaderLine + 1;
  const auto take_line = [&](std::size_t stop) {
    std::size_t begin = pos_;
    const std::size_t end = stop > begin && buffer_[stop - 1] == '\r' ? stop - 1 : stop;
    if (end - begin > kMaxHeaderLine) {
      begin = end - kMaxHeaderLine;
      too_long = true;
    }
    line.assign(buffer_, begin, end - begin);
  };
  std::size_t searched = 0;  // from pos_, the bytes that hold no line feed
  for (;;) {
    const std::size_t end = buffer_.find('\n', pos_ + searched);
    if (end != std::string::npos) {
      take_line(end);
      pos_ = end + 1;
      return true;
    }
    if (buffer_.size() - pos_ > kKept) {
      pos_ = buffer_.size() - kKept;
      too_long = true;
    }
    searched = buffer_.size() - pos_;
    if (!fill()) {
      if (pos_ == buffer_.size()) return false;
      take_line(buffer_.size());
      pos_ = buffer_.size();
      return true;
    }
  }
}

bool MessageReader::fill(std::size_t body_end) {
  if (ended_) return false;
  // what was read is dropped once it is a good part of the buffer
  if (pos_ > kLargeBody && pos_ * 2 > buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t old = buffer_.size();
  // the rest of a large body a piece at a time, the room made for it being filled as it comes
  const std::size_t want = body_end > old ? std::min(body_end - old, kLargeBody)
                                          : std::max<std::size_t>(kLargeBody, old / 4);
  buffer_.resize(old + want);
  const long long n = source_(buffer_.data() + old, want);
  buffer_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
  if (n <= 0) ended_ = true;
  return n > 0;
}

void MessageReader::release_room() {
  // the room of a large body that was not handed over, or of many lines skipped
  if (buffer_.capacity() > 4 * kLargeBody && buffer_.size() - pos_ <= kLargeBody) {
    buffer_ = buffer_.substr(pos_);
    pos_ = 0;
  }
}

bool MessageReader::frame_waiting() const {
  bool has_length = false;
  std::size_t length = 0;
  for (std::size_t at = pos_;;) {
    const std::size_t end = buffer_.find('\n', at);
    if (end == std::string::npos || end - at > kMaxHeaderLine + 1) return false;
    const HeaderLine h = read_header_line(without_cr(std::string_view(buffer_).substr(at, end - at)));
    at = end + 1;
    if (h.kind == HeaderLine::Blank && has_length) return buffer_.size() - at >= length;
    if (h.kind == HeaderLine::Length) {
      has_length = true;
      length = h.length;
    }
  }
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace rul_lsp
