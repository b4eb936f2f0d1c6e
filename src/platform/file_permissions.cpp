#include "platform/file_permissions.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/write_calls.h"

namespace sq {

namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kSpecialBits = S_ISUID | S_ISGID | S_ISVTX;

// An ACL entry's permissions as the three bits of a mode (rwx).
mode_t entryBits(acl_entry_t entry) {
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0) return 0;
    return (::acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
           (::acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
           (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
}

// What the file's owning group may do, as the group bits of a mode: its own entry of the ACL within
// the mask, which the mode does not show where the file has an ACL (its group bits are then the
// mask). On a file system without ACLs the mode says it; where the ACL cannot be read, nothing.
mode_t owningGroupBits(const std::string& path, int fd, mode_t mode) {
    const acl_t acl = fd >= 0 ? ::acl_get_fd(fd) : ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return errno == ENOTSUP ? mode & S_IRWXG : 0;
    mode_t bits = 0;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_GROUP_OBJ) bits = entryBits(entry) << 3;
    }
    ::acl_free(acl);
    return bits & mode;
}

// Removes the file's access ACL; true when it has none left.
bool dropAccessAcl(int fd) {
    return ::fremovexattr(fd, "system.posix_acl_access") == 0 || errno == ENODATA || errno == ENOTSUP;
}

int isUserAttribute(const char* name, struct error_context*) {
    return std::string_view(name).starts_with("user.") ? 1 : 0;
}

// The kernel lets only a reader read a file's user attributes, so they are copied from the file
// opened for reading; one the writer may not read has none it could copy.
void copyUserAttributes(const std::string& fromPath, int to) {
    const FileDescriptor from(::open(fromPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (from) (void)::attr_copy_fd(fromPath.c_str(), from.get(), "", to, isUserAttribute, nullptr);
}

}  // namespace

mode_t copyAccess(const std::string& fromPath, int from, mode_t fromMode, int to) {
    if (copyAccessAcl(fromPath, from, to) == 0) return fromMode & kPermissionBits;
    const mode_t group = dropAccessAcl(to) ? owningGroupBits(fromPath, from, fromMode) : 0;
    return (fromMode & kPermissionBits & ~S_IRWXG) | group;
}

int takeOldFilesPermissions(int to, int folder, const std::string& name, const struct stat& old) {
    // O_PATH opens nothing: a pipe or a device that took the name meanwhile is not woken.
    const FileDescriptor reached(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!reached) return errno;
    struct stat st {};
    if (::fstat(reached.get(), &st) != 0) return errno;
    if (!sameFile(st, old)) return ENOENT;  // another file took the name: look again

    mode_t special = st.st_mode & kSpecialBits;
    if (::fchown(to, st.st_uid, st.st_gid) != 0) {
        special &= ~S_ISUID;
        if (::fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) special &= ~S_ISGID;
    }
    const std::string path = procPathOf(reached.get());
    // Before the ACL: setting attributes needs write permission, which the old mode may not give.
    copyUserAttributes(path, to);
    const mode_t permissions = copyAccess(path, -1, st.st_mode, to);
    // A file system that keeps no such mode (FAT) refuses it, and the file gets what it keeps.
    (void)::fchmod(to, special | permissions);
    return 0;
}

}  // namespace sq
