#include "platform/files/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/write_calls.h"

namespace sq {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;
// How often a write looks again when the target's name changed under it, before it gives up.
constexpr int kPlaceAttempts = 8;
constexpr std::string_view kCopySuffix = ".sonoquant-backup";
constexpr size_t kLongestName = 255;

// Opens `name` in `folder` with `access`, only while it is the regular file `seen`: ENOENT where
// another file took the name. It follows no link and does not wait for a reader of a pipe.
int openSeen(int folder, const std::string& name, const struct stat& seen, int access, FileDescriptor& file) {
    file.reset(::openat(folder, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return errno == ELOOP ? ENOENT : errno;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return errno;
    return sameFile(st, seen) ? 0 : ENOENT;
}

// The refusal of a save in place that failed with `error` while the file kept its old content whole
// (put back, or never touched), naming the copy of that content where it may stay (`left`).
WriteRefusal fileUnchanged(int error, const std::string& file, const WriteRefusal& left) {
    if (!left.refused()) return {error, RefusalCause::FileUnchanged, file};
    return {error, RefusalCause::FileUnchangedCopyLeft, file, left.copy};
}

}  // namespace

std::string copyNameOf(const std::string& name) {
    return name.substr(0, kLongestName - kCopySuffix.size()) + std::string(kCopySuffix);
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
    if (const int error = openSeen(m_place.folder(), m_place.name(), old, O_RDWR, oldFile)) {
        WriteRefusal refusal = error == EACCES ? m_place.accessRefusal() : WriteRefusal{};
        return refusal.refused() ? refusal : systemRefusal(error, m_place.filePath());
    }
    if (old.st_nlink == 1 && takeAccessOf(oldFile.get(), old, m_file.fd()) == 0) return rename(true);
    return writeInPlace(oldFile.get());
}

// The file is flushed once it has everything but its place (a temporary name included, which gives
// an unnamed file its link), so that the name it then takes never leads to a file that is not on
// disk; then the folder is flushed, so that the name is. Where that flush fails, the new bytes are
// at the name already and the old file is gone: the save is done, and warning() tells the rest.
WriteRefusal AtomicFileWriter::rename(bool overOld) {
    int error = m_file.giveName();
    if (error == 0) error = flushFile(m_file.fd());
    if (error == 0 && overOld) {
        error = renameInFolder(m_place.folder(), m_file.name(), m_place.name(), 0);
        if (error == 0) m_file.forgetName();
    } else if (error == 0) {
        error = placeWhereNothingIs();
    }
    const std::string path = m_place.filePath();
    if (error != 0) return systemRefusal(error, path);
    if (const int flush = m_file.flushFolder()) m_warning = {flush, RefusalCause::NameNotFlushed, path};
    return {};
}

// Only where the file system can neither guard a rename nor make a hard link may a write that may
// replace fall back to a last look and a plain rename.
int AtomicFileWriter::placeWhereNothingIs() {
    return m_file.moveToFreeName(m_place.name(), m_mode == WriteMode::Replace
                                                     ? TemporaryFile::LastResort::LookAndRename
                                                     : TemporaryFile::LastResort::None);
}

// What stands at the name of the copy that a save in place keeps: nothing (no refusal), a copy of
// the file kept by a save that did not end (the user's own, or another's), or something else.
WriteRefusal AtomicFileWriter::copyInTheWay(const std::string& copyName) const {
    const std::string file = m_place.filePath();
    const std::string copy = m_place.pathOf(copyName);
    struct stat st {};
    if (::fstatat(m_place.folder(), copyName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? WriteRefusal{} : systemRefusal(errno, copy);
    if (!S_ISREG(st.st_mode)) return {EEXIST, RefusalCause::CopyNameTaken, file, copy};
    if (st.st_uid == ::geteuid()) return {EEXIST, RefusalCause::CopyInTheWay, file, copy};
    WriteRefusal refusal{EEXIST, RefusalCause::OthersCopyInTheWay, file, copy};
    refusal.copyOwner = st.st_uid;
    return refusal;
}

// A copy of the file's old bytes, private to the user, made whole and flushed under a temporary
// name before it takes the copy's name, so that whatever stands at that name is the old content,
// whole; then the folder is flushed, so that the name is on disk before the file changes.
WriteRefusal AtomicFileWriter::keepCopy(int old, const std::string& copyName, TemporaryFile& copy) {
    if (WriteRefusal refusal = copyInTheWay(copyName); refusal.refused()) return refusal;
    // The folder was swept when the new bytes' file was made.
    if (const int error = copy.create(m_place.folder(), 0600, 0600, TemporaryFile::Sweep::Skip))
        return m_place.folderRefusal(error, true);
    int error = copyContent(old, copy.fd());
    if (error == 0) error = copy.giveName();
    if (error == 0) error = flushFile(copy.fd());
    if (error == 0) error = copy.moveToFreeName(copyName, TemporaryFile::LastResort::LookAndRename);
    if (error == EEXIST) {
        // Something came and may have gone again: told as what is there, else as a name that
        // changed, which the writer looks at again.
        WriteRefusal inTheWay = copyInTheWay(copyName);
        return inTheWay.refused() ? inTheWay : systemRefusal(EEXIST, m_place.pathOf(copyName));
    }
    const std::string file = m_place.filePath();
    if (error != 0) return systemRefusal(error, file);
    if ((error = copy.flushFolder()) != 0) return fileUnchanged(error, file, removeCopy(copyName, copy));
    return {};
}

// Removes the copy and flushes the folder after it, so that it does not come back after a power
// loss: nothing once it is gone for good, else why it may still stand.
WriteRefusal AtomicFileWriter::removeCopy(const std::string& copyName, const TemporaryFile& copy) const {
    const std::string file = m_place.filePath();
    if (const int error = removeName(m_place.folder(), copyName))
        return {error, RefusalCause::CopyNotRemoved, file, m_place.pathOf(copyName)};
    if (const int error = copy.flushFolder())
        return {error, RefusalCause::CopyRemovalNotFlushed, file, m_place.pathOf(copyName)};
    return {};
}

// The copy goes once the new bytes are on disk, or the old ones are back. A copy that cannot go for
// good fails no save whose new bytes are on disk: warning() names it.
WriteRefusal AtomicFileWriter::writeInPlace(int old) {
    const std::string file = m_place.filePath();
    const std::string copyName = copyNameOf(m_place.name());
    TemporaryFile copy;
    if (WriteRefusal refusal = keepCopy(old, copyName, copy); refusal.refused()) return refusal;
    int error = copyContent(m_file.fd(), old);
    if (error == 0) error = flushFile(old);
    if (error != 0 && (copyContent(copy.fd(), old) != 0 || flushFile(old) != 0))
        return {error, RefusalCause::OldContentInCopy, file, m_place.pathOf(copyName)};
    WriteRefusal left = removeCopy(copyName, copy);
    if (error != 0) return fileUnchanged(error, file, left);
    m_warning = std::move(left);
    return {};
}

}  // namespace sq
