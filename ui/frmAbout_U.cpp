#include "frmAbout_U.h"
#include "ui_frmAbout_U.h"

#include "AboutTexts.h"
#include "CaptionFit.h"
#include "DesignScale.h"
#include "LinkOpener.h"
#include "ReadableColours.h"
#include "ScreenPlace.h"

#include <QStringList>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>

TfrmAbout* frmAbout = nullptr;

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* owner, TLinkOpener& links)
    : QDialog(owner), ui_(std::make_unique<Ui::TfrmAbout>()), links_(links)
{
    ui_->setupUi(this);
    ScaleDesignToFontDpi(this);
    setFixedSize(size());

    ui_->Label4->setText(FromUtf8(AboutTexts::WithVersion(ui_->Label4->text().toStdString())));
    ui_->Label2->setText(FromUtf8(AboutTexts::IssuesUrl()));
    ui_->LabelWWW->setText(FromUtf8(AboutTexts::HomeUrl()));
    ui_->LabelMail->setText(FromUtf8(AboutTexts::WithMail(ui_->LabelMail->text().toStdString())));
    for (QLabel* link : {ui_->Label2, ui_->LabelWWW, ui_->LabelMail}) CentreOnText(link);
    connect(ui_->LabelWWW, &TLinkLabel::clicked, this, &TfrmAbout::LabelWWWClick);
    connect(ui_->Label2, &TLinkLabel::clicked, this, &TfrmAbout::Label2Click);
    connect(ui_->LabelMail, &TLinkLabel::clicked, this, &TfrmAbout::LabelMailClick);

    // The memo sits on the menu colour, which depends on the style in use, so it is set here.
    auto* colours = new TReadableColours(this);  // owned by the window
    colours->SetOnMenuColour(ui_->Memo2);
    QStringList lines;
    for (const std::string& line : AboutTexts::DescriptionLines()) lines << FromUtf8(line);
    ui_->Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor everything(ui_->Memo2->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);

    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, ui_->BitBtn1));
    FitCaptions(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    if (owner)
        PlaceOver(this, owner->window());
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::reject()
{
    accept();
}

void TfrmAbout::LabelWWWClick()
{
    links_.Open(QUrl(FromUtf8(AboutTexts::HomeUrl())));
}

void TfrmAbout::Label2Click()
{
    links_.Open(QUrl(FromUtf8(AboutTexts::IssuesUrl())));
}

void TfrmAbout::LabelMailClick()
{
    links_.Open(QUrl(FromUtf8(AboutTexts::MailUrl())));
}
