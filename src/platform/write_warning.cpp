/*
 * Shows a successful save's warning, if the writer has one, in an exclamation box naming the file.
 */
#include "platform/write_warning.h"

#include "platform/dialogs.h"
#include "platform/refusal_words.h"

namespace sq {

void tellWriteWarning(const AtomicFileWriter& file) {
    if (!file.hasWarning()) return;
    msgBox(refusalText(file.warning(), RefusalSubject::Named), MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace sq
