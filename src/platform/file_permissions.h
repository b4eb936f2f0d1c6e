#pragma once
// Who may do what with a file that takes another's place: the access it takes from a file.
#include <sys/stat.h>

#include <string>

namespace sq {

// Gives the file `to` the access ACL of the file `from` (read through `fromPath`, a path the kernel
// follows, where `from` is -1) and returns the permission bits `to` is then to have: those of
// `fromMode`. Where the ACL cannot be copied, `to` keeps no ACL of its own and the returned group
// bits are what `from`'s owning group may do in effect (its own entry within the mask), not the mask
// that `fromMode` shows, and none where that cannot be told: `to` never grants more than `from`.
[[nodiscard]] mode_t copyAccess(const std::string& fromPath, int from, mode_t fromMode, int to);

}  // namespace sq
