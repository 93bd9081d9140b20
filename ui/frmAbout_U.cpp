#include "frmAbout_U.h"
#include "ui_frmAbout_U.h"

#include "AppInfo.h"
#include "LinkOpener.h"

#include <QApplication>
#include <QStringList>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <algorithm>

TfrmAbout* frmAbout = nullptr;

namespace {

QString Version()
{
    return QString::fromUtf8(AppInfo::Version);
}

QString HomeUrl()
{
    return QString::fromUtf8(AppInfo::HomeUrl);
}

QString IssuesUrl()
{
    return QString::fromUtf8(AppInfo::IssuesUrl);
}

QString ContactMail()
{
    return QString::fromUtf8(AppInfo::ContactMail);
}

// The description, one entry per line of the memo; the empty entries keep the lines where they belong.
QString Description()
{
    const QStringList lines{
        QStringLiteral("Программа генерирует случайную последовательность "),
        QStringLiteral("букв в соответстви с выбранными параметрами."),
        QStringLiteral("Все настройки автоматически сохраняются."),
        QString(),
        QStringLiteral("ВЕРСИЯ %1.").arg(Version()),
        QString(),
        QString(),
        QStringLiteral("Авторы: разработчики проекта «Генератор паролей»"),
        QStringLiteral("Почта: %1").arg(ContactMail()),
        QString(),
        QString(),
        QStringLiteral("Свободная программа по лицензии MIT."),
        QString(),
        QStringLiteral("Сообщить об ошибке или предложить"),
        QStringLiteral("идею, как сделать программу лучше,"),
        QStringLiteral("можно на странице проекта:"),
        IssuesUrl(),
        QString(),
        QStringLiteral("Замечания и пожелания можно прислать"),
        QStringLiteral("и по почте, адрес указан выше."),
        QString(),
        QStringLiteral("Будем рады вашим сообщениям."),
        QString(),
        QString(),
        QStringLiteral("Спасибо, что пользуетесь программой!"),
    };
    return lines.join(QLatin1Char('\n'));
}

// A link label sizes itself to its text as the designer's labels do. The addresses are the packager's,
// so each link keeps the centre it was laid out at and stays inside its panel.
void FitToText(QLabel* label)
{
    const QRect designed = label->geometry();
    const int room = label->parentWidget()->width();
    const QSize wanted = label->sizeHint();
    const int width = std::min(wanted.width(), room);
    const int left = std::clamp(designed.center().x() - width / 2, 0, room - width);
    label->setGeometry(left, designed.top(), width, std::max(wanted.height(), designed.height()));
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* owner, TLinkOpener& links)
    : QDialog(owner), ui_(std::make_unique<Ui::TfrmAbout>()), links_(links)
{
    ui_->setupUi(this);
    setFixedSize(size());

    ui_->Label4->setText(ui_->Label4->text() + QLatin1Char(' ') + Version());
    ui_->Label2->setText(IssuesUrl());
    ui_->LabelWWW->setText(HomeUrl());
    ui_->LabelMail->setText(ui_->LabelMail->text() + ContactMail());
    for (QLabel* link : {ui_->Label2, ui_->LabelWWW, ui_->LabelMail}) {
        FitToText(link);
    }
    connect(ui_->LabelWWW, &TLinkLabel::clicked, this, &TfrmAbout::LabelWWWClick);
    connect(ui_->Label2, &TLinkLabel::clicked, this, &TfrmAbout::Label2Click);
    connect(ui_->LabelMail, &TLinkLabel::clicked, this, &TfrmAbout::LabelMailClick);

    // The memo sits on the menu colour, which depends on the style in use, so it is set here.
    QPalette memoPalette = ui_->Memo2->palette();
    memoPalette.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    ui_->Memo2->setPalette(memoPalette);
    ui_->Memo2->setPlainText(Description());
    QTextCursor everything(ui_->Memo2->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);

    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, ui_->BitBtn1));
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::reject()
{
    accept();
}

void TfrmAbout::LabelWWWClick()
{
    links_.Open(QUrl(HomeUrl()));
}

void TfrmAbout::Label2Click()
{
    links_.Open(QUrl(IssuesUrl()));
}

void TfrmAbout::LabelMailClick()
{
    links_.Open(QUrl(QStringLiteral("Mailto:") + ContactMail()));
}
