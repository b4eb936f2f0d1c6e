/*
 * Wraps each system call whose answer depends on the file system or kernel in answer(), which
 * first asks the process-wide WriteSwitches. A nonzero switch is returned as that call's error
 * without the call being made. The before and after hooks see every call, switched or not, with
 * its WriteCall tag and result. Each wrapper returns 0 or an error number. Where the headers lack
 * RENAME_NOREPLACE, renameat2 is reached through a raw syscall.
 */
#include "platform/write_calls.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2 and its flags
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#include <sys/syscall.h>
#define SQ_RENAMEAT2_BY_SYSCALL
#endif

#include "platform/write_switches.h"

namespace sq {

namespace {

// A nonzero result means failure; if errno is 0 then, EIO is returned so the failure never reads
// as 0, while fsync returning -1 with errno ENOSPC gives ENOSPC.
int errorOf(int result) {
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

// Runs the system call `call` unless a switch answers for it (`switched`, an error number), with
// the hooks around it.
template <class Call>
int answer(WriteCall which, int switched, Call&& call) {
    const WriteSwitches& switches = writeSwitches();
    if (switches.before) switches.before(which);
    // A switched answer skips the call entirely, so nothing is opened, linked or renamed.
    const int error = switched != 0 ? switched : call();
    if (switches.after) switches.after(which, error);
    return error;
}

}  // namespace

WriteSwitches& writeSwitches() {
    static WriteSwitches switches;
    return switches;
}

int createUnnamedFile(int folder, mode_t mode, FileDescriptor& file) {
    // Under a switch `file` is left as it was.
    return answer(WriteCall::CreateUnnamed, writeSwitches().unnamedFiles, [&] {
        file.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        return file ? 0 : errno;
    });
}

int procNamesFile(int fd) {
    return answer(WriteCall::ProcNamesFile, writeSwitches().procFs, [&] {
        struct stat st {};
        return errorOf(::lstat(procPathOf(fd).c_str(), &st));
    });
}

int linkDescriptor(int fd, int folder, const std::string& name) {
    const WriteSwitches& switches = writeSwitches();
    // The hard-link switch also answers for linking by descriptor and takes precedence over
    // linkDescriptor's own switch.
    const int switched = switches.hardLinks != 0 ? switches.hardLinks : switches.linkDescriptor;
    return answer(WriteCall::LinkDescriptor, switched,
                  [&] { return errorOf(::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH)); });
}

int linkName(int fromFolder, const std::string& from, int toFolder, const std::string& to, bool follow) {
    return answer(WriteCall::LinkName, writeSwitches().hardLinks, [&] {
        return errorOf(
            ::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), follow ? AT_SYMLINK_FOLLOW : 0));
    });
}

int renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags) {
    // Only a rename with flags can be switched; a plain rename with flags 0 always makes the real
    // call.
    return answer(WriteCall::Rename, flags != 0 ? writeSwitches().renameFlags : 0, [&] {
#ifdef SQ_RENAMEAT2_BY_SYSCALL
        return errorOf(
            static_cast<int>(::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), flags)));
#else
        return errorOf(::renameat2(folder, from.c_str(), folder, to.c_str(), flags));
#endif
    });
}

int copyAccessAcl(const std::string& fromPath, int fromFd, int to) {
    return answer(WriteCall::CopyAcl, writeSwitches().aclCopy, [&] {
        // Cleared so that a failure which sets no errno reads as EIO rather than an earlier error.
        errno = 0;
        if (fromFd >= 0) return errorOf(::perm_copy_fd(fromPath.c_str(), fromFd, "", to, nullptr));
        return errorOf(::perm_copy_file(fromPath.c_str(), procPathOf(to).c_str(), nullptr));
    });
}

int flushFile(int file) {
    return answer(WriteCall::FlushFile, writeSwitches().fileFlush, [&] { return errorOf(::fsync(file)); });
}

int flushFolder(int readableFolder, int file) {
    if (readableFolder >= 0)
        return answer(WriteCall::FlushFolder, writeSwitches().folderFlush,
                      [&] { return errorOf(::fsync(readableFolder)); });
    // Without a readable folder, syncfs flushes the whole file system holding `file`; its own tag
    // lets hooks tell it apart, though the same folderFlush switch answers both.
    return answer(WriteCall::FlushFileSystem, writeSwitches().folderFlush,
                  [&] { return errorOf(::syncfs(file)); });
}

}  // namespace sq
