#pragma once
// Switches that make the writer's system calls (write_calls.h) answer as on another machine: a file
// system without unnamed files, rename flags or hard links, a kernel that names a descriptor only
// for a privileged process, a system without /proc, a disk that refuses new files, an owner or an
// ACL that cannot be given, a flush that fails. The writer's own code then takes the path it takes there.
// A hook runs just before each call, so that a test can act at that very moment or answer in the
// call's place.
//
// Only tests set them (tests/support/write_switches.h); they are process-wide so that a test reaches
// the writer through any caller.
#include <functional>

namespace sq {

// The writer's system calls, each of which a file system or a kernel may answer in more than one
// way, or a crash may interrupt.
enum class WriteCall {
    CreateUnnamed,    // open(O_TMPFILE)
    CreateNamed,      // open(O_CREAT | O_EXCL) of a temporary file or of a copy of a file's old content
    ProcNamesFile,    // a look at /proc/self/fd/N
    LinkDescriptor,   // linkat(AT_EMPTY_PATH)
    LinkThroughProc,  // linkat of /proc/self/fd/N
    LinkName,         // linkat of a name
    Rename,           // renameat2, with or without flags
    TakeAccess,       // fchown, attr_copy_fd, perm_copy_fd and fchmod from another file
    CopyContent,      // the bytes of one file into another, from its start
    RemoveName,       // unlinkat of the copy a save in place kept
    FlushFile,        // fsync of a file
    FlushFolder,      // fsync of the folder
    FlushFileSystem,  // syncfs, where the folder cannot be opened for reading
};

struct WriteSwitches {
    int createFault = 0;     // making any file answers this (EACCES, ENOSPC, EROFS: the disk refuses)
    int unnamedFiles = 0;    // O_TMPFILE answers this (EOPNOTSUPP, EISDIR, EINVAL)
    int procFs = 0;          // every look or link through /proc/self/fd answers this (ENOENT: no /proc)
    int linkDescriptor = 0;  // linkat(AT_EMPTY_PATH) answers this (ENOENT, EPERM)
    int hardLinks = 0;       // every linkat answers this (EPERM, EOPNOTSUPP)
    int renameFlags = 0;     // renameat2 with flags answers this (EINVAL, ENOSYS)
    int accessCopy = 0;      // giving a file another's owner, attributes, ACL and mode answers this
    int fileFlush = 0;       // a file's flush answers this (EIO: a write lost on its way)
    int folderFlush = 0;     // the folder's flush answers this
    int removeName = 0;      // removing a name answers this
    // Runs before each call with the descriptor it acts on (the file, or the folder where it acts on
    // names); what it returns, where not 0, is answered in the call's place.
    std::function<int(WriteCall, int fd)> before = nullptr;
};

WriteSwitches& writeSwitches();

}  // namespace sq
