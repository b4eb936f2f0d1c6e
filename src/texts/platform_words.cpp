/*
 * Copies entries of a language table into the word sets the platform layer uses for its port and
 * file-writing messages. Registration hands the writer a function that rebuilds its words from
 * texts() on each call, so the words follow whatever language is loaded at that time.
 */
#include "texts/platform_words.h"

namespace sq {

OpenFailureWords openFailureWords(const LanguageTexts& table) {
    // Brace order must follow the field order of OpenFailureWords; nothing here matches the fields
    // by name.
    return {table.TxtPortOpenFailure, table.TxtPortNotAssigned,  table.TxtPortNotFound,
            table.TxtPortBusy,        table.TxtPortNoPermission, table.TxtPortNotSerial};
}

ComPortTableWords comPortTableWords(const LanguageTexts& table) {
    return {table.TxtPortsFound, table.TxtPortNumbering};
}

WriteRefusalWords writeRefusalWords(const LanguageTexts& table) {
    // Designated initialisers must follow the field order of WriteRefusalWords, and a field left
    // out gets its default.
    return {.folderUnreachable = table.TxtFolderUnreachable,
            .folderTakesNoNewFiles = table.TxtFolderTakesNoNewFiles,
            .noFileBesideIt = table.TxtNoFileBesideIt,
            .fileReadOnly = table.TxtFileReadOnly,
            .othersFile = table.TxtOthersFileInSharedFolder,
            .othersLink = table.TxtOthersLinkInSharedFolder,
            .copyInTheWay = table.TxtCopyInTheWay,
            .oldContentInCopy = table.TxtOldContentInCopy,
            .fileUnreadable = table.TxtFileUnreadable,
            .othersCopyInTheWay = table.TxtOthersCopyInTheWay,
            .copyNameTaken = table.TxtCopyNameTaken,
            .copyNotRemoved = table.TxtCopyNotRemoved,
            .copyRemovalNotFlushed = table.TxtCopyRemovalNotFlushed,
            .fileUnchangedCopyLeft = table.TxtFileUnchangedCopyLeft,
            .fileUnchanged = table.TxtFileUnchanged,
            .nameNotFlushed = table.TxtNameNotFlushed};
}

void registerWriteRefusalWords() {
    setWriteRefusalWords([] { return writeRefusalWords(texts()); });
}

}  // namespace sq
