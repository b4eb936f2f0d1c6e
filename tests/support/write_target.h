#pragma once
// What the writer says of a name before it writes anything.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/write_place.h"

namespace sqtest {

// 0 when a write to `path` may go ahead (nothing is there, or a regular file the writer may
// replace, reached through links or not, in a folder that takes new files); otherwise the error
// the write fails with. The writer's own first look, as the print dialog asks it.
inline int writeTargetError(const std::string& path) {
    sq::WritePlace place;
    std::optional<struct stat> existing;
    return place.lookFirst(path, existing);
}

}  // namespace sqtest
