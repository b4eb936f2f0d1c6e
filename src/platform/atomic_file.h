#pragma once
// Writing a file whole or not at all: the writer and its guarantees are in
// platform/files/file_writer.h. This is its one-call form, which tells a refusal in the program's
// words (platform/refusal_words.h).
#include <string>
#include <string_view>

#include "platform/files/file_writer.h"

namespace sq {

// Writes bytes as AtomicFileWriter does. Returns false on failure, with the reason in `reason` when
// one is given.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                     WriteMode mode = WriteMode::Replace);

}  // namespace sq
