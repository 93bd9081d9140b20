#include "frmMain_U.h"
#include "ui_frmMain_U.h"

#include "CaptionFit.h"
#include "DesignScale.h"
#include "LinkOpener.h"
#include "MessageBoxReporter.h"
#include "Pictures.h"
#include "ProgramSetup.h"
#include "ReadableColours.h"
#include "ScreenPlace.h"
#include "SecretClipboard.h"
#include "frmAbout_U.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

TfrmMain* frmMain = nullptr;

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool PlatformKnowsWindowPositions(const QString& platformName)
{
    return !platformName.startsWith(QLatin1String("wayland"));
}

TfrmMain::TfrmMain(TSettingsFiles settingsFiles, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TfrmMain>()),
      settingsFiles_(std::move(settingsFiles)),
      ownReporter_(std::make_unique<TMessageBoxReporter>(this)),
      reporter_(*ownReporter_),
      ownLinks_(std::make_unique<TDesktopLinkOpener>()),
      links_(*ownLinks_)
{
    Setup(MakeSystemRandomSource);
}

TfrmMain::TfrmMain(TSettingsFiles settingsFiles, TReporter& reporter, TLinkOpener& links,
                   TRandomSourceFactory randomSource, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TfrmMain>()),
      settingsFiles_(std::move(settingsFiles)),
      reporter_(reporter),
      links_(links)
{
    Setup(std::move(randomSource));
}

TfrmMain::~TfrmMain() = default;

// Builds the controls in their designed state, binds them to the window's logic, then runs
// FormCreate.
void TfrmMain::Setup(TRandomSourceFactory randomSource)
{
    {
        const TDesignedFontScope designedFont;
        ui->setupUi(this);
    }
    ui->BitBtn1->setIcon(GenerateIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ScaleDesignToFontDpi(this);
    setFixedSize(size());
    FitCaptions(this);
    colours_ = new TReadableColours(this);
    saveTimer_ = new QTimer(this);
    saveTimer_->setSingleShot(true);
    connect(saveTimer_, &QTimer::timeout, this, [this] { form_->SaveTimerFired(); });
    BindBoxes();
    form_ = std::make_unique<TMainForm>(static_cast<TMainView&>(*this), settingsFiles_, std::move(randomSource));
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);
    connect(ui->Label2, &TLinkLabel::clicked, this, &TfrmMain::Label2Click);
    connect(ui->SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) { form_->LengthValueChanged(value); });
    connect(ui->SpinEdit1, &QSpinBox::textChanged, this, [this] { form_->LengthTextChanged(); });
    // The session manager asks for the data to be saved at each of its save-points: before a log-out,
    // but also when the user saves the session or a log-out is cancelled, and the session goes on.
    // The settings are saved and the window stays; the session's end itself quits the application,
    // which closes the window.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TfrmMain::CommitData);
    FormCreate();
    // The first exposure starts the wait for the window system's own moves.
    winId();
    windowHandle()->installEventFilter(this);
}

void TfrmMain::BindBoxes()
{
    for (TBox box : AllBoxes) {
        QCheckBox* widget = findChild<QCheckBox*>(FromUtf8(BoxName(box)));
        boxes_[static_cast<std::size_t>(box)] = widget;
        // clicked, unlike toggled, comes only from the user (mouse or Space), never from the
        // mirroring below.
        connect(widget, &QCheckBox::clicked, this, [this, box](bool checked) { form_->BoxClick(box, checked); });
        if (HasExitRule(box))
            widget->installEventFilter(this);
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(TMainForm::SettleDelay, this, [this] { form_->WindowShown(); });
    }
    if (event->type() == QEvent::FocusOut) {
        // Focus moving to another window (a message box, another program) does not leave the box
        // within this window.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (TBox box : AllBoxes) {
                if (Box(box) == watched)
                    form_->BoxExit(box);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A message box at a save-point needs the session manager's leave, which it may grant after a wait
// or refuse; a leave granted is handed back when the box is gone, so the session's save goes on.
void TfrmMain::CommitData(QSessionManager& manager)
{
    bool interacting = false;
    form_->SaveNow([&] { return interacting = manager.allowsErrorInteraction(); });
    if (interacting)
        manager.release();
}

// However the window is closed (by the user, the window system, the session manager or a
// termination signal), the settings are saved and the password leaves the window. setText, unlike
// clear, keeps no undo step that holds the old text.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    ui->EditPasw->setText(QString());
    event->accept();
}

// Enter anywhere in the window presses the default button; Escape is left alone, so it closes
// nothing.
void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui->BitBtn1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Dragging the window moves it many times over; the logic saves where it comes to rest.
void TfrmMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (form_)
        form_->WindowMoved();
}

void TfrmMain::ShowBox(TBox box, bool checked, bool enabled)
{
    QCheckBox* widget = Box(box);
    const QSignalBlocker blocker(widget);
    widget->setChecked(checked);
    widget->setEnabled(enabled);
}

std::u16string TfrmMain::LengthText() const
{
    return ui->SpinEdit1->text().toStdU16String();
}

void TfrmMain::ShowLength(int length)
{
    const QSignalBlocker blocker(ui->SpinEdit1);
    ui->SpinEdit1->setValue(length);
}

void TfrmMain::ShowStrength(const TStrengthText& strength)
{
    QLabel& label = *ui->LabelStrength;
    label.setText(FromUtf8(strength.text));
    label.setToolTip(FromUtf8(strength.hint));
    FitCaption(&label);
    std::optional<QColor> colour;
    if (strength.colour)
        colour = QColor(strength.colour->red, strength.colour->green, strength.colour->blue);
    colours_->SetDesigned(&label, colour);
}

void TfrmMain::ShowPassword(std::u16string_view password)
{
    ui->EditPasw->setText(FromUtf16(password));
    ui->EditPasw->selectAll();
}

bool TfrmMain::CopySecret(std::u16string_view password)
{
    return CopySecretToClipboard(FromUtf16(password));
}

void TfrmMain::SetGenerateEnabled(bool enabled)
{
    ui->BitBtn1->setEnabled(enabled);
}

void TfrmMain::ShowMessage(std::string_view text)
{
    reporter_.ShowMessage(std::string(text));
}

void TfrmMain::ShowWarning(std::string_view caption, std::string_view text)
{
    reporter_.ShowWarning(std::string(caption), std::string(text));
}

// A fresh About window each time, modal over this one, and gone once it is closed.
void TfrmMain::OpenAbout()
{
    const std::unique_ptr<TfrmAbout> about = std::make_unique<TfrmAbout>(this, links_);
    frmAbout = about.get();
    about->exec();
    frmAbout = nullptr;
}

std::optional<TPoint> TfrmMain::WindowPosition() const
{
    if (!PlatformKnowsWindowPositions(QGuiApplication::platformName()))
        return std::nullopt;
    return TPoint{frameGeometry().left(), frameGeometry().top()};
}

void TfrmMain::PlaceWindow(TPoint position)
{
    PlaceWhole(this, {position.left, position.top});
}

void TfrmMain::ScheduleSave(std::chrono::milliseconds delay)
{
    saveTimer_->start(delay);
}
