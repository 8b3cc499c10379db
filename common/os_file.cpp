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

#ifdef _WIN32

namespace tarsel::os {

Handle open_read(const std::string& name) { return ::_open(name.c_str(), _O_RDONLY | _O_BINARY); }

Handle create_write(const std::string& name) {
  return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long long read(Handle h, void* buffer, std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) size = INT_MAX;
  return ::_read(h, buffer, static_cast<unsigned>(size));
}

bool write_all(Handle h, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    unsigned chunk = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<unsigned>(size);
    int n = ::_write(h, p, chunk);
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close(Handle h) { return ::_close(h) == 0; }

std::FILE* open_text_write(const std::string& name, bool read_write) {
  return std::fopen(name.c_str(), read_write ? "w+" : "w");
}

std::string last_error_text() { return std::strerror(errno); }
int last_error() { return errno; }
void clear_error() { errno = 0; }

namespace {

// Volume and file index of a file, or of its directory when the file does not exist yet
// (then with the entry's name, lower-cased: Windows names ignore letter case).
struct Identity {
  DWORD volume = 0, index_high = 0, index_low = 0;
  std::string entry;
  bool regular = false;
  bool found = false;
};

bool identify_existing(const std::string& name, Identity& id) {
  HANDLE h = ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index_high = info.nFileIndexHigh;
  id.index_low = info.nFileIndexLow;
  id.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  id.found = true;
  return true;
}

Identity identify(const std::string& name) {
  Identity id;
  if (identify_existing(name, id)) return id;
  std::string dir = ".";
  std::string entry = name;
  std::size_t slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) {
    dir = name.substr(0, slash + 1);
    entry = name.substr(slash + 1);
  }
  if (!entry.empty() && identify_existing(dir, id)) {
    for (char& ch : entry)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    id.entry = entry;
    id.regular = true;  // it would be created as a regular file
  }
  return id;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  int saved = errno;
  Identity x = identify(a), y = identify(b);
  errno = saved;
  return x.found && y.found && x.regular && y.regular && x.volume == y.volume &&
         x.index_high == y.index_high && x.index_low == y.index_low && x.entry == y.entry;
}

bool is_directory(const std::string& name) {
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The C runtime's system() returns the command's exit code itself.
int exit_status_of_system(int r) { return r; }

}  // namespace tarsel::os

#else

namespace tarsel::os {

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

bool write_all(Handle h, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(h, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close(Handle h) { return ::close(h) == 0; }

std::FILE* open_text_write(const std::string& name, bool read_write) {
  return std::fopen(name.c_str(), read_write ? "w+" : "w");
}

std::string last_error_text() { return std::strerror(errno); }
int last_error() { return errno; }
void clear_error() { errno = 0; }

namespace {

// Device and inode of a file, or of its directory entry when the file does not exist yet.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string entry;  // the last name component when only the directory was found
  bool regular = false;
  bool found = false;
};

Identity identify(const std::string& name) {
  Identity id;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.regular = S_ISREG(st.st_mode);
    id.found = true;
    return id;
  }
  std::string dir = ".";
  std::string entry = name;
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) {
    dir = slash == 0 ? "/" : name.substr(0, slash);
    entry = name.substr(slash + 1);
  }
  if (!entry.empty() && ::stat(dir.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.entry = entry;
    id.regular = true;  // it would be created as a regular file
    id.found = true;
  }
  return id;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  int saved = errno;
  Identity x = identify(a), y = identify(b);
  errno = saved;
  return x.found && y.found && x.regular && y.regular && x.dev == y.dev && x.ino == y.ino &&
         x.entry == y.entry;
}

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

}  // namespace tarsel::os

#endif
