#include "platform/files/write_calls.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2 and its flags
#include <string_view>
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#include <sys/syscall.h>
#define SQ_RENAMEAT2_BY_SYSCALL
#endif

#include "platform/files/write_switches.h"

namespace sq {

namespace {

int errorOf(int result) {
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

// Runs `call` on `fd` unless a hook or a switch (`switched`, read once the hook has run) answers in
// its place, with the hooks around it.
template <class Switch, class Call>
int answer(WriteCall which, int fd, Switch&& switched, Call&& call) {
    const WriteSwitches& switches = writeSwitches();
    int error = switches.before ? switches.before(which, fd) : 0;
    if (error == 0) error = switched(switches);
    if (error == 0) error = call();
    if (switches.after) switches.after(which, fd, error);
    return error;
}

int none(const WriteSwitches&) {
    return 0;
}

int isUserAttribute(const char* name, struct error_context*) {
    return std::string_view(name).starts_with("user.") ? 1 : 0;
}

}  // namespace

WriteSwitches& writeSwitches() {
    static WriteSwitches switches;
    return switches;
}

int createUnnamedFile(int folder, mode_t mode, FileDescriptor& file) {
    return answer(
        WriteCall::CreateUnnamed, folder,
        [](auto& s) { return s.createFault != 0 ? s.createFault : s.unnamedFiles; },
        [&] {
            file.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
            return file ? 0 : errno;
        });
}

int createNamedFile(int folder, const std::string& name, mode_t mode, FileDescriptor& file) {
    return answer(
        WriteCall::CreateNamed, folder, [](auto& s) { return s.createFault; },
        [&] {
            file.reset(
                ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            return file ? 0 : errno;
        });
}

int procNamesFile(int fd) {
    return answer(
        WriteCall::ProcNamesFile, fd, [](auto& s) { return s.procFs; },
        [&] {
            struct stat st {};
            return errorOf(::lstat(procPathOf(fd).c_str(), &st));
        });
}

int linkDescriptor(int fd, int folder, const std::string& name) {
    return answer(
        WriteCall::LinkDescriptor, fd,
        [](auto& s) { return s.hardLinks != 0 ? s.hardLinks : s.linkDescriptor; },
        [&] { return errorOf(::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH)); });
}

int linkThroughProc(int fd, int folder, const std::string& name) {
    return answer(
        WriteCall::LinkThroughProc, fd, [](auto& s) { return s.hardLinks != 0 ? s.hardLinks : s.procFs; },
        [&] {
            return errorOf(
                ::linkat(AT_FDCWD, procPathOf(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW));
        });
}

int linkName(int folder, const std::string& from, const std::string& to) {
    return answer(
        WriteCall::LinkName, folder, [](auto& s) { return s.hardLinks; },
        [&] { return errorOf(::linkat(folder, from.c_str(), folder, to.c_str(), 0)); });
}

int renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags) {
    return answer(
        WriteCall::Rename, folder, [&](auto& s) { return flags != 0 ? s.renameFlags : 0; },
        [&] {
#ifdef SQ_RENAMEAT2_BY_SYSCALL
            return errorOf(
                static_cast<int>(::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), flags)));
#else
            return errorOf(::renameat2(folder, from.c_str(), folder, to.c_str(), flags));
#endif
        });
}

int changeOwner(int fd, uid_t owner, gid_t group) {
    return answer(WriteCall::ChangeOwner, fd, none, [&] { return errorOf(::fchown(fd, owner, group)); });
}

int copyUserAttributes(int from, int to) {
    return answer(WriteCall::CopyAttributes, to, none, [&] {
        errno = 0;
        return errorOf(::attr_copy_fd("", from, "", to, isUserAttribute, nullptr));
    });
}

int copyAccessAcl(int from, int to) {
    return answer(
        WriteCall::CopyAcl, to, [](auto& s) { return s.aclCopy; },
        [&] {
            errno = 0;
            return errorOf(::perm_copy_fd("", from, "", to, nullptr));
        });
}

int changeMode(int fd, mode_t mode) {
    return answer(WriteCall::ChangeMode, fd, none, [&] { return errorOf(::fchmod(fd, mode)); });
}

int copyContent(int from, int to) {
    return answer(WriteCall::CopyContent, to, none, [&] {
        char buffer[64 * 1024];
        off_t at = 0;
        for (ssize_t n; (n = ::pread(from, buffer, sizeof buffer, at)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            for (ssize_t done = 0; done < n;) {
                const ssize_t written = ::pwrite(to, buffer + done, static_cast<size_t>(n - done), at + done);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) return written < 0 ? errno : ENOSPC;
                done += written;
            }
            at += n;
        }
        return errorOf(::ftruncate(to, at));
    });
}

int flushFile(int file) {
    return answer(
        WriteCall::FlushFile, file, [](auto& s) { return s.fileFlush; },
        [&] { return errorOf(::fsync(file)); });
}

int flushFolder(int readableFolder, int file) {
    const auto switched = [](auto& s) { return s.folderFlush; };
    if (readableFolder >= 0)
        return answer(WriteCall::FlushFolder, readableFolder, switched,
                      [&] { return errorOf(::fsync(readableFolder)); });
    return answer(WriteCall::FlushFileSystem, file, switched, [&] { return errorOf(::syncfs(file)); });
}

}  // namespace sq
