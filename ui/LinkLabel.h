#pragma once

#include <QLabel>

class QAccessibleInterface;

// A label used as a link: it reports a left-button click released over it.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// Presents link labels to screen readers as links that can be pressed; installed at start.
QAccessibleInterface* LinkLabelAccessibleFactory(const QString& className, QObject* object);
