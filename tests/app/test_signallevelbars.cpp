// The signal-level bars of every page follow the range the service page's
// two scroll bars set and the one the head reports. The bars are reached
// through the page table only, so a page that holds one and does not take
// the range leaves its bar behind and fails here.

#include "app/mainform.h"
#include "app/page.h"
#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/servicepage.h"
#include "core/global.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "ui/controls/progressbar.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QColor>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

// The level bars by their names; the other gauges (3D beam quality,
// averaging countdown) have ranges of their own.
bool isLevelBar(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("(Poziom|Komunikat|Signal)ALProgressBar$"));
    return re.match(name).hasMatch();
}

// Number of the page holding `w`, or -1 when no page of the table does.
int pageOf(const TMainForm& form, const QWidget* w)
{
    for (int n = 0; n < kPageCount; ++n) {
        if (const TPage* p = form.page(TPage::Id(n)); p && p->isAncestorOf(w))
            return n;
    }
    return -1;
}

} // namespace

class TestSignalLevelBars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyPageWithABarTakesTheRange_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("narrow inside") << 37 << 201;
        QTest::newRow("whole byte") << 0 << 255;
        QTest::newRow("one step wide") << 120 << 121;
    }
    void everyPageWithABarTakesTheRange()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        testsupport::TGlobalState globals;
        globals.keep(Zakres_Wskaznik_Min);
        globals.keep(Zakres_Wskaznik_Max);
        TMainForm form{testsupport::quietHooks()};
        auto* serwis = form.pageOf<TServicePage>();
        QVERIFY(serwis);

        QList<TALProgressBar*> paski;
        QList<TALProgressBar*> inne;
        for (TALProgressBar* b : form.findChildren<TALProgressBar*>())
            (isLevelBar(b->objectName()) ? paski : inne).append(b);
        // The live page alone has two.
        QVERIFY2(paski.size() >= 2, qPrintable(QString::number(paski.size())));
        QList<QPair<int, int>> inneZakresy;
        for (TALProgressBar* b : inne)
            inneZakresy.append({b->Min(), b->Max()});

        // The service page's scroll bars: the maximum first, so the minimum
        // may go up to it.
        TServiceController& c = serwis->controller();
        c.sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, max);
        c.sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, min);
        for (TALProgressBar* b : paski) {
            const QByteArray kto = b->objectName().toLatin1() + " on page " + QByteArray::number(pageOf(form, b));
            QVERIFY2(pageOf(form, b) >= 0, kto.constData());
            QVERIFY2(b->Min() == min && b->Max() == max, kto.constData());
        }

        // The head reports another range.
        Zakres_Wskaznik_Min = 255 - max;
        Zakres_Wskaznik_Max = 255 - min;
        c.UstawienieWskaznikowSygnaluPomiarowegoSerwis();
        for (TALProgressBar* b : paski) {
            const QByteArray kto = b->objectName().toLatin1();
            QVERIFY2(b->Min() == 255 - max && b->Max() == 255 - min, kto.constData());
        }

        for (qsizetype i = 0; i < inne.size(); ++i) {
            QCOMPARE(inne[i]->Min(), inneZakresy[i].first);
            QCOMPARE(inne[i]->Max(), inneZakresy[i].second);
        }
    }

    // A page built on its first use (the continuous tests) takes the range
    // in force when it is built, and the next one with the others.
    void aPageBuiltLaterTakesTheRange()
    {
        testsupport::TGlobalState globals;
        globals.keep(Zakres_Wskaznik_Min);
        globals.keep(Zakres_Wskaznik_Max);
        TMainForm form{testsupport::quietHooks()};
        auto* serwis = form.pageOf<TServicePage>();
        QVERIFY(serwis);
        QVERIFY(!form.builtPage(TPage::DP) && !form.builtPage(TPage::DP3D));
        TServiceController& c = serwis->controller();
        c.sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, 180);
        c.sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, 20);
        const struct {
            TPage::Id page;
            const char* bar;
        } pozniej[] = {{TPage::DP, "DPSignalALProgressBar"}, {TPage::DP3D, "DP3DSignalALProgressBar"}};
        for (const auto& p : pozniej) {
            TPage* strona = form.page(p.page);
            QVERIFY(strona);
            auto* b = strona->findChild<TALProgressBar*>(QLatin1String(p.bar));
            QVERIFY2(b, p.bar);
            QVERIFY2(b->Min() == 20 && b->Max() == 180, p.bar);
        }
        c.sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, 5);
        for (const auto& p : pozniej)
            QCOMPARE(form.page(p.page)->findChild<TALProgressBar*>(QLatin1String(p.bar))->Min(), 5);
    }

    // Every level bar shows the level in percent on black, red where it is
    // weak; the 3D head's beam-quality bars the same without a text.
    void everyLevelBarShowsPercentOnBlack()
    {
        TMainForm form{testsupport::quietHooks()};
        int beams = 0;
        int levels = 0;
        for (TALProgressBar* b : form.findChildren<TALProgressBar*>()) {
            const bool beam = b->objectName().endsWith(QStringLiteral("BeamALProgressBar"));
            if (!beam && !isLevelBar(b->objectName()))
                continue;
            (beam ? beams : levels) += 1;
            const QByteArray kto = b->objectName().toLatin1();
            QVERIFY2(b->BackgroundColor() == QColor(Qt::black), kto.constData());
            QVERIFY2(b->BarColor1() == QColor(Qt::red), kto.constData());
            QVERIFY2(b->ShowPosText() != beam, kto.constData());
            b->SetMin(0);
            b->SetMax(200);
            b->SetPosition(50);
            QVERIFY2(b->PosText() == QStringLiteral("25%"), qPrintable(b->objectName() + u' ' + b->PosText()));
        }
        QCOMPARE(beams, 2);
        QVERIFY(levels >= 2);
    }
};

QTEST_MAIN(TestSignalLevelBars)
#include "test_signallevelbars.moc"
