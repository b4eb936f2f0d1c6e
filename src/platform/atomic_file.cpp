/*
 * Writes bytes to a path through an AtomicFileWriter and returns whether its commit succeeded.
 */
#include "platform/atomic_file.h"

#include "platform/refusal_words.h"

namespace sq {

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* reason, WriteMode mode) {
    AtomicFileWriter file(path, mode);
    file.write(bytes);
    if (file.commit()) return true;
    // With a null reason, only the false return reports the refusal.
    if (reason) *reason = refusalText(file.refusal());
    return false;
}

}  // namespace sq
