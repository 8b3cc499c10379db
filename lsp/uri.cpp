// URIs of the file scheme, as editors send them.
#include "lsp/uri.h"

#include <cctype>

namespace rul_lsp {
namespace {

// The value of a hex digit, or -1 for any other character, which tells uri_to_path to keep the
// percent sign as it stands.
int hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool drive_letter(std::string_view p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

}  // namespace

std::optional<std::string> uri_to_path(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  // an authority (a host) before the path is not ours to reach
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  uri.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // An escape counts only with two hex digits after it: "%20" becomes 2 * 16 + 0 = 32, a space,
    // while "%zz" or a "%2" at the end is copied unchanged.
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // file:///c:/x names c:/x
  if (path.size() >= 3 && path[0] == '/' && drive_letter(std::string_view(path).substr(1)))
    path.erase(0, 1);
  return path;
}

std::string path_to_uri(std::string_view path) {
  std::string uri = "file://";
  if (drive_letter(path)) uri += '/';
  for (char ch : path) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isalnum(u) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      uri += ch;
    } else if (ch == '\\') {
      uri += '/';
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      uri += '%';
      uri += kDigits[u >> 4];
      uri += kDigits[u & 15];
    }
  }
  return uri;
}

// A shared beginning is not enough: with folder /a/b, the path /a/bc leaves "c", which starts with
// no slash, and comes back whole. Workspace::in_a_folder relies on an outside path coming back
// unchanged.
std::string name_in(std::string_view folder, std::string_view path) {
  if (!folder.empty() && path.size() > folder.size() && path.substr(0, folder.size()) == folder) {
    std::string_view rest = path.substr(folder.size());
    if (folder.back() == '/') return std::string(rest);
    if (rest[0] == '/') return std::string(rest.substr(1));
  }
  return std::string(path);
}

std::string path_in(std::string_view folder, std::string_view name) {
  // A rooted name or one with a drive letter already stands on its own, and without a folder there
  // is nothing to join.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || drive_letter(name) || folder.empty())
    return std::string(name);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string folder_of(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return ".";
  // Cutting "/x" before its only slash would leave an empty folder.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace rul_lsp
