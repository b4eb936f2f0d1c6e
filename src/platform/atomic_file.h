#pragma once
// Writing a file whole or not at all, and never through what another user controls.
//
// - The path is resolved once (platform/write_place.h: the kernel's rules for links, names and
//   shared folders); every later step works relative to the folder it resolved to, so that nothing
//   done to the path meanwhile can redirect the write.
// - The bytes go to a temporary file in that folder (platform/temporary_file.h), which is put in
//   place only once complete and flushed to disk: until then the old file is untouched, and a write
//   that fails, is refused or is never committed leaves nothing behind.
// - Only a regular file is replaced, or a file put where nothing is; a device, a pipe, a socket or a
//   folder at the name is refused and left as it is, also when it takes the name during the write:
//   where nothing stood at the last look the file is put in place without replacing anything, and
//   over a regular file the two are exchanged, undone when what came away was something else.
//   Where the file system cannot rename so, a last look and a plain rename remain, and something
//   that takes the name between the two is replaced.
// - The new file keeps the old one's mode, and its owner and group where the process may give them
//   (set-id bits are dropped where not); a new file gets the mode a plain create gives, and so, at
//   most, does one replacing a file with other names in a shared folder (write_place.h).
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
    // Flushes the file to disk and puts it in place; false (with the reason) when the file could
    // not be created, written or put in place.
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
    void putInPlace();
    int placeOnce();
    int placeWhereNothingIs();
    int exchangeWithOld();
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
