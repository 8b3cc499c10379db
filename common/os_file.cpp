// The operating-system calls of both tools, in one place: POSIX, and the Windows C runtime.
#include "common/os_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarsel::os {
namespace {

// What tells two names of one file apart from two files: device and inode, or volume and
// file index.
struct FileId {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  bool regular = false;
};

}  // namespace

#ifdef _WIN32

namespace {

constexpr const char* kSeparators = "/\\:";
constexpr bool kNamesIgnoreCase = true;

long long write_some(Handle h, const char* p, std::size_t size) {
  unsigned chunk = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<unsigned>(size);
  return ::_write(h, p, chunk);
}

bool file_id(const std::string& name, FileId& id) {
  HANDLE h = ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return true;
}

}  // namespace

Handle open_read(const std::string& name) { return ::_open(name.c_str(), _O_RDONLY | _O_BINARY); }

Handle create_write(const std::string& name) {
  return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long long read(Handle h, void* buffer, std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) size = INT_MAX;
  return ::_read(h, buffer, static_cast<unsigned>(size));
}

bool close(Handle h) { return ::_close(h) == 0; }

bool is_directory(const std::string& name) {
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The C runtime's system() returns the command's exit code itself.
int exit_status_of_system(int r) { return r; }

#else

namespace {

constexpr const char* kSeparators = "/";
constexpr bool kNamesIgnoreCase = false;

long long write_some(Handle h, const char* p, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(h, p, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool file_id(const std::string& name, FileId& id) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  id.volume = static_cast<unsigned long long>(st.st_dev);
  id.index = static_cast<unsigned long long>(st.st_ino);
  id.regular = S_ISREG(st.st_mode);
  return true;
}

}  // namespace

Handle open_read(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Handle create_write(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

long long read(Handle h, void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(h, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool close(Handle h) { return ::close(h) == 0; }

bool is_directory(const std::string& name) {
  struct stat st;
  int saved = errno;
  bool dir = ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = saved;
  return dir;
}

int exit_status_of_system(int r) {
  if (r == -1 || !WIFEXITED(r)) return -1;
  return WEXITSTATUS(r);
}

#endif

bool write_all(Handle h, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    long long n = write_some(h, p, size);
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::FILE* open_text_write(const std::string& name) {
  return std::fopen(name.c_str(), "w");
}

std::string last_error_text() { return std::strerror(errno); }
int last_error() { return errno; }
void clear_error() { errno = 0; }

namespace {

// A file, or, when it does not exist yet, its directory together with the entry's name.
struct Identity {
  FileId id;
  std::string entry;  // set only when the directory stands for a file not yet there
  bool found = false;
};

Identity identify(const std::string& name) {
  Identity who;
  if (file_id(name, who.id)) {
    who.found = true;
    return who;
  }
  std::string dir = ".";
  std::string entry = name;
  std::size_t slash = name.find_last_of(kSeparators);
  if (slash != std::string::npos) {
    dir = name.substr(0, slash + 1);
    entry = name.substr(slash + 1);
  }
  if (!entry.empty() && file_id(dir, who.id)) {
    if (kNamesIgnoreCase)
      for (char& ch : entry)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    who.entry = entry;
    who.id.regular = true;  // it would be created as a regular file
    who.found = true;
  }
  return who;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  int saved = errno;
  Identity x = identify(a), y = identify(b);
  errno = saved;
  return x.found && y.found && x.id.regular && y.id.regular && x.id.volume == y.id.volume &&
         x.id.index == y.id.index && x.entry == y.entry;
}

}  // namespace tarsel::os
