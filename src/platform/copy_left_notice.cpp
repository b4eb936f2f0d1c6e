/*
 * Shows a warning box naming the copy of the old content a save left behind; where no copy stayed,
 * shows nothing.
 */
#include "platform/copy_left_notice.h"

#include "platform/dialogs.h"
#include "platform/refusal_words.h"

namespace sq {

void tellCopyLeft(const AtomicFileWriter& file) {
    const WriteRefusal& left = file.copyLeft();
    if (!left.refused()) return;
    msgBox(refusalText(left, RefusalSubject::Named), MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace sq
