#pragma once
// The words a write's refusal is told in (platform/files/write_refusal.h says why a write was
// refused), and those of a copy that a save which succeeded left beside its file. The platform
// layer has no texts of its own: the words come from a registration (the language texts register
// theirs at start-up). Without one, and where only the system knows the cause, a refusal is told in
// the system's own text.
#include <functional>
#include <optional>
#include <string>

#include "platform/files/write_refusal.h"

namespace sq {

// The wording of the causes in the language shown: %1 is always the subject (a folder, a file or a
// link). In the words of a copy kept of a file, each path stands on a line of its own (the words
// before it end a line there, and those after it begin one), so that a message shows it whole.
struct WriteRefusalWords {
    std::string folderUnreachable;      // %1 the folder, %2 the system's text
    std::string folderTakesNoNewFiles;  // %1 the folder, %2 the system's text
    std::string noFileBesideIt;         // %1 the file, %2 the system's text
    std::string fileReadOnly;           // %1 the file
    std::string othersFile;             // %1 the file
    std::string othersLink;             // %1 the link
    std::string copyInTheWay;           // %1 the file, %2 the copy
    std::string oldContentInCopy;       // %1 the file, %2 the system's text, %3 the copy
    std::string fileUnreadable;         // %1 the file
    std::string othersCopyInTheWay;     // %1 the file, %2 the copy, %3 the copy's owner
    std::string copyNameTaken;          // %1 the file, %2 the copy's name
    std::string copyNotRemoved;         // %1 the file, %2 the system's text, %3 the copy
    std::string copyRemovalNotFlushed;  // %1 the file, %2 the system's text, %3 the copy
    std::string fileUnchangedCopyLeft;  // %1 the file, %2 the system's text, %3 the copy
    std::string fileUnchanged;          // %1 the file, %2 the system's text
    std::string nameNotFlushed;         // %1 the file, %2 the system's text
};

// Where the words come from: called at each message, so a language chosen later is the one shown.
// An empty function registers none.
void setWriteRefusalWords(std::function<WriteRefusalWords()> words);

// The refusal in the registered words, naming its subject; nullopt where only the system knows the
// cause, or no words are registered.
[[nodiscard]] std::optional<std::string> refusalWords(const WriteRefusal& refusal);

// Whether the message that tells a refusal shows its subject already (a save's message names its
// file) or must name it too (the printer dialog's).
enum class RefusalSubject { Shown, Named };

// The words where there are some; else the system's text of the error, after the subject where it
// must be named, and, for a file whose old content was kept aside, that copy on a line of its own.
[[nodiscard]] std::string refusalText(const WriteRefusal& refusal,
                                      RefusalSubject subject = RefusalSubject::Shown);

// The path the refusal's words name (their subject), so that a message that shows them need not name
// it again; empty where the refusal is told in the system's text, which names nothing.
[[nodiscard]] std::string pathNamedBy(const WriteRefusal& refusal);

// The refusal of the write of the file `path`, for a message that names no file besides: `path` on a
// line of its own and the refusal, or, where its words name that very file, the words alone.
[[nodiscard]] std::string refusalOfFile(const std::string& path, const WriteRefusal& refusal);

}  // namespace sq
