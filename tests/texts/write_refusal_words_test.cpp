// The words the platform layer's writer tells its refusals in come from the run's language table.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/write_refusal.h"
#include "texts/language_files.h"
#include "texts/language_texts.h"

namespace {

// The writer's messages follow the program's other added messages, after the save error, each its
// own key; once the program has loaded its texts, the writer tells its refusals in them, and a
// language read later is the one the next message is told in. Where only the system knows the
// cause, its own text stays; without any words, a copy kept of a file is still named.
TEST(WriteRefusalWords, theWritersRefusalsAreToldInTheLanguageShown) {
    const auto entries = sq::textEntries();
    std::vector<std::string> lastNames;
    for (std::size_t i = entries.size() - 9; i < entries.size(); ++i) lastNames.emplace_back(entries[i].name);
    EXPECT_EQ(lastNames, (std::vector<std::string>{
                             "TxtSaveError", "TxtFolderTakesNoNewFiles", "TxtOthersFileInSharedFolder",
                             "TxtOthersLinkInSharedFolder", "TxtFolderUnreachable", "TxtNoFileBesideIt",
                             "TxtFileReadOnly", "TxtBackupInTheWay", "TxtOldContentInBackup"}));

    const sq::WriteRefusal folder{EACCES, sq::RefusalCause::FolderTakesNoNewFiles, "/srv/team"};
    const sq::WriteRefusal file{EPERM, sq::RefusalCause::OthersFileInSharedFolder, "/srv/team/a.qvx"};
    const sq::WriteRefusal link{EACCES, sq::RefusalCause::OthersLinkInSharedFolder, "/tmp/a.qvx"};
    const sq::WriteRefusal full{ENOSPC, sq::RefusalCause::System, "/srv/team/a.qvx"};
    const sq::WriteRefusal closed{EACCES, sq::RefusalCause::FolderUnreachable, "/srv/private"};
    const sq::WriteRefusal beside{EACCES, sq::RefusalCause::NoFileBesideIt, "/srv/ro/a.qvx"};
    const sq::WriteRefusal readOnly{EACCES, sq::RefusalCause::FileReadOnly, "/srv/team/a.qvx"};
    const sq::WriteRefusal inTheWay{EEXIST, sq::RefusalCause::BackupInTheWay, "/srv/team/a.qvx",
                                    "/srv/team/a.qvx.sonoquant-backup"};
    const sq::WriteRefusal kept{ENOSPC, sq::RefusalCause::OldContentInBackup, "/srv/team/a.qvx",
                                "/srv/team/a.qvx.sonoquant-backup"};
    sq::setWriteRefusalWords({});
    EXPECT_EQ(sq::refusalText(kept),
              std::string(std::strerror(ENOSPC)) + ": /srv/team/a.qvx.sonoquant-backup");
    sq::LoadDefaultTexts();
    EXPECT_EQ(sq::refusalText(closed), "The folder /srv/private cannot be opened: Permission denied.");
    EXPECT_EQ(sq::refusalText(beside),
              "/srv/ro/a.qvx is not written over: a save makes a new file beside it, and "
              "its folder takes none: Permission denied.");
    EXPECT_EQ(sq::refusalText(readOnly), "/srv/team/a.qvx is read-only for you: it is not written over.");
    EXPECT_EQ(
        sq::refusalText(inTheWay),
        "/srv/team/a.qvx is not written over: /srv/team/a.qvx.sonoquant-backup, a copy of it kept by a save "
        "that did not end, is in the way. Keep what you need of it, remove it and save again.");
    EXPECT_EQ(sq::refusalText(kept),
              "/srv/team/a.qvx was not written whole: " + std::string(std::strerror(ENOSPC)) +
                  ". Its old content is kept in /srv/team/a.qvx.sonoquant-backup.");
    EXPECT_EQ(sq::refusalText(folder), "The folder /srv/team takes no new files: Permission denied.");
    EXPECT_EQ(sq::refusalText(file),
              "/srv/team/a.qvx belongs to another user in a shared folder: it is not written over.");
    EXPECT_EQ(sq::refusalText(link),
              "/tmp/a.qvx is a link of another user in a shared folder: it is not followed.");
    EXPECT_EQ(sq::refusalText(full), std::strerror(ENOSPC));

    sq::applyLanguageLines(
        {"The folder %1 takes no new files: %2.\\Le dossier %1 ne prend pas de nouveaux fichiers : %2.",
         "%1 belongs to another user in a shared folder: it is not written over.\\%1 est \u00E0 un autre.",
         "%1 is a link of another user in a shared folder: it is not followed.\\%1 : lien d'un autre."},
        sq::texts());
    EXPECT_EQ(sq::refusalText(folder),
              "Le dossier /srv/team ne prend pas de nouveaux fichiers : Permission denied.");
    EXPECT_EQ(sq::refusalText(file), "/srv/team/a.qvx est \u00E0 un autre.");
    EXPECT_EQ(sq::refusalText(link), "/tmp/a.qvx : lien d'un autre.");
    EXPECT_EQ(sq::refusalText(full), std::strerror(ENOSPC));
    sq::LoadDefaultTexts();
}

}  // namespace
