#pragma once
// A collapsible category panel of the configuration window: a header button
// with the caption over an owner-drawn list of the category's pages.

#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

class QListWidget;
class QToolButton;

namespace zyl {

class TCategoryPanel : public QWidget {
    Q_OBJECT
    // The language files set the caption through this property.
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    TCategoryPanel(const QString& name, int tag, const QString& caption, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    QString caption() const;
    void setCaption(const QString& caption);
    QListWidget* list() const { return m_list; }

    bool expanded() const { return m_expanded; }
    // Shows or hides the list.
    void setExpanded(bool expanded);

Q_SIGNALS:
    // The operator clicked the header of a collapsed panel.
    void expandRequested(TCategoryPanel* panel);

private:
    int m_tag;
    bool m_expanded = true;
    QToolButton* m_header = nullptr;
    QListWidget* m_list = nullptr;
};

// Draws a list item on one line, vertically centred, without mnemonic
// processing, in the control's reading direction; the focused item gets the
// focus frame.
class TCategoryItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zyl
