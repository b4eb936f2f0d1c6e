#pragma once
// What a save that succeeded must still tell the user (AtomicFileWriter::warning()): a copy of the
// file's old content left beside it, or a name that may not outlive a power loss. The save is done,
// so this is a warning, not an error.
#include "platform/files/file_writer.h"

namespace sq {

// After a commit of `file` that succeeded: a warning box that names the file, which holds its new
// content, and what may not be as the save meant: the copy that stays or may come back (a save that
// writes the file in place is refused while it is there), or the name that a power loss may take
// back. Nothing where the save has nothing to tell.
void tellWriteWarning(const AtomicFileWriter& file);

}  // namespace sq
