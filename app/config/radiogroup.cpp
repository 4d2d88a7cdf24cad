/*
 * Builds and drives group boxes of radio buttons in which an item's number is the button's
 * position among the group's button children. MakeRadioGroup creates the box and hands over to
 * SetRadioGroupItems, which can also refill it later; the index functions and RadioGroupIds all
 * count through RadioGroupButtons, so they agree on the numbering.
 */
#include "app/config/radiogroup.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>

#include <algorithm>

namespace zyl {

QGroupBox* MakeRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                          const QStringList& items, const TRadioGroupLayout& layout)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    SetRadioGroupItems(g, items, layout);
    return g;
}

void SetRadioGroupItems(QGroupBox* group, const QStringList& items, const TRadioGroupLayout& layout)
{
    // The old buttons must be gone before new ones are created, because leftover children would
    // shift the item numbers.
    qDeleteAll(RadioGroupButtons(group));
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    if (!grid)
        grid = new QGridLayout(group);
    const int columns = std::max(1, layout.columns);
    // Rounded up so a partly filled column still gets its row: 5 items in 2 columns give (5 + 1) /
    // 2 = 3 rows, and filling downwards puts item 3 at row 0, column 1.
    const int rows = std::max(1, int((items.size() + columns - 1) / columns));
    const QString buttonName =
        layout.buttonName.isEmpty() ? group->objectName() + QStringLiteral("Item%1") : layout.buttonName;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], group);
        b->setObjectName(buttonName.arg(i));
        if (layout.downColumns)
            grid->addWidget(b, i % rows, i / rows);
        else
            grid->addWidget(b, i / columns, i % columns);
    }
}

QList<QAbstractButton*> RadioGroupButtons(const QGroupBox* group)
{
    // Creation order, as the language loader counts them.
    return group->findChildren<QAbstractButton*>();
}

int RadioGroupIndex(const QGroupBox* group)
{
    const QList<QAbstractButton*> buttons = RadioGroupButtons(group);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    // No button is checked, or the group is empty.
    return -1;
}

void SetRadioGroupIndex(QGroupBox* group, int index)
{
    const QList<QAbstractButton*> buttons = RadioGroupButtons(group);
    // Exclusive buttons (auto-exclusive, or in an exclusive button group)
    // refuse to uncheck the checked one.
    QButtonGroup* ids = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    const bool exclusive = ids && ids->exclusive();
    if (exclusive)
        ids->setExclusive(false);
    for (QAbstractButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
    for (QAbstractButton* b : buttons)
        b->setAutoExclusive(true);
    if (exclusive)
        ids->setExclusive(true);
}

QButtonGroup* RadioGroupIds(QGroupBox* group)
{
    // The ids are fixed here, so buttons made by a later SetRadioGroupItems are not in this group.
    auto* ids = new QButtonGroup(group);
    const QList<QAbstractButton*> buttons = RadioGroupButtons(group);
    for (int i = 0; i < buttons.size(); ++i)
        ids->addButton(buttons[i], i);
    return ids;
}

} // namespace zyl
