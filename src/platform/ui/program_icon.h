#pragma once
// The program's own icon, the one installed beside its desktop entry (app/sonoquant.svg, compiled
// into the library), worn by every window of the program.
class QIcon;

namespace sq {

// The icon, drawn from its SVG at each size asked for through Qt's SVG icon plugin (Debian:
// libqt6svg6); null where that plugin is missing.
[[nodiscard]] QIcon programIcon();

// Makes the icon the application's window icon, so that every window that sets none of its own
// wears it: in the window manager's frame and task switcher, and in the title bar of a window in
// the MDI area. Says so on standard error, once, where the icon cannot be drawn.
void useProgramIcon();

}  // namespace sq
