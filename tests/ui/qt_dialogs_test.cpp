// The production message box and printer dialog: the box built but never shown, the printer
// dialog shown offscreen and its OK pressed.
#include "platform/ui/qt_dialogs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_file.h"
#include "platform/ui/printer_surface.h"
#include "support/effective_ids.h"
#include "support/other_user.h"
#include "support/scripted_dialogs.h"
#include "support/special_files.h"
#include "support/test_support.h"
#include "support/write_target.h"

namespace sq {
namespace {

// A short message in a box titled "Sonoquant" was so narrow that a window manager showed its title
// as "So...ant".
TEST(QtDialogsTest, aMessageBoxIsWideEnoughForItsTitleBesideTheFramesButtons) {
    for (const std::string& title : {std::string(), std::string("Histogram printing of the record")}) {
        MessageRequest request;
        request.text = "OK !!!";
        request.title = title;
        const auto box = makeMessageBox(request);
        QFont bold = box->font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + kTitleButtonsRoom;
        box->layout()->activate();
        EXPECT_GE(box->layout()->totalMinimumSize().width(), needed) << box->windowTitle().toStdString();
    }
}

// A message names files on lines of their own. The box is wide enough for each such line, as far as
// its screen allows, so that no path is broken at one of its hyphens, where it could be neither read
// nor copied whole; a path wider than that still leaves the box inside the screen.
TEST(QtDialogsTest, aMessageBoxShowsEachPathOnItsOwnLineWholeWhereItFits) {
    const std::string folder = "/home/a-user/.local/share/Sonoquant/PDF/";
    const struct {
        const char* what;
        std::string path;
        bool fits;
    } cases[] = {
        {"a path that fits", folder + "north-gate-survey-2026-12-12.qvx.sonoquant-backup", true},
        {"a path with spaces", folder + "2024-05-06 10.00.00 Building site north, floor-2.pdf", true},
        {"a path wider than the screen", folder + std::string(300, 'x') + "-survey.qvx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRequest request;
        request.text = "Save Error !!!\n" + c.path +
                       "\nis not written over, because your copy of its content from before "
                       "an earlier save is still there:";
        request.icon = MsgIcon::Critical;
        const auto box = makeMessageBox(request);
        box->show();
        QApplication::processEvents();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const int pathWidth = QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(c.path));
        EXPECT_EQ(label->contentsRect().width() >= pathWidth, c.fits) << label->contentsRect().width();
        EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
        box->hide();
    }
}

// Qt's own message boxes (the file exists, replace it?) wait for an answer: while an object of this
// lives, each one is answered No and counted.
class QtBoxAnswers {
public:
    QtBoxAnswers() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++count;
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        });
        m_timer.start(5);
    }
    int count = 0;

private:
    QTimer m_timer;
};

void pressOkOf(QPrintDialog& dialog) {
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->click();
}

// The print dialog for `printer`, shown (only a shown dialog offers its printers, printing to a
// file among them), filled in by `fill` and its OK pressed; its result.
int pressOk(QPrinter& printer, const std::function<void(QPrintDialog&)>& fill = {}) {
    const auto dialog = makePrintDialog(printer);
    dialog->show();
    if (fill) fill(*dialog);
    pressOkOf(*dialog);
    return dialog->result();
}

int pressOkPrintingTo(const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return pressOk(printer);
}

// Where the link at `path` points; empty when no link is there.
std::string linkTarget(const std::string& path) {
    std::error_code noLink;
    return std::filesystem::read_symlink(path, noLink).string();
}

// Every name in a folder that is opened, created, written, removed or moved while this watches it.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& dir) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(
            m_fd, dir.c_str(),
            IN_OPEN | IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    std::vector<std::string> namesTouched() {
        std::vector<std::string> names;
        alignas(inotify_event) char events[8192];
        for (ssize_t n; (n = ::read(m_fd, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0) names.emplace_back(event->name);  // the folder itself has no name
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};

// Qt's print dialog opens the output file before it accepts it; a pipe would hold the whole program
// up there until another program read it. Its OK refuses such a name, saying why, and the pipe is
// never opened.
TEST(QtDialogsTest, thePrintDialogsOkRefusesAnOutputFileThatIsNoRegularFileWithoutOpeningIt) {
    using namespace sqtest;
    const std::string dir = makeTempDir("printdialog");
    const std::string fifo = dir + "/fifo.pdf";
    ASSERT_TRUE(makeFifo(fifo));
    ASSERT_TRUE(makeLink("fifo.pdf", dir + "/link.pdf"));
    const bool device = makeDeviceNode(dir + "/null.pdf");
    // A reader on the pipe, so that a dialog that opens it does not wait; every open of it is seen.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(opens, fifo.c_str(), IN_OPEN), 0);
    QtBoxAnswers qtBoxes;

    for (const std::string& path : {fifo, dir + "/link.pdf", dir + "/null.pdf"}) {
        if (path == dir + "/null.pdf" && !device) continue;
        SCOPED_TRACE(path);
        ScopedScriptedDialogs dialogs;
        EXPECT_EQ(pressOkPrintingTo(path), QDialog::Rejected);
        EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{path + "\nNot a regular file"});
        EXPECT_EQ(qtBoxes.count, 0);
        char events[4096];
        EXPECT_LT(::read(opens, events, sizeof events), 0) << "the dialog opened the pipe";
    }
    {
        SCOPED_TRACE("a new file");
        ScopedScriptedDialogs dialogs;
        EXPECT_EQ(pressOkPrintingTo(dir + "/new.pdf"), QDialog::Accepted);
        EXPECT_TRUE(dialogs->messages().empty());
    }
    ::close(opens);
    ::close(reader);
    if (!device) GTEST_SKIP() << kNoDeviceNodes;
}

// A relative name is printed to in the home folder, as Qt's dialog takes it: that is the name the
// OK looks at.
TEST(QtDialogsTest, thePrintDialogsOkLooksAtARelativeOutputNameInTheHomeFolder) {
    const std::string home = sqtest::makeTempDir("printhome");
    ASSERT_TRUE(sqtest::makeFifo(home + "/fifo.pdf"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home));
    QtBoxAnswers qtBoxes;
    ScopedScriptedDialogs dialogs;
    EXPECT_EQ(pressOkPrintingTo("fifo.pdf"), QDialog::Rejected);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{home + "/fifo.pdf\nNot a regular file"});
    EXPECT_EQ(qtBoxes.count, 0);
    qputenv("HOME", oldHome);
}

// Qt's own check opened the name with create, then removed the name it had created: through a
// link that leads nowhere it made an empty file behind the link and removed the link. The OK now
// leaves both as they are, and still gives the printer the dialog's settings.
TEST(QtDialogsTest, thePrintDialogsOkLeavesALinkThatLeadsNowhereAsItIs) {
    const std::string dir = sqtest::makeTempDir("printlink");
    const std::string report = dir + "/report.pdf";
    ASSERT_TRUE(sqtest::makeLink("behind.pdf", report));
    QtBoxAnswers qtBoxes;
    ScopedScriptedDialogs dialogs;
    FolderWatch folder(dir);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(report));
    const int result = pressOk(printer, [](QPrintDialog& dialog) {
        auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        copies->setValue(3);
    });

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(qtBoxes.count, 0);
    EXPECT_EQ(folder.namesTouched(), std::vector<std::string>{});
    EXPECT_EQ(linkTarget(report), "behind.pdf");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/behind.pdf")));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName().toStdString(), report);
    EXPECT_EQ(printer.copyCount(), 3);
}

// No check on the OK opens the output name, nor creates or removes anything there: Qt's own check
// did both, and a pipe that took the name just before it held the program up for good. A file that
// is there is replaced only when the user says so.
TEST(QtDialogsTest, thePrintDialogsOkOpensCreatesAndRemovesNothingAtTheOutputName) {
    const std::string dir = sqtest::makeTempDir("printnothing");
    const std::string old = dir + "/old.pdf";
    ASSERT_TRUE(writeFileAtomic(old, "%PDF-1.4 last week's"));
    const std::string question = old + " already exists.\nDo you want to overwrite it?";
    struct Case {
        std::string path;
        std::deque<MsgResult> answers;
        int result;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {dir + "/new.pdf", {}, QDialog::Accepted, {}},
        {old, {MsgResult::Yes}, QDialog::Accepted, {question}},
        {old, {MsgResult::No}, QDialog::Rejected, {question}},
    };
    QtBoxAnswers qtBoxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.answers.empty() ? "" : c.answers[0] == MsgResult::Yes ? " Yes" : " No"));
        ScopedScriptedDialogs dialogs;
        dialogs->messageAnswers = c.answers;
        FolderWatch folder(dir);
        EXPECT_EQ(pressOkPrintingTo(c.path), c.result);
        EXPECT_EQ(dialogs->messageTexts(), c.messages);
        EXPECT_EQ(folder.namesTouched(), std::vector<std::string>{});
        EXPECT_EQ(qtBoxes.count, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/new.pdf")));
    EXPECT_EQ(readFileBytes(old), std::optional<std::string>("%PDF-1.4 last week's"));
}

// A test that runs as root, whom the permission bits of a folder do not stop, acts as the user
// nobody, whom they do; an ordinary user is bound by them anyway.
sqtest::EffectiveIds boundByModes() {
    return sqtest::EffectiveIds(sqtest::kOtherUser, sqtest::kOtherUser);
}

// Everything below a folder by its path there, as nodeAt sees it.
std::map<std::string, sqtest::NodeAt> treeOf(const std::string& dir) {
    std::map<std::string, sqtest::NodeAt> nodes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        nodes[entry.path().lexically_relative(dir).string()] = *sqtest::nodeAt(entry.path().string());
    return nodes;
}

// The folder of the output file is checked on the OK as Qt's own check did, by looking only: a
// folder that is not there, is no folder, or refuses the user new files keeps the dialog open and
// says which folder and why. For a link, that folder is the one of the link's end, where the file is
// written; the link's own folder need not take new files. Qt's check was replaced by one that
// looked only at the name, and such folders passed the dialog to fail after the whole report.
TEST(QtDialogsTest, thePrintDialogsOkRefusesAFolderWhereTheFileCannotBeMade) {
    struct Case {
        std::string what;
        // Makes the case in the folder given and says the name typed; a relative one is taken from
        // the home folder, which is that folder.
        std::function<std::string(const std::string& dir)> make;
        std::string refusedFolder;  // in the case's folder; empty: the OK is accepted
        std::string reason;
        bool refusedByModes = false;  // only where permission bits bind the effective user
    };
    auto sealed = [](const std::string& dir) {
        return ::mkdir((dir + "/sealed").c_str(), 0700) == 0 && ::chmod((dir + "/sealed").c_str(), 0555) == 0;
    };
    const std::vector<Case> cases = {
        {"a name in a missing folder", [](auto& dir) { return dir + "/missing/report.pdf"; }, "missing",
         "No such file or directory"},
        {"~/report.pdf, in a folder named ~ that is not there", [](auto&) { return "~/report.pdf"; }, "~",
         "No such file or directory"},
        {"a name under a regular file",
         [](auto& dir) {
             EXPECT_TRUE(writeFileAtomic(dir + "/notes.txt", "notes"));
             return dir + "/notes.txt/report.pdf";
         },
         "notes.txt", "Not a directory"},
        {"a name in a folder that refuses new files",
         [&](auto& dir) {
             EXPECT_TRUE(sealed(dir));
             return dir + "/sealed/report.pdf";
         },
         "sealed", "Permission denied", true},
        {"a link to a name in a missing folder",
         [](auto& dir) {
             EXPECT_TRUE(sqtest::makeLink("gone/behind.pdf", dir + "/report.pdf"));
             return dir + "/report.pdf";
         },
         "gone", "No such file or directory"},
        {"a link to a name in a folder that refuses new files",
         [&](auto& dir) {
             EXPECT_TRUE(sealed(dir) && sqtest::makeLink(dir + "/sealed/behind.pdf", dir + "/report.pdf"));
             return "report.pdf";
         },
         "sealed", "Permission denied", true},
        {"a new name in a folder that takes new files", [](auto&) { return "report.pdf"; }, "", ""},
        {"a link in a folder that refuses new files to a name in one that takes them",
         [&](auto& dir) {
             EXPECT_TRUE(::mkdir((dir + "/sealed").c_str(), 0700) == 0 &&
                         sqtest::makeLink("../behind.pdf", dir + "/sealed/report.pdf") &&
                         ::chmod((dir + "/sealed").c_str(), 0555) == 0);
             return dir + "/sealed/report.pdf";
         },
         "", ""},
    };
    const bool modesBind = ::geteuid() != 0 || boundByModes().acting();
    std::string skipped;
    const QByteArray oldHome = qgetenv("HOME");
    QtBoxAnswers qtBoxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refusedByModes && !modesBind) {
            skipped += (skipped.empty() ? "" : ", ") + c.what;
            continue;
        }
        // A folder that takes anyone's new files, on a path anyone may search.
        const sqtest::ReachableTempDir reachable;
        const std::string dir = std::filesystem::canonical(reachable.path()).string();
        namespace fs = std::filesystem;
        fs::permissions(dir, fs::perms::all);
        qputenv("HOME", QByteArray::fromStdString(dir));
        const std::string name = c.make(dir);
        const auto before = treeOf(dir);
        std::vector<std::unique_ptr<FolderWatch>> watches;
        watches.push_back(std::make_unique<FolderWatch>(dir));
        for (const auto& [path, node] : before)
            if (node.kind == S_IFDIR) watches.push_back(std::make_unique<FolderWatch>(dir + "/" + path));
        ScopedScriptedDialogs dialogs;

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(name));
        const auto dialog = makePrintDialog(printer);
        dialog->show();
        {
            const sqtest::EffectiveIds user = boundByModes();
            pressOkOf(*dialog);
        }

        if (c.refusedFolder.empty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialogs->messageTexts(),
                      std::vector<std::string>{dir + "/" + c.refusedFolder + "\n" + c.reason});
        }
        EXPECT_EQ(qtBoxes.count, 0);
        for (const auto& watch : watches) EXPECT_EQ(watch->namesTouched(), std::vector<std::string>{});
        EXPECT_EQ(treeOf(dir), before);  // after the watches: listing a folder opens it
        if (fs::exists(dir + "/sealed")) fs::permissions(dir + "/sealed", fs::perms::owner_all);
    }
    qputenv("HOME", oldHome);
    if (!skipped.empty())
        GTEST_SKIP() << "not run, as root could not become another user (seteuid), whom a folder's "
                        "permission bits bind: "
                     << skipped;
}

// The OK asks the writer's own first look, so the dialog refuses, before any of the report is made,
// what the write would refuse, and says why in the writer's words. A team share (sticky, 3775) lets
// no member replace a colleague's file, as the kernel rules; a file the user may not write, a
// colleague's or the user's own, or may write but not read, is not written over; a folder that refuses the
// user new files refuses a report over the user's own file too, as a save makes a file beside it; and another
// user's file or link in a folder shared by all is not taken. Root, whom the team share's rule and
// the modes do not bind, is asked only whether to replace the colleague's file.
TEST(QtDialogsTest, thePrintDialogsOkRefusesWhatTheWriteWouldRefuseSayingWhyInTheWritersWords) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNotRoot;
    using sqtest::kTeam;
    namespace fs = std::filesystem;
    struct Case {
        std::string what;
        mode_t folderMode;
        uid_t owner;  // of the file or the link at the name
        uid_t writer;
        bool link = false;
        std::string message;  // after the folder's path; empty: the overwrite question, answered Yes
        mode_t fileMode = 0644;
    };
    const std::vector<Case> cases = {
        {"a colleague's file in a team share", 03775, sqtest::kColleague, sqtest::kMember, false,
         "file <folder>/report.pdf is another's"},
        {"the user's own file in a folder that refuses the user new files", 0755, sqtest::kMember,
         sqtest::kMember, false, "no file beside <folder>/report.pdf: Permission denied"},
        {"a colleague's file the team may only read, in a team folder", 02775, sqtest::kColleague,
         sqtest::kMember, false, "file <folder>/report.pdf is read-only"},
        {"the user's own read-only file", 02775, sqtest::kMember, sqtest::kMember, false,
         "file <folder>/report.pdf is read-only", 0444},
        {"a colleague's file the user may write but not read", 02775, sqtest::kColleague, sqtest::kMember,
         false, "file <folder>/report.pdf is write-only", 0620},
        {"a colleague's read-only file, printed by root", 02775, sqtest::kColleague, 0, false, "", 0444},
        {"another user's file in a folder shared by all", 01777, sqtest::kOutsider, 0, false,
         "file <folder>/report.pdf is another's"},
        {"another user's link in a folder shared by all", 01777, sqtest::kOutsider, 0, true,
         "link <folder>/report.pdf is another's"},
        {"a colleague's file in a team share, printed by root", 03775, sqtest::kColleague, 0, false, ""},
    };
    const sqtest::PlainRefusalWords words;
    QtBoxAnswers qtBoxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sqtest::ReachableTempDir reachable;
        const std::string folder = fs::canonical(reachable.path()).string() + "/share";
        const std::string report = folder + "/report.pdf";
        const std::string behind = reachable.path() + "/behind.pdf";
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_TRUE(writeFileAtomic(c.link ? behind : report, "%PDF-1.4 last week's"));
        if (c.link) {
            ASSERT_TRUE(sqtest::makeLink(behind, report));
        }
        ASSERT_EQ(::lchown(report.c_str(), c.owner, kTeam), 0);
        if (!c.link) {
            ASSERT_EQ(::chmod(report.c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ScopedScriptedDialogs dialogs;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(report));
        const auto dialog = makePrintDialog(printer);
        dialog->show();
        FolderWatch watch(folder);
        {
            const sqtest::EffectiveIds writer(c.writer, kTeam);
            ASSERT_TRUE(writer.acting());
            pressOkOf(*dialog);
        }

        if (c.message.empty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialogs->messageTexts(),
                      std::vector<std::string>{report + " already exists.\nDo you want to overwrite it?"});
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_TRUE(dialog->isVisible());
            const std::string message = QString::fromStdString(c.message)
                                            .replace("<folder>", QString::fromStdString(folder))
                                            .toStdString();
            EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{message});
        }
        EXPECT_EQ(qtBoxes.count, 0);
        EXPECT_EQ(watch.namesTouched(), std::vector<std::string>{});
        EXPECT_EQ(readFileBytes(report), std::optional<std::string>("%PDF-1.4 last week's"));
    }
}

// The scripted answers, but the real printer dialog.
class RealPrinterDialog : public ScriptedDialogs {
public:
    std::optional<PrinterChoice> choosePrinter() override { return QtDialogs().choosePrinter(); }
};

// Printing through the printer dialog to a link that leads nowhere keeps the link and puts the PDF
// behind it, as every other write does.
TEST(QtDialogsTest, printingToALinkThatLeadsNowherePutsThePdfBehindTheLink) {
    const std::string dir = sqtest::makeTempDir("printbehind");
    const std::string report = dir + "/report.pdf";
    ASSERT_TRUE(sqtest::makeLink("behind.pdf", report));
    RealPrinterDialog dialogs;
    DialogService* const previous = setDialogService(&dialogs);
    // The dialog is modal: it is filled in and its OK pressed once it shows.
    QTimer pressOkOnceShown;
    QObject::connect(&pressOkOnceShown, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        pressOkOnceShown.stop();
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(QString::fromStdString(report));
        for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->click();
        if (dialog->isVisible()) dialog->reject();  // refused: the test fails below, it does not hang
    });
    pressOkOnceShown.start(5);
    PrinterSurface printer;
    QLabel page(QStringLiteral("Calibration Record"));
    page.resize(400, 100);
    const int error = sqtest::errorOf([&] {
        printer.ShowPrinter();
        printer.PrintForm(&page);
    });
    setDialogService(previous);

    EXPECT_EQ(error, 0);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(linkTarget(report), "behind.pdf");
    EXPECT_EQ(readFileBytes(dir + "/behind.pdf").value_or("").substr(0, 5), "%PDF-");
}

// A dialog whose OK cannot be taken over (here: it was already) keeps Qt's own check, and the
// program says so rather than going on quietly with it.
TEST(QtDialogsTest, aPrintDialogWhoseOkCannotBeTakenOverSaysSoOnStandardError) {
    QPrinter printer(QPrinter::HighResolution);
    const auto dialog = makePrintDialog(printer);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(takeOverPrintToFileCheck(*dialog));
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "The print dialog's own check of the output file could not be replaced: it opens the file, and a "
        "pipe of that name would hold the program up.\n");
}

}  // namespace
}  // namespace sq
