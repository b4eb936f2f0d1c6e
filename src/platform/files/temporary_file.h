#pragma once
// The temporary file a write goes to before it takes its place, in the folder of its target. Where
// the file system allows it the file has no name (O_TMPFILE) while it is written, and disappears
// with the process however that ends; elsewhere it is named ".sonoquant-tmp-" and six letters or
// digits. Either way it is locked while its writer lives, and it takes a temporary name just before
// it is put in place. It is made asking for the mode its writer gives: a file that is to be new as a
// plain create makes one (0666, so that the kernel applies the umask or the folder's default ACL),
// one that is to replace a file private (0600) while it has a name, until it is given that file's
// permissions, and a copy of a file's old content private throughout.
//
// A writer killed while its file had a name leaves it behind. So a new temporary file first sweeps
// its folder, unless its writer swept it just before for another one: a file so named that is a
// regular file of the same user, unlocked and older than kStaleTemporaryAgeSeconds goes. The sweep
// looks at each name before it opens anything, so it never opens a pipe or a device.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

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

    // Makes the file, open for reading and writing, in `folder` (a descriptor that the caller keeps
    // open while this file lives): unnamed, asking for `unnamedMode`, where the file system and /proc
    // allow it, else named and made asking for `namedMode`. 0, or the error.
    enum class Sweep { First, Skip };
    [[nodiscard]] int create(int folder, mode_t namedMode, mode_t unnamedMode = 0666,
                             Sweep sweep = Sweep::First);

    [[nodiscard]] int fd() const { return m_fd.get(); }
    // The file's name in the folder; empty while it has none.
    [[nodiscard]] const std::string& name() const { return m_name; }

    // Gives an unnamed file a temporary name; 0, or the error. A named file keeps its name.
    [[nodiscard]] int giveName();
    // Moves the file from its temporary name to `name` in its folder where nothing stands there:
    // by a rename that replaces nothing, or, where the file system cannot rename so, a hard link
    // (the temporary name then goes). Where it makes no hard links either, `lastResort` says
    // whether a last look at the name and a plain rename may do: something put there in the moment
    // between the two is then replaced, which only someone who may write the folder can do. 0, or
    // the error: EEXIST where something stands at the name.
    enum class LastResort { None, LookAndRename };
    [[nodiscard]] int moveToFreeName(const std::string& name, LastResort lastResort);
    // The name is no longer the file's own (it was renamed away): discard() leaves it.
    void forgetName() { m_name.clear(); }
    // Removes the file's own name, if it has one.
    void dropName();
    // Removes the file's name, if it has one, and closes it.
    void discard();

    // Flushes the folder's names to disk: the folder itself where it could be opened for reading
    // when the file was made, else the whole file system (a folder the process may write and search
    // but not read). 0, or the error.
    [[nodiscard]] int flushFolder() const;

private:
    int m_folder = -1;
    FileDescriptor m_readableFolder;
    FileDescriptor m_fd;
    std::string m_name;
};

}  // namespace sq
