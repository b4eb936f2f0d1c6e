#pragma once
// Where a write lands. A path is resolved once, part by part as the kernel resolves it, with the
// folder reached so far held open; the write then works only relative to the folder it ends in, so
// that renaming a folder on the path, or swapping it for a link, cannot redirect it afterwards.
//
// Links are followed as the kernel follows them: at most 40 in one path, and a link at the end leads
// to the file it names, which need not exist yet. A link that lives in /proc is not text to the
// kernel but the object it holds (a process's open folder or its root): it is opened, following, and
// the walk goes on from what that reached, so a removed folder takes no file (ENOENT), whatever
// folder bears the name its link shows. At the end of the path such a link names a file rather than
// a name in a folder: the write goes to the name that file has now, which /proc shows, and only
// while that name still holds that very file; a file without a name any more (removed) or found
// elsewhere is refused with ENOENT, and anything but a regular file as any target of its kind.
// A name ending in "/" (or a link whose text does) and a name ending in "/." or "/.." are refused as
// the kernel refuses them when it creates a file, and so is a new name in a removed folder.
//
// In a folder where anyone may make names but only their owners remove them (sticky and
// world-writable, as /tmp), another user's link or file is not trusted: a link there is followed,
// and a file there written over, only when it belongs to the writer or to the folder's owner; any
// other is refused with EACCES. These are the kernel's protected links and protected regular files,
// applied whatever the system's own setting, since the writer follows links itself and replaces
// files by rename. In any sticky folder the kernel's own rule for renames holds as well: another
// user's file, in a folder the writer does not own, is replaced only by a process with the
// privilege to (CAP_FOWNER), and is otherwise refused with EPERM before anything is written. A file
// in a shared folder with more than one name may be a hard link that another user made to a file
// they may read and write (the kernel allows that much): it is replaced, but lends the new file
// nothing a new file would not have. Where the rule stops: elsewhere a link or a file is taken
// whoever owns it, as the kernel takes it; in a folder that other users may write and that is not
// sticky they may rename or remove anything, the written file included.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/write_refusal.h"

namespace sq {

// The error number of a write refused because its target is neither missing nor a regular file (a
// device, a pipe, a socket): beyond the system's numbers, with the text "Not a regular file".
inline constexpr int kNotRegularFile = 0x10000;
// The text of a file error number: the system's own, or that of kNotRegularFile.
[[nodiscard]] std::string fileErrorText(int error);

// The error of opening a file of this kind as a regular file: 0 for a regular file, EISDIR for a
// folder, kNotRegularFile for anything else.
[[nodiscard]] int fileKindError(const struct stat& st);

// A folder held open and a name in it. Each look remembers why it refused (refusal()).
class WritePlace {
public:
    // Resolves `path` to the folder and the name a write puts its file at: 0, or the error a write
    // fails with (the kernel's, EACCES for a link the shared-folder rule refuses).
    [[nodiscard]] int resolve(const std::string& path);
    // The first look of a write, before anything is made: resolves `path`, then whether the folder
    // takes a new file (folderRefusal) and what stands at the name (lookAtTarget). 0, or the error.
    // The writer makes its file only after it, and the print dialog asks it of a name before it
    // takes it, so that both refuse the same names for the same reasons. It only looks.
    [[nodiscard]] int lookFirst(const std::string& path, std::optional<struct stat>& existing);

    // The folder, held open for lookups only (O_PATH); valid after a successful resolve().
    [[nodiscard]] int folder() const { return m_folder.get(); }
    // The last part: a plain name in that folder.
    [[nodiscard]] const std::string& name() const { return m_name; }

    // The path of the folder held, for a message; empty where the system does not tell it.
    [[nodiscard]] std::string folderPath() const;
    // 0 when the effective user may make a file in the folder (write and search it); otherwise why
    // not (EACCES, EROFS). It only looks.
    [[nodiscard]] int folderRefusal() const;
    // `error`, of a file that could not be made in the folder; remembered as the folder's refusal
    // where it is one (EACCES, EPERM, EROFS).
    int folderRefused(int error) const;

    // Looks at what stands at the name now: 0 when nothing does (`existing` empty) or a regular file
    // that the writer may replace (its status in `existing`); otherwise the error (kNotRegularFile,
    // EISDIR, EACCES or EPERM for another user's file in a shared folder, or why it cannot be looked
    // at).
    [[nodiscard]] int lookAtTarget(std::optional<struct stat>& existing) const;
    // 0 when the writer may replace or remove the file `st` in the folder; EACCES or EPERM when the
    // file is another user's in a shared folder.
    [[nodiscard]] int replaceError(const struct stat& st) const;
    // True when the file `st`, though the writer may replace it, may have been put at the name by
    // another user: it has other names, in a shared folder. Its mode and owner are then not kept.
    [[nodiscard]] bool mayBeOthersLink(const struct stat& st) const;

    // Why the last look refused, with its cause and what it concerns where the place knows them (a
    // folder on the way, the folder, the file or a link; else the path given); its error is 0 after
    // a look that refused nothing.
    [[nodiscard]] const WriteRefusal& refusal() const { return m_refusal; }

private:
    struct Walk;
    int walk(const std::string& path);
    int followLink(Walk& walk, int link, const struct stat& st, const std::string& part, bool last);
    int jumpThrough(Walk& walk, int link, const std::string& part, bool last);
    int stopAt(int folder, const std::string& part, int error);
    int othersLink(int folder, const std::string& part, int error);
    int remember(int error, RefusalCause cause = RefusalCause::System, const std::string& subject = {}) const;

    FileDescriptor m_folder;
    std::string m_name;
    std::string m_path;
    mutable WriteRefusal m_refusal;
};

}  // namespace sq
