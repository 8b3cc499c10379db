// The operating-system calls of both tools, in one place (POSIX here).
#include "common/os_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace tarsel::os {

Handle open_read(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_BINARY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Handle create_write(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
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
