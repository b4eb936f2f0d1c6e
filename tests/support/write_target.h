#pragma once
// What the writer says of a name before it writes anything, and in what words.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/files/write_place.h"
#include "platform/refusal_words.h"

namespace sqtest {

// 0 when a write to `path` may go ahead (nothing is there, or a regular file the user may write and
// the writer may replace, reached through links or not, in a folder that takes new files); otherwise
// the error the write fails with. The writer's own first look, as the print dialog asks it.
inline int writeTargetError(const std::string& path) {
    sq::WritePlace place;
    std::optional<struct stat> existing;
    return place.lookFirst(path, existing).error;
}

// While this lives, the writer tells the causes it knows in these plain words, which name the
// subject: "folder <path> refuses: <system's text>", "file <path> is another's", and so on; in the
// words of a copy kept of a file each path stands on a line of its own. At the end it has none
// again, as in a program that registered none.
class PlainRefusalWords {
public:
    PlainRefusalWords() {
        sq::setWriteRefusalWords([] {
            return sq::WriteRefusalWords{
                .folderUnreachable = "folder %1 unreachable: %2",
                .folderTakesNoNewFiles = "folder %1 refuses: %2",
                .noFileBesideIt = "no file beside %1: %2",
                .fileReadOnly = "file %1 is read-only",
                .othersFile = "file %1 is another's",
                .othersLink = "link %1 is another's",
                .copyInTheWay = "copy %2 of %1 in the way",
                .oldContentInCopy = "%1 not whole: %2, old content in %3",
                .fileUnreadable = "file %1 is write-only",
                .othersCopyInTheWay = "copy %2 of %1 in the way, %3's",
                .copyNameTaken = "name %2 of the copy of %1 taken",
                .copyNotRemoved = "%1 written, but %2, copy left: %3",
                .copyRemovalNotFlushed = "%1 written, but %2, copy may come back: %3",
                .fileUnchangedCopyLeft = "%1 unchanged: %2, copy left: %3",
                .fileUnchanged = "%1 unchanged: %2",
                .nameNotFlushed = "%1 written, but %2, name may go"};
        });
    }
    ~PlainRefusalWords() { sq::setWriteRefusalWords({}); }
    PlainRefusalWords(const PlainRefusalWords&) = delete;
    PlainRefusalWords& operator=(const PlainRefusalWords&) = delete;
};

}  // namespace sqtest
