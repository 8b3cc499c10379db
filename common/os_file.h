// The few operating-system calls of both tools. Everything platform-specific lives in
// os_file.cpp; no other file includes a system header.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarsel::os {

using Handle = int;
inline constexpr Handle kInvalidHandle = -1;

// Opens for reading in binary mode. kInvalidHandle on failure (see last_error_text).
Handle open_read(const std::string& name);
// Bytes read (0 at end of file) or -1 on error. Retries when interrupted.
long long read(Handle h, void* buffer, std::size_t size);
// Writes all bytes; false on a failed or short write.
bool write_all(Handle h, const void* buffer, std::size_t size);
bool close(Handle h);

// What tells one file from another, whoever names it: device and inode, or volume and index.
struct FileKey {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  bool operator==(const FileKey&) const = default;
};

// The key of the open file h; false when the system cannot tell.
bool file_key(Handle h, FileKey& key);
// Whether name is, after its links, the regular file of key.
bool names_file(const std::string& name, const FileKey& key);

// A file open for reading in binary mode, closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { close(); }
  InputFile(InputFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kInvalidHandle; }
  InputFile& operator=(InputFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = kInvalidHandle;
    }
    return *this;
  }

  // False, with the system's error, when name cannot be opened.
  bool open(const std::string& name) {
    close();
    handle_ = open_read(name);
    return handle_ != kInvalidHandle;
  }
  bool is_open() const { return handle_ != kInvalidHandle; }
  bool key(FileKey& key) const { return file_key(handle_, key); }
  // Bytes read (0 at end of file) or -1 on error.
  long long read(void* buffer, std::size_t size) { return os::read(handle_, buffer, size); }
  void close() {
    if (handle_ != kInvalidHandle) os::close(handle_);
    handle_ = kInvalidHandle;
  }

 private:
  Handle handle_ = kInvalidHandle;
};

// An output of a run, replaced only when the run succeeds. A regular file (or one not there
// yet) is written under a temporary name in its own directory and takes its name at commit;
// a symbolic link has its target replaced. Where the directory takes no new file but the
// file may be written, its new contents are held until commit and written over it there,
// under a lock, given back as they were when that fails. Anything else (a terminal, a pipe,
// a device) is written directly. Until committed, destruction removes the temporary file, and so do
// SIGINT, SIGTERM and SIGHUP before they end the process as they would have.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens name write-only, in binary or text mode; a new file gets 0666 before the umask, a
  // replaced one keeps its permission bits. False, with the system's error, when name cannot be written: a read-only
  // file, a directory, a missing directory.
  bool open(const std::string& name, bool text);
  bool is_open() const { return handle_ != kInvalidHandle; }
  // Writes all bytes; false on a failed or short write.
  bool write(const void* data, std::size_t size);
  // Completes the output and closes it; false when that fails.
  bool finish();
  // Gives a finished output its name, or writes it in place; false when that fails.
  bool commit();
  // Commits finished outputs as one: those written in place first, and when any of them
  // fails, every one written in place gets its earlier contents back. The output that
  // failed, or nullptr.
  static OutputFile* commit_together(std::initializer_list<OutputFile*> outputs);
  // Closes the output and removes the temporary file; the file of that name stays as it was.
  void discard();

 private:
  Handle handle_ = kInvalidHandle;
  std::string target_;     // the file a temporary replaces
  std::string temporary_;  // empty when written directly or once committed
  int signal_slot_ = -1;   // where the signal handlers find temporary_, if anywhere
  // Written in place: the new contents, held until commit, and the earlier ones while they
  // may have to be given back.
  bool in_place_ = false;
  bool readable_ = false;    // its earlier contents can be read, and so given back
  bool restorable_ = false;  // they have been read
  bool text_ = false;
  std::string contents_;
  std::string earlier_;
  long long reached_ = 0;  // how far the file has been written over, or cut
  bool overwrite();
  bool cut_to_new_length();
  void give_back();
  bool close_in_place();
};

// The system's text for the last failed call, and a way to clear the error number.
std::string last_error_text();
int last_error();
void clear_error();
// The system's text for a file that is not there, as last_error_text gives it.
std::string missing_file_text();

// Whether the two names denote the same regular file. Two names of a file that does not
// exist yet are the same when they name the same entry of the same directory.
bool same_file(const std::string& a, const std::string& b);
bool is_directory(const std::string& name);
// Whether name is a regular file (not a directory, a device, a pipe or a socket); a
// symbolic link counts as what it ends at.
bool is_regular_file(const std::string& name);
// Whether name can be looked up at all: a file of any kind, a directory, a device.
bool exists(const std::string& name);
// The regular files under folder, in its subfolders too, whose names end in suffix, sorted;
// a folder that cannot be read is passed over, a linked folder is not entered.
std::vector<std::string> files_under(const std::string& folder, std::string_view suffix);

// The standard streams as handles, switched to binary mode where the system has a text mode.
Handle standard_input();
Handle standard_output();

// The exit status of a command run with std::system, or -1 when it did not exit normally.
int exit_status_of_system(int system_result);

// Has the C library give blocks of 128 KiB and more back to the system as they are freed.
// Left to itself, it raises that bound to the largest block freed so far, and a process that
// lives long and makes one large structure after another keeps every mix of them it made.
void return_large_blocks();
// Gives the free room between the blocks still in use back to the system: many small blocks
// freed at once (the values of one large message) lie below blocks that live on, where the C
// library does not look by itself.
void return_free_memory();

}  // namespace tarsel::os
