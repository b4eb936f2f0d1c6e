#pragma once
#include <memory>

#include "platform/dialogs.h"

class QFileDialog;
class QMessageBox;
class QPrintDialog;
class QPrinter;
class QRect;
class QWidget;

namespace sq {

// The production dialog service: Qt message boxes (title "Sonoquant" unless given), input boxes,
// file and printer dialogs, and the desktop's viewer.
class QtDialogs : public DialogService {
public:
    MsgResult message(const MessageRequest& request) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<SaveFileAnswer> saveFileAs(const FileDialogRequest& request) override;
    std::optional<PrinterChoice> choosePrinter() override;
    bool openWithViewer(const std::string& pathOrUrl) override;
};

// The message box the service shows for a request, not yet shown: at least as wide as its title
// needs in a window manager's frame (the title in bold and `kTitleButtonsRoom` pixels for the
// frame's buttons).
inline constexpr int kTitleButtonsRoom = 120;
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request);

enum class FileDialogMode { Open, Save };

// The Open or Save dialog the service shows for a request, not yet shown; a Save dialog asks before
// it replaces a file and adds no extension to the name typed. Where it is the toolkit's own dialog
// (no platform dialog takes its place), it is fitted to each folder it shows, however the folder is
// reached (a double-click, Back, a path typed in the name box), once the folder is read, within the
// available area of its screen (fitFileDialogColumns).
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, FileDialogMode mode);

// Gives each column of the toolkit file dialog's detail view (name, size, type, date) the width
// that its heading and its longest shown text need, and the dialog the width that takes beside room
// for a scroll bar: never narrower than it is, nor wider or taller than `area` holds with its frame
// (an empty area, of a window on no screen, bounds nothing).
// Where `area` is too narrow, the name column gives way and the others stay whole; where the dialog
// is wider than needed, the name column takes the rest. Does nothing to a platform dialog.
void fitFileDialogColumns(QFileDialog& dialog, const QRect& area);

// The printer dialog the service shows for `printer`, not yet shown, with its check of the output
// file taken over by takeOverPrintToFileCheck.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer);

// Qt's own check of the output file, on the dialog's OK, opens the name to see that it can write
// it, creating a missing file and removing it again: through a link that leads nowhere, that
// removes the link; and a pipe put at the name holds the program up in the open until another
// program reads it. While printing to a file is chosen, the OK runs instead the writer's own first
// look (WritePlace::lookFirst), which only looks, so that the dialog refuses every name the write
// would refuse before a byte of it: a folder where the file cannot be made (missing, no folder, or
// one the effective user may not write in; for a link, the folder of its end), a name no write
// would replace (a pipe, a device, a socket, a folder, a link loop), and another user's file or
// link in a shared folder. The message says why in the writer's words where it knows the cause,
// else it names the folder or the file and gives the system's reason. The dialog asks before a
// file that is there is replaced, and then accepts, which gives the printer its settings. Nothing
// is opened, created or removed at the name or in its folder. With a system printer chosen, Qt's
// own check runs as before.
//
// False, with a line on standard error, when the dialog is not made as this expects (a later Qt)
// and keeps Qt's own check.
bool takeOverPrintToFileCheck(QPrintDialog& dialog);

// Turns a classic filter "Text (*.txt)|*.txt|All (*.*)|*.*" into Qt's ";;"-separated form.
std::string qtFilterFromClassic(const std::string& classic);

}  // namespace sq
