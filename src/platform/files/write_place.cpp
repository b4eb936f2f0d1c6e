#include "platform/files/write_place.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace sq {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// A folder where anyone may make names and only their owners remove them, as /tmp.
bool isShared(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Whether the writer takes a link or a file of `owner` in `folder`: anywhere but in a shared
// folder, and there only from the writer itself or the folder's owner. Another user could have put
// it there to turn a privileged write onto a file of their choice, or to be given its data.
bool trusted(const struct stat& folder, uid_t owner) {
    return owner == ::geteuid() || !isShared(folder) || owner == folder.st_uid;
}

// Whether the process's effective capabilities hold CAP_FOWNER, which lifts a sticky folder's rule.
// An effective user id of 0 alone does not: root that took another effective user has none.
bool mayRenameOverAnyonesFile() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// The kernel's rule for replacing the file `st` in a sticky folder: only its owner, the folder's
// owner and a process with CAP_FOWNER may.
bool mayReplaceInStickyFolder(const struct stat& folder, const struct stat& st) {
    const uid_t self = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || st.st_uid == self || folder.st_uid == self ||
           mayRenameOverAnyonesFile();
}

bool livesInProc(int folder) {
    struct statfs fs {};
    return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// `path` as it reads from the folder `from` (both for messages): `from` is "" for the working folder.
std::string joined(const std::string& from, const std::string& path) {
    if (from.empty() || path.starts_with('/')) return path;
    return (from == "/" ? "" : from) + "/" + path;
}

}  // namespace

std::string WritePlace::pathOf(const std::string& name) const {
    return joined(m_folderPath, name);
}

WriteRefusal WritePlace::lookFirst(const std::string& path, std::optional<struct stat>& existing) {
    existing.reset();
    WriteRefusal refusal = resolve(path);
    if (!refusal.refused()) refusal = lookAgain(existing);
    if (refusal.refused()) {
        if (refusal.subject.empty()) refusal.subject = path;
        return refusal;
    }
    // The effective user's rights, as the write will have them, not the real user's.
    if (existing) {
        if (WriteRefusal refusal = accessRefusal(); refusal.refused()) return refusal;
    }
    const int error = ::faccessat(folder(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    return folderRefusal(error, existing.has_value());
}

// The folder of what is left of the path is opened by the kernel, from the folder held so far (the
// working folder at first); a link at the name puts its text in the path's place.
WriteRefusal WritePlace::resolve(const std::string& path) {
    m_folder.reset();
    m_folderPath.clear();
    if (path.empty()) return systemRefusal(ENOENT);
    if (path.size() >= PATH_MAX) return systemRefusal(ENAMETOOLONG);
    std::string rest = path;
    std::optional<struct stat> held;  // the file a link of /proc at the end holds
    for (int links = 0;;) {
        // Creating a file where a folder is named is what the kernel refuses as "Is a directory".
        if (rest.ends_with('/')) return systemRefusal(EISDIR);
        const size_t slash = rest.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : rest.substr(0, slash);
        const std::string from = m_folderPath;
        if (slash != std::string::npos) m_folderPath = joined(from, dir);
        FileDescriptor folder(
            ::openat(m_folder ? m_folder.get() : AT_FDCWD, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return unreachable(errno);
        m_folder = std::move(folder);
        m_name = rest.substr(slash + 1);
        if (m_name == "." || m_name == "..") return systemRefusal(EISDIR);
        struct stat st {};
        if (::fstatat(m_folder.get(), m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && !held) break;  // a new file
            return errno == EACCES ? unreachable(errno) : systemRefusal(errno, filePath());
        }
        if (!S_ISLNK(st.st_mode)) {
            if (held && !sameFile(*held, st)) return systemRefusal(ENOENT);
            break;
        }
        if (++links > kMaxLinks) return systemRefusal(ELOOP);
        if (WriteRefusal refusal = followLink(st, rest, held); refusal.refused()) return refusal;
    }
    struct stat folder {};
    if (::fstat(m_folder.get(), &folder) != 0) return systemRefusal(errno);
    // A removed folder takes no new name, however it was reached.
    return folder.st_nlink == 0 ? systemRefusal(ENOENT) : WriteRefusal{};
}

// The link `link` at the name: its text becomes what is left of the path. A link of /proc holds a
// file rather than a name: the path goes on at the name /proc shows for it, where that very file
// must be found.
WriteRefusal WritePlace::followLink(const struct stat& link, std::string& rest,
                                    std::optional<struct stat>& held) const {
    struct stat folder {};
    if (::fstat(m_folder.get(), &folder) != 0) return systemRefusal(errno);
    if (!trusted(folder, link.st_uid)) return {EACCES, RefusalCause::OthersLinkInSharedFolder, filePath()};
    if (livesInProc(m_folder.get())) {
        const FileDescriptor object(::openat(m_folder.get(), m_name.c_str(), O_PATH | O_CLOEXEC));
        struct stat st {};
        if (!object || ::fstat(object.get(), &st) != 0) return systemRefusal(errno);
        if (const int error = fileKindError(st)) return systemRefusal(error);
        if (st.st_nlink == 0) return systemRefusal(ENOENT);
        held = st;
    }
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(m_folder.get(), m_name.c_str(), text.data(), text.size());
    if (length < 0) return systemRefusal(errno);
    text.resize(static_cast<size_t>(length));
    if (text.empty() || (held && !text.starts_with('/'))) return systemRefusal(ENOENT);
    rest = std::move(text);
    return {};
}

// A folder on the way that could not be opened. The kernel does not say which one stopped it, so
// the refusal names the first that is missing, is no folder, or may not be searched.
WriteRefusal WritePlace::unreachable(int error) const {
    const std::string path = folderPath();
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 || end == std::string::npos)
            return {error, error == EACCES ? RefusalCause::FolderUnreachable : RefusalCause::System, folder};
    }
}

WriteRefusal WritePlace::lookAgain(std::optional<struct stat>& existing) const {
    existing.reset();
    struct stat st {};
    if (::fstatat(m_folder.get(), m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? WriteRefusal{} : systemRefusal(errno);
    if (const int error = fileKindError(st)) return systemRefusal(error);
    struct stat folder {};
    if (::fstat(m_folder.get(), &folder) != 0) return systemRefusal(errno);
    if (!trusted(folder, st.st_uid)) return {EACCES, RefusalCause::OthersFileInSharedFolder, filePath()};
    if (!mayReplaceInStickyFolder(folder, st))
        return {EPERM, RefusalCause::OthersFileInSharedFolder, filePath()};
    existing = st;
    return {};
}

// A file is written over only where the user may both write it and read its old content, which a
// save keeps while it writes.
WriteRefusal WritePlace::accessRefusal() const {
    const std::string file = filePath();
    for (const auto& [access, cause] :
         {std::pair{W_OK, RefusalCause::FileReadOnly}, std::pair{R_OK, RefusalCause::FileUnreadable}}) {
        if (::faccessat(folder(), m_name.c_str(), access, AT_EACCESS) == 0) continue;
        return errno == EACCES ? WriteRefusal{EACCES, cause, file} : systemRefusal(errno, file);
    }
    return {};
}

WriteRefusal WritePlace::folderRefusal(int error, bool beside) const {
    if (error == 0) return {};
    if (error != EACCES && error != EPERM && error != EROFS) return systemRefusal(error, folderPath());
    if (beside) return {error, RefusalCause::NoFileBesideIt, filePath()};
    return {error, RefusalCause::FolderTakesNoNewFiles, folderPath()};
}

}  // namespace sq
