#pragma once
// Root as the owner of its files only: while an object of this lives, the calling thread's
// effective capabilities lack CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so that the kernel judges
// its access to a file by the file's mode, as it judges an ordinary user's (a 0222 file of root's
// may then be written but not read). At the end they are as they were. Where the process is not
// root, or may not change them, nothing changes, and acting() says so.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sqtest {

class WithoutFileOverride {
public:
    WithoutFileOverride() {
        if (::geteuid() != 0 || !get(m_before)) return;
        Capabilities reduced = m_before;
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced.data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_acting = set(reduced);
    }
    ~WithoutFileOverride() {
        if (m_acting) set(m_before);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

    [[nodiscard]] bool acting() const { return m_acting; }

private:
    struct Capabilities {
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    };
    static bool get(Capabilities& caps) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, caps.data) == 0;
    }
    static bool set(Capabilities& caps) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, caps.data) == 0;
    }

    Capabilities m_before;
    bool m_acting = false;
};

}  // namespace sqtest
