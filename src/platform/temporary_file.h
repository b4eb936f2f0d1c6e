#pragma once
// The temporary file a write goes to before it is put in place, in the folder of the file it
// replaces. Where the file system allows it the file has no name (O_TMPFILE) and disappears with
// the process, however that ends; elsewhere it is named ".sonoquant-tmp-" and six letters or digits.
// Either way it is locked while its writer lives, and any name it takes is short and of fixed length.
// An unnamed file is made as a plain create makes a file (mode 0666, so the kernel applies the umask
// or the folder's default ACL); a named one is private (0600) while it is written.
//
// A writer killed while its file had a name (a named temporary file, or an unnamed one in the
// moments it needs a name to replace the old file, the old file waiting at that name to be removed,
// or the empty file that shows a named one what a plain create gives) leaves it behind. So every new
// temporary file first sweeps its folder: a file so named that is a regular file of the same user,
// unlocked and older than kStaleTemporaryAgeSeconds goes. The sweep looks at each name before it
// opens anything, so it never opens a pipe or a device.
#include <string>

#include "platform/file_descriptor.h"

namespace sq {

// A named temporary file older than this, unlocked, is one that a killed writer left behind.
inline constexpr int kStaleTemporaryAgeSeconds = 5 * 60;

// Whether `name` has the form of the writer's temporary files.
[[nodiscard]] bool isTemporaryName(std::string_view name);

class TemporaryFile {
public:
    TemporaryFile() = default;
    // Removes the file's name, if it still has one, and closes it.
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file, open for writing, in `folder` (a descriptor that the caller keeps open while
    // this file lives): unnamed where the file system and /proc allow it, named otherwise. 0, or the
    // error.
    [[nodiscard]] int create(int folder);

    [[nodiscard]] int fd() const { return m_fd.get(); }
    // The file's name in the folder; empty while it has none.
    [[nodiscard]] const std::string& name() const { return m_name; }

    // Gives an unnamed file a temporary name; 0, or the error. A named file keeps its name.
    [[nodiscard]] int giveName();
    // Gives the file the name `name` in the folder too, where nothing stands there, as one step that
    // never replaces anything: 0, EEXIST when something does, or another error. A named file keeps
    // its own name as well, until dropName().
    [[nodiscard]] int linkAs(const std::string& name);
    // The name is no longer the file's own (it was renamed away): discard() leaves it.
    void forgetName() { m_name.clear(); }
    // Removes the file's own name, if it has one.
    void dropName();
    // Removes the file's name, if it has one, and closes it.
    void discard();

    // Gives the file the owner, group, mode and access ACL a plain create (mode 0666) in its folder
    // gives, as the kernel decides them there from the umask or the folder's default ACL. An unnamed
    // file has them from its creation until permissionsChanged(); a named one takes them from an
    // empty file made there for the purpose, under a temporary file's name, and removed at once.
    // 0, or the error.
    [[nodiscard]] int takePlainCreatePermissions();
    // The file's owner, mode or ACL were changed since.
    void permissionsChanged() { m_plainCreatePermissions = false; }

    // Flushes the folder's names to disk, once the file has its place: the folder itself where it
    // could be opened for reading when the file was made, else the whole file system (a folder the
    // process may write and search but not read). 0, or the error.
    [[nodiscard]] int flushFolder() const;

private:
    int m_folder = -1;
    FileDescriptor m_readableFolder;
    FileDescriptor m_fd;
    std::string m_name;
    bool m_plainCreatePermissions = false;
};

}  // namespace sq
