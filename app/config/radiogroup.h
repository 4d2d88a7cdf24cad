#pragma once
// Radio groups of the configuration window: a group box whose radio buttons
// are its items, counted in creation order (the language loader names them
// "Items.n" in that order).

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QWidget;

namespace zyl {

// How a radio group lays out and names its buttons.
struct TRadioGroupLayout {
    int columns = 1;
    // Each column filled before the next; otherwise row by row.
    bool downColumns = false;
    // The buttons' object names, "%1" the item; empty: the group's name
    // followed by "Item%1".
    QString buttonName = {};
};

// A group box of radio buttons, one per item.
QGroupBox* MakeRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                          const QStringList& items, const TRadioGroupLayout& layout = {});
// Replaces the group's buttons by `items`.
void SetRadioGroupItems(QGroupBox* group, const QStringList& items, const TRadioGroupLayout& layout = {});
// The buttons of a radio group, in item order.
QList<QAbstractButton*> RadioGroupButtons(const QGroupBox* group);
// The checked item, or -1.
int RadioGroupIndex(const QGroupBox* group);
// Checks the item; an index outside the group leaves no item checked.
void SetRadioGroupIndex(QGroupBox* group, int index);
// A button group (owned by the group box) over the group's buttons, each
// with its item as id: for checkedId() and idClicked(). Made after the items.
QButtonGroup* RadioGroupIds(QGroupBox* group);

} // namespace zyl
