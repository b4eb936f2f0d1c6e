#pragma once
// Writing a file whole or not at all, with no more authority than the user has on it: what a plain
// save by the same user, a shell's redirect or an editor's save could do, and nothing else.
//
// - The first look (write_place.h), when the writer is made and before a byte is written, refuses
//   what the write would be refused for: a folder on the way that cannot be searched, a folder that
//   takes no new file (every save makes one beside its target), a file the user may not write or
//   may not read, anything but a regular file, another user's file or link in a shared folder. The print
//   dialog asks the same look. The refusal names its cause where the writer knows it (refusal()).
// - The bytes go to a temporary file in the target's folder (temporary_file.h). Until commit() the
//   target is untouched, and a write that fails, is refused or is never committed leaves nothing
//   behind.
// - A new file, or one that the new file can be exactly (its owner and group the process may give,
//   its user attributes and access ACL copied, its mode, its one name), is replaced by rename: the
//   temporary takes all of that, is flushed to disk, takes the name, and the folder is flushed, so
//   that a commit that succeeded outlives a power loss. Once the file has the name its new bytes are
//   there, on disk: a folder flush that fails then fails no save, but warning() tells that a power
//   loss may take the name back. A new file gets what a plain create in its folder gives: the umask
//   or the folder's default ACL.
// - Any other file (a colleague's, one of a group the user is not in, one with other names, one whose
//   ACL or attributes cannot be copied) is written in place, as editors do, so that it keeps its
//   owner, group, permissions and links. Its old bytes are first copied into a temporary file,
//   private to the user, which is flushed and only then takes the name copyNameOf(its name), so
//   that whatever stands at that name is the old content whole; the folder is flushed. Then the new
//   bytes are written into the file and flushed, the copy is removed and the folder is flushed once
//   more, so that the copy of a save that ended does not come back after a power loss. A write that
//   fails midway puts the old bytes back, and its refusal says that the file is unchanged (a failed
//   save by rename, which never touched the file, gives the system's reason alone). The copy stays
//   where even that fails, where the process or the machine stops meanwhile, or where it cannot be
//   removed for good (its removal, or the folder's flush after it, fails): a save that failed names
//   it in its refusal, saying which file holds what; a save whose new bytes are on disk succeeds and
//   names it in warning().
//   Anything at the copy's name refuses the next save in place, naming it (a copy of the user's own,
//   or whose it is), so that a copy is never lost; the temporary-file sweep never removes it. A save
//   by rename leaves it as it is. A file the user may write but not read is refused: a save in place
//   could neither copy nor keep its old bytes.
// - Only a regular file is replaced, or a file put where nothing is: the name is looked at again
//   just before the file takes it, and a device, a pipe, a socket or a folder there is refused and
//   left as it is. A file put where nothing stood replaces nothing, also when something comes
//   meanwhile (a rename that replaces nothing, or a hard link). Over a regular file a plain rename
//   remains, as in every editor's save: something put at the name in the moment between the last
//   look and the rename is replaced, and something put there in the moment before the file to be
//   written in place is opened is opened without waiting and left. Only someone who may write the
//   folder can do either, who could remove the name anyway.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files/temporary_file.h"
#include "platform/files/write_place.h"

namespace sq {

// Whether a write may replace a file that is there, or only puts a new file where nothing is: then
// anything at the name, also when it comes during the write, refuses it with EEXIST.
enum class WriteMode { Replace, CreateOnly };

// The name of the copy that a save in place keeps of the file `name` until the new bytes are on
// disk: "<name>.sonoquant-backup", the name shortened at its start where the whole would be too long.
[[nodiscard]] std::string copyNameOf(const std::string& name);

// A file written in pieces and put in place by commit(). The path is looked at when the writer is
// made; a target refused then, or at commit(), fails the write. Small writes are gathered in memory,
// so a failed write shows in failed() at the latest when commit() is called; once a write failed,
// later writes do nothing.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, WriteMode mode = WriteMode::Replace);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    // Puts the file in place as above; false when the file could not be created, written, flushed or
    // put in place. True once the new bytes are on disk at the name, also where that name, or the
    // removal of the copy a save in place kept, may not outlive a power loss (warning()).
    bool commit();

    // The target was refused, the file could not be created, or a write or the commit failed.
    [[nodiscard]] bool failed() const { return m_refusal.refused(); }
    // The error number of that failure (the system's, or kNotRegularFile); 0 while none happened.
    [[nodiscard]] int error() const { return m_refusal.error; }
    // That failure with its cause, where the writer knows it.
    [[nodiscard]] const WriteRefusal& refusal() const { return m_refusal; }
    // After a commit that succeeded, what the user must still be told, naming the file: that the copy
    // of the old content that a save in place kept may still stand at its name (CopyNotRemoved,
    // CopyRemovalNotFlushed, naming the copy too), or that the name the new file took may not outlive
    // a power loss (NameNotFlushed); otherwise nothing (hasWarning() is false).
    [[nodiscard]] const WriteWarning& warning() const { return m_warning; }
    [[nodiscard]] bool hasWarning() const { return m_warning.error != 0; }

private:
    WriteRefusal open(const std::string& path);
    WriteRefusal putInPlace();
    WriteRefusal replace(const struct stat& old);
    WriteRefusal rename(bool overOld);
    int placeWhereNothingIs();
    WriteRefusal writeInPlace(int old);
    WriteRefusal keepCopy(int old, const std::string& copyName, TemporaryFile& copy);
    [[nodiscard]] WriteRefusal copyInTheWay(const std::string& copyName) const;
    [[nodiscard]] WriteRefusal removeCopy(const std::string& copyName, const TemporaryFile& copy) const;
    void fail(WriteRefusal refusal);
    void flushBuffer();
    void writeOut(std::string_view bytes);

    WritePlace m_place;
    TemporaryFile m_file;
    std::string m_buffer;
    WriteMode m_mode;
    WriteRefusal m_refusal;
    WriteWarning m_warning;
};

}  // namespace sq
