#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/files/write_place.h"
#include "platform/refusal_words.h"
#include "platform/ui/frame_geometry.h"

namespace sq {

namespace {
QString titleOf(const std::string& title) {
    return title.empty() ? QStringLiteral("Sonoquant") : QString::fromStdString(title);
}
QWidget* parentWindow() {
    return QApplication::activeWindow();
}

// Makes the columns `column` to `column + columns - 1` of the box's grid at least `width` wide
// together, by a row of their own.
void widenColumns(QGridLayout& grid, int width, int column, int columns) {
    grid.addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid.rowCount(),
                 column, 1, columns);
}

// A window manager cuts a title that its frame is too narrow for ("So...ant"), and a box with a
// short text is narrow: the box is made wide enough for its title in a bold face beside the
// frame's buttons.
void keepTitleWhole(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleButtonsRoom;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid) widenColumns(*grid, width, 0, grid->columnCount());
}
// The widest a message box grows before it breaks its text anywhere, even inside a word: the
// toolkit's own limit on a screen of this width.
int messageBoxWidthLimit(int screenWidth) {
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// A message names files on lines of their own (lines that begin with "/"). The box is made wide
// enough for the widest of them, as far as its screen lets it, so that a path is not broken in its
// middle (the toolkit breaks lines at hyphens), where it could be neither read nor copied as it is.
void keepPathsWhole(QMessageBox& box, const QString& text) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QRect area = availableAreaOf(box);
    if (!grid || !label || area.isEmpty()) return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (line.startsWith(QLatin1Char('/'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest == 0) return;
    grid->activate();
    // What the label's row needs besides the label: margins, the icon and the spacing beside it.
    const int besides = grid->totalMinimumSize().width() - label->minimumSizeHint().width();
    const int room = messageBoxWidthLimit(area.width()) - std::max(besides, 0);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    widenColumns(*grid, std::min(widest + 1, room), column, columns);
}
}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request) {
    auto owned = std::make_unique<QMessageBox>(parentWindow());
    QMessageBox& box = *owned;
    box.setWindowTitle(titleOf(request.title));
    box.setText(QString::fromStdString(request.text));
    switch (request.icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    using B = QMessageBox::StandardButton;
    QMessageBox::StandardButtons buttons;
    switch (request.buttons) {
        case MsgButtons::OK:
            buttons = B::Ok;
            break;
        case MsgButtons::OKCancel:
            buttons = B::Ok | B::Cancel;
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = B::Abort | B::Retry | B::Ignore;
            break;
        case MsgButtons::YesNoCancel:
            buttons = B::Yes | B::No | B::Cancel;
            break;
        case MsgButtons::YesNo:
            buttons = B::Yes | B::No;
            break;
        case MsgButtons::RetryCancel:
            buttons = B::Retry | B::Cancel;
            break;
    }
    box.setStandardButtons(buttons);
    keepTitleWhole(box);
    keepPathsWhole(box, box.text());
    return owned;
}

MsgResult QtDialogs::message(const MessageRequest& request) {
    const std::unique_ptr<QMessageBox> owned = makeMessageBox(request);
    QMessageBox& box = *owned;
    using B = QMessageBox::StandardButton;
    switch (box.exec()) {
        case B::Cancel:
            return MsgResult::Cancel;
        case B::Abort:
            return MsgResult::Abort;
        case B::Retry:
            return MsgResult::Retry;
        case B::Ignore:
            return MsgResult::Ignore;
        case B::Yes:
            return MsgResult::Yes;
        case B::No:
            return MsgResult::No;
        default:
            return request.buttons == MsgButtons::OK
                       ? MsgResult::OK
                       : (box.clickedButton() ? MsgResult::OK : MsgResult::Cancel);
    }
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(parentWindow(), titleOf(title), QString::fromStdString(prompt),
                                         QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::string qtFilterFromClassic(const std::string& classic) {
    QStringList parts = QString::fromStdString(classic).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        out << (label.contains('(') ? label : label + " (" + pattern + ")");
    }
    return out.join(";;").toStdString();
}

namespace {

// The names of the request's filter entries, in order.
QStringList nameFiltersOf(const FileDialogRequest& request) {
    return QString::fromStdString(qtFilterFromClassic(request.filter)).split(";;", Qt::SkipEmptyParts);
}

// The toolkit dialog's detail view, its only tree view; a platform dialog has none.
QTreeView* detailView(QFileDialog& dialog) {
    return dialog.findChild<QTreeView*>();
}

// What each column needs for its heading and its longest shown text; a hidden one needs nothing.
std::vector<int> columnNeeds(const QTreeView& view) {
    const QAbstractItemView& items = view;  // QTreeView hides the measure its base makes public
    const QHeaderView& header = *view.header();
    std::vector<int> needs(header.count(), 0);
    for (int column = 0; column < header.count(); ++column)
        if (!header.isSectionHidden(column))
            needs[column] = std::max(items.sizeHintForColumn(column), header.sectionSizeHint(column));
    return needs;
}

// The room the view's vertical scroll bar takes once a longer folder shows it (none while shown).
int scrollBarRoom(const QTreeView& view) {
    const QScrollBar& bar = *view.verticalScrollBar();
    return bar.isVisibleTo(&view) ? 0 : bar.sizeHint().width();
}

// Resizes the window, keeping a shown one centred where it was.
void resizeAroundCentre(QWidget& window, const QSize& size) {
    if (!window.isVisible()) {
        window.resize(size);
        return;
    }
    QRect client = window.geometry();
    const QPoint centre = client.center();
    client.setSize(size.expandedTo(window.minimumSize()));
    client.moveCenter(centre);
    window.setGeometry(client);
}

// The largest client size whose frame `area` holds; an empty area bounds nothing.
QSize clientRoomIn(const QWidget& window, const QRect& area) {
    if (area.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return area.size() - (window.frameGeometry().size() - window.size());
}

// Fits the dialog to each folder it shows, however the folder was reached. The toolkit's file model
// reads a folder in a thread, and only then are its files' names, sizes, types and dates known: a
// folder is fitted when it is read while shown. A folder the model holds already (the name box's
// completion reads each folder typed there) is not read again when shown, so each new root is
// fitted too; queued, since the model names its new root before the dialog gives it to the view.
void fitColumnsToEachFolderShown(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model || !detailView(dialog)) return;
    auto fitShown = [&dialog](const QString& folder) {
        if (QDir(folder) == dialog.directory()) fitFileDialogColumns(dialog, availableAreaOf(dialog));
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fitShown);
    QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, fitShown, Qt::QueuedConnection);
}

}  // namespace

void fitFileDialogColumns(QFileDialog& dialog, const QRect& area) {
    QTreeView* view = detailView(dialog);
    if (!view || view->header()->count() == 0) return;
    const std::vector<int> needs = columnNeeds(*view);
    const int others = std::accumulate(needs.begin() + 1, needs.end(), 0);
    const int barRoom = scrollBarRoom(*view);

    const int widthBefore = dialog.width();
    const int viewportBefore = view->viewport()->width();
    const int wanted = widthBefore - viewportBefore + needs[0] + others + barRoom;
    const QSize bound = clientRoomIn(dialog, area);
    resizeAroundCentre(dialog, QSize(std::min(std::max(widthBefore, wanted), bound.width()),
                                     std::min(dialog.height(), bound.height())));

    QHeaderView& header = *view->header();
    for (int column = 1; column < header.count(); ++column)
        if (!header.isSectionHidden(column)) header.resizeSection(column, needs[column]);
    // The name column takes what the others leave: all it needs where the area allows.
    const int room = viewportBefore + dialog.width() - widthBefore - barRoom - others;
    header.resizeSection(0, std::max(room, header.minimumSectionSize()));
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, FileDialogMode mode) {
    QString start = QString::fromStdString(request.initialDir);
    if (!request.fileName.empty()) start += "/" + QString::fromStdString(request.fileName);
    const QStringList filters = nameFiltersOf(request);
    auto dialog = std::make_unique<QFileDialog>(parentWindow(), QString::fromStdString(request.title), start,
                                                filters.join(";;"));
    if (mode == FileDialogMode::Open)
        dialog->setFileMode(QFileDialog::ExistingFile);
    else
        dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectNameFilter(filters.value(request.filterIndex - 1, filters.value(0)));
    fitColumnsToEachFolderShown(*dialog);
    return dialog;
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, FileDialogMode::Open);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog->selectedFiles().value(0);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request) {
    auto answer = saveFileAs(request);
    if (!answer) return std::nullopt;
    return answer->path;
}

// The dialog asks before it overwrites a file, and adds no extension to the name typed.
std::optional<SaveFileAnswer> QtDialogs::saveFileAs(const FileDialogRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, FileDialogMode::Save);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog->selectedFiles().value(0);
    if (path.isEmpty()) return std::nullopt;
    const auto index = nameFiltersOf(request).indexOf(dialog->selectedNameFilter());
    return SaveFileAnswer{path.toStdString(), index < 0 ? 1 : static_cast<int>(index) + 1};
}

namespace {

// The print dialog's button box, the one with its OK.
QDialogButtonBox* okButtons(QPrintDialog& dialog) {
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (buttons->button(QDialogButtonBox::Ok)) return buttons;
    return nullptr;
}

// The file the dialog prints to for the name typed: as Qt's dialog takes it, a relative name is
// taken from the home folder.
std::string outputPathOf(const QLineEdit& fileName) {
    const QString name = fileName.text();
    return (QDir::isRelativePath(name) ? QDir::homePath() + QLatin1Char('/') + name : name).toStdString();
}

// Says why the name was refused: in the writer's words where it knows the cause, else what the
// refusal concerns (the name, or a folder on the way) and the system's text.
bool refuse(const WriteRefusal& refusal) {
    dialogs().message(
        {refusalText(refusal, RefusalSubject::Named), MsgButtons::OK, MsgIcon::Exclamation, {}});
    return false;
}

// The program's check of the output file: the writer's own first look, which only looks. A name the
// write would refuse is refused here, saying why, and a file that is there is replaced only when the
// user says so.
bool outputFileMayBeWritten(const QPrintDialog& dialog, const std::string& path) {
    WritePlace place;
    std::optional<struct stat> existing;
    if (const WriteRefusal refusal = place.lookFirst(path, existing); refusal.refused())
        return refuse(refusal);
    if (!existing) return true;
    const QString question = QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?")
                                 .arg(QString::fromStdString(path));
    return dialogs().message({question.toStdString(), MsgButtons::YesNo, MsgIcon::Question,
                              dialog.windowTitle().toStdString()}) == MsgResult::Yes;
}

}  // namespace

bool takeOverPrintToFileCheck(QPrintDialog& dialog) {
    QPrintDialog* const printDialog = &dialog;
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    QDialogButtonBox* buttons = okButtons(dialog);
    if (!fileName || !buttons ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), printDialog, SLOT(_q_checkFields()))) {
        std::fprintf(stderr, "%s\n",
                     "The print dialog's own check of the output file could not be replaced: it opens the "
                     "file, and a pipe of that name would hold the program up.");
        return false;
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, printDialog, [printDialog, fileName] {
        // The name is used only while printing to a file is chosen; a printer keeps Qt's check.
        if (!fileName->isEnabled()) {
            QMetaObject::invokeMethod(printDialog, "_q_checkFields");
            return;
        }
        // Qt's own accept, which gives the printer the dialog's settings.
        if (outputFileMayBeWritten(*printDialog, outputPathOf(*fileName))) printDialog->accept();
    });
    return true;
}

std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer) {
    auto owned = std::make_unique<QPrintDialog>(&printer, parentWindow());
    takeOverPrintToFileCheck(*owned);
    return owned;
}

std::optional<PrinterChoice> QtDialogs::choosePrinter() {
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QPrintDialog> owned = makePrintDialog(printer);
    QPrintDialog& dialog = *owned;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    PrinterChoice choice;
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                             ? PrinterChoice::Orientation::Landscape
                             : PrinterChoice::Orientation::Portrait;
    choice.copies = printer.copyCount();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.outputFile = printer.outputFileName().toStdString();
    else
        choice.printerName = printer.printerName().toStdString();
    choice.paperSize = printer.pageLayout().pageSize().key().toStdString();
    return choice;
}

// The desktop's launcher picks the viewer. What it says on the way (each browser it tried, that none
// was found) is not the program's to show, so it goes nowhere; true when the launcher started.
bool QtDialogs::openWithViewer(const std::string& pathOrUrl) {
    const QString s = QString::fromStdString(pathOrUrl);
    const QUrl url = s.contains("://") ? QUrl(s) : QUrl::fromLocalFile(s);
    QProcess launcher;
    launcher.setProgram(QStringLiteral("xdg-open"));
    launcher.setArguments({QString::fromLatin1(url.toEncoded())});
    launcher.setStandardInputFile(QProcess::nullDevice());
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    return launcher.startDetached();
}

}  // namespace sq
