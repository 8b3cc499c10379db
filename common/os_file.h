// The few operating-system calls of both tools. Everything platform-specific lives in
// os_file.cpp; no other file includes a system header.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tarsel::os {

using Handle = int;
inline constexpr Handle kInvalidHandle = -1;

// Opens for reading in binary mode. kInvalidHandle on failure (see last_error_text).
Handle open_read(const std::string& name);
// Opens write-only in binary mode, creating or truncating; new files get 0666 before the umask.
Handle create_write(const std::string& name);
// Bytes read (0 at end of file) or -1 on error. Retries when interrupted.
long long read(Handle h, void* buffer, std::size_t size);
// Writes all bytes; false on a failed or short write.
bool write_all(Handle h, const void* buffer, std::size_t size);
bool close(Handle h);

// A text stream opened write-only ("w"), created or truncated; nullptr on failure.
std::FILE* open_text_write(const std::string& name);

// The system's text for the last failed call, and a way to clear the error number.
std::string last_error_text();
int last_error();
void clear_error();

// Whether the two names denote the same regular file. Two names of a file that does not
// exist yet are the same when they name the same entry of the same directory.
bool same_file(const std::string& a, const std::string& b);
bool is_directory(const std::string& name);

// The exit status of a command run with std::system, or -1 when it did not exit normally.
int exit_status_of_system(int system_result);

}  // namespace tarsel::os
