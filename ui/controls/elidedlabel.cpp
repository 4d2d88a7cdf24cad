/*
 * Paints a label's text shortened with an ellipsis to the current contents width, while both size
 * hints report a width of 0 so that the text cannot widen a layout.
 */
#include "ui/controls/elidedlabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace zyl {

TElidedLabel::TElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(text, parent), m_mode(mode)
{
}

QSize TElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QString TElidedLabel::shownText() const
{
    // Worked out anew at each call, so a resize leaves no stored text to refresh.
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace zyl
