// Content-Length framing, read and written by hand.
#include "lsp/framing.h"

#include <cctype>
#include <charconv>
#include <new>

#include <nlohmann/json.hpp>

namespace rul_lsp {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Where a Content-Length header starts in text, from pos on.
std::size_t find_length_header(std::string_view text, std::size_t pos) {
  for (std::size_t i = text.find_first_of("Cc", pos); i != std::string_view::npos;
       i = text.find_first_of("Cc", i + 1))
    if (equal_ignoring_case(text.substr(i, kLengthHeader.size()), kLengthHeader)) return i;
  return std::string_view::npos;
}

}  // namespace

bool MessageReader::fill(std::size_t body_end) {
  if (ended_) return false;
  // what was read is dropped once it is a good part of the buffer
  if (pos_ > (1u << 16) && pos_ * 2 > buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t old = buffer_.size();
  // the rest of a large body a piece at a time, the room made for it being filled as it comes
  const std::size_t want = body_end > old ? std::min(body_end - old, kLargeBody)
                                          : std::max<std::size_t>(1u << 16, old / 4);
  buffer_.resize(old + want);
  const long long n = source_(buffer_.data() + old, want);
  buffer_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
  if (n <= 0) ended_ = true;
  return n > 0;
}

bool MessageReader::header_line(std::string& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', pos_);
    if (end != std::string::npos) {
      line.assign(buffer_, pos_, end - pos_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pos_ = end + 1;
      return true;
    }
    if (!fill()) {
      if (pos_ < buffer_.size()) {
        line.assign(buffer_, pos_, std::string::npos);
        pos_ = buffer_.size();
        return true;
      }
      return false;
    }
  }
}

MessageReader::Result MessageReader::next(std::string& body, std::string& problem) {
  std::string line;
  std::size_t length = 0;
  bool has_length = false;
  bool any = false;
  problem.clear();
  for (;;) {
    if (!header_line(line)) {
      if (!any) return Result::End;
      problem = "the input ended inside a header";
      return Result::Damaged;
    }
    if (line.empty()) {
      if (!any) continue;  // blank lines between frames
      break;
    }
    any = true;
    // the rest of a body whose length was given too short runs into the next header
    std::size_t at = find_length_header(line, 0);
    if (at != std::string::npos && at > 0) {
      problem = "bytes outside a frame skipped";
      line.erase(0, at);
    }
    if (equal_ignoring_case(std::string_view(line).substr(0, kLengthHeader.size()), kLengthHeader)) {
      std::string_view value = std::string_view(line).substr(kLengthHeader.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      std::size_t n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size()) {
        problem = "Content-Length is not a number: " + std::string(value);
        has_length = false;
        any = false;
        continue;
      }
      length = n;
      has_length = true;
    } else if (line.find(':') == std::string::npos) {
      problem = "a line that is no header skipped";
      any = false;
    }
  }
  if (!has_length) {
    problem = "a header without Content-Length";
    return Result::Damaged;
  }
  if (length > kMaxBody) {
    problem = "Content-Length " + std::to_string(length) + " is too large";
    return Result::Damaged;
  }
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
  // A length too large would swallow the next frames and then wait for bytes that never
  // come: a body that is whole JSON up to a header of the next frame ends there.
  std::size_t checked = pos_;
  while (buffer_.size() - pos_ < length) {
    const std::size_t header = find_length_header(
        buffer_, checked > pos_ + kLengthHeader.size() ? checked - kLengthHeader.size() : pos_);
    if (header != std::string::npos && header < pos_ + length) {
      // a body cut short, or a header inside the text of a string: only a complete JSON
      // value before it tells the two apart
      std::string_view before(buffer_.data() + pos_, header - pos_);
      if (nlohmann::json::accept(before)) {
        body.assign(before);
        pos_ = header;
        problem = "Content-Length larger than the body";
        return Result::Message;
      }
    }
    checked = buffer_.size();
    if (!fill(body_end)) {
      problem = "the input ended inside a body";
      pos_ = buffer_.size();
      return Result::Damaged;
    }
  }
  if (length < kLargeBody) {
    body.assign(buffer_, pos_, length);
    pos_ += length;
    return Result::Message;
  }
  // a large body (a document's text) leaves in the buffer itself, not as a second copy, and
  // the buffer starts again from what came after it
  std::string rest(buffer_, pos_ + length);
  buffer_.resize(pos_ + length);
  buffer_.erase(0, pos_);
  body = std::move(buffer_);
  buffer_ = std::move(rest);
  pos_ = 0;
  return Result::Message;
}

bool MessageReader::frame_waiting() const {
  const std::size_t end = buffer_.find("\r\n\r\n", pos_);
  if (end == std::string::npos) return false;
  const std::size_t header = find_length_header(std::string_view(buffer_).substr(0, end), pos_);
  if (header == std::string::npos) return false;
  std::string_view value = std::string_view(buffer_).substr(header + kLengthHeader.size(), end - header);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  std::size_t n = 0;
  std::from_chars(value.data(), value.data() + value.size(), n);
  return buffer_.size() >= end + 4 + n;
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace rul_lsp
