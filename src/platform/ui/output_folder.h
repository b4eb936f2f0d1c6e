#pragma once
// Whether a file written to a name can be made in its folder, found by looking only: nothing is
// opened or created there.
#include <string>

namespace sq {

// The folder a write to a name puts its file in, and why no file can be made there (0: it can).
struct OutputFolderCheck {
    std::string folder;
    int error = 0;
};

// Checks the folder that a write to `path` puts its file in. That is the folder of the name the
// path's last part leads to through its links, which need not exist: a write keeps a link and puts
// the file at its end. The folder must be there and be a folder (else the system's reason, ENOENT or
// ENOTDIR), and the effective user must be allowed to make names in it and search it (else EACCES,
// or EROFS on a read-only file system). Links that cannot be followed to their end (a loop, a link
// that cannot be read) give no verdict (error 0): the check of the name itself refuses those.
[[nodiscard]] OutputFolderCheck checkOutputFolder(const std::string& path);

}  // namespace sq
