#pragma once
// A file's ACLs and user extended attributes, as tests set and read them. Where the file system
// keeps neither, whyNoAclsOrUserAttributes() says so and the test skips with that message.
#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace sqtest {

// The file's ACL of `type` in short text form, ids as numbers ("u::rw-,u:64102:rw-,g::---,…");
// empty where it cannot be read.
inline std::string aclText(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
    const acl_t acl = ::acl_get_file(path.c_str(), type);
    if (!acl) return "";
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    std::string result = text ? text : "";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

inline bool setAcl(const std::string& path, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS) {
    const acl_t acl = ::acl_from_text(text.c_str());
    const bool set = acl && ::acl_set_file(path.c_str(), type, acl) == 0;
    if (acl) ::acl_free(acl);
    return set;
}

inline bool setUserAttribute(const std::string& path, const std::string& name, const std::string& value) {
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

inline std::optional<std::string> userAttribute(const std::string& path, const std::string& name) {
    std::string value(256, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(static_cast<size_t>(n));
    return value;
}

// Why the file system of `folder` cannot be given a named user's ACL entry or a user attribute;
// empty when it can.
inline std::string whyNoAclsOrUserAttributes(const std::string& folder) {
    const std::string probe = folder + "/.acl-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot make a file in " + folder;
    ::close(fd);
    std::string why;
    if (!setAcl(probe, "u::rw-,u:65534:r--,g::---,m::r--,o::---"))
        why = "the file system of " + folder + " keeps no ACLs";
    else if (!setUserAttribute(probe, "user.probe", "1"))
        why = "the file system of " + folder + " keeps no user attributes";
    ::unlink(probe.c_str());
    return why;
}

}  // namespace sqtest
