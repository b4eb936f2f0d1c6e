#include "platform/write_warning.h"

#include "platform/dialogs.h"
#include "platform/refusal_words.h"

namespace sq {

void tellWriteWarning(const AtomicFileWriter& file) {
    const WriteRefusal& warning = file.warning();
    if (!warning.refused()) return;
    msgBox(refusalText(warning, RefusalSubject::Named), MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace sq
