#include "frmMain_U.h"
#include "ui_frmMain_U.h"

#include "LinkOpener.h"
#include "MessageBoxReporter.h"
#include "Pictures.h"
#include "ProgramSetup.h"
#include "frmAbout_U.h"
#include "PasswordComposer.h"
#include "SecretClipboard.h"
#include "StrengthLabel.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <sodium.h>

TfrmMain* frmMain = nullptr;

namespace {

std::unique_ptr<TRandomSource> MakeSodiumRandomSource()
{
    return std::make_unique<TSodiumRandomSource>();
}

constexpr const char* NoRandomSourceMessage =
    "Не удалось подготовить надёжный источник случайных чисел. Пароли создаваться не будут.";

}  // namespace

TfrmMain::TfrmMain(std::filesystem::path settingsFile, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TfrmMain>()),
      settingsFile_(std::move(settingsFile)),
      ownReporter_(std::make_unique<TMessageBoxReporter>(this)),
      reporter_(*ownReporter_),
      ownLinks_(std::make_unique<TDesktopLinkOpener>()),
      links_(*ownLinks_),
      makeRandomSource_(MakeSodiumRandomSource)
{
    Setup();
}

TfrmMain::TfrmMain(std::filesystem::path settingsFile, TReporter& reporter, TLinkOpener& links,
                   TRandomSourceFactory randomSource, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TfrmMain>()),
      settingsFile_(std::move(settingsFile)),
      reporter_(reporter),
      links_(links),
      makeRandomSource_(std::move(randomSource))
{
    Setup();
}

TfrmMain::~TfrmMain()
{
    options_.SetObserver(nullptr);
}

// Builds the controls in their designed state (every box unchecked and enabled, length 10), binds
// them to the option model, then runs FormCreate.
void TfrmMain::Setup()
{
    {
        const TDesignedFontScope designedFont;
        ui->setupUi(this);
    }
    ui->BitBtn1->setIcon(GenerateIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    FitLabels();
    BindBoxes();
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);
    connect(ui->Label2, &TLinkLabel::clicked, this, &TfrmMain::Label2Click);
    connect(ui->SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) { options_.SetLength(value); });
    connect(ui->SpinEdit1, &QSpinBox::textChanged, this, &TfrmMain::UpdateStrength);
    FormCreate();
}

// Labels size themselves to their text, so a fallback font wider than the designed one does not
// cut a caption off.
void TfrmMain::FitLabels()
{
    for (QLabel* label : {ui->Label1, static_cast<QLabel*>(ui->Label2)}) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    }
}

void TfrmMain::BindBoxes()
{
    boxes_ = {ui->cb_Namber, ui->cb_LatinAlf, ui->cb_PropLat,   ui->cb_StrochLat,
              ui->cb_RusAlf, ui->cb_PropRus,  ui->cb_StrochRus, ui->cb_AUtoCopyToClip};
    handlers_[static_cast<std::size_t>(TBox::cb_LatinAlf)] = &TfrmMain::cb_LatinAlfExit;
    handlers_[static_cast<std::size_t>(TBox::cb_PropLat)] = &TfrmMain::cb_PropLatExit;
    handlers_[static_cast<std::size_t>(TBox::cb_StrochLat)] = &TfrmMain::cb_StrochLatExit;
    handlers_[static_cast<std::size_t>(TBox::cb_RusAlf)] = &TfrmMain::cb_RusAlfExit;
    handlers_[static_cast<std::size_t>(TBox::cb_PropRus)] = &TfrmMain::cb_PropRusExit;
    handlers_[static_cast<std::size_t>(TBox::cb_StrochRus)] = &TfrmMain::cb_StrochRusClick;

    for (std::size_t i = 0; i < BoxCount; ++i) {
        const auto box = static_cast<TBox>(i);
        // clicked, unlike toggled, comes only from the user (mouse or Space), never from the
        // mirroring below.
        connect(boxes_[i], &QCheckBox::clicked, this, [this, box](bool checked) {
            if (const auto handler = handlers_[static_cast<std::size_t>(box)])
                (this->*handler)(TBoxEvent::Click);
            else
                options_.SetChecked(box, checked);
        });
        if (handlers_[i] && box != TBox::cb_StrochRus)
            boxes_[i]->installEventFilter(this);
        BoxChanged(box);
    }
    options_.SetObserver(this);
}

void TfrmMain::HandleBox(TBox box, TBoxEvent event)
{
    if (event == TBoxEvent::Click)
        options_.SetChecked(box, Box(box)->isChecked());
    else
        options_.DoExit(box);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus moving to another window (a message box, another program) does not leave the box
        // within this window.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (std::size_t i = 0; i < BoxCount; ++i) {
                if (boxes_[i] == watched && handlers_[i])
                    (this->*handlers_[i])(TBoxEvent::Exit);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::BoxChanged(TBox box)
{
    QCheckBox* widget = Box(box);
    const QSignalBlocker blocker(widget);
    widget->setChecked(options_.Checked(box));
    widget->setEnabled(options_.Enabled(box));
    UpdateStrength();
}

// A box that already holds the value keeps its text: the user may still be typing in it.
void TfrmMain::LengthChanged()
{
    if (ui->SpinEdit1->value() != options_.Length()) {
        const QSignalBlocker blocker(ui->SpinEdit1);
        ui->SpinEdit1->setValue(options_.Length());
    }
    UpdateStrength();
}

int TfrmMain::Top() const
{
    return frameGeometry().top();
}

int TfrmMain::Left() const
{
    return frameGeometry().left();
}

void TfrmMain::SetTop(int top)
{
    move(frameGeometry().left(), top);
}

void TfrmMain::SetLeft(int left)
{
    move(left, frameGeometry().top());
}

void TfrmMain::FormCreate()
{
    LoadConfig(settingsFile_, options_, *this, reporter_);
    try {
        random_ = makeRandomSource_();
    } catch (const TRandomSourceError&) {
        // There is no weaker fallback: without a strong source no password is ever made.
        random_.reset();
    }
    if (!random_) {
        ui->BitBtn1->setEnabled(false);
        reporter_.ShowMessage(NoRandomSourceMessage);
    }
}

void TfrmMain::FormClose()
{
    options_.SetLength(ui->SpinEdit1->TextValue());
    SaveConfig(settingsFile_, options_, *this, reporter_);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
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

void TfrmMain::BitBtn1Click()
{
    if (!options_.Checked(TBox::cb_Namber) && !options_.Checked(TBox::cb_LatinAlf) &&
        !options_.Checked(TBox::cb_RusAlf)) {
        reporter_.ShowWarning("ОШИБКА", "Необходимо выбрать хотябы один параметр генерации пароля!");
        return;
    }
    if (!random_)
        return;
    const int length = ui->SpinEdit1->TextValue();
    options_.SetLength(length);

    QString password;
    GeneratePassword(length, password);
    ui->EditPasw->setText(password);
    ui->EditPasw->selectAll();
    if (options_.Checked(TBox::cb_AUtoCopyToClip))
        CopySecretToClipboard(password);
}

void TfrmMain::GeneratePassword(int length, QString& password)
{
    std::u16string drawn = ::GeneratePassword(options_, length, *random_);
    password = QString::fromStdU16String(drawn);
    sodium_memzero(drawn.data(), drawn.size() * sizeof(char16_t));
}

// Follows the length as typed, brought into range as the button would take it.
void TfrmMain::UpdateStrength()
{
    ShowStrength(*ui->LabelStrength, options_, ui->SpinEdit1->TextValue());
}

// A fresh About window each time, modal over this one, and gone once it is closed.
void TfrmMain::Label2Click()
{
    const std::unique_ptr<TfrmAbout> about = std::make_unique<TfrmAbout>(this, links_);
    frmAbout = about.get();
    about->exec();
    frmAbout = nullptr;
}
