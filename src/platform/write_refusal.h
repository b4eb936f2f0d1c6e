#pragma once
// Why a write was refused, where the writer knows more than the system's error number tells, and
// the words a refusal is told in. The platform layer has no texts of its own: the words come from a
// registration (the language texts register theirs at start-up). Without one, and where only the
// system knows the cause, a refusal is told in the system's own text.
#include <functional>
#include <optional>
#include <string>

namespace sq {

enum class RefusalCause {
    System,                    // only the system knows; its text tells it
    FolderTakesNoNewFiles,     // the folder the file would be made in refuses new files
    OthersFileInSharedFolder,  // the file at the name is another user's, in a shared folder
    OthersLinkInSharedFolder,  // a link on the way is another user's, in a shared folder
};

struct WriteRefusal {
    int error = 0;  // the system's error number (or kNotRegularFile); 0 while nothing was refused
    RefusalCause cause = RefusalCause::System;
    std::string subject;  // the path the refusal concerns: the folder, the file, the link or the name
};

// The wording of the causes in the language shown. `folderTakesNoNewFiles` holds %1 for the folder
// and %2 for the system's text; `othersFile` and `othersLink` hold %1 for the file or the link.
struct WriteRefusalWords {
    std::string folderTakesNoNewFiles;
    std::string othersFile;
    std::string othersLink;
};

// Where the words come from: called at each message, so a language chosen later is the one shown.
// An empty function registers none.
void setWriteRefusalWords(std::function<WriteRefusalWords()> words);

// The refusal in the registered words, naming its subject; nullopt where only the system knows the
// cause, or no words are registered.
[[nodiscard]] std::optional<std::string> refusalWords(const WriteRefusal& refusal);
// The words where there are some, else the system's text of the error.
[[nodiscard]] std::string refusalText(const WriteRefusal& refusal);

}  // namespace sq
