/*
 * Checks the radio group helpers on real but never shown widgets: where the buttons land in the
 * grid, how they are named, and how the checked item is read and set. Each group box is built
 * under a local parent widget, which deletes it at the end of its scope. The buttons are then
 * fetched in item order, so a position in that list serves as item index, button group id and
 * number in the object name alike.
 */
#include "app/config/radiogroup.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QWidget>

#include <memory>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

// Grid cell of each button, in item order.
std::vector<std::pair<int, int>> cells(QGroupBox* g)
{
    auto* grid = qobject_cast<QGridLayout*>(g->layout());
    std::vector<std::pair<int, int>> out;
    for (QAbstractButton* b : RadioGroupButtons(g)) {
        // A button missing from the grid has index -1, for which Qt leaves these values untouched;
        // the cell (-1, -1) then matches no expected one.
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(b), &row, &column, &rs, &cs);
        out.emplace_back(row, column);
    }
    return out;
}

} // namespace

class TestRadioGroup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutAndNames()
    {
        using Cells = std::vector<std::pair<int, int>>;
        const QStringList five{"a", "b", "c", "d", "e"};
        struct Case {
            const char* name;
            TRadioGroupLayout layout;
            Cells want;
        };
        // Item 3 ("d") tells the fill orders apart: by rows of two it lands in (1, 1), while going
        // down, five items in two columns make three rows, so it starts the second column at (0,
        // 1).
        const Case cases[] = {
            {"one column", {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
            {"rows of two", {.columns = 2}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
            {"down two columns", {.columns = 2, .downColumns = true}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
            {"no columns is one", {.columns = 0, .downColumns = true}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        };
        for (const Case& c : cases) {
            QWidget parent;
            QGroupBox* g = MakeRadioGroup(&parent, QStringLiteral("G"), QStringLiteral("Caption"), five, c.layout);
            QVERIFY2(cells(g) == c.want, c.name);
            QCOMPARE(RadioGroupButtons(g).size(), 5);
            QCOMPARE(RadioGroupButtons(g)[3]->text(), QStringLiteral("d"));
            QCOMPARE(RadioGroupButtons(g)[3]->objectName(), QStringLiteral("GItem3"));
        }

        QWidget parent;
        // The item's zero-based index takes the place of %1.
        QGroupBox* g = MakeRadioGroup(&parent, QStringLiteral("G"), QString(), {"x", "y"},
                                      {.buttonName = QStringLiteral("Own%1Button")});
        QCOMPARE(RadioGroupButtons(g)[1]->objectName(), QStringLiteral("Own1Button"));
        // New items replace the old buttons, not add to them.
        SetRadioGroupItems(g, {"p", "q", "r"});
        QCOMPARE(RadioGroupButtons(g).size(), 3);
        QCOMPARE(RadioGroupButtons(g)[0]->text(), QStringLiteral("p"));
        // Counts the box's real children, so the two old buttons must be gone at once; a deferred
        // delete would still show five here.
        QCOMPARE(g->findChildren<QAbstractButton*>().size(), 3);
    }

    void buttonGroupIdsAndIndex()
    {
        QWidget parent;
        QGroupBox* g = MakeRadioGroup(&parent, QStringLiteral("G"), QString(), {"a", "b", "c"});
        QButtonGroup* ids = RadioGroupIds(g);
        QCOMPARE(ids->parent(), g);
        QSignalSpy clicked(ids, &QButtonGroup::idClicked);
        RadioGroupButtons(g)[2]->click();
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toInt(), 2);
        QCOMPARE(ids->checkedId(), 2);
        QCOMPARE(RadioGroupIndex(g), 2);

        SetRadioGroupIndex(g, 1);
        QCOMPARE(ids->checkedId(), 1);
        // The button group's exclusiveness must not keep an item checked.
        SetRadioGroupIndex(g, -1);
        QCOMPARE(RadioGroupIndex(g), -1);
        QCOMPARE(ids->checkedId(), -1);
        // The valid indexes are 0 to 2; one past the end leaves nothing checked.
        SetRadioGroupIndex(g, 3);
        QCOMPARE(RadioGroupIndex(g), -1);
        // ... and the group stays exclusive afterwards.
        QVERIFY(ids->exclusive());
        RadioGroupButtons(g)[0]->click();
        RadioGroupButtons(g)[1]->click();
        QCOMPARE(RadioGroupIndex(g), 1);
        QVERIFY(!RadioGroupButtons(g)[0]->isChecked());
        // Clicking the checked item again must not uncheck it.
        RadioGroupButtons(g)[1]->click();
        QCOMPARE(RadioGroupIndex(g), 1);
    }
};

QTEST_MAIN(TestRadioGroup)
#include "test_radiogroup.moc"
