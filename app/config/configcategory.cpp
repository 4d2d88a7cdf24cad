/*
 * Implements a panel with a header button over a list, and the delegate that paints the list's
 * rows. A click on the header does not open the panel by itself: it emits expandRequested, and the
 * receiver calls setExpanded, which leaves it free to close another panel first. The delegate lets
 * the style draw the row without its text and then draws the text on its own.
 */
#include "app/config/configcategory.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {
constexpr int kItemHeight = 36;
}

TCategoryPanel::TCategoryPanel(const QString& name, int tag, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_tag(tag)
{
    setObjectName(name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_header = new QToolButton(this);
    m_header->setObjectName(name + QStringLiteral("Header"));
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setAutoRaise(false);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    m_header->setText(caption);
    l->addWidget(m_header);
    m_list = new QListWidget(this);
    m_list->setItemDelegate(new TCategoryItemDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->addWidget(m_list, 1);
    connect(m_header, &QToolButton::clicked, this, [this] {
        // A click on an open panel is ignored, so the operator cannot collapse it from its own
        // header.
        if (!m_expanded)
            Q_EMIT expandRequested(this);
    });
    // m_expanded starts as true, so this call brings the flag, the arrow, the list and the size
    // policy into agreement. It needs the header and the list created above.
    setExpanded(false);
}

QString TCategoryPanel::caption() const
{
    return m_header->text();
}

void TCategoryPanel::setCaption(const QString& caption)
{
    m_header->setText(caption);
}

void TCategoryPanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_list->setVisible(expanded);
    // Expanding lets an open panel take the free height of its layout, while Fixed holds a closed
    // one at the height of its header.
    setSizePolicy(QSizePolicy::Preferred, expanded ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

void TCategoryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    // An option may come without a widget; the application's style then stands in.
    QStyle* style = w ? w->style() : QApplication::style();
    // Background (selection included) without the text.
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // In a right-to-left layout this turns the left alignment into a right one.
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, Qt::AlignLeft | Qt::AlignVCenter);
    painter->save();
    painter->setPen(opt.palette.color(role));
    painter->setFont(opt.font);
    painter->drawText(opt.rect, int(align | Qt::TextSingleLine), text);
    painter->restore();
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect fr;
        // Copies only the common base part, such as the state, palette and direction, because the
        // two options are different subclasses.
        fr.QStyleOption::operator=(opt);
        fr.rect = opt.rect;
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, painter, w);
    }
}

QSize TCategoryItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kItemHeight);
    return s;
}

} // namespace zyl
