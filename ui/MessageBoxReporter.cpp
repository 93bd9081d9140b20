#include "MessageBoxReporter.h"

#include <QMessageBox>

// A plain message box carries the program's title, its main window's, as its caption.
void TMessageBoxReporter::ShowMessage(const std::string& text)
{
    const QString caption = owner_ ? owner_->window()->windowTitle() : QString();
    QMessageBox box(QMessageBox::NoIcon, caption, QString::fromStdString(text), QMessageBox::Ok, owner_);
    box.exec();
}

void TMessageBoxReporter::ShowWarning(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner_);
    box.exec();
}
