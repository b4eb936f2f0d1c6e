#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // the flags of renameat2
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#endif

#include "platform/file_permissions.h"
#include "platform/write_calls.h"
#include "platform/write_switches.h"

namespace sq {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;
// How often a write looks again when the target's name changed under it, before it gives up.
constexpr int kPlaceAttempts = 8;

// The errors by which a system or a file system says that it cannot rename with these flags.
bool lacksGuardedRename(int error) {
    return error == EINVAL || error == ENOSYS;
}

// The errors by which a file system says that it makes no hard links.
bool lacksHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, WriteMode mode) : m_mode(mode) {
    if (const int error = open(path)) fail(error);
}

// The first look is the one the print dialog asks too (WritePlace::lookFirst). A fault switched on
// for tests fails the write where a full or read-only disk would: at making the file.
int AtomicFileWriter::open(const std::string& path) {
    std::optional<struct stat> existing;
    if (const int error = m_place.lookFirst(path, existing)) return error;
    if (const int error = onlyCreatesError(existing)) return error;
    const int fault = writeSwitches().fault;
    return m_place.folderRefused(fault != 0 ? fault : m_file.create(m_place.folder()));
}

void AtomicFileWriter::fail(int error) {
    if (m_error == 0) m_error = error;
    discard();
}

void AtomicFileWriter::discard() {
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
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// The target is looked at again before each try, since anything may have taken its name meanwhile;
// a try that finds the name changed under it (EEXIST, ENOENT) looks again. The file stays open and
// locked until it has its place, so no sweeper takes it for a killed writer's. Once it has, the
// folder is flushed, so that the new name outlives a power loss.
void AtomicFileWriter::putInPlace() {
    int error = 0;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        error = placeOnce();
        const bool nameChanged = error == ENOENT || (error == EEXIST && m_mode == WriteMode::Replace);
        if (!nameChanged) break;
    }
    if (error != 0) return fail(error);
    m_file.dropName();  // a name it had beside the target's
    if (const int flushError = m_file.flushFolder()) return fail(flushError);
    m_file.discard();
}

// What stands at the name, as the place judges it, and EEXIST for anything where only a new file may
// go.
int AtomicFileWriter::lookAtTarget(std::optional<struct stat>& existing) const {
    if (const int error = m_place.lookAtTarget(existing)) return error;
    return onlyCreatesError(existing);
}

int AtomicFileWriter::onlyCreatesError(const std::optional<struct stat>& existing) const {
    return existing && m_mode == WriteMode::CreateOnly ? EEXIST : 0;
}

int AtomicFileWriter::placeOnce() {
    std::optional<struct stat> existing;
    if (const int error = lookAtTarget(existing)) return error;
    if (const int error = givePermissions(existing)) return error;
    return existing ? exchangeWithOld() : placeWhereNothingIs();
}

// A file that replaces one of the writer's takes its owner, mode, ACL and user attributes. A new
// file has what a plain create gives, and so, at most, does one replacing a file that another user
// may have linked there: no more than that and the old file's mode.
int AtomicFileWriter::givePermissions(const std::optional<struct stat>& existing) {
    if (existing && !m_place.mayBeOthersLink(*existing)) {
        m_file.permissionsChanged();
        return takeOldFilesPermissions(m_file.fd(), m_place.folder(), m_place.name(), *existing);
    }
    if (const int error = m_file.takePlainCreatePermissions()) return error;
    if (!existing) return 0;
    struct stat created {};
    if (::fstat(m_file.fd(), &created) != 0) return errno;
    m_file.permissionsChanged();
    (void)::fchmod(m_file.fd(), created.st_mode & existing->st_mode & 0777);
    return 0;
}

// An unnamed file is linked at the name, which never replaces anything; a named one is renamed so
// that it replaces nothing, or, where the file system cannot rename so, linked there (its own name
// goes once it has its place). Only where the file system has no hard links either may a write
// that may replace fall back to a plain rename: the look just made is then the last one, and
// whatever takes the name between it and the rename is replaced.
int AtomicFileWriter::placeWhereNothingIs() {
    if (m_file.name().empty()) return m_file.linkAs(m_place.name());
    const int error = renameTemporary(RENAME_NOREPLACE);
    if (!lacksGuardedRename(error)) return error;
    const int linkError = m_file.linkAs(m_place.name());
    if (!lacksHardLinks(linkError) || m_mode == WriteMode::CreateOnly) return linkError;
    return renameTemporary(0);
}

// Over a regular file the two names are exchanged; what came away is looked at after. Where the file
// system cannot exchange them, a plain rename replaces the old file.
int AtomicFileWriter::exchangeWithOld() {
    if (const int error = m_file.giveName()) return error;
    const int error = renameTemporary(RENAME_EXCHANGE);
    if (lacksGuardedRename(error)) return renameTemporary(0);
    return error != 0 ? error : dropSwappedOut();
}

// Renames the temporary file to the target's name. Unless the two names were exchanged, the
// temporary's name is gone then.
int AtomicFileWriter::renameTemporary(unsigned flags) {
    const int error = renameInFolder(m_place.folder(), m_file.name(), m_place.name(), flags);
    if (error == 0 && flags != RENAME_EXCHANGE) m_file.forgetName();
    return error;
}

// After an exchange, what stood at the target's name stands at the temporary's. A regular file that
// the writer may replace is the old file, or one as good, and goes. Anything else took the name
// after the last look: it is put back and the write refused.
int AtomicFileWriter::dropSwappedOut() {
    const int folder = m_place.folder();
    struct stat out {};
    if (::fstatat(folder, m_file.name().c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0) {
        m_file.forgetName();  // gone already; the new file is in place
        return 0;
    }
    int error = fileKindError(out);
    if (error == 0) error = m_place.replaceError(out);
    if (error == 0) {
        ::unlinkat(folder, m_file.name().c_str(), 0);
        m_file.forgetName();
        return 0;
    }
    swapBack();
    return error;
}

// Exchanges the names once more, which leaves the new file at the temporary's name to be discarded.
// Should yet another file have taken the target's name from the new one meanwhile, that newcomer
// is put back. Whatever cannot be told to be the new file is not removed: none of it is the
// writer's.
void AtomicFileWriter::swapBack() {
    const int folder = m_place.folder();
    struct stat ours {};
    struct stat back {};
    if (::fstat(m_file.fd(), &ours) != 0 ||
        renameInFolder(folder, m_file.name(), m_place.name(), RENAME_EXCHANGE) != 0 ||
        ::fstatat(folder, m_file.name().c_str(), &back, AT_SYMLINK_NOFOLLOW) != 0) {
        m_file.forgetName();
        return;
    }
    if (sameFile(back, ours)) return;
    (void)renameInFolder(folder, m_file.name(), m_place.name(), RENAME_EXCHANGE);
    m_file.forgetName();
}

bool AtomicFileWriter::commit(std::string* reason) {
    flushBuffer();
    if (m_file.fd() < 0 && m_error == 0) m_error = EBADF;  // committed before
    if (const int error = m_file.fd() >= 0 ? flushFile(m_file.fd()) : 0) fail(error);
    if (m_file.fd() >= 0) putInPlace();
    if (m_error == 0) return true;
    discard();
    if (reason) *reason = refusalText(refusal());
    return false;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* reason, WriteMode mode) {
    AtomicFileWriter file(path, mode);
    file.write(bytes);
    return file.commit(reason);
}

}  // namespace sq
