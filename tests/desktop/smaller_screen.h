#pragma once
// The suite's X screen made smaller for a while, as unplugging a monitor or choosing a lower
// resolution makes it: a mode of the new size is added to the server's output through RandR and set,
// and the screen's own mode and size are set back when the object goes. A mode a client adds lives
// only as long as that client's connection, so the object keeps a connection of its own.
#include <xcb/xcb.h>

#include <QSize>
#include <string>

namespace sqtest {

class SmallerScreen {
public:
    explicit SmallerScreen(QSize size);
    ~SmallerScreen();
    SmallerScreen(const SmallerScreen&) = delete;
    SmallerScreen& operator=(const SmallerScreen&) = delete;

    // True when the server took the new size; else why not in `problem()` (a server without RandR
    // 1.2, or one that refused the mode).
    [[nodiscard]] bool ready() const { return m_problem.empty(); }
    [[nodiscard]] const std::string& problem() const { return m_problem; }

private:
    bool findOutput();
    bool setSize(QSize size, uint32_t mode);
    void restore();

    std::string m_problem;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint32_t m_crtc = 0;
    uint32_t m_output = 0;
    uint32_t m_ownMode = 0;
    uint32_t m_addedMode = 0;
    QSize m_ownSize;
    QSize m_size;  // the screen's size now
    QSize m_ownMillimetres;
};

// The next smaller of the common screen sizes, so that a restored main window no longer fits.
inline QSize nextSmallerScreen(QSize screen) {
    for (const QSize size : {QSize(1366, 768), QSize(1024, 600), QSize(800, 480)})
        if (size.width() < screen.width() && size.height() < screen.height()) return size;
    return screen * 3 / 4;
}

}  // namespace sqtest
