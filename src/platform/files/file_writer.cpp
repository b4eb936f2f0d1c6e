#include "platform/files/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // the flags of renameat2
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#endif

#include "platform/files/write_calls.h"

namespace sq {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;
// How often a write looks again when the target's name changed under it, before it gives up.
constexpr int kPlaceAttempts = 8;
constexpr std::string_view kBackupSuffix = ".sonoquant-backup";
constexpr size_t kLongestName = 255;

// The errors by which a system or a file system says that it cannot rename with these flags.
bool lacksGuardedRename(int error) {
    return error == EINVAL || error == ENOSYS;
}

// The errors by which a file system says that it makes no hard links.
bool lacksHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP;
}

// Opens `name` in `folder` with `access`, only while it is the regular file `seen`: ENOENT where
// another file took the name. It follows no link and does not wait for a reader of a pipe.
int openSeen(int folder, const std::string& name, const struct stat& seen, int access, FileDescriptor& file) {
    file.reset(::openat(folder, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return errno == ELOOP ? ENOENT : errno;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return errno;
    return sameFile(st, seen) ? 0 : ENOENT;
}

}  // namespace

std::string backupNameOf(const std::string& name) {
    return name.substr(0, kLongestName - kBackupSuffix.size()) + std::string(kBackupSuffix);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, WriteMode mode) : m_mode(mode) {
    if (WriteRefusal refusal = open(path); refusal.refused()) fail(std::move(refusal));
}

// A temporary file that is to replace another is private until it has that one's permissions.
WriteRefusal AtomicFileWriter::open(const std::string& path) {
    std::optional<struct stat> existing;
    if (WriteRefusal refusal = m_place.lookFirst(path, existing); refusal.refused()) return refusal;
    if (existing && m_mode == WriteMode::CreateOnly) return systemRefusal(EEXIST);
    return m_place.folderRefusal(m_file.create(m_place.folder(), existing ? 0600 : 0666),
                                 existing.has_value());
}

void AtomicFileWriter::fail(WriteRefusal refusal) {
    if (!failed()) m_refusal = std::move(refusal);
    m_file.discard();
    m_buffer.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (m_file.fd() < 0) return;
    if (m_buffer.size() + bytes.size() <= kWriteBuffer) {
        m_buffer.append(bytes);
        return;
    }
    flushBuffer();
    if (bytes.size() >= kWriteBuffer)
        writeOut(bytes);
    else if (m_file.fd() >= 0)
        m_buffer.append(bytes);
}

void AtomicFileWriter::flushBuffer() {
    writeOut(m_buffer);
    m_buffer.clear();
}

void AtomicFileWriter::writeOut(std::string_view bytes) {
    while (m_file.fd() >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(m_file.fd(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(systemRefusal(n < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool AtomicFileWriter::commit() {
    flushBuffer();
    if (m_file.fd() < 0) {
        if (!failed()) fail(systemRefusal(EBADF));  // committed before
        return false;
    }
    if (WriteRefusal refusal = putInPlace(); refusal.refused()) fail(std::move(refusal));
    m_file.discard();
    return !failed();
}

// The name is looked at again before each try, since anything may have taken it meanwhile; a try
// that finds the name changed under it (ENOENT, or EEXIST where the write may replace) looks again.
// The temporary file stays open and locked until it has its place, so no sweeper takes it for a
// killed writer's.
WriteRefusal AtomicFileWriter::putInPlace() {
    WriteRefusal refusal;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        std::optional<struct stat> existing;
        refusal = m_place.lookAgain(existing);
        if (!refusal.refused() && existing && m_mode == WriteMode::CreateOnly)
            refusal = systemRefusal(EEXIST);
        if (!refusal.refused()) refusal = existing ? replace(*existing) : rename(false);
        const bool nameChanged =
            refusal.cause == RefusalCause::System &&
            (refusal.error == ENOENT || (refusal.error == EEXIST && m_mode == WriteMode::Replace));
        if (!nameChanged) break;
    }
    return refusal;
}

// By rename where the new file can be all the old one is, else in place.
WriteRefusal AtomicFileWriter::replace(const struct stat& old) {
    FileDescriptor oldFile;
    if (const int error = openSeen(m_place.folder(), m_place.name(), old, O_RDWR, oldFile))
        return systemRefusal(error, m_place.pathOf(m_place.name()));
    if (old.st_nlink == 1 && takeAccessOf(oldFile.get(), old, m_file.fd()) == 0) return rename(true);
    return writeInPlace(oldFile.get());
}

// The file is flushed once it has everything but its place (a temporary name included, which gives
// an unnamed file its link), so that the name it then takes never leads to a file that is not on
// disk; then the folder is flushed, so that the name is.
WriteRefusal AtomicFileWriter::rename(bool overOld) {
    int error = m_file.giveName();
    if (error == 0) error = flushFile(m_file.fd());
    if (error == 0 && overOld) {
        error = renameInFolder(m_place.folder(), m_file.name(), m_place.name(), 0);
        if (error == 0) m_file.forgetName();
    } else if (error == 0) {
        error = placeWhereNothingIs();
    }
    if (error == 0) error = m_file.flushFolder();
    return systemRefusal(error, m_place.pathOf(m_place.name()));
}

// By a rename that replaces nothing, or, where the file system cannot rename so, a hard link (the
// temporary name goes once the file has its place). Only where it has no hard links either may a
// write that may replace fall back to a plain rename: the last look is then the last word.
int AtomicFileWriter::placeWhereNothingIs() {
    const int folder = m_place.folder();
    int error = renameInFolder(folder, m_file.name(), m_place.name(), RENAME_NOREPLACE);
    if (lacksGuardedRename(error)) {
        error = linkName(folder, m_file.name(), m_place.name());
        if (error == 0) m_file.dropName();
        if (!lacksHardLinks(error) || m_mode == WriteMode::CreateOnly) return error;
        error = renameInFolder(folder, m_file.name(), m_place.name(), 0);
    }
    if (error == 0) m_file.forgetName();
    return error;
}

// The old bytes are copied beside the file, and the copy is on disk under its name, before the first
// new byte goes into the file; the copy goes once the new bytes are on disk, or the old ones are
// back.
WriteRefusal AtomicFileWriter::writeInPlace(int old) {
    const int folder = m_place.folder();
    const std::string file = m_place.pathOf(m_place.name());
    const std::string backupName = backupNameOf(m_place.name());
    FileDescriptor backup;
    if (const int error = createNamedFile(folder, backupName, 0600, backup))
        return error == EEXIST
                   ? WriteRefusal{EEXIST, RefusalCause::BackupInTheWay, file, m_place.pathOf(backupName)}
                   : m_place.folderRefusal(error, true);
    int error = copyContent(old, backup.get());
    if (error == 0) error = flushFile(backup.get());
    if (error == 0) error = m_file.flushFolder();
    if (error == 0) {
        error = copyContent(m_file.fd(), old);
        if (error == 0) error = flushFile(old);
        if (error != 0 && (copyContent(backup.get(), old) != 0 || flushFile(old) != 0))
            return {error, RefusalCause::OldContentInBackup, file, m_place.pathOf(backupName)};
    }
    ::unlinkat(folder, backupName.c_str(), 0);
    return systemRefusal(error, file);
}

}  // namespace sq
