#pragma once

#include <QCheckBox>

// A check box whose caption wraps onto further lines within the box's width, as a stock QCheckBox
// never does. The whole of its area takes clicks.
class TWrapCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TWrapCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect CaptionRect(int width, int height) const;
    int IndicatorSpace() const;
};
