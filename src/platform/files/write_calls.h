#pragma once
// The writer's system calls whose answer depends on the file system or the kernel, or whose order
// decides what a crash or a power loss leaves: files made, named, renamed, given owner, attributes,
// ACL and mode, filled and flushed. Every such call goes through here, where a test can make it
// answer as another file system or an older kernel would, or act just before it
// (write_switches.h). Each returns 0 or the error number. Only the writer's own files use this.
#include <sys/stat.h>

#include <string>

#include "platform/files/file_descriptor.h"

namespace sq {

// A file without a name in `folder` (O_TMPFILE), open for writing, asking for `mode`.
[[nodiscard]] int createUnnamedFile(int folder, mode_t mode, FileDescriptor& file);
// A new file `name` in `folder`, where nothing stands there (EEXIST otherwise), open for reading and
// writing, asking for `mode`.
[[nodiscard]] int createNamedFile(int folder, const std::string& name, mode_t mode, FileDescriptor& file);
// 0 when the process's own /proc entry for `fd` names its file (/proc is mounted).
[[nodiscard]] int procNamesFile(int fd);
// Gives the file `fd` the name `name` in `folder`, where nothing stands there: through its descriptor
// (linkat with AT_EMPTY_PATH), or through the process's own /proc entry for it.
[[nodiscard]] int linkDescriptor(int fd, int folder, const std::string& name);
[[nodiscard]] int linkThroughProc(int fd, int folder, const std::string& name);
// Gives the file `from` in `folder` the name `to` there too, where nothing stands at it.
[[nodiscard]] int linkName(int folder, const std::string& from, const std::string& to);
// renameat2 within `folder`.
[[nodiscard]] int renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags);
// Removes the name `name` from `folder` (not a folder's).
[[nodiscard]] int removeName(int folder, const std::string& name);

// Gives the file `to` all that the regular file `from` (open for reading; its status `st`) has
// besides its bytes and names: owner and group, user extended attributes (user.*), access ACL, and
// the mode with its set-id bits. 0 once it has them all; otherwise the error of the first that could
// not be given.
[[nodiscard]] int takeAccessOf(int from, const struct stat& st, int to);
// Writes all the bytes of the file `from` into the file `to` from its start, and cuts `to` to their
// length.
[[nodiscard]] int copyContent(int from, int to);

// Flushes the file's bytes and its own entry (owner, mode, links) to disk.
[[nodiscard]] int flushFile(int file);
// Flushes the folder's entries to disk: through `readableFolder`, the folder opened for reading, or,
// where it could not be (-1), the whole file system that holds the file `file`.
[[nodiscard]] int flushFolder(int readableFolder, int file);

}  // namespace sq
