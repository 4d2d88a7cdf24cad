#include "ui/controls/elidedlabel.h"
#include "tests/support/waits.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

using namespace zyl;

class TestElidedLabel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLongTextNeverWidensItsRow_data();
    void aLongTextNeverWidensItsRow();
};

void TestElidedLabel::aLongTextNeverWidensItsRow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("kept");   // the part of the text that stays
    QTest::newRow("a file name keeps its start") << int(Qt::ElideRight) << QStringLiteral("start-");
    QTest::newRow("a folder keeps both ends") << int(Qt::ElideMiddle) << QStringLiteral("-end");
}

void TestElidedLabel::aLongTextNeverWidensItsRow()
{
    QFETCH(int, mode);
    QFETCH(QString, kept);
    const QString text = QStringLiteral("start-") + QString(400, QLatin1Char('x')) + QStringLiteral("-end");
    QWidget row;
    auto* lay = new QHBoxLayout(&row);
    auto* label = new TElidedLabel(text, Qt::TextElideMode(mode), &row);
    lay->addWidget(label, 1);
    auto* button = new QToolButton(&row);
    button->setText(QStringLiteral("X"));
    lay->addWidget(button);
    // The row asks no more room than its button: the text gives way.
    QVERIFY(row.minimumSizeHint().width() < button->sizeHint().width() + 40);
    row.resize(200, 30);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row, kTestWaitMs));
    // The button stays inside the row, the text is cut to what fits, and
    // what the label holds is still the whole text.
    QVERIFY(button->geometry().right() <= row.width());
    const QString shown = label->shownText();
    QVERIFY2(shown.size() < text.size() && shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.contains(kept));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    QCOMPARE(label->text(), text);
}

QTEST_MAIN(TestElidedLabel)
#include "test_elidedlabel.moc"
