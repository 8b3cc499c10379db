// The operating-system calls of both tools, in one place: POSIX, and the Windows C runtime.
#include "common/os_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarsel::os {
namespace {

// What tells two names of one file apart from two files: device and inode, or volume and
// file index.
struct FileId {
  // Wraps the file calls of two platforms and lets an output file replace its target only when it
  // is complete. OutputFile::open picks where the bytes go: directly to a target that is not a
  // regular file, to a temporary beside the target, or into the target itself when no temporary
  // can be created. The order is open, write, finish, then commit, which renames the temporary
  // over the target; discard abandons the output instead. When one of these steps fails, errno
  // holds the reason. Separately, same_file compares file identities rather than spellings of
  // names.
  unsigned long long volume = 0;
  unsigned long long index = 0;
  // same_file matches only when this is set on both sides. On Windows it means just that the name
  // is not a directory.
  bool regular = false;
};

}  // namespace

#ifdef _WIN32

namespace {

constexpr const char* kSeparators = "/\\:";
constexpr bool kNamesIgnoreCase = true;

long long write_some(Handle h, const char* p, std::size_t size) {
  // _write returns an int, so one call is capped at INT_MAX bytes and write_all loops for the
  // rest.
  unsigned chunk = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<unsigned>(size);
  return ::_write(h, p, chunk);
}

bool file_id(const std::string& name, FileId& id) {
  // Access 0 is enough to query the identity, and FILE_FLAG_BACKUP_SEMANTICS is needed to open a
  // directory, which identify does for a file that does not exist yet.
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

bool file_key(Handle h, FileKey& key) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == kInvalidHandle ||
      !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(h)), &info))
    return false;
  key.volume = info.dwVolumeSerialNumber;
  key.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

Handle open_read(const std::string& name) { return ::_open(name.c_str(), _O_RDONLY | _O_BINARY); }

namespace {

int mode_flag(bool text) { return text ? _O_TEXT : _O_BINARY; }

Handle open_existing_write(const std::string& name, bool text) {
  return ::_open(name.c_str(), _O_WRONLY | mode_flag(text));
}

Handle create_new_write(const std::string& name, bool text) {
  return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | mode_flag(text),
                 _S_IREAD | _S_IWRITE);
}

bool is_regular(Handle h) {
  return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(h))) == FILE_TYPE_DISK;
}

Handle open_existing_update(const std::string& name, bool text) {
  return ::_open(name.c_str(), _O_RDWR | mode_flag(text));
}

// The only permission bit is read-only, and the file replaced was writable, as the new one is.
void copy_permissions(Handle, Handle) {}

bool lock_whole(Handle h) {
  OVERLAPPED at{};
  return ::LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(h)), LOCKFILE_EXCLUSIVE_LOCK, 0,
                      MAXDWORD, MAXDWORD, &at) != 0;
}

// Earlier contents are read and written back byte for byte; a text file's new contents are
// written as text.
void set_text_mode(Handle h, bool text) { ::_setmode(h, mode_flag(text)); }

bool seek_start(Handle h) { return ::_lseeki64(h, 0, SEEK_SET) == 0; }
long long position(Handle h) { return ::_telli64(h); }
bool truncate_at(Handle h, long long size) { return ::_chsize_s(h, size) == 0; }

// Links are left to the file system.
std::string resolve_links(const std::string& name) { return name; }

bool replace_file(const std::string& from, const std::string& to) {
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  // MoveFileExA does not report through errno, so a value is set here for last_error_text to
  // describe.
  errno = EACCES;
  return false;
}

long process_id() { return ::_getpid(); }

// The console's Ctrl-C ends the process without the handlers of a POSIX system: a temporary
// file may stay, as after a kill.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {}
};
int keep_for_signals(const char*) { return -1; }
void install_handlers() {}
void forget_for_signals(int) {}

}  // namespace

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

// A signal may interrupt the call before anything is written; the retry keeps that from counting
// as a failure. A short count is left to write_all.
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

bool file_key(Handle h, FileKey& key) {
  struct stat st;
  if (::fstat(h, &st) != 0) return false;
  key.volume = static_cast<unsigned long long>(st.st_dev);
  key.index = static_cast<unsigned long long>(st.st_ino);
  return true;
}

Handle open_read(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

namespace {

Handle open_retrying(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A FIFO blocks here until it has a reader, as for any writer.
Handle open_existing_write(const std::string& name, bool) { return open_retrying(name, O_WRONLY); }

Handle create_new_write(const std::string& name, bool) {
  // O_EXCL makes a taken name fail with EEXIST, on which create_temporary relies to try another.
  return open_retrying(name, O_WRONLY | O_CREAT | O_EXCL);
}

bool is_regular(Handle h) {
  struct stat st;
  return ::fstat(h, &st) == 0 && S_ISREG(st.st_mode);
}

Handle open_existing_update(const std::string& name, bool) { return open_retrying(name, O_RDWR); }

// A file system without permission bits refuses: the file then has a new file's.
void copy_permissions(Handle from, Handle to) {
  struct stat st;
  if (::fstat(from, &st) == 0) ::fchmod(to, st.st_mode & 0777);
}

// Advisory: two runs writing one file take turns.
bool lock_whole(Handle h) {
  int r;
  do {
    r = ::flock(h, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

void set_text_mode(Handle, bool) {}
bool seek_start(Handle h) { return ::lseek(h, 0, SEEK_SET) == 0; }
long long position(Handle h) { return static_cast<long long>(::lseek(h, 0, SEEK_CUR)); }

bool truncate_at(Handle h, long long size) {
  int r;
  do {
    r = ::ftruncate(h, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// Declared ahead for resolve_links; the definition below serves both platforms.
std::string directory_part(const std::string& name);

// The file that a chain of symbolic links ends at, which need not exist yet.
std::string resolve_links(const std::string& name) {
  std::string path = name;
  // The limit ends a cycle of links; the last path reached is then returned.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[4096];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    // readlink cuts a long target without an error, so a completely filled buffer is not trusted
    // to hold the whole name.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) break;
    std::string next(target, static_cast<std::size_t>(n));
    // A relative target counts from the link's own directory: out/a pointing to b becomes out/b.
    path = next[0] == '/' ? next : directory_part(path) + next;
  }
  return path;
}

bool replace_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

long process_id() { return static_cast<long>(::getpid()); }

// The signals that end a run the user or the system stops, which remove its temporary files.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler sees only what the whole process sees: the names of the temporary files
// of the outputs not yet committed, each owned by its output, which clears its slot before
// the name goes.
std::atomic<const char*> temporaries_for_signals[8];
std::atomic<bool> handlers_installed{false};

extern "C" void remove_temporaries_and_end(int signal_number) {
  for (std::atomic<const char*>& slot : temporaries_for_signals)
    if (const char* name = slot.load()) ::unlink(name);
  // the handler was reset to the default action on entry: the signal ends the process with
  // its usual status once the handler returns and unblocks it
  ::raise(signal_number);
}

void install_handlers() {
  if (handlers_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = remove_temporaries_and_end;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) {
    struct sigaction before {};
    // a signal ignored when the run began (nohup, a background job) stays ignored
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
      ::sigaction(s, &action, nullptr);
  }
  // a file-size limit is a failed write that the run reports, not the end of the process
  std::signal(SIGXFSZ, SIG_IGN);
}

// Holds the ending signals back while a temporary file is made or goes and its name is
// kept or forgotten, so that no signal finds the two apart.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The slot that now holds name, or -1 when all are taken (that file may then stay behind);
// OutputFile::open has installed the handlers before it makes a temporary file.
int keep_for_signals(const char* name) {
  for (int i = 0; i < static_cast<int>(std::size(temporaries_for_signals)); ++i) {
    const char* empty = nullptr;
    if (temporaries_for_signals[i].compare_exchange_strong(empty, name)) return i;
  }
  return -1;
}

void forget_for_signals(int slot) {
  if (slot >= 0) temporaries_for_signals[slot].store(nullptr);
}

}  // namespace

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
  // The query must not overwrite an error that the caller has yet to report.
  int saved = errno;
  bool dir = ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = saved;
  return dir;
}

int exit_status_of_system(int r) {
  // system() returns a wait status here. A command that exits with 3 gives 3; one ended by a
  // signal gives -1.
  if (r == -1 || !WIFEXITED(r)) return -1;
  return WEXITSTATUS(r);
}

#endif

bool write_all(Handle h, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    long long n = write_some(h, p, size);
    if (n <= 0) {
      // A count of 0 sets no errno, so one is supplied; carrying on could loop forever.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

std::string directory_part(const std::string& name) {
  std::size_t slash = name.find_last_of(kSeparators);
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A new file beside target, named after it and this process, created exclusively.
Handle create_temporary(const std::string& target, bool text, std::string& temporary) {
  const std::string dir = directory_part(target);
  const std::string base = target.substr(dir.size(), 64);
  if (base.empty()) {
    errno = ENOENT;
    return kInvalidHandle;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For out/list.bin in process 123 the first try is out/.list.bin.123-0.tmp. Staying in the
    // target's directory lets the later rename replace the target without crossing file systems.
    std::string name = dir + "." + base + "." + std::to_string(process_id()) + "-" +
                       std::to_string(attempt) + ".tmp";
    Handle h = create_new_write(name, text);
    if (h != kInvalidHandle) {
      temporary = name;
      return h;
    }
    // Only a taken name is worth another attempt.
    if (errno != EEXIST) return kInvalidHandle;
  }
  return kInvalidHandle;
}

}  // namespace

bool OutputFile::open(const std::string& name, bool text) {
  discard();
  install_handlers();
  Handle existing = open_existing_write(name, text);
  if (existing == kInvalidHandle && errno != ENOENT) return false;
  if (existing != kInvalidHandle && !is_regular(existing)) {
    handle_ = existing;
    return true;
  }
  target_ = resolve_links(name);
  {
    EndingSignalsHeld held;
    handle_ = create_temporary(target_, text, temporary_);
    if (handle_ != kInvalidHandle) signal_slot_ = keep_for_signals(temporary_.c_str());
  }
  if (handle_ != kInvalidHandle) {
    if (existing != kInvalidHandle) {
      copy_permissions(existing, handle_);
      close(existing);
    }
    return true;
  }
  if (existing == kInvalidHandle) return false;
  // The directory takes no new file but the file itself may be written: it is written in
  // place at commit, and read first so that a failed write can give it back.
  Handle update = open_existing_update(name, text);
  if (update != kInvalidHandle) {
    close(existing);
    existing = update;
    readable_ = true;
  }
  handle_ = existing;
  in_place_ = true;
  text_ = text;
  return true;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (in_place_) {
    contents_.append(static_cast<const char*>(data), size);
    return true;
  }
  return write_all(handle_, data, size);
}

bool OutputFile::finish() {
  if (in_place_) return true;
  Handle h = handle_;
  handle_ = kInvalidHandle;
  return close(h);
}

bool OutputFile::commit() { return commit_together({this}) == nullptr; }

OutputFile* OutputFile::commit_together(std::initializer_list<OutputFile*> outputs) {
  OutputFile* failed = nullptr;
  // A write in place can stop partway and be given back; a rename cannot be taken back, so
  // the renames come once every write in place is complete.
  for (OutputFile* o : outputs)
    if (!failed && o->in_place_ && !o->overwrite()) failed = o;
  for (OutputFile* o : outputs)
    if (!failed && o->in_place_ && !o->cut_to_new_length()) failed = o;
  for (OutputFile* o : outputs) {
    if (failed || o->in_place_ || o->temporary_.empty()) continue;
    EndingSignalsHeld held;
    if (!replace_file(o->temporary_, o->target_)) {
      failed = o;
      break;
    }
    forget_for_signals(o->signal_slot_);
    o->signal_slot_ = -1;
    o->temporary_.clear();
  }
  if (failed) {
    const int saved = errno;
    for (OutputFile* o : outputs)
      if (o->in_place_) o->give_back();
    errno = saved;
    return failed;
  }
  for (OutputFile* o : outputs)
    if (o->in_place_ && !o->close_in_place() && !failed) failed = o;
  return failed;
}

namespace {

// Writes size bytes at the start of h; reached is where the writing stopped, in the file.
bool write_from_start(Handle h, const char* data, std::size_t size, long long& reached) {
  reached = 0;
  if (!seek_start(h)) return false;
  bool ok = write_all(h, data, size);
  int saved = errno;
  reached = position(h);
  if (reached < 0) reached = static_cast<long long>(size);  // the system cannot tell: all of it
  errno = saved;
  return ok;
}

// The earlier contents of h, read from its start.
bool read_all(Handle h, std::string& contents) {
  contents.clear();
  if (!seek_start(h)) return false;
  char buffer[64 * 1024];
  for (long long n; (n = read(h, buffer, sizeof buffer)) != 0;) {
    if (n < 0) return false;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Locks the file, reads its earlier contents and writes the new ones over them from its
// start; a failure gives the file back as it was.
bool OutputFile::overwrite() {
  bool ok = lock_whole(handle_);
  if (ok && readable_) {
    set_text_mode(handle_, false);
    restorable_ = read_all(handle_, earlier_);
  }
  if (ok) {
    set_text_mode(handle_, text_);
    ok = write_from_start(handle_, contents_.data(), contents_.size(), reached_);
  }
  std::string().swap(contents_);
  if (!ok) give_back();
  return ok;
}

// The new contents are all written: what lay past their end goes.
bool OutputFile::cut_to_new_length() {
  const bool ok = truncate_at(handle_, reached_);
  reached_ = std::max(reached_, static_cast<long long>(earlier_.size()));
  if (!ok) give_back();
  return ok;
}

// Only the bytes written over are given back: a size limit that stopped the write allows
// those, and what lies past them was never touched. The file is closed.
void OutputFile::give_back() {
  if (handle_ == kInvalidHandle) return;
  const int saved = errno;
  if (restorable_ && reached_ > 0) {
    set_text_mode(handle_, false);
    const std::size_t back = std::min(earlier_.size(), static_cast<std::size_t>(reached_));
    long long unused;
    write_from_start(handle_, earlier_.data(), back, unused);
    if (reached_ > static_cast<long long>(earlier_.size()))
      truncate_at(handle_, static_cast<long long>(earlier_.size()));
  }
  discard();
  errno = saved;
}

bool OutputFile::close_in_place() {
  Handle h = handle_;
  handle_ = kInvalidHandle;
  discard();
  return close(h);
}

void OutputFile::discard() {
  int saved = errno;
  if (handle_ != kInvalidHandle) close(handle_);
  handle_ = kInvalidHandle;
  in_place_ = readable_ = restorable_ = false;
  reached_ = 0;
  std::string().swap(contents_);
  std::string().swap(earlier_);
  if (!temporary_.empty()) {
    EndingSignalsHeld held;
    std::remove(temporary_.c_str());
    forget_for_signals(signal_slot_);
    signal_slot_ = -1;
    temporary_.clear();
  }
  errno = saved;
}

std::string last_error_text() { return std::strerror(errno); }
int last_error() { return errno; }
void clear_error() { errno = 0; }
std::string missing_file_text() { return std::strerror(ENOENT); }

namespace {

// A file, or, when it does not exist yet, its directory together with the entry's name.
struct Identity {
  FileId id;
  std::string entry;  // set only when the directory stands for a file not yet there
  bool found = false;
};

// A missing out/new.bin becomes the identity of out/ plus the entry new.bin, so it equals
// ./out/new.bin although neither can be looked up. A name without a separator uses the current
// directory.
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

bool names_file(const std::string& name, const FileKey& key) {
  int saved = errno;
  FileId id;
  bool same = file_id(name, id) && id.regular && id.volume == key.volume && id.index == key.index;
  errno = saved;
  return same;
}

bool is_regular_file(const std::string& name) {
  FileId id;
  return file_id(name, id) && id.regular;
}

bool exists(const std::string& name) {
  FileId id;
  return file_id(name, id);
}

#ifdef _WIN32
Handle standard_input() {
  ::_setmode(0, _O_BINARY);
  return 0;
}
Handle standard_output() {
  ::_setmode(1, _O_BINARY);
  return 1;
}
#else
Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
#endif

void return_large_blocks() {
#ifdef __GLIBC__
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void return_free_memory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

bool same_file(const std::string& a, const std::string& b) {
  int saved = errno;
  Identity x = identify(a), y = identify(b);
  errno = saved;
  // Two missing files in one directory share its index, and only entry tells them apart. For
  // existing files entry is empty on both sides.
  return x.found && y.found && x.id.regular && y.id.regular && x.id.volume == y.id.volume &&
         x.id.index == y.id.index && x.entry == y.entry;
}

std::vector<std::string> files_under(const std::string& folder, std::string_view suffix) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code error;
  fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& p = it->path();
    std::error_code kind_error;
    if (!it->is_regular_file(kind_error)) continue;
    std::string name = p.generic_string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found.push_back(std::move(name));
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace tarsel::os
