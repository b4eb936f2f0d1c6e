#pragma once
// The writer's system calls whose answer depends on the file system or the kernel: a file without a
// name, naming a descriptor, hard links, renames that replace nothing or exchange two names, access
// ACLs, the flush of a file or a folder. The writer's fallbacks hang on these answers, so every such
// call goes through here, where a test can make it answer as another file system or an older kernel
// would (platform/write_switches.h). Each returns 0 or the error number.
#include <sys/types.h>

#include <string>

#include "platform/file_descriptor.h"

namespace sq {

// A file without a name in `folder` (O_TMPFILE), open for writing, asking for `mode`.
[[nodiscard]] int createUnnamedFile(int folder, mode_t mode, FileDescriptor& file);
// 0 when the process's own /proc entry for `fd` names its file (/proc is mounted).
[[nodiscard]] int procNamesFile(int fd);
// Gives the file `fd` the name `name` in `folder` through its descriptor (linkat with
// AT_EMPTY_PATH), where nothing stands at that name.
[[nodiscard]] int linkDescriptor(int fd, int folder, const std::string& name);
// Gives the file `from` in `fromFolder` the name `to` in `toFolder` too, where nothing stands there
// (linkat; `follow`: a link at `from` is followed, as a /proc entry must be).
[[nodiscard]] int linkName(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                           bool follow);
// renameat2 within `folder`.
[[nodiscard]] int renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags);
// Gives the file `to` the access ACL, and with it the permission bits, of `from`: read through the
// descriptor `fromFd` where it is one that may be read from, else through the path `fromPath`, which
// the kernel follows (a /proc entry of an O_PATH descriptor).
[[nodiscard]] int copyAccessAcl(const std::string& fromPath, int fromFd, int to);
// Flushes the file's bytes to disk.
[[nodiscard]] int flushFile(int file);
// Flushes the folder's entries to disk: through `readableFolder`, the folder opened for reading, or,
// where it could not be (-1), the whole file system that holds the file `file`.
[[nodiscard]] int flushFolder(int readableFolder, int file);

}  // namespace sq
