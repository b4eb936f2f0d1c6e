/*
 * Keeps one process-wide function, set by setWriteRefusalWords, that supplies the wording of
 * refusals, and turns a WriteRefusal into text. refusalWords calls that function anew at each
 * message and fills the cause's template with the subject and the system's text. refusalText falls
 * back to the system's text where no words apply.
 */
#include "platform/write_refusal.h"

#include <utility>

#include "platform/fill_in.h"

namespace sq {

namespace {

std::function<WriteRefusalWords()>& registeredWords() {
    // Empty until something is registered; an empty function counts as none.
    static std::function<WriteRefusalWords()> words;
    return words;
}

// The words of the cause, with the parts it fills in.
std::string wordsOf(const WriteRefusal& refusal, const WriteRefusalWords& words) {
    // Computed once for every cause: some causes take it as %2, and System returns it alone.
    const std::string system = fileErrorText(refusal.error);
    switch (refusal.cause) {
        case RefusalCause::FolderUnreachable:
            return fillIn(words.folderUnreachable, {refusal.subject, system});
        case RefusalCause::FolderTakesNoNewFiles:
            return fillIn(words.folderTakesNoNewFiles, {refusal.subject, system});
        case RefusalCause::NoFileBesideIt:
            return fillIn(words.noFileBesideIt, {refusal.subject, system});
        case RefusalCause::FileReadOnly:
            return fillIn(words.fileReadOnly, {refusal.subject});
        case RefusalCause::OthersFileInSharedFolder:
            return fillIn(words.othersFile, {refusal.subject});
        case RefusalCause::OthersLinkInSharedFolder:
            return fillIn(words.othersLink, {refusal.subject});
        case RefusalCause::BackupInTheWay:
            return fillIn(words.backupInTheWay, {refusal.subject, refusal.backup});
        case RefusalCause::OldContentInBackup:
            return fillIn(words.oldContentInBackup, {refusal.subject, system, refusal.backup});
        case RefusalCause::System:
            break;
    }
    return system;
}

}  // namespace

void setWriteRefusalWords(std::function<WriteRefusalWords()> words) {
    registeredWords() = std::move(words);
}

std::optional<std::string> refusalWords(const WriteRefusal& refusal) {
    // A refusal with error 0 refused nothing, so it gets no words whatever its cause.
    if (refusal.cause == RefusalCause::System || refusal.error == 0 || !registeredWords())
        return std::nullopt;
    // Calling the function here rather than at registration picks up the language current at this
    // message.
    return wordsOf(refusal, registeredWords()());
}

std::string refusalText(const WriteRefusal& refusal) {
    if (std::optional<std::string> words = refusalWords(refusal)) return *words;
    // Without words a copy the user must know of is still named.
    const std::string system = fileErrorText(refusal.error);
    return refusal.backup.empty() ? system : system + ": " + refusal.backup;
}

}  // namespace sq
