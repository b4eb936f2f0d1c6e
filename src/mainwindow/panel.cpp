/*
 * Builds and runs the program's main MDI frame: a toolbar, an instrument list, a serial-number
 * pane, a left bar with the device tree and the memory pane, and a status bar. Three timers
 * forward their ticks to m_poll, which is built on this window. Panel is also the host the poll
 * loop and the reply decoder call back into: the send, parse and port queries all reach the
 * current entry of the Channels table. Replies pass through DeQVX410SDData into decodeReply, whose
 * arms write back through setOneSetIndex, the memory-grid methods and the follow-up requests. The
 * constructor registers the poll timers, the pump waker and the record arms before it starts the
 * timers, and the destructor withdraws the registrations again.
 */
#include "mainwindow/panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QStyle>
#include <algorithm>

#include "link/channels.h"
#include "link/com_port_api.h"
#include "link/requests.h"
#include "mainwindow/com_port_set_frm.h"
#include "mainwindow/device_tree.h"
#include "mainwindow/help_frm.h"
#include "mainwindow/language_frm.h"
#include "mainwindow/layout.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/ui/classic_font.h"
#include "platform/ui/form_widget.h"
#include "platform/ui/twips.h"
#include "platform/ui/wheel_hook.h"
#include "platform/vb_error.h"
#include "records/data_list_frm.h"
#include "records/file_list_frm.h"
#include "records/record_target.h"
#include "settings/clear_memory_frm.h"
#include "settings/one_set_form.h"
#include "settings/rtc_frm.h"
#include "settings/setting410_panel_frm.h"
#include "settings/setting_record_windows.h"
#include "settings/text_applier.h"
#include "shared/state.h"
#include "texts/language_files.h"
#include "texts/language_texts.h"
#include "texts/window_texts.h"

namespace sq {

namespace {

ChannelRecord& currentChannel() {
    if (CurrentChannel < 1 || CurrentChannel > MaxChannels) raise(kSubscriptOutOfRange);
    return Channels[CurrentChannel];
}

// Reports mouse presses (or double clicks) on a widget without taking them.
class PressWatcher : public QObject {
public:
    PressWatcher(QObject* parent, std::function<void()> onPress, QEvent::Type type = QEvent::MouseButtonPress)
        : QObject(parent), m_onPress(std::move(onPress)), m_type(type) {}
    // The filter returns false, so the watched widget still receives every event. Only the one
    // event type chosen at construction fires the callback.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) m_onPress();
        return false;
    }

private:
    std::function<void()> m_onPress;
    QEvent::Type m_type;
};

QIcon standardIcon(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap);
}

// Toolbar keys in button order, with the icons we draw them with.
struct ToolbarButton {
    const char* key;
    QStyle::StandardPixmap icon;
};
// The order of this array fixes each button's index. Form_Load disables buttons 3 to 8 by index,
// and enableDeviceButtons and deviceButtonsEnabled rely on the same numbering.
const ToolbarButton kToolbarButtons[] = {
    {"Open", QStyle::SP_DialogOpenButton},
    {"COMSET", QStyle::SP_DriveNetIcon},
    {"SettingPanel", QStyle::SP_FileDialogDetailedView},
    {"List", QStyle::SP_FileDialogListView},
    {"Graphics", QStyle::SP_DesktopIcon},
    {"RTC", QStyle::SP_BrowserReload},
    {"Memory", QStyle::SP_DriveHDIcon},
    {"Clear", QStyle::SP_TrashIcon},
    {"Help", QStyle::SP_DialogHelpButton},
    {"Language", QStyle::SP_FileDialogInfoView},
};

// The memory sizes are whole numbers of up to ten digits, but the designed 555 twips hold only four:
// the two right-aligned labels are made as wide as ten digits need and keep their right edge.
double sizeLabelWidth(const Label& label) {
    // For example, if ten zeros measure 900 twips in the label's font, the width is 960. If they
    // measure only 400, the designed 555 is kept.
    return std::max(555.0, zerosWidthTwips(label.widget()->font(), 10) + 60);
}

// Images of the instrument list, 1 to 4.
QIcon instrumentIcon(int image) {
    static const QStyle::StandardPixmap kImages[] = {QStyle::SP_ComputerIcon, QStyle::SP_DriveCDIcon,
                                                     QStyle::SP_DriveFDIcon, QStyle::SP_DriveDVDIcon};
    // Any image number outside 1 to 4 gets an empty icon rather than reading past kImages.
    return image >= 1 && image <= 4 ? standardIcon(kImages[image - 1]) : QIcon();
}

}  // namespace

Panel::Panel()
    : Window(kName, WindowKind::MdiFrame),
      Toolbar1(surface()),
      ControlPic(surface()),
      ControlListView(ControlPic.widget()),
      SNPic(ControlPic.widget()),
      Label1(SNPic.widget(), "S/N"),
      SNTxt(SNPic.widget(), "Text1"),
      SNSendBtn(SNPic.widget(), "Set"),
      SNExitBtn(SNPic.widget(), "Exit"),
      TreeViewBar(surface(), {}, Panel3D::Bevel::None),
      TreeView1(TreeViewBar.widget()),
      PicMemSplit(TreeViewBar.widget(), SplitterBar::Orientation::Horizontal),
      SSPMemory(TreeViewBar.widget()),
      LblTitle(SSPMemory.widget(), "Memory"),
      BtnMemClose(SSPMemory.widget(), "X"),
      TotalSizeLbl(SSPMemory.widget(), "Total Size"),
      TotalSizeNumLbl(SSPMemory.widget(), "123 K"),
      ReMainSizeLbl(SSPMemory.widget(), "Remain Size"),
      RemainSizeNumLbl(SSPMemory.widget(), "123 K"),
      MemoryMessageLbl(SSPMemory.widget(), "Message"),
      MemoryListGrid(SSPMemory.widget(), 1, 3, 1, 1),
      PicPanelSplit(surface(), SplitterBar::Orientation::Vertical),
      StatusBar1(surface(), 4),
      Timer1([this] { m_poll.Timer1_Timer(); }, 200),
      Timer2([this] { m_poll.Timer2_Timer(); }, 1000),
      Timer3([this] { m_poll.Timer3_Timer(); }, 1),
      m_poll(*this) {
    setCaption(kPanelCaption);
    openMaximised();
    buildToolbar();
    buildSerialPane();
    buildLeftBar();
    wireEvents();
    // Hands Timer1 and Timer2 to the poll-timer registry, where code such as the memory listing's
    // end re-enables polling through EnablePollTimers.
    registerPollTimers(&Timer1, &Timer2);
    // The receive pump's waker calls paceTimer3 on the poll loop, which sets Timer3's pace through
    // setTimer3Idle.
    setReceivePumpWaker([this] { m_poll.paceTimer3(); });
    // Fills the reply codes the decoder's own table leaves without an arm.
    registerRecordArms();
    // The timers start only as the constructor's last steps, once every registration their
    // callbacks reach is in place.
    Timer1.setEnabled(true);
    Timer2.setEnabled(true);
    Timer3.setEnabled(true);
}

Panel::~Panel() {
    // Clears both registrations so that no timer or pump wake-up calls into a destroyed window.
    registerPollTimers(nullptr, nullptr);
    setReceivePumpWaker(nullptr);
    UnhookWheel(*this);
}

// The main window opens over the screen's whole work area, so that a record's summary shows its values
// at once; restored, it has its minimum size in the middle of the screen (or the screen, if smaller).
void Panel::openMaximised() {
    // An empty size asks for the plain minimum. The window is placed and centred at that size
    // first, so a later restore returns to it.
    const TwipSize restored = panelMinimumSize({});
    Move(0, 0, restored.width, restored.height);
    centre();
    setWindowState(WindowState::Maximized);
}

void Panel::buildToolbar() {
    for (const ToolbarButton& b : kToolbarButtons) Toolbar1.addButton(b.key, {}, standardIcon(b.icon));
    Toolbar1.setAlign(Align::Top);
    ControlPic.setHeight(900);
    ControlPic.setAlign(Align::Top);
    // This width is provisional; Form_Resize later sets the list's width from the layout.
    ControlListView.Move(0, 0, 12000, 900);
    StatusBar1.setAlign(Align::Bottom);
    StatusBar1.setPanelWidth(1, 2000);
    StatusBar1.setPanelWidth(3, 1200);
    StatusBar1.setPanelWidth(4, 3600);
}

void Panel::buildLeftBar() {
    TreeViewBar.setWidth(3300);
    TreeViewBar.setAlign(Align::Left);
    PicPanelSplit.setWidth(120);
    PicPanelSplit.setBackColor(0xC0, 0xC0, 0xC0);
    PicPanelSplit.setAlign(Align::Left);
    TreeView1.Move(0, 0, 3300, 4000);
    TreeView1.setFont(arialFont(kTreeFontPoints, true));
    PicMemSplit.setBackColor(0xC0, 0xC0, 0xC0);
    PicMemSplit.Move(0, 4000, 3300, 120);
    SSPMemory.Move(0, 4120, 3300, 4500);
    LblTitle.Move(0, 0, 2895, 280);
    BtnMemClose.Move(3000, 0, 255, 280);
    TotalSizeLbl.Move(120, 360, 1050, 240);
    const double sizeWidth = sizeLabelWidth(TotalSizeNumLbl);
    // The right edge stays at 3195 twips whatever the width. With a width of 960, the left edge
    // comes to 2235.
    TotalSizeNumLbl.Move(3195 - sizeWidth, 600, sizeWidth, 240);
    TotalSizeNumLbl.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ReMainSizeLbl.Move(120, 840, 1305, 240);
    // This label's right edge is at 3180, not 3195 as for the total-size label.
    RemainSizeNumLbl.Move(3180 - sizeWidth, 1080, sizeWidth, 240);
    RemainSizeNumLbl.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MemoryMessageLbl.Move(120, 1320, 3000, 240);
    MemoryListGrid.Move(0, 1680, 3290, 2820);
    registerWheelGrid(MemoryListGrid);
    // Presses on the column titles set m_titleClickSeen. The watcher is installed on both the
    // header and its viewport, so a press caught by either one sets the flag.
    for (QHeaderView* header : MemoryListGrid.widget()->findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal) continue;
        // Each watcher is parented to the header, so Qt deletes it together with the header.
        header->installEventFilter(new PressWatcher(header, [this] { m_titleClickSeen = true; }));
        header->viewport()->installEventFilter(new PressWatcher(header, [this] { m_titleClickSeen = true; }));
    }
}

void Panel::wireEvents() {
    Toolbar1.onButtonClick = [this](int, const std::string& key) { Toolbar1_ButtonClick(key); };
    TreeView1.onNodeClick = [this](int index) { TreeView1_NodeClick(index); };
    ControlListView.onItemClick = [this](int index) { ControlListView_ItemClick(index); };
    BtnMemClose.onClick = [this] { BtnMemClose_Click(); };
    MemoryListGrid.onClick = [this] { MemoryListGrid_Click(); };
    PicMemSplit.onMouseDown = [this](int, int, double, double) { PicMemSplit_MouseDown(); };
    PicMemSplit.onMouseMove = [this](int, int, double, double y) { PicMemSplit_MouseMove(y); };
    PicMemSplit.onMouseUp = [this](int, int, double, double) { PicMemSplit_MouseUp(); };
    PicPanelSplit.onMouseDown = [this](int, int, double, double) { PicPanelSplit_MouseDown(); };
    PicPanelSplit.onMouseMove = [this](int, int, double x, double) { PicPanelSplit_MouseMove(x); };
    PicPanelSplit.onMouseUp = [this](int, int, double, double) { PicPanelSplit_MouseUp(); };
    // A click on the frame's background (the MDI area outside every child window).
    QWidget* background = mdiArea()->viewport();
    // Two watchers sit on the same viewport, one per event type. Because neither takes the event,
    // a double click reports both its press and the double click.
    background->installEventFilter(new PressWatcher(background, [this] { Form_Click(); }));
    background->installEventFilter(new PressWatcher(
        background, [this] { MDIForm_DblClick(); }, QEvent::MouseButtonDblClick));
    SNSendBtn.onClick = [this] { SNSendBtn_Click(); };
    SNExitBtn.onClick = [this] { SNExitBtn_Click(); };
}

// ---------------------------------------------------------------------------------------------
// Start-up, shutdown, layout, caption

void Panel::Form_Load() {
    SharedState& s = shared();
    // The loop state is reset before any text or port work, and the COM port window is shown
    // modally. The rest of loading therefore goes on only after that window closes.
    CurrentChannel = 1;
    m_poll.ModelRepeatCount = 0;
    // Each step runs under skipOnError, so a failing step is passed over and loading continues
    // with the next one.
    skipOnError([] { LoadDefaultTexts(); });
    s.IniFilePath = programPath("ControlSetting.ini");
    // Only where nothing is, at the name or at the end of its links, also should something come
    // meanwhile: a settings file another start has just made, a pipe or a device, is left as it is.
    writeFileAtomic(s.IniFilePath, "", nullptr, WriteMode::CreateOnly);
    skipOnError([] { LoadLanguage(); });
    skipOnError([] { form<ComPortSetFrm>().Show(ShowMode::Modal); });
    skipOnError([&] { ShowMemoryInfoPanel(false); });
    s.flags.TimerSetPending = kFalse;
    // Each button runs under its own skipOnError, so one failure still leaves the others disabled.
    // These buttons stay off until enableDeviceButtons turns some of them on again.
    for (int button = 3; button <= 8; ++button)
        skipOnError([&] { Toolbar1.setButtonEnabled(button, false); });
    s.SendSuspended = kFalse;
    s.CalibrationLevelText = "----";
    s.DeviceModelChanged = kFalse;
    skipOnError([&] { ApplyToolbarTexts(); });
    WheelStep = 1;
    HookWheel(*this);
}

void Panel::Form_Unload() {
    // The channels close first, while the port API is still reachable. The window then unloads
    // itself, then every other loaded window, and finally the application quits.
    skipOnError([] { CloseAllChannels(PortAPI()); });
    UnhookWheel(*this);
    Window::Form_Unload();
    // Closing the main window ends the program: every other window goes with it.
    for (const std::string& name : windows().loadedNames())
        if (name != kName) skipOnError([&] { windows().unload(name); });
    QApplication::quit();
}

void Panel::Form_Resize() {
    // Any VbError below leaves the layout as far as it got, and the base resize still runs. A
    // minimised window, however, returns at once and skips the base resize as well.
    try {
        const WindowState state = windowState();
        if (state == WindowState::Minimized) return;
        // A maximised window has the size of the screen's work area, even when that is smaller.
        if (state == WindowState::Normal) {
            const TwipSize outer{static_cast<int>(Width()), static_cast<int>(Height())};
            const TwipSize wanted = panelMinimumSize(outer);
            // Only a side that differs from the minimum-checked size is set. A window already at
            // an allowed size is left untouched.
            if (wanted.width != outer.width) setWidth(wanted.width);
            if (wanted.height != outer.height) setHeight(wanted.height);
        }
        PanelLayoutInput in;
        // The client area is what the docked bars leave of the surface (the MDI area itself may not
        // have been laid out yet when the frame resizes).
        in.clientWidth = static_cast<int>(ScaleWidth() - TreeViewBar.Width() - PicPanelSplit.Width());
        in.clientHeight =
            static_cast<int>(ScaleHeight() - Toolbar1.Height() - ControlPic.Height() - StatusBar1.Height());
        in.treeBarWidth = static_cast<int>(TreeViewBar.Width());
        in.panelSplitWidth = static_cast<int>(PicPanelSplit.Width());
        in.treeTop = static_cast<int>(TreeView1.Top());
        in.paneHeight = static_cast<int>(SSPMemory.Height());
        in.memSplitHeight = static_cast<int>(PicMemSplit.Height());
        in.paneVisible = SSPMemory.Visible();
        in.closeButtonWidth = static_cast<int>(BtnMemClose.Width());
        in.totalSizeNumWidth = static_cast<int>(TotalSizeNumLbl.Width());
        in.remainSizeNumWidth = static_cast<int>(RemainSizeNumLbl.Width());
        in.statusWidths = {static_cast<int>(StatusBar1.panelWidth(1)),
                           static_cast<int>(StatusBar1.panelWidth(3)),
                           static_cast<int>(StatusBar1.panelWidth(4))};
        // layoutPanel only computes positions from these inputs. Every position it returns is
        // applied in the lines that follow.
        const PanelLayout l = layoutPanel(in);
        ControlListView.Move(0, 0, l.listWidth, ControlPic.Height());
        PicMemSplit.Move(0, l.memSplitTop, l.memSplitWidth, 120);
        // This call passes no height, so the pane keeps the height the splitter gave it.
        SSPMemory.Move(0, l.paneTop, l.paneWidth);
        BtnMemClose.Move(l.closeButtonLeft, 0);
        LblTitle.setWidth(l.titleWidth);
        MemoryListGrid.setWidth(l.gridWidth);
        MemoryListGrid.setHeight(l.gridHeight);
        for (int col = 0; col < 3; ++col) MemoryListGrid.setColWidth(col, l.columnWidths[col]);
        TotalSizeNumLbl.setLeft(l.totalSizeNumLeft);
        RemainSizeNumLbl.setLeft(l.remainSizeNumLeft);
        TreeView1.setHeight(l.treeHeight);
        TreeView1.setWidth(l.treeWidth);
        // Only status panel 2 is computed. Panels 1, 3 and 4 keep the fixed widths passed in.
        StatusBar1.setPanelWidth(2, l.statusPanel2Width);
    } catch (const VbError&) {
        // the layout stays as far as it got
    }
    Window::Form_Resize();
}

void Panel::Form_Click() {
    const std::string caption = Caption();
    // Each click toggles the suffix: it is appended when absent, and the plain caption is restored
    // when the suffix is found anywhere in the caption.
    if (caption.find("2022-03-30.01") != std::string::npos)
        setCaption(kPanelCaption);
    else
        setCaption(std::string(kPanelCaption) + "   2022-03-30.01");
}

void Panel::ApplyToolbarTexts() {
    // The applier matches text entries by control name; for the indexed entries it passes the
    // button or node index along with the text.
    TextApplier applier;
    applier.indexed("Toolbar1",
                    [this](int button, const std::string& t) { Toolbar1.setButtonToolTip(button, t); });
    applier.apply(toolbarTexts());
}

void Panel::ApplyDeviceTreeTexts() {
    TextApplier applier;
    applier.indexed("TreeView1", [this](int node, const std::string& t) { TreeView1.setNodeText(node, t); });
    applier.apply(deviceTreeTexts());
}

void Panel::ApplyMemoryViewTexts() {
    TextApplier applier;
    applier.caption("LblTitle", [this](const std::string& t) { LblTitle.setCaption(t); })
        .caption("TotalSizeLbl", [this](const std::string& t) { TotalSizeLbl.setCaption(t); })
        .caption("ReMainSizeLbl", [this](const std::string& t) { ReMainSizeLbl.setCaption(t); })
        .caption("MemoryMessageLbl", [this](const std::string& t) { MemoryMessageLbl.setCaption(t); })
        .cell("MemoryListGrid", [this](int row, int col, const std::string& t) {
            // The grid writes text to its current cell, so the row and column must be set before
            // setText.
            MemoryListGrid.setRow(row);
            MemoryListGrid.setCol(col);
            MemoryListGrid.setText(t);
        });
    applier.apply(memoryViewTexts());
}

// ---------------------------------------------------------------------------------------------
// The decoder and the poll loop on this window and the link

void Panel::DeQVX410SDData(const ReplyFrame& frame) {
    // decodeReply returns false for a code that has no arm or for data shorter than its minimum
    // length. That result is ignored here, so such a frame changes nothing.
    LoadParseTemplate(frame);
    decodeReply(frame, *this);
}

std::string Panel::pcDateTime(const std::string& format) {
    return formatLocalDateTime(format);
}

void Panel::setStatusPanel(int panel, const std::string& text) {
    StatusBar1.setPanelText(panel, text);
}

void Panel::setPcTimeText(const std::string& text) {
    form<RTCFrm>().PcTimeNowLbl.setCaption(text);
}

int Panel::currentPortNumber() {
    // These accessors raise through currentChannel whenever CurrentChannel is out of range.
    return currentChannel().PortNumber;
}
bool Panel::portIsOpen() {
    return PortAPI().IsOpen(currentChannel().PortNumber);
}
bool Panel::channelPortOpen() {
    return currentChannel().PortOpen;
}
void Panel::setChannelPortOpen(bool open) {
    currentChannel().PortOpen = open;
}
bool Panel::channelListed() {
    return currentChannel().Listed;
}
void Panel::setChannelListed() {
    currentChannel().Listed = true;
}
void Panel::readChannel() {
    // A port that is not open has nothing to read (and reading it would only record an error).
    if (PortAPI().IsOpen(currentChannel().PortNumber)) ReadChannel(PortAPI());
}
bool Panel::anyPortOpen() {
    return AnyPortOpen(PortAPI());
}

// An idle Timer3 ticks only as a safety net: whatever ends the idleness wakes it at once.
void Panel::setTimer3Idle(bool idle) {
    // With an idle of true, Timer3 ticks every kIdleTimer3Ms; otherwise it ticks every
    // millisecond. The interval is set only when it changes.
    const int ms = idle ? kIdleTimer3Ms : 1;
    if (Timer3.interval() != ms) Timer3.setInterval(ms);
}

bool Panel::receiveBufferEmpty() {
    return currentChannel().RxBuffer.empty();
}

bool Panel::bytesWaitingAtPort() {
    const int port = currentChannel().PortNumber;
    // A port number outside 1..kMaxPorts, a record with no port object, or a failed status query
    // all count as no bytes waiting.
    if (port < 1 || port > ComPortAPI::kMaxPorts) return false;
    const auto& rec = PortAPI().port(port);
    SerialStatus status;
    return rec.port && rec.port->status(status) && status.inQueue > 0;
}

std::optional<ReplyFrame> Panel::parseReplyFrame() {
    ReplyFrame frame;
    // Only a return value of 1 means a complete frame. Every other return value gives no frame.
    if (ParseReplyFrame(&frame) != 1) return std::nullopt;
    return frame;
}

void Panel::send(PollRequest request, int argument) {
    // The argument is used only by ReadRecordBlock; all the other requests ignore it.
    switch (request) {
        case PollRequest::ReadDeviceModel:
            ReadDeviceModel();
            break;
        case PollRequest::ReadMeterClock:
            ReadMeterClock();
            break;
        case PollRequest::ReadMemoryInfoNext:
            ReadMemoryInfoNext();
            break;
        case PollRequest::ReadRecordBlock:
            ReadRecordBlock(argument);
            break;
        case PollRequest::ReadCalibrationLevel:
            ReadCalibrationLevel();
            break;
        case PollRequest::ReadCalibrationDate:
            ReadCalibrationDate();
            break;
    }
}

bool Panel::deviceButtonsEnabled() {
    // Button 3 stands for the whole group: Form_Load disables it with the rest, and
    // enableDeviceButtons enables it together with 6, 7 and 8.
    return Toolbar1.buttonEnabled(3);
}

void Panel::enableDeviceButtons() {
    // Buttons 4 and 5, which Form_Load disabled, stay disabled here.
    for (int button : {3, 6, 7, 8}) skipOnError([&] { Toolbar1.setButtonEnabled(button, true); });
}

void Panel::addInstrument(const std::string& text, int image) {
    // The entry's key is derived from CurrentChannel, so each item is tied to the channel that is
    // current when it is added.
    ControlListView.addItem(1, listEntryKey(CurrentChannel), text, instrumentIcon(image));
}

void Panel::setOneSetIndex(int index) {
    form<OneSetForm>().SetCbx.setListIndex(index);
}
void Panel::setCurMeterText(const std::string& text) {
    form<OneSetForm>().CurMeterTxt.setText(text);
}
void Panel::setMeterTimeText(const std::string& text) {
    form<RTCFrm>().MeterTimeNowLbl.setCaption(text);
}

void Panel::memoryGridSetCell(int row, int col, const std::string& text) {
    // Sets row and column before the text, for the same reason as in ApplyMemoryViewTexts.
    MemoryListGrid.setRow(row);
    MemoryListGrid.setCol(col);
    MemoryListGrid.setText(text);
}

void Panel::sendReadMemoryInfoNext() {
    ReadMemoryInfoNext();
}
void Panel::sendReadMemorySize() {
    ReadMemorySize();
}

// ---------------------------------------------------------------------------------------------

void registerProgramWindows() {
    // Each window name is bound to a factory that builds a new instance, and
    // registerSettingRecordWindows adds the setting windows' own names.
    WindowRegistry& r = windows();
    r.registerWindow(ComPortSetFrm::kName, [] { return std::make_unique<ComPortSetFrm>(); });
    r.registerWindow(OneSetForm::kName, [] { return std::make_unique<OneSetForm>(); });
    r.registerWindow(RTCFrm::kName, [] { return std::make_unique<RTCFrm>(); });
    r.registerWindow(ClearMemoryFrm::kName, [] { return std::make_unique<ClearMemoryFrm>(); });
    r.registerWindow(DataListFrm::kName, [] { return std::make_unique<DataListFrm>(); });
    r.registerWindow(LanguageFrm::kName, [] { return std::make_unique<LanguageFrm>(); });
    r.registerWindow(HelpFrm::kName, [] { return std::make_unique<HelpFrm>(); });
    r.registerWindow(Setting410PanelFrm::kName, [] { return std::make_unique<Setting410PanelFrm>(); });
    r.registerWindow(FileListFrm::kName, [] { return std::make_unique<FileListFrm>(); });
    registerSettingRecordWindows(r);
}

Panel& startProgram() {
    // The window factories are registered before the main window is obtained, which happens
    // through the same form<> lookup the other windows use.
    registerProgramWindows();
    Panel& panel = form<Panel>();
    return panel;
}

}  // namespace sq
