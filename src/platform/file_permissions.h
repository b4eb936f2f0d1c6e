#pragma once
// Who may do what with a file that takes another's place: what it takes from the file it replaces,
// as cp -p, a shell's redirect or an editor's save keeps it.
#include <sys/stat.h>

#include <string>

namespace sq {

// Gives the file `to` the access ACL of the file `from` (read through `fromPath`, a path the kernel
// follows, where `from` is -1) and returns the permission bits `to` is then to have: those of
// `fromMode`. Where the ACL cannot be copied, `to` keeps no ACL of its own and the returned group
// bits are what `from`'s owning group may do in effect (its own entry within the mask), not the mask
// that `fromMode` shows, and none where that cannot be told: `to` never grants more than `from`.
[[nodiscard]] mode_t copyAccess(const std::string& fromPath, int from, mode_t fromMode, int to);

// Gives the file `to` the owner and group, mode, access ACL and user extended attributes of the
// regular file `old`, which was seen at `name` in `folder`. The old file is reached without
// following a link and without opening anything but it. Owner and group are given where the process
// may give them, and set-id bits are kept only with the owner or group they belong to; user
// attributes only where the process may read them. 0, or ENOENT when another file stands at the
// name now, or why it cannot be reached.
[[nodiscard]] int takeOldFilesPermissions(int to, int folder, const std::string& name,
                                          const struct stat& old);

}  // namespace sq
