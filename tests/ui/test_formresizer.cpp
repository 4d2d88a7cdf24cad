/*
 * Builds a small form at a known design size, resizes it and checks where a TFormResizer puts each
 * control and which font size it gives. The expected numbers are the recorded design values times
 * the ratio of current to design window size, with exact halves going to the even integer. Tests
 * work in a fixed order: build the controls, record them with InitializeForm or AddControls,
 * resize the form, call ResizeAll, then compare. Further cases cover bad owners, minimum size, a
 * deleted control, per-control flags and widgets that belong to a layout.
 */
#include "tests/support/waits.h"
#include "ui/controls/formresizer.h"

#include <QtCore/QObject>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

using namespace zyl;

namespace {

// A 200 x 100 form with a label, a button, and a panel holding an edit-like child.
struct SmallForm {
    // The form is a member, while the widgets below are raw pointers to its direct or indirect
    // children, so its destructor frees them.
    QWidget form;
    QLabel* label;
    QPushButton* button;
    QWidget* panel;
    QPushButton* inner;

    SmallForm()
    {
        form.resize(200, 100);
        label = new QLabel(QStringLiteral("Value"), &form);
        label->setGeometry(10, 5, 60, 15);
        button = new QPushButton(QStringLiteral("OK"), &form);
        // Odd numbers are chosen so that ratios of 1.5 and 0.5 land on exact halves and the
        // rounding rule shows.
        button->setGeometry(101, 51, 33, 21);
        panel = new QWidget(&form);
        panel->setGeometry(140, 10, 50, 80);
        inner = new QPushButton(QStringLiteral("X"), panel);
        inner->setGeometry(5, 5, 40, 20);
        // An explicit size on each widget keeps the font expectations independent of the
        // platform's default font. The casts give the braced list a single element type.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button), panel,
                           static_cast<QWidget*>(inner)}) {
            QFont f = w->font();
            f.setPointSize(10);
            w->setFont(f);
        }
    }
};

} // namespace

class TestFormResizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void construction();
    void initialiseOnce();
    void proportionalGeometry();
    void fontScaling_data();
    void fontScaling();
    void backToDesignSizeWithoutDrift();
    void enforceMinSize();
    void destroyedControlIsSkipped();
    void flexFlagsAndLayouts();
    void widgetsOfNestedLayoutsAreLeftToTheirLayout_data();
    void widgetsOfNestedLayoutsAreLeftToTheirLayout();
};

void TestFormResizer::construction()
{
    // QFAIL returns from the test, so reaching it means the constructor accepted a null owner. The
    // message is compared too, because the two owner errors differ only in their text.
    try {
        TFormResizer r(nullptr);
        QFAIL("no exception");
    } catch (const EResizerException& e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("TFormResizer created without an owner"));
    }
    QObject notAWidget;
    try {
        TFormResizer r(&notAWidget);
        QFAIL("no exception");
    } catch (const EResizerException& e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("TFormResizer owner must be a panel or form"));
    }
    QWidget w;
    // A single resizer needs both its pointers; leaving out either one must throw.
    QVERIFY_THROWS_EXCEPTION(EResizerException, TSingleResizer(nullptr, 48, 8, false, &w));
    QVERIFY_THROWS_EXCEPTION(EResizerException, TSingleResizer(&w, 48, 8, false, nullptr));
    TFormResizer r(&w);
    QVERIFY(!r.ResizeFonts);
    QCOMPARE(r.MinFontSize, 8);
    QCOMPARE(r.MaxFontSize, 48);
    QVERIFY(!r.EnforceMinSize);
}

void TestFormResizer::initialiseOnce()
{
    SmallForm f;
    auto* r = new TFormResizer(&f.form);
    // before initialising nothing moves
    f.form.resize(400, 200);
    // Had this call acted, the doubled window would have put the button at 202, 102 with size 66 x
    // 42.
    r->ResizeAll();
    QCOMPARE(f.button->geometry(), QRect(101, 51, 33, 21));
    // InitializeForm takes the current size as the design size, so the form must be back at 200 x
    // 100 first.
    f.form.resize(200, 100);
    r->InitializeForm();
    // Four entries: label, button, panel and the button inside the panel, so recording goes down
    // into children. The second call must not add them again.
    QCOMPARE(r->Resizers().size(), size_t(4));
    r->InitializeForm();
    QCOMPARE(r->Resizers().size(), size_t(4));
    QCOMPARE(r->InitWidthOwner(), 200);
    QCOMPARE(r->InitHeightOwner(), 100);
    QVERIFY(r->ResizerOf(f.inner));
}

void TestFormResizer::proportionalGeometry()
{
    SmallForm f;
    TFormResizer r(&f.form);
    r.InitializeForm();
    f.form.resize(300, 150); // 1.5 both ways
    r.ResizeAll();
    // 101 * 1.5 = 151.5 -> 152, 51 * 1.5 = 76.5 -> 76, 33 * 1.5 = 49.5 -> 50, 21 * 1.5 = 31.5 -> 32
    QCOMPARE(f.button->geometry(), QRect(152, 76, 50, 32));
    // Halves go to the even neighbour: 5 * 1.5 = 7.5 gives 8, while 15 * 1.5 = 22.5 gives 22.
    QCOMPARE(f.label->geometry(), QRect(15, 8, 90, 22));
    // children of a panel scale by the window's ratio too
    QCOMPARE(f.panel->geometry(), QRect(210, 15, 75, 120));
    QCOMPARE(f.inner->geometry(), QRect(8, 8, 60, 30));
    // different ratios per axis
    f.form.resize(100, 200);
    r.ResizeAll();
    // The ratios 0.5 and 2 apply to the design values, not to the previous result: 101 * 0.5 =
    // 50.5 gives 50, 33 * 0.5 = 16.5 gives 16, 51 * 2 = 102.
    QCOMPARE(f.button->geometry(), QRect(50, 102, 16, 42));
    // fonts are left alone unless asked for
    QCOMPARE(f.button->font().pointSize(), 10);
}

void TestFormResizer::fontScaling_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("font");
    // The expected size is not always the plain product with the 10 point design font: 1.6 gives
    // 15 and 2.0 gives 19, yet 1.5 gives 15. Keep these values when changing the calculation.
    QTest::newRow("1.6 high") << 160 << 15;
    QTest::newRow("1.5 high") << 150 << 15;
    QTest::newRow("2.0 high") << 200 << 19;
    QTest::newRow("1.19 high") << 119 << 11;
    QTest::newRow("0.85 high") << 85 << 8;
    QTest::newRow("0.5 high stops at min") << 50 << 8;
    QTest::newRow("5x high stops at max") << 500 << 30;
}

void TestFormResizer::fontScaling()
{
    QFETCH(int, height);
    QFETCH(int, font);
    SmallForm f;
    TFormResizer r(&f.form);
    r.ResizeFonts = true;
    r.MinFontSize = 8;
    r.MaxFontSize = 30;
    r.InitializeForm();
    // The width stays at its design value, so the font change comes from the height alone.
    f.form.resize(200, height);
    r.ResizeAll();
    QCOMPARE(f.button->font().pointSize(), font);
    QCOMPARE(f.inner->font().pointSize(), font);
    QCOMPARE(f.label->font().pointSize(), font);
}

void TestFormResizer::backToDesignSizeWithoutDrift()
{
    SmallForm f;
    TFormResizer r(&f.form);
    r.ResizeFonts = true;
    r.InitializeForm();
    const QRect b = f.button->geometry();
    const QRect i = f.inner->geometry();
    // The last size, 200 x 101, is one pixel off the design: 51 * 1.01 = 51.51 moves the button to
    // y 52, which is enough for the inequality check after the loop.
    for (QSize s : {QSize(333, 177), QSize(201, 99), QSize(157, 61), QSize(1001, 703), QSize(200, 101)}) {
        f.form.resize(s);
        r.ResizeAll();
    }
    QVERIFY(f.button->geometry() != b);
    f.form.resize(200, 100);
    r.ResizeAll();
    QCOMPARE(f.button->geometry(), b);
    QCOMPARE(f.inner->geometry(), i);
    QCOMPARE(f.button->font().pointSize(), 10);
    QCOMPARE(f.label->font().pointSize(), 10);
    // an odd ratio computed twice gives the same result, not a compounded one
    f.form.resize(273, 131);
    r.ResizeAll();
    const QRect once = f.button->geometry();
    // 273 / 200 = 1.365 puts x at 101 * 1.365, rounded to 138. Scaling that result again would
    // give 188, so equality proves that the design value is the base.
    r.ResizeAll();
    QCOMPARE(f.button->geometry(), once);
}

void TestFormResizer::enforceMinSize()
{
    SmallForm f;
    TFormResizer r(&f.form);
    r.EnforceMinSize = true;
    r.InitializeForm();
    f.form.resize(150, 300);
    r.ResizeAll();
    // Only the width was below the design size, so it returns to 200 while the height of 300
    // stays.
    QCOMPARE(f.form.size(), QSize(200, 300));
    // Controls follow the corrected size, not the requested one: x ratio 1, y ratio 3, hence 51 *
    // 3 = 153 and 21 * 3 = 63.
    QCOMPARE(f.button->geometry(), QRect(101, 153, 33, 63));
    r.EnforceMinSize = false;
    r.ResizeFonts = true;
    f.form.resize(100, 50);
    r.ResizeAll();
    QCOMPARE(f.form.size(), QSize(100, 50));
    // With the limit off, the form may shrink to half: 25.5 gives 26 and 10.5 gives 10, again to
    // the even number.
    QCOMPARE(f.button->geometry(), QRect(50, 26, 16, 10));
}

void TestFormResizer::destroyedControlIsSkipped()
{
    SmallForm f;
    TFormResizer r(&f.form);
    std::vector<QWidget*> seen;
    std::vector<std::pair<double, double>> ratios;
    // A failing QCOMPARE in here leaves only the lambda, not the test, though the failure is still
    // recorded.
    r.OnPostResize = [&](TFormResizer* sender, QWidget* c, double W, double H) {
        QCOMPARE(sender, &r);
        seen.push_back(c);
        ratios.emplace_back(W, H);
    };
    r.InitializeForm();
    // The control goes after it was recorded, so its entry in the resizer outlives it.
    delete f.button;
    f.button = nullptr;
    f.form.resize(400, 300);
    r.ResizeAll();
    QCOMPARE(seen.size(), size_t(4));
    QCOMPARE(seen[0], static_cast<QWidget*>(f.label));
    // The deleted button keeps its place in the order and is reported as null, so an OnPostResize
    // handler has to accept a null control.
    QCOMPARE(seen[1], nullptr);
    QCOMPARE(ratios[1].first, 2.0);
    QCOMPARE(ratios[1].second, 3.0);
    QCOMPARE(f.label->geometry(), QRect(20, 15, 120, 45));
}

void TestFormResizer::flexFlagsAndLayouts()
{
    SmallForm f;
    auto* boxParent = new QWidget(&f.form);
    boxParent->setGeometry(0, 80, 100, 20);
    auto* lay = new QVBoxLayout(boxParent);
    auto* laid = new QLabel(QStringLiteral("laid"), boxParent);
    lay->addWidget(laid);
    auto* autoLabel = new QLabel(QStringLiteral("A rather long caption"), &f.form);
    autoLabel->setGeometry(0, 0, 20, 10);
    // The dynamic property marks the label as sized by its text rather than by the window ratio.
    autoLabel->setProperty("AutoSize", true);
    TFormResizer r(&f.form);
    r.InitializeForm();
    TSingleResizer* br = r.ResizerOf(f.button);
    QVERIFY(br);
    br->FlexWidth = false;
    br->FlexVertPos = false;
    boxParent->resize(100, 20);
    const QRect laidBefore = laid->geometry();
    f.form.resize(400, 200);
    r.ResizeAll();
    // Only the unlocked values double: x 101 to 202 and height 21 to 42. Width 33 and y 51 stay as
    // designed.
    QCOMPARE(f.button->geometry(), QRect(202, 51, 33, 42));
    // the layout's widget is placed by its layout only
    QCOMPARE(boxParent->geometry(), QRect(0, 160, 200, 40));
    QVERIFY(!laidBefore.isEmpty());
    QCOMPARE(laid->geometry(), laidBefore);
    QCOMPARE(autoLabel->width(), autoLabel->fontMetrics().horizontalAdvance(autoLabel->text()));
    // Plain scaling would give 20 * 2 = 40, so a wider label shows that the text decided.
    QVERIFY(autoLabel->width() > 40);
}

// A panel built while the window is hidden is recorded before its layout
// ran; scaling its widgets from that would leave them small in a corner.
// However deep the layout that holds a widget, the layout alone places it.
void TestFormResizer::widgetsOfNestedLayoutsAreLeftToTheirLayout_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("the panel's own layout") << 0;
    QTest::newRow("a nested layout") << 1;
    QTest::newRow("two levels down") << 2;
}

void TestFormResizer::widgetsOfNestedLayoutsAreLeftToTheirLayout()
{
    QFETCH(int, depth);
    SmallForm f;
    TFormResizer r(&f.form);
    r.InitializeForm();
    auto* panel = new QWidget(&f.form);
    QLabel* laid = nullptr;
    // The controls are created inside the callback, after InitializeForm has run, which is how
    // late additions get recorded.
    r.AddControls(panel, [&] {
        panel->setGeometry(0, 0, 200, 100);
        QBoxLayout* lay = new QVBoxLayout(panel);
        lay->setContentsMargins(0, 0, 0, 0);
        // Each pass nests one more layout in the last, and lay ends at the innermost one. Depth 0
        // leaves the panel's own layout.
        for (int i = 0; i < depth; ++i) {
            auto* inner = new QHBoxLayout;
            inner->setContentsMargins(0, 0, 0, 0);
            lay->addLayout(inner);
            lay = inner;
        }
        laid = new QLabel(QStringLiteral("laid"), panel);
        // Expanding both ways with zero margins makes the label fill the panel, so its geometry
        // can be compared with the panel's rect at any depth.
        laid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        lay->addWidget(laid);
    });
    QVERIFY(laid);
    f.form.show();
    // Growing, shrinking and growing again would expose a label that kept a size from an earlier
    // step.
    for (const QSize size : {QSize(400, 200), QSize(300, 150), QSize(400, 200)}) {
        f.form.resize(size);
        r.ResizeAll();
        // Layouts of a shown window are applied through events, so the comparison is retried until
        // they have run.
        QTRY_COMPARE_WITH_TIMEOUT(laid->geometry(), panel->rect(), kTestWaitMs);
    }
}

QTEST_MAIN(TestFormResizer)
#include "test_formresizer.moc"
