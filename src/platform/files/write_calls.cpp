/*
 * Carries out each of the writer's system calls through answer(), which first asks the
 * process-wide WriteSwitches: the before hook, then each switch the call names, in order. The real
 * call runs only when all of them give 0; otherwise their value is returned as the call's error
 * and the file system is not touched. Each call returns 0 or an error number, never -1.
 * renameInFolder uses the C library's renameat2 where its header defines RENAME_NOREPLACE, else
 * the raw system call.
 */
#include "platform/files/write_calls.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2 and its flags
#include <initializer_list>
#include <string_view>
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#include <sys/syscall.h>
#define SQ_RENAMEAT2_BY_SYSCALL
#endif

#include "platform/files/write_switches.h"

namespace sq {

namespace {

using Switches = std::initializer_list<int WriteSwitches::*>;

// 0 for a call's result of 0, else its error.
int errorOf(int result) {
    // A failed call that left errno at 0 is still told as an error, EIO, so a failure never reads
    // as success.
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

// Runs `call` on `fd` unless the hook before it or the first of `switched` that is set answers in its
// place.
template <class Call>
int answer(WriteCall which, int fd, Switches switched, Call&& call) {
    const WriteSwitches& switches = writeSwitches();
    int error = switches.before ? switches.before(which, fd) : 0;
    // Stops at the first switch that is set: linkDescriptor with hardLinks = EPERM and
    // linkDescriptor = ENOENT answers EPERM.
    for (auto it = switched.begin(); error == 0 && it != switched.end(); ++it) error = switches.**it;
    return error != 0 ? error : call();
}

// The filter for attr_copy_fd: it returns 1 only for names under "user.", so those are the only
// attributes copied.
int isUserAttribute(const char* name, struct error_context*) {
    return std::string_view(name).starts_with("user.") ? 1 : 0;
}

}  // namespace

WriteSwitches& writeSwitches() {
    // A function-local static, so every caller shares one set, made on first use.
    static WriteSwitches switches;
    return switches;
}

int createUnnamedFile(int folder, mode_t mode, FileDescriptor& file) {
    return answer(WriteCall::CreateUnnamed, folder,
                  {&WriteSwitches::createFault, &WriteSwitches::unnamedFiles}, [&] {
                      file.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
                      return file ? 0 : errno;
                  });
}

int createNamedFile(int folder, const std::string& name, mode_t mode, FileDescriptor& file) {
    return answer(WriteCall::CreateNamed, folder, {&WriteSwitches::createFault}, [&] {
        // With O_EXCL, anything already at the name, a link included, gives EEXIST, so an existing
        // file is never opened.
        file.reset(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        return file ? 0 : errno;
    });
}

int procNamesFile(int fd) {
    return answer(WriteCall::ProcNamesFile, fd, {&WriteSwitches::procFs}, [&] {
        struct stat st {};
        return errorOf(::lstat(procPathOf(fd).c_str(), &st));
    });
}

int linkDescriptor(int fd, int folder, const std::string& name) {
    return answer(WriteCall::LinkDescriptor, fd, {&WriteSwitches::hardLinks, &WriteSwitches::linkDescriptor},
                  [&] { return errorOf(::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH)); });
}

int linkThroughProc(int fd, int folder, const std::string& name) {
    return answer(WriteCall::LinkThroughProc, fd, {&WriteSwitches::hardLinks, &WriteSwitches::procFs}, [&] {
        return errorOf(::linkat(AT_FDCWD, procPathOf(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW));
    });
}

int linkName(int folder, const std::string& from, const std::string& to) {
    return answer(WriteCall::LinkName, folder, {&WriteSwitches::hardLinks},
                  [&] { return errorOf(::linkat(folder, from.c_str(), folder, to.c_str(), 0)); });
}

int renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags) {
    return answer(
        WriteCall::Rename, folder, flags != 0 ? Switches{&WriteSwitches::renameFlags} : Switches{}, [&] {
#ifdef SQ_RENAMEAT2_BY_SYSCALL
            return errorOf(
                static_cast<int>(::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), flags)));
#else
        return errorOf(::renameat2(folder, from.c_str(), folder, to.c_str(), flags));
#endif
        });
}

int removeName(int folder, const std::string& name) {
    return answer(WriteCall::RemoveName, folder, {&WriteSwitches::removeName},
                  [&] { return errorOf(::unlinkat(folder, name.c_str(), 0)); });
}

int takeAccessOf(int from, const struct stat& st, int to) {
    return answer(WriteCall::TakeAccess, to, {&WriteSwitches::accessCopy}, [&] {
        // Owner first: fchown may clear the set-id bits, and the fchmod at the end sets them
        // again.
        if (::fchown(to, st.st_uid, st.st_gid) != 0) return errno;
        // Cleared so that an attr_copy_fd or perm_copy_fd failure that sets no errno is told as
        // EIO.
        errno = 0;
        // Before the ACL and the mode, which may take away the write permission that setting one needs.
        if (::attr_copy_fd("", from, "", to, isUserAttribute, nullptr) != 0) return errorOf(-1);
        if (::perm_copy_fd("", from, "", to, nullptr) != 0) return errorOf(-1);
        return errorOf(::fchmod(to, st.st_mode & 07777));
    });
}

int copyContent(int from, int to) {
    // Only the before hook can answer in this call's place.
    return answer(WriteCall::CopyContent, to, {}, [&] {
        char buffer[64 * 1024];
        off_t at = 0;
        for (;;) {
            const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 is the end of `from`: `to` is cut to `at`, the bytes copied, so no tail
            // of its longer old content stays behind.
            if (n <= 0) return n < 0 ? errno : errorOf(::ftruncate(to, at));
            for (ssize_t done = 0; done < n;) {
                const ssize_t written = ::pwrite(to, buffer + done, static_cast<size_t>(n - done), at + done);
                if (written < 0 && errno == EINTR) continue;
                // A write of 0 bytes would loop forever, so it is told as ENOSPC.
                if (written <= 0) return written < 0 ? errno : ENOSPC;
                done += written;
            }
            at += n;
        }
    });
}

int flushFile(int file) {
    return answer(WriteCall::FlushFile, file, {&WriteSwitches::fileFlush},
                  [&] { return errorOf(::fsync(file)); });
}

int flushFolder(int readableFolder, int file) {
    // readableFolder is -1 when the folder could not be opened for reading; syncfs on the file
    // then flushes its whole file system, the folder's entries included.
    if (readableFolder >= 0)
        return answer(WriteCall::FlushFolder, readableFolder, {&WriteSwitches::folderFlush},
                      [&] { return errorOf(::fsync(readableFolder)); });
    return answer(WriteCall::FlushFileSystem, file, {&WriteSwitches::folderFlush},
                  [&] { return errorOf(::syncfs(file)); });
}

}  // namespace sq
