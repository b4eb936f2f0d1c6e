// The words the platform layer's writer tells its refusals in come from the run's language table.
#include "platform/refusal_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "texts/language_files.h"
#include "texts/language_texts.h"

namespace {

// The writer's messages follow the program's other added messages, after the save error, each its
// own key; once the program has loaded its texts, the writer tells its refusals in them, and a
// language read later is the one the next message is told in. Where only the system knows the
// cause, its own text stays; without any words, a copy kept of a file is still named, and so is the
// subject where the message does not show it already.
TEST(WriteRefusalWords, theWritersRefusalsAreToldInTheLanguageShown) {
    const auto entries = sq::textEntries();
    std::vector<std::string> lastNames;
    for (std::size_t i = entries.size() - 17; i < entries.size(); ++i)
        lastNames.emplace_back(entries[i].name);
    EXPECT_EQ(lastNames, (std::vector<std::string>{
                             "TxtSaveError", "TxtFolderTakesNoNewFiles", "TxtOthersFileInSharedFolder",
                             "TxtOthersLinkInSharedFolder", "TxtFolderUnreachable", "TxtNoFileBesideIt",
                             "TxtFileReadOnly", "TxtCopyInTheWay", "TxtOldContentInCopy", "TxtFileUnreadable",
                             "TxtOthersCopyInTheWay", "TxtCopyNameTaken", "TxtCopyNotRemoved",
                             "TxtCopyRemovalNotFlushed", "TxtFileUnchangedCopyLeft", "TxtNameNotFlushed",
                             "TxtFileUnchanged"}));

    const std::string team = "/srv/team/a-survey.qvx";
    const std::string copy = team + ".sonoquant-backup";
    const sq::WriteRefusal folder{EACCES, sq::RefusalCause::FolderTakesNoNewFiles, "/srv/team"};
    const sq::WriteRefusal file{EPERM, sq::RefusalCause::OthersFileInSharedFolder, team};
    const sq::WriteRefusal link{EACCES, sq::RefusalCause::OthersLinkInSharedFolder, "/tmp/a.qvx"};
    const sq::WriteRefusal full{ENOSPC, sq::RefusalCause::System, team};
    const sq::WriteRefusal closed{EACCES, sq::RefusalCause::FolderUnreachable, "/srv/private"};
    const sq::WriteRefusal beside{EACCES, sq::RefusalCause::NoFileBesideIt, "/srv/ro/a.qvx"};
    const sq::WriteRefusal readOnly{EACCES, sq::RefusalCause::FileReadOnly, team};
    const sq::WriteRefusal writeOnly{EACCES, sq::RefusalCause::FileUnreadable, team};
    const sq::WriteRefusal inTheWay{EEXIST, sq::RefusalCause::CopyInTheWay, team, copy};
    sq::WriteRefusal othersInTheWay{EEXIST, sq::RefusalCause::OthersCopyInTheWay, team, copy};
    othersInTheWay.copyOwner = 0;
    const sq::WriteRefusal taken{EEXIST, sq::RefusalCause::CopyNameTaken, team, copy};
    const sq::WriteRefusal kept{ENOSPC, sq::RefusalCause::OldContentInCopy, team, copy};
    const sq::WriteRefusal left{EIO, sq::RefusalCause::CopyNotRemoved, team, copy};
    const sq::WriteRefusal mayComeBack{EIO, sq::RefusalCause::CopyRemovalNotFlushed, team, copy};
    const sq::WriteRefusal unchangedCopyLeft{ENOSPC, sq::RefusalCause::FileUnchangedCopyLeft, team, copy};
    const sq::WriteRefusal unchanged{EIO, sq::RefusalCause::FileUnchanged, team};
    const sq::WriteRefusal nameMayGo{EIO, sq::RefusalCause::NameNotFlushed, team};
    const std::string noSpace = std::strerror(ENOSPC);
    sq::setWriteRefusalWords({});
    EXPECT_EQ(sq::refusalText(kept), noSpace + "\n" + copy);
    EXPECT_EQ(sq::refusalText(kept, sq::RefusalSubject::Named), team + "\n" + noSpace + "\n" + copy);
    EXPECT_EQ(sq::refusalText(full, sq::RefusalSubject::Named), team + "\n" + noSpace);
    sq::LoadDefaultTexts();
    EXPECT_EQ(sq::refusalText(closed), "The folder /srv/private cannot be opened: Permission denied.");
    EXPECT_EQ(sq::refusalText(beside),
              "/srv/ro/a.qvx is not written over: a save makes a new file beside it, and "
              "its folder takes none: Permission denied.");
    EXPECT_EQ(sq::refusalText(readOnly), team + " is read-only for you: it is not written over.");
    // True of the user's own file too, which a save would replace keeping no copy.
    EXPECT_EQ(
        sq::refusalText(writeOnly),
        team +
            " may be written but not read by you, and a save writes over only files you may read, as it "
            "may need to keep their old content: it is not written over. Give yourself read access to it "
            "(or ask its owner to), or save under another name.");
    // Each path of a copy's message on a line of its own, whole; the user's own copy is said to be
    // theirs. The words fit a copy left by a save that was cut off, one that failed and one whose copy
    // could not be removed.
    EXPECT_EQ(
        sq::refusalText(inTheWay),
        team +
            "\nis not written over, because your copy of its content from before an earlier save is still "
            "there:\n" +
            copy +
            "\nThe copy holds that content whole. Where that save was cut off, the file itself may hold that "
            "save only in part. Keep what you need of the two files, then remove the copy and save again.");
    EXPECT_EQ(
        sq::refusalText(othersInTheWay),
        team +
            "\nis not written over, because a copy of its content from before an earlier save, which "
            "belongs to root, is still there:\n" +
            copy +
            "\nThe copy holds that content whole. Where that save was cut off, the file itself may hold that "
            "save only in part. Ask root to keep what is needed of the two files and to remove the copy, "
            "then save again.");
    EXPECT_EQ(sq::refusalText(taken),
              team +
                  "\nis not written over: while a save writes the file, it keeps the file's old content in a "
                  "copy named\n" +
                  copy + "\nSomething else stands at that name. Remove it, then save again.");
    EXPECT_EQ(sq::refusalText(kept),
              team + "\nwas not written whole: " + noSpace +
                  ". It may hold this save only in part. Its content from before the save "
                  "is kept whole in the copy\n" +
                  copy + "\nKeep what you need of the two files, then remove the copy.");
    EXPECT_EQ(
        sq::refusalText(left),
        team +
            "\nholds its new content, whole. The copy of its old content that the save kept could not be "
            "removed: " +
            std::strerror(EIO) + ". It stays at\n" + copy +
            "\nRemove it once you no longer need it: until then, a save that writes this file in place is "
            "refused.");
    EXPECT_EQ(
        sq::refusalText(mayComeBack),
        team +
            "\nholds its new content, whole. The copy of its old content that the save kept was removed, "
            "but the removal may not be on the disk yet: " +
            std::strerror(EIO) + ". After a power loss the copy may come back at\n" + copy +
            "\nShould it come back, remove it: while it is there, a save that writes this file in place is "
            "refused.");
    EXPECT_EQ(
        sq::refusalText(unchangedCopyLeft),
        team + "\nwas not changed, as the save failed: " + noSpace +
            ". It holds its old content, whole. The copy of that content that the save kept could not be "
            "removed for good: it may stay, or come back after a power loss, at\n" +
            copy +
            "\nIf it is there, remove it: while it is, a save that writes this file in place is refused.");
    EXPECT_EQ(sq::refusalText(unchanged), team + "\nwas not changed, as the save failed: " +
                                              std::strerror(EIO) + ". It holds its old content, whole.");
    EXPECT_EQ(
        sq::refusalText(nameMayGo),
        team + "\nholds its new content, whole, but the folder's record of it may not be on the disk yet: " +
            std::strerror(EIO) +
            ". After a power loss the file may hold its content from before this save again, or be "
            "missing: if so, save it again.");
    EXPECT_EQ(sq::refusalText(folder), "The folder /srv/team takes no new files: Permission denied.");
    EXPECT_EQ(sq::refusalText(file),
              team + " belongs to another user in a shared folder: it is not written over.");
    EXPECT_EQ(sq::refusalText(link),
              "/tmp/a.qvx is a link of another user in a shared folder: it is not followed.");
    EXPECT_EQ(sq::refusalText(full), noSpace);

    sq::applyLanguageLines(
        {"The folder %1 takes no new files: %2.\\Le dossier %1 ne prend pas de nouveaux fichiers : %2.",
         "%1 belongs to another user in a shared folder: it is not written over.\\%1 est \u00E0 un autre.",
         "%1 is a link of another user in a shared folder: it is not followed.\\%1 : lien d'un autre."},
        sq::texts());
    EXPECT_EQ(sq::refusalText(folder),
              "Le dossier /srv/team ne prend pas de nouveaux fichiers : Permission denied.");
    EXPECT_EQ(sq::refusalText(file), team + " est \u00E0 un autre.");
    EXPECT_EQ(sq::refusalText(link), "/tmp/a.qvx : lien d'un autre.");
    EXPECT_EQ(sq::refusalText(full), std::strerror(ENOSPC));
    sq::LoadDefaultTexts();
}

}  // namespace
