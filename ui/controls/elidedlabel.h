#pragma once
// A one-line label that asks for no width of its own and shortens its text
// with an ellipsis to the width the layout gives it: a long file name or
// folder never widens the panel that holds it.

#include <QtWidgets/QLabel>

namespace zyl {

class TElidedLabel final : public QLabel {
    Q_OBJECT
public:
    TElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::TextElideMode m_mode;
};

} // namespace zyl
