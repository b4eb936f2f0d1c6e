// The production Open and Save dialogs, built and shown offscreen, never answered: the toolkit's own
// dialog opened at 613 x 412 with its size, type and date columns cut ("593…KiB", "pla…ent",
// "12 Dec…:23:23").
#include <gtest/gtest.h>
#include <utime.h>

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/qt_dialogs.h"
#include "support/real_time.h"
#include "support/test_support.h"

namespace sq {
namespace {

// A common laptop screen, whole (the window manager keeps no panel).
const QRect kLaptopScreen(0, 0, 1366, 768);

// A folder as a user's program folder looks: a large record, a text file and a sub-folder, written
// a while ago, so that each column shows a long text.
std::string folderWithLongTexts() {
    const std::string folder = sqtest::makeTempDir("file-dialog");
    const std::string record = folder + "/2024-12-12 14-23-23.qvx";
    std::ofstream(record, std::ios::binary) << std::string(607600, 'x');  // "593.36 KiB"
    std::ofstream(folder + "/notes.txt") << "plain text\n";
    std::filesystem::create_directory(folder + "/PDF");
    const time_t written = QDateTime(QDate(2024, 12, 12), QTime(14, 23, 23)).toSecsSinceEpoch();
    const utimbuf times{written, written};
    for (const std::string& file : {record, folder + "/notes.txt", folder + "/PDF"})
        utime(file.c_str(), &times);
    return folder;
}

class FileDialogsTest : public ::testing::TestWithParam<FileDialogMode> {
protected:
    static void SetUpTestSuite() {
        // The toolkit's dialog keeps its state in the user's QtProject.conf; a test keeps its own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(sqtest::makeTempDir("qt-settings")));
    }

    // The dialog for `folder` with every file shown, shown and fitted to the folder once read.
    std::unique_ptr<QFileDialog> shownDialog(const std::string& folder) {
        FileDialogRequest request;
        request.title = "Open Data File";
        request.filter = "Data File (*.qvx)|*.qvx|All Files (*.*)|*.*";
        request.initialDir = folder;
        request.filterIndex = 2;
        if (GetParam() == FileDialogMode::Save)
            request.fileName = "20241212-142323";  // as a PDF report proposes
        auto dialog = makeFileDialog(request, GetParam());
        auto* model = dialog->findChild<QFileSystemModel*>();
        EXPECT_NE(model, nullptr);
        if (!model) return dialog;
        QSignalSpy read(model, &QFileSystemModel::directoryLoaded);
        dialog->show();
        EXPECT_TRUE(waitUntilRead(read, folder)) << "the folder was never read";
        QApplication::processEvents();
        return dialog;
    }

    // Waits until the file model has read `folder`, as `read` (its directoryLoaded) reports, napping
    // in the event loop (support/real_time.h).
    static bool waitUntilRead(QSignalSpy& read, const std::string& folder) {
        const QDir wanted(QString::fromStdString(folder));
        return sqtest::waitInRealTime([&] {
            for (const QList<QVariant>& signal : read)
                if (QDir(signal.at(0).toString()) == wanted) return true;
            return false;
        });
    }

    static QTreeView& detailView(QFileDialog& dialog) { return *dialog.findChild<QTreeView*>(); }
};

// Each column of every row is at least as wide as its text needs; `from` is the first column held
// to that; the folder shown holds `files` files.
::testing::AssertionResult columnsShowTheirTextsWhole(QFileDialog& dialog, int from = 0, int files = 3) {
    QTreeView& view = *dialog.findChild<QTreeView*>();
    const QAbstractItemModel& model = *view.model();
    const QModelIndex folder = view.rootIndex();
    if (model.rowCount(folder) != files)
        return ::testing::AssertionFailure() << "the folder's files are not shown";
    std::vector<std::string> cut;
    for (int row = 0; row < model.rowCount(folder); ++row)
        for (int column = from; column < model.columnCount(folder); ++column) {
            const QModelIndex cell = model.index(row, column, folder);
            const int needed = view.sizeHintForIndex(cell).width();
            if (view.columnWidth(column) < needed)
                cut.push_back("\"" + cell.data().toString().toStdString() + "\" needs " +
                              std::to_string(needed) + " pixels, its column has " +
                              std::to_string(view.columnWidth(column)));
        }
    if (cut.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& cell : cut) failure << "\n" << cell;
    return failure;
}

// The columns together lie inside the view, which needs no scrolling sideways to show them.
::testing::AssertionResult columnsLieInsideTheView(QFileDialog& dialog) {
    QTreeView& view = *dialog.findChild<QTreeView*>();
    const int room = view.viewport()->width() - view.verticalScrollBar()->sizeHint().width();
    if (view.header()->length() > room)
        return ::testing::AssertionFailure()
               << "the columns take " << view.header()->length() << " pixels of " << room;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult standsInside(const QFileDialog& dialog, const QRect& area) {
    const QSize frame = dialog.frameGeometry().size();
    if (frame.width() > area.width() || frame.height() > area.height())
        return ::testing::AssertionFailure()
               << "the dialog's frame is " << frame.width() << " x " << frame.height() << " on "
               << area.width() << " x " << area.height();
    return ::testing::AssertionSuccess();
}

TEST_P(FileDialogsTest, opensWideEnoughToShowEveryColumnWholeOnALaptopScreen) {
    const auto dialog = shownDialog(folderWithLongTexts());
    EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");
    if (GetParam() == FileDialogMode::Save) {
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "20241212-142323");
    }
    EXPECT_EQ(dialog->acceptMode(),
              GetParam() == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_TRUE(columnsShowTheirTextsWhole(*dialog));
    EXPECT_TRUE(columnsLieInsideTheView(*dialog));
    EXPECT_TRUE(standsInside(*dialog, kLaptopScreen));
}

// On a narrow area the name gives way: the size, type and date stay whole and in view.
TEST_P(FileDialogsTest, neverGrowsBeyondTheAreaAndKeepsTheShortColumnsWhole) {
    const auto dialog = shownDialog(folderWithLongTexts());
    const QRect narrow(0, 0, 640, 400);
    fitFileDialogColumns(*dialog, narrow);
    QApplication::processEvents();
    EXPECT_TRUE(standsInside(*dialog, narrow));
    EXPECT_TRUE(columnsShowTheirTextsWhole(*dialog, 1));
    EXPECT_TRUE(columnsLieInsideTheView(*dialog));
}

// A dialog made wider than its columns need keeps its width; the name column takes the rest.
TEST_P(FileDialogsTest, keepsAWiderDialogAndGivesTheNameColumnTheRest) {
    const auto dialog = shownDialog(folderWithLongTexts());
    dialog->resize(1200, 600);
    QApplication::processEvents();
    fitFileDialogColumns(*dialog, kLaptopScreen);
    QApplication::processEvents();
    EXPECT_EQ(dialog->width(), 1200);
    EXPECT_TRUE(columnsShowTheirTextsWhole(*dialog));
    EXPECT_TRUE(columnsLieInsideTheView(*dialog));
    QTreeView& view = detailView(*dialog);
    EXPECT_GE(view.header()->length(),
              view.viewport()->width() - view.verticalScrollBar()->sizeHint().width());
}

// A window on no screen has an empty available area, which bounds the fit nothing.
TEST_P(FileDialogsTest, growsUnboundedWhereTheAreaIsEmpty) {
    const auto dialog = shownDialog(folderWithLongTexts());
    dialog->resize(200, 450);
    QApplication::processEvents();
    fitFileDialogColumns(*dialog, QRect());
    QApplication::processEvents();
    EXPECT_TRUE(columnsShowTheirTextsWhole(*dialog));
    EXPECT_TRUE(columnsLieInsideTheView(*dialog));
    EXPECT_EQ(dialog->height(), 450);
}

// A folder with a long file name and a file of some megabytes ("11.44 MiB").
std::string folderWithALongNameAndALargeFile() {
    const std::string folder = sqtest::makeTempDir("file-dialog-long");
    std::ofstream(folder + "/Calibration of the north hall meter, December.qvx") << "calibration\n";
    std::ofstream(folder + "/week 50.qvx").close();
    std::filesystem::resize_file(folder + "/week 50.qvx", 12'000'000);
    return folder;
}

// A folder's path typed into the name box and entered shows that folder. The name box's completion
// has read the folder while the path was typed, so the file model reads it no more and says nothing
// when it is shown: the dialog, fitted to a folder of short texts, showed "11…iB" and a cut name.
TEST_P(FileDialogsTest, fitsAFolderTypedIntoTheNameBoxThatTheCompletionHasAlreadyRead) {
    const std::string start = sqtest::makeTempDir("file-dialog-short");
    std::ofstream(start + "/a.txt") << "a";
    const std::string typed = folderWithALongNameAndALargeFile();
    const auto dialog = shownDialog(start);
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    QSignalSpy read(dialog->findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded);

    nameBox->clear();
    QTest::keyClicks(nameBox, QString::fromStdString(typed + "/"));
    ASSERT_TRUE(waitUntilRead(read, typed)) << "the completion did not read the folder typed";
    QTest::keyClick(nameBox, Qt::Key_Return);
    QApplication::processEvents();

    ASSERT_EQ(QDir(dialog->directory()), QDir(QString::fromStdString(typed)));
    EXPECT_TRUE(columnsShowTheirTextsWhole(*dialog, 0, 2));
    EXPECT_TRUE(columnsLieInsideTheView(*dialog));
    EXPECT_TRUE(standsInside(*dialog, dialog->screen()->availableGeometry()));
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, FileDialogsTest,
                         ::testing::Values(FileDialogMode::Open, FileDialogMode::Save), [](const auto& info) {
                             return info.param == FileDialogMode::Open ? "Open" : "Save";
                         });

}  // namespace
}  // namespace sq
