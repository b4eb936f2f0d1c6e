#pragma once
// Why a write was refused, where the writer knows more than the system's error number tells, and
// what a write that succeeded left beside its file. The words they are told in are the program's
// (platform/refusal_words.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace sq {

// The error number of a write refused because its target is neither missing nor a regular file (a
// device, a pipe, a socket): beyond the system's numbers, with the text "Not a regular file".
inline constexpr int kNotRegularFile = 0x10000;

// The text of a file error number: the system's own, or that of kNotRegularFile.
[[nodiscard]] inline std::string fileErrorText(int error) {
    return error == kNotRegularFile ? std::string("Not a regular file") : std::string(std::strerror(error));
}

// The error of opening a file of this kind as a regular file: 0 for a regular file, EISDIR for a
// folder, kNotRegularFile for anything else.
[[nodiscard]] inline int fileKindError(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

enum class RefusalCause {
    System,                    // only the system knows; its text tells it
    FolderUnreachable,         // a folder on the way may not be searched (the subject)
    FolderTakesNoNewFiles,     // the folder a new file would be made in refuses new files
    NoFileBesideIt,            // the file is there, but its folder takes no new file beside it
    FileReadOnly,              // the user may not write the file at the name
    OthersFileInSharedFolder,  // the file at the name is another user's, in a shared folder
    OthersLinkInSharedFolder,  // a link on the way is another user's, in a shared folder
    FileUnreadable,            // the user may write the file at the name but not read it
    CopyInTheWay,              // the user's copy of the file's old content, from an earlier save, is there
    OthersCopyInTheWay,        // the same, but another user's (copyOwner)
    CopyNameTaken,             // something that is no such copy stands at the copy's name
    OldContentInCopy,          // the file was not written whole; its old content is in the copy
    FileUnchanged,             // a save in place failed; the file holds its old content whole
    FileUnchangedCopyLeft,     // the file holds its old content whole; the copy could not go for good
    // What a save that succeeded must still tell (AtomicFileWriter::warning()): the file holds the
    // new content, on disk.
    CopyNotRemoved,         // the copy could not be removed
    CopyRemovalNotFlushed,  // the copy was removed, but the removal may not outlive a power loss
    NameNotFlushed,         // the new file took the name, but that may not outlive a power loss
};

struct WriteRefusal {
    WriteRefusal() = default;
    WriteRefusal(int error, RefusalCause cause = RefusalCause::System, std::string subject = {},
                 std::string copy = {})
        : error(error), cause(cause), subject(std::move(subject)), copy(std::move(copy)) {}

    int error = 0;  // the system's error number (or kNotRegularFile); 0 while nothing was refused
    RefusalCause cause = RefusalCause::System;
    std::string subject;  // the path the refusal concerns: the folder, the file or the link
    std::string copy;     // the path of the copy kept of the file, for the causes that name one
    uid_t copyOwner = 0;  // whose that copy is, for OthersCopyInTheWay

    [[nodiscard]] bool refused() const { return error != 0; }
};

// What a write that succeeded must still tell (one of the causes above that a save which succeeded
// tells), in the form of a refusal so that it is told in the same words; none where its error is 0.
using WriteWarning = WriteRefusal;

// A refusal whose cause only the system knows, of the path `subject` where one is given.
[[nodiscard]] inline WriteRefusal systemRefusal(int error, std::string subject = {}) {
    return {error, RefusalCause::System, std::move(subject)};
}

}  // namespace sq
