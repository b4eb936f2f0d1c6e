#pragma once
// What a save that succeeded tells the user when it left a copy of the file's old content beside it
// (AtomicFileWriter::copyLeft()): the save is done, so this is a warning, not an error.
#include "platform/files/file_writer.h"

namespace sq {

// After a commit of `file` that succeeded: a warning box that names the file, which holds its new
// content, and the copy that stays or may come back, and says that a save that writes the file in
// place is refused while the copy is there. Nothing where the save left no copy.
void tellCopyLeft(const AtomicFileWriter& file);

}  // namespace sq
