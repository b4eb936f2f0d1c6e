#include "platform/ui/program_icon.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

// The resource's initialiser lives in its own object of the static library; calling it keeps that
// object in every program that uses the icon. It must be named outside any namespace.
static void initProgramIconResource() {
    Q_INIT_RESOURCE(program_icon);
}

namespace sq {

QIcon programIcon() {
    initProgramIconResource();
    return QIcon(QStringLiteral(":/sonoquant/sonoquant.svg"));
}

void useProgramIcon() {
    const QIcon icon = programIcon();
    if (icon.isNull()) {
        std::fprintf(stderr, "%s\n",
                     "The windows wear the toolkit's icon: the program's own needs Qt's SVG icon plugin "
                     "(Debian package libqt6svg6).");
        return;
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace sq
