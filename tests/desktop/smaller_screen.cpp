/*
 * Shrinks the X screen for a while through RandR and sets it back. The constructor opens a
 * connection of its own, records the root screen's pixel and millimetre size, finds an output and
 * controller, creates a mode of the wanted size, adds it to the output and sets it through
 * `setSize`. Any failure writes `m_problem`, which is what `ready()` reports. `restore` sets the
 * recorded mode and size back and removes the added mode; the destructor runs it only when ready,
 * then disconnects.
 */
#include "desktop/smaller_screen.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace sqtest {

namespace {

// xcb hands back replies allocated with malloc for the caller to free, so each one is owned here
// and freed with `std::free` on every return path.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// `xcb_request_check` waits for the checked request and returns an error the caller must free, or
// null when the server took it.
bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// Timings of a 60 Hz mode of the size; a virtual server shows nothing, but RandR wants them whole.
xcb_randr_mode_info_t modeOfSize(QSize size, uint16_t nameLength) {
    xcb_randr_mode_info_t mode{};
    mode.width = static_cast<uint16_t>(size.width());
    mode.height = static_cast<uint16_t>(size.height());
    mode.hsync_start = mode.width + 48;
    mode.hsync_end = mode.width + 144;
    mode.htotal = mode.width + 288;
    mode.vsync_start = mode.height + 3;
    mode.vsync_end = mode.height + 13;
    mode.vtotal = mode.height + 24;
    // The clock is htotal × vtotal × 60, so refresh comes to 60 Hz: 800 x 600 gives 1088 × 624 ×
    // 60 = 40,734,720.
    mode.dot_clock = static_cast<uint32_t>(mode.htotal) * mode.vtotal * 60;
    mode.name_len = nameLength;
    return mode;
}

}  // namespace

SmallerScreen::SmallerScreen(QSize size) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_problem = "no connection to the X server";
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_ownSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    // `setSize` compares against `m_size` to choose its order, so it starts at the screen's
    // present size.
    m_size = m_ownSize;
    m_ownMillimetres = QSize(screen->width_in_millimeters, screen->height_in_millimeters);
    if (!findOutput()) return;

    const std::string name =
        "sonoquant-" + std::to_string(size.width()) + "x" + std::to_string(size.height());
    const auto created = own(xcb_randr_create_mode_reply(
        m_connection,
        xcb_randr_create_mode(m_connection, m_root, modeOfSize(size, static_cast<uint16_t>(name.size())),
                              static_cast<uint32_t>(name.size()), name.c_str()),
        nullptr));
    if (!created) {
        // `substr(10)` drops the ten characters of "sonoquant-", leaving e.g. "800x600".
        m_problem = "the server refused a mode of " + name.substr(10);
        return;
    }
    // Recorded before the mode is added, so `restore` destroys it even when adding or setting
    // fails.
    m_addedMode = created->mode;
    if (!succeeded(m_connection, xcb_randr_add_output_mode_checked(m_connection, m_output, m_addedMode)) ||
        !setSize(size, m_addedMode)) {
        m_problem = "the server would not take the size " + name.substr(10);
        // With `m_problem` set, `ready()` is false and the destructor will not restore a second
        // time.
        restore();
    }
}

SmallerScreen::~SmallerScreen() {
    if (ready()) restore();
    if (m_connection) xcb_disconnect(m_connection);
}

// The first output and the controller that shows it.
bool SmallerScreen::findOutput() {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    const auto version = own(
        xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 2), nullptr));
    if (!randr || !randr->present || !version ||
        (version->major_version == 1 && version->minor_version < 2)) {
        m_problem = "the X server has no RandR 1.2";
        return false;
    }
    const auto resources = own(xcb_randr_get_screen_resources_current_reply(
        m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr));
    if (!resources || resources->num_crtcs < 1 || resources->num_outputs < 1) {
        m_problem = "the X server lists no output";
        return false;
    }
    // Takes the first controller and the first output of the list.
    m_crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
    m_output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    const auto crtc = own(xcb_randr_get_crtc_info_reply(
        m_connection, xcb_randr_get_crtc_info(m_connection, m_crtc, resources->config_timestamp), nullptr));
    if (!crtc || crtc->mode == XCB_NONE) {
        m_problem = "the X server's output shows no mode";
        return false;
    }
    // A nonzero `m_ownMode` is what lets `restore` set the screen back; it stays 0 when
    // `findOutput` fails.
    m_ownMode = crtc->mode;
    return true;
}

// A smaller screen takes its mode first (the screen must hold the mode), a larger one its size.
bool SmallerScreen::setSize(QSize size, uint32_t mode) {
    const auto setMode = [&] {
        const auto reply = own(xcb_randr_set_crtc_config_reply(
            m_connection,
            xcb_randr_set_crtc_config(m_connection, m_crtc, XCB_CURRENT_TIME, XCB_CURRENT_TIME, 0, 0, mode,
                                      XCB_RANDR_ROTATION_ROTATE_0, 1, &m_output),
            nullptr));
        return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
    };
    // The same dots per millimetre, so that the toolkit's measure of the screen stays.
    const auto setScreenSize = [&] {
        return succeeded(
            m_connection,
            xcb_randr_set_screen_size_checked(
                m_connection, m_root, static_cast<uint16_t>(size.width()),
                static_cast<uint16_t>(size.height()),
                static_cast<uint32_t>(m_ownMillimetres.width() * size.width() / m_ownSize.width()),
                static_cast<uint32_t>(m_ownMillimetres.height() * size.height() / m_ownSize.height())));
    };
    // 1920 x 1080 to 1366 x 768 shrinks: mode first, then screen size. `restore` grows back: size
    // first, then mode. Either way the screen always holds the controller's mode.
    const bool smaller = size.width() <= m_size.width() && size.height() <= m_size.height();
    const bool set = smaller ? setMode() && setScreenSize() : setScreenSize() && setMode();
    if (set) m_size = size;
    return set;
}

void SmallerScreen::restore() {
    // Without a recorded mode there is nothing to set back.
    if (m_ownMode) setSize(m_ownSize, m_ownMode);
    if (m_addedMode) {
        (void)succeeded(m_connection,
                        xcb_randr_delete_output_mode_checked(m_connection, m_output, m_addedMode));
        (void)succeeded(m_connection, xcb_randr_destroy_mode_checked(m_connection, m_addedMode));
    }
    // Zeroed so a later call does not delete the mode again.
    m_addedMode = 0;
}

}  // namespace sqtest
