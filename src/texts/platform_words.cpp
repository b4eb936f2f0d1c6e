#include "texts/platform_words.h"

namespace sq {

OpenFailureWords openFailureWords(const LanguageTexts& table) {
    return {table.TxtPortOpenFailure, table.TxtPortNotAssigned,  table.TxtPortNotFound,
            table.TxtPortBusy,        table.TxtPortNoPermission, table.TxtPortNotSerial};
}

ComPortTableWords comPortTableWords(const LanguageTexts& table) {
    return {table.TxtPortsFound, table.TxtPortNumbering};
}

WriteRefusalWords writeRefusalWords(const LanguageTexts& table) {
    return {table.TxtFolderUnreachable,
            table.TxtFolderTakesNoNewFiles,
            table.TxtNoFileBesideIt,
            table.TxtFileReadOnly,
            table.TxtOthersFileInSharedFolder,
            table.TxtOthersLinkInSharedFolder,
            table.TxtBackupInTheWay,
            table.TxtOldContentInBackup,
            table.TxtFileUnreadable,
            table.TxtOthersBackupInTheWay,
            table.TxtCopyNameTaken,
            table.TxtBackupNotRemoved};
}

void registerWriteRefusalWords() {
    setWriteRefusalWords([] { return writeRefusalWords(texts()); });
}

}  // namespace sq
