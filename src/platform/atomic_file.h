#pragma once
// Writing a file whole or not at all, and never through what another user controls.
//
// - The path is resolved once (platform/write_place.h: the kernel's rules for links, names and
//   shared folders); every later step works relative to the folder it resolved to, so that nothing
//   done to the path meanwhile can redirect the write.
// - What the write would be refused for at the end (a folder that takes no new file, a target no
//   write replaces, another user's file or link in a shared folder, a sticky folder's rule) refuses
//   it when the writer is made, before a byte is written: the same first look the print dialog asks
//   (WritePlace::lookFirst). The refusal names its cause where the writer knows it (refusal()).
// - The bytes go to a temporary file in that folder (platform/temporary_file.h), which is put in
//   place only once complete and flushed to disk, and the folder is flushed after it, so that a
//   commit that succeeded outlives a power loss. Until the file has its place the old file is
//   untouched, and a write that fails, is refused or is never committed leaves nothing behind. A
//   flush of the folder that fails fails the write, though the new file then stands at the name.
// - Only a regular file is replaced, or a file put where nothing is; a device, a pipe, a socket or a
//   folder at the name is refused and left as it is, also when it takes the name during the write:
//   where nothing stood at the last look the file is put in place without replacing anything (by a
//   rename that replaces nothing or by a hard link), and over a regular file the two are exchanged,
//   undone when what came away was something else. Where the file system cannot exchange names, a
//   last look and a plain rename remain, and something that takes the name between the two is
//   replaced; where it has neither such renames nor hard links, the same holds where nothing stood,
//   and a write that may only create is refused.
// - A new file gets what a plain create in its folder gives: the kernel applies the umask or the
//   folder's default ACL. A file that replaces one keeps its mode, access ACL and user attributes
//   (user.*), and its owner and group where the process may give them (set-id bits are dropped
//   where not); where the ACL cannot be copied, the file gets none and grants no more than the old
//   one did. One replacing a file with other names in a shared folder (write_place.h) gets no more
//   than a new file and the old mode give, and nothing else of the old file.
// - The new file is a new file: other names of the old one (hard links) keep the old content, as
//   with sed -i or an editor that saves by rename.
#include <optional>
#include <string>
#include <string_view>

#include "platform/temporary_file.h"
#include "platform/write_place.h"

namespace sq {

// Whether a write may replace a file that is there, or only puts a new file where nothing is: then
// anything at the name, also when it comes during the write, refuses it with EEXIST.
enum class WriteMode { Replace, CreateOnly };

// Writes bytes as AtomicFileWriter does. Returns false on failure, with the reason in `reason` when
// one is given.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                     WriteMode mode = WriteMode::Replace);

// A file written in pieces and put in place by commit(). The path is resolved when the writer is
// made; a target refused then, or at commit(), fails the write. Small writes are gathered in memory,
// so a failed write shows in failed() at the latest when commit() is called; once a write failed,
// later writes do nothing.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, WriteMode mode = WriteMode::Replace);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    // Flushes the file to disk, puts it in place and flushes its folder; false (with the reason)
    // when the file could not be created, written or put in place, or a flush failed.
    bool commit(std::string* reason = nullptr);

    // The target was refused, the file could not be created, or a write or the commit failed.
    [[nodiscard]] bool failed() const { return m_error != 0; }
    // The error number of that failure (the system's, or kNotRegularFile); 0 while none happened.
    [[nodiscard]] int error() const { return m_error; }
    // That failure with its cause, where the writer knows it (platform/write_refusal.h).
    [[nodiscard]] WriteRefusal refusal() const {
        return m_place.refusal().error == m_error ? m_place.refusal()
                                                  : WriteRefusal{m_error, RefusalCause::System, {}};
    }

private:
    int open(const std::string& path);
    int lookAtTarget(std::optional<struct stat>& existing) const;
    // EEXIST where a file stands at the name and the write may only create one.
    [[nodiscard]] int onlyCreatesError(const std::optional<struct stat>& existing) const;
    void putInPlace();
    int placeOnce();
    int givePermissions(const std::optional<struct stat>& existing);
    int placeWhereNothingIs();
    int exchangeWithOld();
    int renameTemporary(unsigned flags);
    int dropSwappedOut();
    void swapBack();
    void fail(int error);
    void discard();
    void flushBuffer();
    void writeOut(std::string_view bytes);

    WritePlace m_place;
    TemporaryFile m_file;
    std::string m_buffer;
    WriteMode m_mode;
    int m_error = 0;
};

}  // namespace sq
