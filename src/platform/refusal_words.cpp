/*
 * Turns a WriteRefusal into the text of a message. The wording comes from a function held in a
 * static and called again for each message; wordsOf picks the pattern for the cause and fills in
 * the subject, the system's text, the copy and the copy owner's name, putting the paths on lines
 * of their own. refusalText falls back to the system's text, and pathNamedBy and refusalOfFile use
 * whether there are words to avoid naming a path twice.
 */
#include "platform/refusal_words.h"

#include <pwd.h>

#include <utility>
#include <vector>

#include "platform/fill_in.h"

namespace sq {

namespace {

// A function-local static is built on first use, so a registration made from another file's
// start-up code still finds it constructed.
std::function<WriteRefusalWords()>& registeredWords() {
    static std::function<WriteRefusalWords()> words;
    return words;
}

// The user's login name, or, where the system knows none, the number.
std::string userName(uid_t uid) {
    // If the entry does not fit this buffer, or there is no entry, getpwuid_r fails or leaves
    // `found` null, and the number is shown instead.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return std::to_string(uid);
}

// The words of the cause, with the parts it fills in.
std::string wordsOf(const WriteRefusal& refusal, const WriteRefusalWords& words) {
    // Worked out once for every case, though only some patterns use it.
    const std::string system = fileErrorText(refusal.error);
    const std::string& subject = refusal.subject;
    const std::string& copy = refusal.copy;
    switch (refusal.cause) {
        case RefusalCause::FolderUnreachable:
            return fillIn(words.folderUnreachable, {subject, system});
        case RefusalCause::FolderTakesNoNewFiles:
            return fillIn(words.folderTakesNoNewFiles, {subject, system});
        case RefusalCause::NoFileBesideIt:
            return fillIn(words.noFileBesideIt, {subject, system});
        case RefusalCause::FileReadOnly:
            return fillIn(words.fileReadOnly, {subject});
        case RefusalCause::FileUnreadable:
            return fillIn(words.fileUnreadable, {subject});
        case RefusalCause::OthersFileInSharedFolder:
            return fillIn(words.othersFile, {subject});
        case RefusalCause::OthersLinkInSharedFolder:
            return fillIn(words.othersLink, {subject});
        case RefusalCause::CopyInTheWay:
            // With {1, 2}, the pattern "%1 kept as %2" and the parts "a.txt" and "b.txt" give
            // "a.txt\nkept as\nb.txt".
            return fillInLines(words.copyInTheWay, {subject, copy}, {1, 2});
        case RefusalCause::OthersCopyInTheWay:
            return fillInLines(words.othersCopyInTheWay, {subject, copy, userName(refusal.copyOwner)},
                               {1, 2});
        case RefusalCause::CopyNameTaken:
            return fillInLines(words.copyNameTaken, {subject, copy}, {1, 2});
        case RefusalCause::OldContentInCopy:
            // Only the paths (%1 and %3) break out; the system's text (%2) stays inside its line
            // of words.
            return fillInLines(words.oldContentInCopy, {subject, system, copy}, {1, 3});
        case RefusalCause::FileUnchanged:
            return fillInLines(words.fileUnchanged, {subject, system}, {1});
        case RefusalCause::FileUnchangedCopyLeft:
            return fillInLines(words.fileUnchangedCopyLeft, {subject, system, copy}, {1, 3});
        case RefusalCause::CopyNotRemoved:
            return fillInLines(words.copyNotRemoved, {subject, system, copy}, {1, 3});
        case RefusalCause::CopyRemovalNotFlushed:
            return fillInLines(words.copyRemovalNotFlushed, {subject, system, copy}, {1, 3});
        case RefusalCause::NameNotFlushed:
            return fillInLines(words.nameNotFlushed, {subject, system}, {1});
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
    // An error of 0 also gets no words, even when words are registered.
    if (refusal.cause == RefusalCause::System || refusal.error == 0 || !registeredWords())
        return std::nullopt;
    // Calling the registration here, not caching its result, shows the language chosen at this
    // moment.
    return wordsOf(refusal, registeredWords()());
}

std::string refusalText(const WriteRefusal& refusal, RefusalSubject subject) {
    if (std::optional<std::string> words = refusalWords(refusal)) return *words;
    std::string text = fileErrorText(refusal.error);
    if (subject == RefusalSubject::Named && !refusal.subject.empty()) text = refusal.subject + "\n" + text;
    // Without words a copy the user must know of is still named.
    if (!refusal.copy.empty()) text += "\n" + refusal.copy;
    return text;
}

std::string pathNamedBy(const WriteRefusal& refusal) {
    // The words' %1 is always the subject, so whenever there are words they name it; the system's
    // text names nothing.
    return refusalWords(refusal) ? refusal.subject : std::string();
}

std::string refusalOfFile(const std::string& path, const WriteRefusal& refusal) {
    const std::string text = refusalText(refusal);
    // For the path "/d/x.ini", words whose subject is "/d/x.ini" are returned alone; otherwise the
    // path is put on the first line.
    return pathNamedBy(refusal) == path ? text : path + "\n" + text;
}

}  // namespace sq
