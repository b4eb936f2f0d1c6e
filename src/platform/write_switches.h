#pragma once
// Switches that make the writer's system calls (platform/write_calls.h) answer as on another machine:
// a file system without unnamed files, rename flags or hard links, a kernel that names a descriptor
// only for a privileged process, a system without /proc, an ACL that cannot be copied, a file or a
// folder whose flush fails. The writer's own code then takes the path it takes there. Besides them,
// a disk that refuses every write, and hooks that run just before and just after each of those
// calls, so that a test can act at that very moment.
//
// Only tests set them (tests/support/write_switches.h); they are process-wide so that a test reaches
// the writer through any caller.
#include <functional>

namespace sq {

// The writer's system calls that a file system or a kernel may answer in more than one way.
enum class WriteCall {
    CreateUnnamed,    // open(O_TMPFILE)
    ProcNamesFile,    // a look at /proc/self/fd/N
    LinkDescriptor,   // linkat(AT_EMPTY_PATH)
    LinkName,         // linkat of a name, or of a /proc entry
    Rename,           // renameat2, with or without flags
    CopyAcl,          // perm_copy_fd, perm_copy_file
    FlushFile,        // fsync of the file
    FlushFolder,      // fsync of the folder
    FlushFileSystem,  // syncfs, where the folder cannot be opened for reading
};

struct WriteSwitches {
    int fault = 0;           // every write fails with this error number (0: none)
    int unnamedFiles = 0;    // O_TMPFILE answers this (EOPNOTSUPP, EISDIR, EINVAL)
    int procFs = 0;          // /proc/self/fd answers this (ENOENT: /proc is not mounted)
    int linkDescriptor = 0;  // linkat(AT_EMPTY_PATH) answers this (ENOENT, EPERM)
    int hardLinks = 0;       // every linkat answers this (EPERM, EOPNOTSUPP)
    int renameFlags = 0;     // renameat2 with flags answers this (EINVAL, ENOSYS)
    int aclCopy = 0;         // copying an access ACL answers this
    int fileFlush = 0;       // the file's flush answers this (EIO: a write lost on its way)
    int folderFlush = 0;     // the folder's flush answers this
    std::function<void(WriteCall)> before = nullptr;
    std::function<void(WriteCall, int error)> after = nullptr;
};

WriteSwitches& writeSwitches();

}  // namespace sq
