#include "platform/files/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // the flags of renameat2
#include <ctime>
#include <random>
#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#endif

#include "platform/files/write_calls.h"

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
    const int listing = readableFolder >= 0 ? ::dup(readableFolder) : -1;
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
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

// Runs `make` with fresh temporary names until one is free: 0 with that name in `name`, or the error.
template <class Make>
int withFreeName(std::string& name, Make&& make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = randomTemporaryName();
        const int error = make(candidate);
        if (error == 0) name = std::move(candidate);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// A file without a name in `folder`, asking for `mode`. Older kernels let most
// processes name it only through /proc: without that, it could never be put in place.
int openUnnamed(int folder, mode_t mode, FileDescriptor& fd) {
    if (const int error = createUnnamedFile(folder, mode, fd)) return error;
    if (procNamesFile(fd.get()) == 0) return 0;
    fd.reset();
    return EOPNOTSUPP;
}

// The errors by which a system or a file system says that it cannot rename with these flags.
bool lacksGuardedRename(int error) {
    return error == EINVAL || error == ENOSYS;
}

// The errors by which a file system says that it makes no hard links.
bool lacksHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP;
}

// The errors by which a system or a file system says that it makes no files without a name.
bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters || !name.starts_with(kTemporaryPrefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()), name.end(),
                       [](char c) { return kTemporaryAlphabet.find(c) != std::string_view::npos; });
}

int TemporaryFile::create(int folder, mode_t namedMode, mode_t unnamedMode, Sweep sweep) {
    discard();
    m_folder = folder;
    // Opened now, so that a folder flush after the file has its place needs no new descriptor.
    m_readableFolder.reset(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (sweep == Sweep::First) removeStaleTemporaries(m_readableFolder.get());
    int error = openUnnamed(folder, unnamedMode, m_fd);
    if (lacksUnnamedFiles(error))
        error = withFreeName(
            m_name, [&](const std::string& name) { return createNamedFile(folder, name, namedMode, m_fd); });
    if (error != 0) return error;
    // Marks the file as in use for sweepers, under whatever name it takes; a file system without
    // locks only loses that mark.
    (void)::flock(m_fd.get(), LOCK_EX | LOCK_NB);
    return 0;
}

// Through the file's descriptor where the kernel lets the process (CAP_DAC_READ_SEARCH, or since
// Linux 6.10 the process that opened it), else through the process's own entry for it in /proc,
// which names that descriptor and nothing another user controls.
int TemporaryFile::giveName() {
    if (!m_name.empty()) return 0;
    return withFreeName(m_name, [&](const std::string& name) {
        const int error = linkDescriptor(m_fd.get(), m_folder, name);
        return error == ENOENT || error == EPERM ? linkThroughProc(m_fd.get(), m_folder, name) : error;
    });
}

int TemporaryFile::moveToFreeName(const std::string& name, LastResort lastResort) {
    int error = renameInFolder(m_folder, m_name, name, RENAME_NOREPLACE);
    if (lacksGuardedRename(error)) {
        error = linkName(m_folder, m_name, name);
        if (error == 0) dropName();
        if (!lacksHardLinks(error) || lastResort == LastResort::None) return error;
        struct stat st {};
        if (::fstatat(m_folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        error = renameInFolder(m_folder, m_name, name, 0);
    }
    if (error == 0) forgetName();
    return error;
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

int TemporaryFile::flushFolder() const {
    return sq::flushFolder(m_readableFolder.get(), m_fd.get());
}

}  // namespace sq
