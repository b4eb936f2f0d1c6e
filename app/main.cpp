#include <QApplication>

#include "mainwindow/panel.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/ui/classic_font.h"
#include "platform/ui/program_icon.h"
#include "platform/ui/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Sonoquant");
    // The installed desktop entry, by which a desktop matches the program's windows to its icon.
    app.setDesktopFileName("sonoquant");
    sq::useProgramIcon();
    sq::useClassicFont();
    sq::QtDialogs dialogs;
    sq::setDialogService(&dialogs);
    sq::ensureProgramFolder();
    sq::Panel& panel = sq::startProgram();
    panel.Show();
    return app.exec();
}
