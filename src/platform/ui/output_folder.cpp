#include "platform/ui/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace sq {

namespace {

// As many links as the system itself follows in one name before it gives up.
constexpr int kMaxLinks = 40;

// The folder of a path ("." for a bare name) and its last part.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The text of the link at `path`; nullopt when it cannot be read.
std::optional<std::string> linkText(const std::string& path) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return std::nullopt;
        if (static_cast<size_t>(n) < text.size()) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The folder of the name that `path`'s last part leads to through its links; nullopt for links
// that cannot be followed to their end. A relative link is taken from the folder the link is in.
std::optional<std::string> folderWrittenIn(std::string path) {
    for (int links = 0; links <= kMaxLinks; ++links) {
        const std::string folder = splitPath(path).first;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return folder;
        const std::optional<std::string> text = linkText(path);
        if (!text || text->empty()) return std::nullopt;
        path = text->front() == '/' ? *text : (folder == "/" ? "" : folder) + "/" + *text;
    }
    return std::nullopt;
}

// Why no file can be made in `folder`; 0 when one can. stat and faccessat only look.
int folderRefusal(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // The effective user's rights, as the write will have them, not the real user's.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

}  // namespace

OutputFolderCheck checkOutputFolder(const std::string& path) {
    std::optional<std::string> folder = folderWrittenIn(path);
    if (!folder) return {};
    const int error = folderRefusal(*folder);
    return {std::move(*folder), error};
}

}  // namespace sq
