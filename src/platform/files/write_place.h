#pragma once
// Where a write lands, and whether it may. The kernel resolves the folders of a path, once, as it
// resolves them for every program (its own limits, /proc's links, and the system's
// fs.protected_symlinks for folders on the way); the write then works only relative to the folder
// held open, so that renaming a folder on the path, or swapping it for a link, cannot redirect it
// afterwards.
//
// A link as the last part the place follows itself, as the kernel would: to the file it names,
// which need not exist yet, at most 40 links in a row. In a folder where anyone may make names but
// only their owners remove them (sticky and world-writable, as /tmp), such a link is followed only
// when it belongs to the writer or to the folder's owner, whatever the system's setting: the kernel's
// protected links, since the writer follows this one itself. A link of /proc there is not text but
// the file it holds: the write goes to the name /proc shows for that file, and only while that name
// still holds that very file (a file without a name any more is refused with ENOENT). A name
// ending in "/", "/." or "/.." is refused as the kernel refuses it when it creates a file, and so is
// a new name in a removed folder.
//
// What stands at the name: nothing, or a regular file the user may write and read (faccessat with
// the effective ids: root and CAP_DAC_OVERRIDE may write any); a device, a pipe, a socket or a folder is
// refused and never opened. In a sticky and world-writable folder a file that belongs to neither the
// writer nor the folder's owner is refused (the kernel's protected regular files, whatever the
// setting); in any sticky folder another user's file is refused unless the writer owns the folder
// or holds CAP_FOWNER, the kernel's own rule for replacing it. Elsewhere a link or a file is taken
// whoever owns it, as the kernel takes it. And every save makes a file beside its target (a
// temporary, or a copy of the old file), so the folder must take new files.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/write_refusal.h"

namespace sq {

class WritePlace {
public:
    // The first look of a write, before anything is made: resolves `path` and looks at what stands
    // at the name (`existing`: its status where it is a regular file), whether the user may write it,
    // and whether the folder takes new files. The writer makes its file only after it, and the print
    // dialog asks it of a name before it takes it, so that both refuse the same names for the same
    // reasons. It only looks. A refusal always names what it concerns: where no folder, file or link
    // on the way is named, `path`.
    [[nodiscard]] WriteRefusal lookFirst(const std::string& path, std::optional<struct stat>& existing);
    // Looks again at what stands at the name now: nothing, or a regular file the writer may replace
    // (`existing`); otherwise why not.
    [[nodiscard]] WriteRefusal lookAgain(std::optional<struct stat>& existing) const;
    // `error`, met when a file was made beside the target, told as the folder's refusal where it is
    // one (EACCES, EPERM, EROFS); `beside`: the target is there.
    [[nodiscard]] WriteRefusal folderRefusal(int error, bool beside) const;
    // Whether the user may write the file at the name and read it (effective ids), told as the
    // refusal of it where not.
    [[nodiscard]] WriteRefusal accessRefusal() const;

    // The folder, held open for lookups only (O_PATH); valid after a look that refused nothing.
    [[nodiscard]] int folder() const { return m_folder.get(); }
    // The last part: a plain name in that folder.
    [[nodiscard]] const std::string& name() const { return m_name; }
    // Paths for messages: the folder, a name in it, and the file at the name, as the path and its
    // links spell them.
    [[nodiscard]] std::string folderPath() const { return m_folderPath.empty() ? "." : m_folderPath; }
    [[nodiscard]] std::string pathOf(const std::string& name) const;
    [[nodiscard]] std::string filePath() const { return pathOf(m_name); }

private:
    WriteRefusal resolve(const std::string& path);
    WriteRefusal followLink(const struct stat& link, std::string& rest,
                            std::optional<struct stat>& held) const;
    WriteRefusal unreachable(int error) const;

    FileDescriptor m_folder;
    std::string m_folderPath;
    std::string m_name;
};

}  // namespace sq
