#include "platform/write_place.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>

namespace sq {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// What is left of a path to resolve: its parts between slashes, "." and ".." kept, and whether the
// last part stands before a slash.
struct PathParts {
    std::deque<std::string> parts;
    bool endsInSlash = false;

    // Puts the parts of `text` in front of those still to go; `last`: they end the path.
    void prepend(std::string_view text, bool last) {
        std::deque<std::string> front;
        for (size_t at = 0; at <= text.size();) {
            const size_t slash = std::min(text.find('/', at), text.size());
            if (slash > at) front.emplace_back(text.substr(at, slash - at));
            at = slash + 1;
        }
        if (last && !text.empty() && text.back() == '/') endsInSlash = true;
        parts.insert(parts.begin(), front.begin(), front.end());
    }
};

FileDescriptor openPath(int folder, const char* name, int flags) {
    return FileDescriptor(::openat(folder, name, O_PATH | O_CLOEXEC | flags));
}

FileDescriptor openStart(bool absolute) {
    return openPath(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY);
}

// The text of the link `name` in `folder` ("" with the link's own O_PATH descriptor as `folder`);
// nullopt, with errno set, when it cannot be read.
std::optional<std::string> readLinkAt(int folder, const char* name) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(folder, name, text.data(), text.size());
    if (n < 0) return std::nullopt;
    text.resize(static_cast<size_t>(n));
    return text;
}

// The path of the folder `fd` holds, for a message; empty where the system does not tell it.
std::string pathOf(int fd) {
    const std::optional<std::string> path = readLinkAt(AT_FDCWD, procPathOf(fd).c_str());
    return path && path->starts_with('/') ? *path : std::string();
}

// A folder where anyone may make names and only their owners remove them, as /tmp.
bool isShared(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Whether the writer takes a link or a file of `owner` in `folder`: anywhere but in a shared
// folder, and there only from the writer itself or the folder's owner. Another user could have put
// it there to turn a privileged write onto a file of their choice, or to be given its data.
int trustError(const struct stat& folder, uid_t owner) {
    return owner != ::geteuid() && isShared(folder) && owner != folder.st_uid ? EACCES : 0;
}

int trustError(int folder, uid_t owner) {
    if (owner == ::geteuid()) return 0;
    struct stat st {};
    if (::fstat(folder, &st) != 0) return errno;
    return trustError(st, owner);
}

// Whether the process's effective capabilities hold CAP_FOWNER, which lifts a sticky folder's rule.
// An effective user id of 0 alone does not: root that took another effective user has none.
bool mayRenameOverAnyonesFile() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// The kernel's rule for removing or renaming over the file `st` in a sticky folder: only its owner,
// the folder's owner and a process with CAP_FOWNER may; otherwise EPERM. Looked at before the write,
// so that the file is refused before a byte of it is written rather than at the rename.
int stickyError(const struct stat& folder, const struct stat& st) {
    const uid_t self = ::geteuid();
    if (!(folder.st_mode & S_ISVTX) || st.st_uid == self || folder.st_uid == self) return 0;
    return mayRenameOverAnyonesFile() ? 0 : EPERM;
}

// Whether the link `fd` is one of /proc's, which the kernel does not read but jumps through.
bool livesInProc(int fd) {
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// `name` in the folder at `folder` ("/" included), for a message.
std::string pathIn(const std::string& folder, const std::string& name) {
    return (folder == "/" ? "" : folder) + "/" + name;
}

}  // namespace

std::string fileErrorText(int error) {
    return error == kNotRegularFile ? std::string("Not a regular file") : std::string(std::strerror(error));
}

int fileKindError(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

int WritePlace::resolve(const std::string& path) {
    m_folder.reset();
    m_name.clear();
    m_path = path;
    m_refusal = {};
    const int error = walk(path);
    if (error != 0 && m_refusal.error != error) remember(error);
    return error;
}

int WritePlace::lookFirst(const std::string& path, std::optional<struct stat>& existing) {
    existing.reset();
    if (const int error = resolve(path)) return error;
    if (const int error = folderRefusal()) return error;
    return lookAtTarget(existing);
}

// What is left of a walk: the folder reached so far, the parts still to go, the links met, and the
// file that a /proc link at the end held, where the walk must end.
struct WritePlace::Walk {
    FileDescriptor folder;
    PathParts rest;
    int links = 0;
    std::optional<struct stat> heldFile;
};

int WritePlace::walk(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (path.size() >= PATH_MAX) return ENAMETOOLONG;
    Walk walk;
    if (!(walk.folder = openStart(path.front() == '/'))) return errno;
    walk.rest.prepend(path, true);
    for (;;) {
        // Creating a file where a folder is named is what the kernel refuses as "Is a directory".
        if (walk.rest.parts.empty()) return EISDIR;
        std::string part = std::move(walk.rest.parts.front());
        walk.rest.parts.pop_front();
        const bool last = walk.rest.parts.empty();
        if (last && (walk.rest.endsInSlash || part == "." || part == "..")) return EISDIR;
        const int folder = walk.folder.get();
        FileDescriptor node = openPath(folder, part.c_str(), O_NOFOLLOW);
        if (!node) {
            if (errno == ENOENT && last && !walk.heldFile) {
                m_name = std::move(part);  // a new file
                break;
            }
            return last ? errno : stopAt(folder, part, errno);
        }
        struct stat st {};
        if (::fstat(node.get(), &st) != 0) return errno;
        if (S_ISLNK(st.st_mode)) {
            if (const int error = followLink(walk, node.get(), st, part, last)) return error;
            continue;
        }
        if (last) {
            if (walk.heldFile && !sameFile(*walk.heldFile, st)) return ENOENT;
            m_name = std::move(part);  // the file, or whatever stands in its place
            break;
        }
        if (!S_ISDIR(st.st_mode)) return stopAt(folder, part, ENOTDIR);
        walk.folder = std::move(node);
    }
    // A removed folder takes no new name, however the walk reached it.
    struct stat held {};
    if (::fstat(walk.folder.get(), &held) != 0) return errno;
    if (held.st_nlink == 0) return ENOENT;
    m_folder = std::move(walk.folder);
    return 0;
}

// The link `part` (its descriptor `link`, its status `st`) in the walk's folder: its text goes in
// front of the parts still to go, or, for a link of /proc, the walk jumps to what it holds.
int WritePlace::followLink(Walk& walk, int link, const struct stat& st, const std::string& part, bool last) {
    if (++walk.links > kMaxLinks) return ELOOP;
    if (const int error = trustError(walk.folder.get(), st.st_uid))
        return othersLink(walk.folder.get(), part, error);
    if (livesInProc(link)) return jumpThrough(walk, link, part, last);
    const std::optional<std::string> text = readLinkAt(link, "");
    if (!text) return errno;
    if (text->empty()) return ENOENT;
    if (text->front() == '/' && !(walk.folder = openStart(true))) return errno;
    walk.rest.prepend(*text, last);
    return 0;
}

// The kernel does not read a link of /proc but jumps to the object it holds: a folder on the way is
// where the walk goes on. At the end the object is a file rather than a name, and the walk goes on
// along the path /proc shows for it, while it has one, to end at that very file.
int WritePlace::jumpThrough(Walk& walk, int link, const std::string& part, bool last) {
    const int folder = walk.folder.get();
    FileDescriptor reached = openPath(folder, part.c_str(), 0);
    if (!reached) return last ? errno : stopAt(folder, part, errno);
    struct stat object {};
    if (::fstat(reached.get(), &object) != 0) return errno;
    if (!last) {
        if (!S_ISDIR(object.st_mode)) return stopAt(folder, part, ENOTDIR);
        walk.folder = std::move(reached);
        return 0;
    }
    if (const int error = fileKindError(object)) return error;
    const std::optional<std::string> name = readLinkAt(link, "");
    if (object.st_nlink == 0 || !name || !name->starts_with('/')) return ENOENT;
    walk.heldFile = object;
    if (!(walk.folder = openStart(true))) return errno;
    walk.rest.prepend(*name, true);
    return 0;
}

int WritePlace::remember(int error, RefusalCause cause, const std::string& subject) const {
    m_refusal = {error, cause, subject.empty() ? m_path : subject};
    return error;
}

// A folder on the way that the walk cannot pass: named by its path where the system tells it.
int WritePlace::stopAt(int folder, const std::string& part, int error) {
    const std::string at = pathOf(folder);
    return remember(error, RefusalCause::System, at.empty() ? std::string() : pathIn(at, part));
}

int WritePlace::othersLink(int folder, const std::string& part, int error) {
    const std::string at = pathOf(folder);
    if (at.empty()) return remember(error);
    return remember(error, RefusalCause::OthersLinkInSharedFolder, pathIn(at, part));
}

std::string WritePlace::folderPath() const {
    return pathOf(m_folder.get());
}

int WritePlace::folderRefusal() const {
    // The effective user's rights, as the write will have them, not the real user's.
    return folderRefused(::faccessat(m_folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno);
}

int WritePlace::folderRefused(int error) const {
    if (error == 0) return remember(0);
    const std::string folder = folderPath();
    const bool folders = error == EACCES || error == EPERM || error == EROFS;
    if (!folders || folder.empty()) return remember(error, RefusalCause::System, folder);
    return remember(error, RefusalCause::FolderTakesNoNewFiles, folder);
}

int WritePlace::replaceError(const struct stat& st) const {
    if (st.st_uid == ::geteuid()) return remember(0);
    struct stat folder {};
    if (::fstat(m_folder.get(), &folder) != 0) return remember(errno);
    int error = trustError(folder, st.st_uid);
    if (error == 0) error = stickyError(folder, st);
    if (error == 0) return remember(0);
    const std::string at = folderPath();
    if (at.empty()) return remember(error);
    return remember(error, RefusalCause::OthersFileInSharedFolder, pathIn(at, m_name));
}

bool WritePlace::mayBeOthersLink(const struct stat& st) const {
    struct stat folder {};
    return st.st_nlink > 1 && ::fstat(m_folder.get(), &folder) == 0 && isShared(folder);
}

int WritePlace::lookAtTarget(std::optional<struct stat>& existing) const {
    existing.reset();
    struct stat st {};
    if (::fstatat(m_folder.get(), m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return remember(errno == ENOENT ? 0 : errno);
    if (const int error = fileKindError(st)) return remember(error);
    if (const int error = replaceError(st)) return error;
    existing = st;
    return 0;
}

}  // namespace sq
