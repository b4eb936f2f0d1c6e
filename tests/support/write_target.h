#pragma once
// What the writer says of a name before it writes anything.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/write_place.h"

namespace sqtest {

// 0 when a write to `path` may go ahead (nothing is there, or a regular file the writer may
// replace, reached through links or not); otherwise the error the write fails with.
inline int writeTargetError(const std::string& path) {
    sq::WritePlace place;
    std::optional<struct stat> existing;
    if (const int error = place.resolve(path)) return error;
    return place.lookAtTarget(existing);
}

}  // namespace sqtest
