#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>  // renameat2 and its flags
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#include <sys/syscall.h>
#define SQ_RENAMEAT2_BY_SYSCALL
#endif

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/write_switches.h"

namespace sq {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;
// How often a write looks again when the target's name changed under it, before it gives up.
constexpr int kPlaceAttempts = 8;

// The process's umask, read without setting it (setting it, even for a moment, would give a file
// that another thread creates meanwhile the wrong mode). Where the system does not show it, the
// strictest mask: a new file is then private rather than more open than asked.
mode_t fileCreationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("Umask:")) continue;
        unsigned mask = 0;
        std::istringstream(line.substr(6)) >> std::oct >> mask;
        return static_cast<mode_t>(mask & 0777);
    }
    return 077;
}

// The old file's owner and group where the process may give them (only root gives a file away; a
// member of the old group may still give it that group), and its mode, less the set-id bits of an
// owner or group that could not be kept. A new file gets the mode a plain create gives, and so, at
// most, does one replacing an old file that another user may have linked there (`untrusted`).
void giveOwnerAndMode(int fd, const std::optional<struct stat>& old, bool untrusted) {
    const mode_t created = 0666 & ~fileCreationMask();
    if (!old || untrusted) {
        ::fchmod(fd, old ? old->st_mode & created : created);
        return;
    }
    mode_t mode = old->st_mode & 07777;
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        mode &= ~S_ISUID;
        if (::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) mode &= ~S_ISGID;
    }
    ::fchmod(fd, mode);
}

int renameIn(int folder, const std::string& from, const std::string& to, unsigned flags) {
#ifdef SQ_RENAMEAT2_BY_SYSCALL
    const int result =
        static_cast<int>(::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), flags));
#else
    const int result = ::renameat2(folder, from.c_str(), folder, to.c_str(), flags);
#endif
    return result == 0 ? 0 : errno;
}

// The errors by which a system or a file system says that it cannot rename with these flags.
bool lacksGuardedRename(int error) {
    return error == EINVAL || error == ENOSYS;
}

}  // namespace

WriteSwitches& writeSwitches() {
    static WriteSwitches switches;
    return switches;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, WriteMode mode) : m_mode(mode) {
    if (const int error = open(path)) fail(error);
}

// The first look is the one the print dialog asks too (WritePlace::lookFirst). A fault switched on
// for tests fails the write where a full or read-only disk would: at making the file.
int AtomicFileWriter::open(const std::string& path) {
    std::optional<struct stat> existing;
    if (const int error = m_place.lookFirst(path, existing)) return error;
    if (existing && m_mode == WriteMode::CreateOnly) return EEXIST;
    const int fault = writeSwitches().fault;
    return m_place.folderRefused(
        fault != 0 ? fault : m_file.create(m_place.folder(), writeSwitches().namedTemporaryFiles));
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
// locked until it has its place, so no sweeper takes it for a killed writer's.
void AtomicFileWriter::putInPlace() {
    int error = 0;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        error = placeOnce();
        const bool nameChanged = error == ENOENT || (error == EEXIST && m_mode == WriteMode::Replace);
        if (!nameChanged) break;
    }
    if (error != 0) return fail(error);
    m_file.forgetName();  // the target's name now
    m_file.discard();
}

// What stands at the name, as the place judges it, and EEXIST for anything where only a new file may
// go.
int AtomicFileWriter::lookAtTarget(std::optional<struct stat>& existing) const {
    if (const int error = m_place.lookAtTarget(existing)) return error;
    return existing && m_mode == WriteMode::CreateOnly ? EEXIST : 0;
}

int AtomicFileWriter::placeOnce() {
    std::optional<struct stat> existing;
    if (const int error = lookAtTarget(existing)) return error;
    giveOwnerAndMode(m_file.fd(), existing, existing && m_place.mayBeOthersLink(*existing));
    if (writeSwitches().unguardedRenames) {
        if (const int error = m_file.giveName()) return error;
        return renameIn(m_place.folder(), m_file.name(), m_place.name(), 0);
    }
    return existing ? exchangeWithOld() : placeWhereNothingIs();
}

// An unnamed file is linked at the name, which never replaces anything; a named one is renamed so
// that it replaces nothing. Where the file system cannot rename so, the look just made is the last
// one: whatever takes the name between it and the plain rename is replaced.
int AtomicFileWriter::placeWhereNothingIs() {
    const std::string& target = m_place.name();
    if (m_file.name().empty()) return m_file.linkAs(target);
    const int error = renameIn(m_place.folder(), m_file.name(), target, RENAME_NOREPLACE);
    return lacksGuardedRename(error) ? renameIn(m_place.folder(), m_file.name(), target, 0) : error;
}

// Over a regular file the two names are exchanged; what came away is looked at after.
int AtomicFileWriter::exchangeWithOld() {
    if (const int error = m_file.giveName()) return error;
    const int error = renameIn(m_place.folder(), m_file.name(), m_place.name(), RENAME_EXCHANGE);
    if (lacksGuardedRename(error)) return renameIn(m_place.folder(), m_file.name(), m_place.name(), 0);
    return error != 0 ? error : dropSwappedOut();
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
        renameIn(folder, m_file.name(), m_place.name(), RENAME_EXCHANGE) != 0 ||
        ::fstatat(folder, m_file.name().c_str(), &back, AT_SYMLINK_NOFOLLOW) != 0) {
        m_file.forgetName();
        return;
    }
    if (sameFile(back, ours)) return;
    (void)renameIn(folder, m_file.name(), m_place.name(), RENAME_EXCHANGE);
    m_file.forgetName();
}

bool AtomicFileWriter::commit(std::string* reason) {
    flushBuffer();
    if (m_file.fd() < 0 && m_error == 0) m_error = EBADF;  // committed before
    if (m_file.fd() >= 0 && ::fsync(m_file.fd()) != 0) fail(errno);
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
