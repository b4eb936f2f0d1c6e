#include "platform/write_refusal.h"

#include <utility>

#include "platform/fill_in.h"
#include "platform/write_place.h"

namespace sq {

namespace {

std::function<WriteRefusalWords()>& registeredWords() {
    static std::function<WriteRefusalWords()> words;
    return words;
}

}  // namespace

void setWriteRefusalWords(std::function<WriteRefusalWords()> words) {
    registeredWords() = std::move(words);
}

std::optional<std::string> refusalWords(const WriteRefusal& refusal) {
    if (refusal.cause == RefusalCause::System || refusal.error == 0 || !registeredWords())
        return std::nullopt;
    const WriteRefusalWords words = registeredWords()();
    switch (refusal.cause) {
        case RefusalCause::FolderTakesNoNewFiles:
            return fillIn(words.folderTakesNoNewFiles, {refusal.subject, fileErrorText(refusal.error)});
        case RefusalCause::OthersFileInSharedFolder:
            return fillIn(words.othersFile, {refusal.subject});
        case RefusalCause::OthersLinkInSharedFolder:
            return fillIn(words.othersLink, {refusal.subject});
        case RefusalCause::System:
            break;
    }
    return std::nullopt;
}

std::string refusalText(const WriteRefusal& refusal) {
    return refusalWords(refusal).value_or(fileErrorText(refusal.error));
}

}  // namespace sq
