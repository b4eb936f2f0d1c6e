#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>
#include <string_view>

#include "platform/file_permissions.h"
#include "platform/write_calls.h"

namespace sq {

namespace {

// A prefix of the program's own that no user would choose for a file, and six letters or digits,
// as mkostemp makes them.
constexpr std::string_view kTemporaryPrefix = ".sonoquant-tmp-";
constexpr size_t kTemporaryLetters = 6;
constexpr std::string_view kTemporaryAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;

// A regular file of this user, untouched for longer than a live writer leaves its file unlocked.
bool mayBeStale(const struct stat& st, time_t now) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > kStaleTemporaryAgeSeconds;
}

// Removes the temporary file `name` in the folder if a killed writer of this user left it: a live
// writer holds a lock on its file, and the age spares a file whose writer has only just made it and
// not locked it yet. The name is looked at before anything is opened, so only a regular file is,
// and one that took the name meanwhile is left alone.
void removeIfStale(int folder, const char* name, time_t now) {
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !mayBeStale(seen, now)) return;
    const FileDescriptor fd(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd.get(), &opened) == 0 && sameFile(opened, seen) &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, opened))
        ::unlinkat(folder, name, 0);
}

// Sweeps the folder opened for reading as `readableFolder`; one that could not be (no read
// permission) is not swept.
void removeStaleTemporaries(int readableFolder) {
    if (readableFolder < 0) return;
    const int listing = ::dup(readableFolder);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name)) removeIfStale(::dirfd(dir), entry->d_name, now);
    ::closedir(dir);
}

std::string randomTemporaryName() {
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, kTemporaryAlphabet.size() - 1);
    std::string name(kTemporaryPrefix);
    for (size_t i = 0; i < kTemporaryLetters; ++i) name += kTemporaryAlphabet[letter(random)];
    return name;
}

// Gives the unnamed file `fd` the name `name` in `folder`, where nothing stands there. Through its
// descriptor where the kernel lets the process (CAP_DAC_READ_SEARCH, or since Linux 6.10 the
// process that opened it), else through the process's own entry for it in /proc, which names that
// descriptor and nothing another user controls.
int linkUnnamed(int fd, int folder, const std::string& name) {
    const int error = linkDescriptor(fd, folder, name);
    if (error != ENOENT && error != EPERM) return error;
    return linkName(AT_FDCWD, procPathOf(fd), folder, name, true);
}

// A file without a name in `folder` (O_TMPFILE), made as a plain create makes one: the kernel gives
// it the umask or the folder's default ACL. It has no name, so nobody can open it meanwhile.
int openUnnamed(int folder, FileDescriptor& fd) {
    if (const int error = createUnnamedFile(folder, 0666, fd)) return error;
    // Older kernels let most processes give it a name only through /proc: without it, it could
    // never be put in place.
    if (procNamesFile(fd.get()) == 0) return 0;
    fd.reset();
    return EOPNOTSUPP;
}

// The errors by which a system or a file system says that it makes no files without a name.
bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A new file of a temporary file's name in `folder`, opened with `access` and asking for `mode`:
// its name in `name`; 0, or the error.
int openNamed(int folder, int access, mode_t mode, FileDescriptor& fd, std::string& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = randomTemporaryName();
        fd.reset(
            ::openat(folder, candidate.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) {
            name = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters || !name.starts_with(kTemporaryPrefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()), name.end(),
                       [](char c) { return kTemporaryAlphabet.find(c) != std::string_view::npos; });
}

int TemporaryFile::create(int folder) {
    discard();
    m_folder = folder;
    // Opened now, so that a folder flush after the file has its place needs no new descriptor.
    m_readableFolder.reset(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    removeStaleTemporaries(m_readableFolder.get());
    int error = openUnnamed(folder, m_fd);
    m_plainCreatePermissions = error == 0;
    if (lacksUnnamedFiles(error)) error = openNamed(folder, O_RDWR, 0600, m_fd, m_name);
    if (error != 0) return error;
    // Marks the file as in use for sweepers, under whatever name it takes; a file system without
    // locks only loses that mark.
    (void)::flock(m_fd.get(), LOCK_EX | LOCK_NB);
    return 0;
}

int TemporaryFile::giveName() {
    if (!m_name.empty()) return 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = randomTemporaryName();
        const int error = linkUnnamed(m_fd.get(), m_folder, candidate);
        if (error == 0) {
            m_name = std::move(candidate);
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int TemporaryFile::linkAs(const std::string& name) {
    if (m_name.empty()) return linkUnnamed(m_fd.get(), m_folder, name);
    return linkName(m_folder, m_name, m_folder, name, false);
}

void TemporaryFile::dropName() {
    if (!m_name.empty()) ::unlinkat(m_folder, m_name.c_str(), 0);
    m_name.clear();
}

void TemporaryFile::discard() {
    dropName();
    m_fd.reset();
    m_readableFolder.reset();
}

int TemporaryFile::takePlainCreatePermissions() {
    if (m_plainCreatePermissions) return 0;
    FileDescriptor probe;
    std::string probeName;
    if (const int error = openNamed(m_folder, O_RDONLY, 0666, probe, probeName)) return error;
    ::unlinkat(m_folder, probeName.c_str(), 0);
    struct stat st {};
    if (::fstat(probe.get(), &st) != 0) return errno;
    (void)::fchown(m_fd.get(), st.st_uid, st.st_gid);
    const mode_t permissions = copyAccess(procPathOf(probe.get()), probe.get(), st.st_mode, m_fd.get());
    (void)::fchmod(m_fd.get(), permissions);
    m_plainCreatePermissions = true;
    return 0;
}

int TemporaryFile::flushFolder() const {
    return sq::flushFolder(m_readableFolder.get(), m_fd.get());
}

}  // namespace sq
