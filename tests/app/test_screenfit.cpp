// The main window's fit to the screen, the menu page's layout with its
// sliding lower row, and the corrections made after the proportional resizer.

#include "app/mainform.h"
#include "tests/support/mainform_hooks.h"
#include "app/pages/shell/menupage.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "app/screenfit.h"
#include "app/simulatorplacement.h"
#include "app/toolwindowroom.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/language.h"
#include "tests/support/shipped_language.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/formresizer.h"
#include "ui/dialogs/simulatorform.h"
#include "ui/localize.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>

#include <cstdlib>

using namespace zyl;

namespace {

using testsupport::quietHooks;

const char* const kDolne[] = {"RotaryBitBtn", "DPBitBtn", "DSBitBtn", "MenuPitchBitBtn",
                              "MenuFFTBitBtn", "DynamicBitBtn", "MenuMapaPlaskosciBitBtn",
                              "RownolegloscBitBtn", "ProstopadloscBitBtn",
                              "MenuSquarenessDiagonalBitBtn", "DCBitBtn"};

QStringList shownLowerRow(const TMenuPage& page)
{
    QStringList shown;
    for (const char* n : kDolne)
        if (!testsupport::child<QPushButton>(page, n).isHidden())
            shown << QString::fromLatin1(n);
    return shown;
}

// Shows the window on the menu page with the page `width` pixels wide.
void showMenuAt(TMainForm& f, int width, int height = 800)
{
    f.show();
    f.ChangeMeasurementPage(TPage::Menu);
    f.resize(width, height);
    QTRY_COMPARE_WITH_TIMEOUT(f.page(TPage::Menu)->width(), width, kTestWaitMs);
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A tool window's first place: beside the main window where the screen
    // has room (right, left, below, above, in that order), else over the
    // least of the first controls, then of the other pages' controls.
    void toolWindowFirstPlace_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QList<QRect>>("first");
        QTest::addColumn<QList<QRect>>("second");
        QTest::addColumn<QPoint>("place");
        const QRect full(0, 0, 1920, 1080);
        // Three rows of buttons over the whole window; the middle row leaves
        // a gap at x 800..1199, where the window fits between the other two.
        QList<QRect> rows;
        for (int x = 0; x < 1920; x += 200)
            if (x < 800 || x >= 1200)
                rows << QRect(x, 300, 180, 300);
        for (int x = 0; x < 1920; x += 200)
            rows << QRect(x, 0, 180, 280) << QRect(x, 700, 180, 300);
        QTest::newRow("room on the right") << QRect(0, 0, 1024, 720) << QList<QRect>{} << QList<QRect>{}
                                           << QPoint(1024, 0);
        QTest::newRow("room on the left") << QRect(896, 100, 1024, 720) << QList<QRect>{} << QList<QRect>{}
                                          << QPoint(496, 100);
        QTest::newRow("room below only") << QRect(0, 0, 1920, 700) << QList<QRect>{} << QList<QRect>{}
                                         << QPoint(0, 700);
        QTest::newRow("room above only") << QRect(0, 400, 1920, 680) << QList<QRect>{} << QList<QRect>{}
                                         << QPoint(0, 100);
        QTest::newRow("maximised, one gap between the controls") << full << rows << QList<QRect>{}
                                                                 << QPoint(800, 400);
        // The first list leaves the whole lower right free; the second has a
        // reading in its lower right corner.
        QTest::newRow("maximised, the second list decides")
            << full << QList<QRect>{QRect(0, 0, 1920, 500), QRect(0, 500, 1000, 580)}
            << QList<QRect>{QRect(1400, 800, 520, 280)} << QPoint(1520, 500);
        // No place is free: the one over the smallest part of a control.
        QTest::newRow("maximised, nothing free")
            << QRect(0, 0, 800, 600) << QList<QRect>{QRect(0, 0, 800, 280), QRect(0, 290, 800, 310)}
            << QList<QRect>{} << QPoint(400, 280);
    }
    void toolWindowFirstPlace()
    {
        QFETCH(QRect, owner);
        QFETCH(QList<QRect>, first);
        QFETCH(QList<QRect>, second);
        QFETCH(QPoint, place);
        const QRect screen = owner.width() == 800 ? QRect(0, 0, 800, 600) : QRect(0, 0, 1920, 1080);
        QCOMPARE(ToolWindowFirstPlace(screen, owner, QSize(400, 300), first, {second}), place);
    }

    // Room made for a tool window where the main window leaves none: the
    // main window keeps the screen's left part, at least its minimum; the
    // tool window the strip right of it, narrowed or cut to the screen but
    // never below its own minimum.
    void roomForToolWindow_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("tool");
        QTest::addColumn<QSize>("toolMinimum");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("toolPlace");
        const QSize minimum(200, 400);
        QTest::newRow("wide screen, the tool window as it asks")
            << QRect(0, 0, 1920, 1080) << QSize(300, 600) << minimum << true << QRect(0, 0, 1620, 1080)
            << QRect(1620, 0, 300, 600);
        QTest::newRow("a screen not at the origin")
            << QRect(1280, 40, 1600, 960) << QSize(300, 600) << minimum << true << QRect(1280, 40, 1300, 960)
            << QRect(2580, 40, 300, 600);
        QTest::newRow("narrowed to what the main window's minimum leaves")
            << QRect(0, 0, 1280, 800) << QSize(300, 600) << minimum << true << QRect(0, 0, 1030, 800)
            << QRect(1030, 0, 250, 600);
        QTest::newRow("cut to the screen's height")
            << QRect(0, 0, 1280, 800) << QSize(240, 900) << minimum << true << QRect(0, 0, 1040, 800)
            << QRect(1040, 0, 240, 800);
        QTest::newRow("too narrow for both minimums")
            << QRect(0, 0, 1224, 768) << QSize(300, 600) << minimum << false << QRect() << QRect();
        QTest::newRow("too low for the tool window's minimum")
            << QRect(0, 0, 1920, 800) << QSize(300, 1000) << QSize(200, 900) << false << QRect() << QRect();
        QTest::newRow("too low for the main window's minimum")
            << QRect(0, 0, 1920, 700) << QSize(300, 600) << minimum << false << QRect() << QRect();
    }
    void roomForToolWindow()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, tool);
        QFETCH(QSize, toolMinimum);
        QFETCH(bool, fits);
        QFETCH(QRect, owner);
        QFETCH(QRect, toolPlace);
        const std::optional<TToolWindowRoom> r = RoomForToolWindow(screen, QSize(1030, 750), tool, toolMinimum);
        QCOMPARE(r.has_value(), fits);
        if (!r)
            return;
        QCOMPARE(r->owner, owner);
        QCOMPARE(r->tool, toolPlace);
        // Beside each other, whole on the screen: the main window now has
        // the room beside it that it lacked.
        QVERIFY(screen.contains(r->owner) && screen.contains(r->tool) && !r->owner.intersects(r->tool));
        QCOMPARE(ToolWindowBeside(screen, r->owner, r->tool.size()), std::optional<QPoint>(r->tool.topLeft()));
        QVERIFY(!ToolWindowBeside(screen, screen, r->tool.size()));
    }

    // The simulator's window, shown when the simulator starts, opens beside
    // the main window when the screen has room, and follows the main
    // window's settling geometry until the operator moves it; over a main
    // window that fills the screen it covers as little of the menu page's
    // controls as any place would.
    void simulatorWindowOpensBesideTheMainWindow_data()
    {
        QTest::addColumn<bool>("room");
        QTest::newRow("room beside the main window") << true;
        QTest::newRow("main window over the screen") << false;
    }
    void simulatorWindowOpensBesideTheMainWindow()
    {
        QFETCH(bool, room);
        TMainForm form(quietHooks());
        InstallProgramLinks(form);
        auto uninstall = qScopeGuard([] { UninstallProgramLinks(); });
        auto* sym = form.findChild<TSymulatorForm*>(QStringLiteral("SymulatorForm"));
        QVERIFY(sym);
        QVERIFY(sym->isWindow());
        const QRect screen = form.screen()->availableGeometry();
        form.ChangeMeasurementPage(TPage::Menu);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        // The pages keep the window wider than a small test screen: most of
        // it is moved off the screen's left edge, which leaves room right of it.
        const int lewo = room ? screen.left() + 420 - form.frameGeometry().width() : screen.left();
        form.move(lewo, screen.top());
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().left(), lewo, kTestWaitMs);
        sym->show();
        QVERIFY(QTest::qWaitForWindowExposed(sym, kTestWaitMs));

        auto describe = [&] {
            const QRect o = sym->frameGeometry();
            const QRect f = form.frameGeometry();
            return QStringLiteral("simulator %1,%2 %3x%4, main window %5,%6 %7x%8")
                .arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height())
                .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        };
        // The states, however long a slow machine takes to reach them.
        auto* placement = form.findChild<TSimulatorPlacement*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(placement);
        if (room) {
            QTRY_VERIFY2_WITH_TIMEOUT(sym->frameGeometry().left() == form.frameGeometry().right() + 1,
                                      qPrintable(describe()), kTestWaitMs);
            QVERIFY2(screen.contains(sym->frameGeometry()), qPrintable(describe()));
            QVERIFY(!sym->frameGeometry().intersects(form.frameGeometry()));
            // The main window settles lower (a window manager's doing): the
            // simulator follows while it is where it was put.
            form.move(lewo, screen.top() + 30);
            QTRY_VERIFY2_WITH_TIMEOUT(sym->frameGeometry().top() == screen.top() + 30, qPrintable(describe()), kTestWaitMs);
            // Moved by the operator, it stays there. The operator's hand comes
            // once the windows have settled: until then a move is the window
            // system's, which the placement puts right.
            QTRY_VERIFY_WITH_TIMEOUT(!placement->settling(), kTestWaitMs);
            const QPoint tam = sym->pos() + QPoint(-10, 40);
            sym->move(tam);
            form.move(lewo, screen.top());
            QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().top(), screen.top(), kTestWaitMs);
            QCoreApplication::processEvents();  // the placement's pass after the move
            QCOMPARE(sym->pos(), tam);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!placement->settling(), kTestWaitMs);
        const QRect okno = sym->frameGeometry();
        QVERIFY2(screen.contains(okno), qPrintable(describe()));
        const QList<QRect> kontrolki = OperatorControls(form, form.page(TPage::Menu));
        const QWidget& liniowe = testsupport::child<QPushButton>(*form.page(TPage::Menu), "MenuLinioweBitBtn");
        QVERIFY(kontrolki.contains(QRect(liniowe.mapToGlobal(QPoint(0, 0)), liniowe.size())));
        auto covered = [&](const QRect& r) {
            long long a = 0;
            for (const QRect& c : kontrolki) {
                const QRect i = r.intersected(c);
                a += i.isEmpty() ? 0 : (long long)i.width() * i.height();
            }
            return a;
        };
        // No place on an 8-pixel grid covers less.
        const long long tu = covered(okno);
        for (int y = screen.top(); y + okno.height() <= screen.bottom() + 1; y += 8)
            for (int x = screen.left(); x + okno.width() <= screen.right() + 1; x += 8)
                QVERIFY2(covered(QRect(QPoint(x, y), okno.size())) >= tu,
                         qPrintable(QStringLiteral("%1,%2 covers less; ").arg(x).arg(y) + describe()));
    }

    void fitDecision_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("autoRes");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<bool>("flag");

        QTest::newRow("too large for the screen") << QSize(1024, 768) << false << QSize(1280, 1024) << true << true;
        QTest::newRow("fits") << QSize(1920, 1080) << false << QSize(1280, 1024) << false << false;
        QTest::newRow("exactly the screen") << QSize(1280, 1024) << false << QSize(1280, 1024) << false << false;
        QTest::newRow("wide enough, too low") << QSize(1920, 1000) << false << QSize(1280, 1024) << true << true;
        QTest::newRow("high enough, too narrow") << QSize(1200, 1200) << false << QSize(1280, 1024) << true << true;
        QTest::newRow("maximise asked") << QSize(1920, 1080) << true << QSize(1280, 1024) << true << false;
    }

    void fitDecision()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, autoRes);
        QFETCH(QSize, asked);
        QFETCH(bool, maximise);
        QFETCH(bool, flag);
        const TScreenFitDecision d = ScreenFitDecision(screen, autoRes, asked.width(), asked.height());
        QCOMPARE(d.shouldMaximise, maximise);
        QCOMPARE(d.setFlag, flag);
        if (!maximise)
            QCOMPARE(QSize(d.width, d.height), asked);
    }

    void fitAppliedToAWindow()
    {
        TMainStores s;
        QWidget w;
        s.Display_Auto_Rozdzielczosc = false;
        s.Display_Width = 1280;
        s.Display_Height = 1024;

        ApplyScreenFit(w, s, QSize(1024, 768));
        QCOMPARE(s.Szerokosc_Scrollbar, 22);
        QVERIFY(s.Display_Auto_Rozdzielczosc);
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QVERIFY(!w.isVisible());

        // A screen that holds the stored size takes the window out of the
        // maximised state and gives it that size.
        s.Display_Auto_Rozdzielczosc = false;
        ApplyScreenFit(w, s, QSize(1920, 1080));
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
        QVERIFY(!s.Display_Auto_Rozdzielczosc);
        QCOMPARE(w.size(), QSize(1280, 1024));
    }

    void fitOfTheMainWindowUsesItsScreen()
    {
        TMainForm f(quietHooks());
        const QSize screen = f.screen()->availableGeometry().size();
        f.Display_Auto_Rozdzielczosc = false;
        f.Display_Width = screen.width() + 1;
        f.Display_Height = screen.height();
        DopasowanieEkranu(f);
        QCOMPARE(f.Szerokosc_Scrollbar, 22);
        QVERIFY(f.Display_Auto_Rozdzielczosc);
        QVERIFY(f.windowState() & Qt::WindowMaximized);
    }

    void menuGeometryAt1104()
    {
        const TMenuHorizontalLayout g = MenuPanelResizeGeometry(1104, 0);
        QCOMPARE(g.a, 256);
        QCOMPARE(g.b, 199);
        QCOMPARE(g.arrowWidth, 85);
        QCOMPARE(g.pasLeft, 16);
        QCOMPARE(g.pasWidth, 1072);
        QCOMPARE(g.goraLeft, (std::array<int, 4>{16, 288, 560, 832}));
        QCOMPARE(g.leftArrowLeft, 16);
        QCOMPARE(g.rightArrowLeft, 832 - 85 - 16);
        QCOMPARE(g.exitLeft, 832 + 256 / 12);
        QCOMPARE(g.exitWidth, 256 - 512 / 12);
        QCOMPARE(g.bottomLeft[0], 16 + 85 + 8);
        QCOMPARE(g.bottomLeft[1], 109 + 199 + 8);
        QCOMPARE(g.bottomLeft[2], 316 + 199 + 8);
    }

    void lowerRowSlides_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("0") << 0 << QStringList{"RotaryBitBtn", "DPBitBtn", "DSBitBtn"};
        QTest::newRow("4") << 4 << QStringList{"MenuFFTBitBtn", "DynamicBitBtn", "MenuMapaPlaskosciBitBtn"};
        QTest::newRow("8") << 8
                           << QStringList{"ProstopadloscBitBtn", "MenuSquarenessDiagonalBitBtn", "DCBitBtn"};
        // The settings store groups of three up to 9: the row still ends full.
        QTest::newRow("9 from the settings")
            << 9 << QStringList{"ProstopadloscBitBtn", "MenuSquarenessDiagonalBitBtn", "DCBitBtn"};
        QTest::newRow("negative") << -2 << QStringList{"RotaryBitBtn", "DPBitBtn", "DSBitBtn"};
    }

    void lowerRowSlides()
    {
        QFETCH(int, klawisz);
        QFETCH(QStringList, shown);
        const TMenuHorizontalLayout g = MenuPanelResizeGeometry(1104, klawisz);
        QStringList names;
        for (int i = 0; i < kMenuBottomKeys; ++i)
            if (g.bottomVisible[std::size_t(i)])
                names << QString::fromLatin1(kDolne[i]);
        QCOMPARE(names, shown);
        // The first shown button always sits 8 pixels right of the left arrow.
        QCOMPARE(g.bottomLeft[std::size_t(g.klawisz)], 109);
    }

    void shownButtonsStayBetweenTheArrows()
    {
        for (int C = 1016; C <= 3840; C += 7) {
            for (int k = 0; k <= kMenuLastKey; ++k) {
                const TMenuHorizontalLayout g = MenuPanelResizeGeometry(C, k);
                const int first = g.bottomLeft[std::size_t(k)];
                const int lastRight = g.bottomLeft[std::size_t(k + 2)] + g.b;
                QVERIFY2(first == g.leftArrowLeft + g.arrowWidth + 8, qPrintable(QString::number(C)));
                QVERIFY2(lastRight + 8 <= g.rightArrowLeft, qPrintable(QString::number(C)));
                QVERIFY2(g.exitLeft + g.exitWidth <= g.goraLeft[3] + g.a, qPrintable(QString::number(C)));
            }
        }
    }

    void arrows_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::newRow("first") << 0 << false << true;
        QTest::newRow("middle") << 4 << true << true;
        QTest::newRow("last") << 8 << true << false;
    }

    void arrows()
    {
        QFETCH(int, klawisz);
        QFETCH(bool, left);
        QFETCH(bool, right);
        const TMenuArrows s = MenuAktywujStrzalki(klawisz);
        QCOMPARE(s.lewo, left);
        QCOMPARE(s.prawo, right);
    }

    void postResizeRules()
    {
        QCOMPARE(AfterResizeGridFont(1.0), 10);
        QCOMPARE(AfterResizeGridFont(1.29), 12);
        QCOMPARE(AfterResizeStatusBarHeight(1.0), 19);
        QCOMPARE(AfterResizeStatusBarHeight(1.5), 28);

        // A window twice its design width: the doubled grid is divided by 1.3.
        QCOMPARE(AfterResizeDPParametersWidth(800, 2.0), 615);
        QCOMPARE(AfterResizeDPParametersWidth(800, 1.5), 800);   // / 1.0
        QCOMPARE(AfterResizeDPParametersWidth(800, 1.3), 727);   // / 1.1
        QCOMPARE(AfterResizeDPParametersWidth(800, 1.2), 800);   // not above 1.2
        QCOMPARE(AfterResizeDCParametersWidth(800, 2.0), 444);   // / 1.8
        QCOMPARE(AfterResizeDCParametersWidth(800, 1.2), 800);

        const QRect panel = PoResizeUpdatePanel(QRect(0, 0, 300, 100), 500, 1104);
        QCOMPARE(panel, QRect(1104 - 210 - 16, 505, 210, 80));
        const TUpdateButtons b = AfterResizeUpdateButtons(QSize(300, 80), 2.0, 1.2);
        QCOMPARE(b.no, QRect(300 - 120 - 5, 80 - 30 - 5, 120, 30));
        QCOMPARE(b.yes, QRect(300 - 120 - 120 - 10, 45, 120, 30));
    }

    void menuPageLaidOutAtItsWidth()
    {
        TMainForm f(quietHooks());
        showMenuAt(f, 1104);
        auto* page = f.pageOf<TMenuPage>();
        QVERIFY(page);
        QCOMPARE(f.Wyswietlany_Klawisz, 0);

        auto x = [&](const char* n) { return f.findChild<QWidget*>(QLatin1String(n))->geometry().x(); };
        auto w = [&](const char* n) { return f.findChild<QWidget*>(QLatin1String(n))->geometry().width(); };
        QCOMPARE(testsupport::child<QWidget>(*page, "MenuPanel").x(), 0);
        QCOMPARE(testsupport::child<QWidget>(*page, "MenuPanel").width(), 1104);
        // The bands reach 8 pixels past the rows (the margin above and below them).
        QCOMPARE(x("MenuGoraPanel"), 8);
        QCOMPARE(w("MenuGoraPanel"), 1088);
        QCOMPARE(w("MenuDolPanel"), 1088);
        QCOMPARE(x("MenuLinioweBitBtn"), 16);
        QCOMPARE(x("MenuPozycjonowanieBitBtn"), 288);
        QCOMPARE(x("MenuProstoliniowoscBitBtn"), 560);
        QCOMPARE(x("DP3DBitBtn"), 832);
        QCOMPARE(w("DP3DBitBtn"), 256);
        QCOMPARE(x("StrzalkaLewoBitBtn"), 16);
        QCOMPARE(w("StrzalkaLewoBitBtn"), 85);
        QCOMPARE(x("StrzalkaPrawoBitBtn"), 731);
        QCOMPARE(w("StrzalkaPrawoBitBtn"), 85);
        QCOMPARE(x("RotaryBitBtn"), 109);
        QCOMPARE(w("RotaryBitBtn"), 199);
        QCOMPARE(x("DSBitBtn"), 523);
        QCOMPARE(x("MenuKoniecBitBtn"), 853);
        QCOMPARE(w("MenuKoniecBitBtn"), 214);
        QCOMPARE(x("MenuKonfiguracjaBitBtn"), 853);
        QCOMPARE(shownLowerRow(*page), (QStringList{"RotaryBitBtn", "DPBitBtn", "DSBitBtn"}));
        QVERIFY(!testsupport::child<QPushButton>(*page, "StrzalkaLewoBitBtn").isEnabled());
        QVERIFY(testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").isEnabled());

        // The bands hold their rows; nothing leaves the page.
        const QRect gora = testsupport::child<QFrame>(*page, "MenuGoraPanel").geometry();
        const QRect dol = testsupport::child<QFrame>(*page, "MenuDolPanel").geometry();
        QVERIFY(gora.bottom() < dol.top());
        QVERIFY(gora.contains(testsupport::child<QPushButton>(*page, "MenuLinioweBitBtn").geometry()));
        QVERIFY(dol.contains(testsupport::child<QPushButton>(*page, "RotaryBitBtn").geometry()));
        QVERIFY(dol.contains(testsupport::child<QPushButton>(*page, "MenuKoniecBitBtn").geometry()));
        // No button of a row lies on its band's frame: a margin all round.
        const auto inside = [](const QRect& band, const QRect& button) {
            return band.adjusted(4, 4, -4, -4).contains(button);
        };
        for (const char* n : {"MenuLinioweBitBtn", "MenuPozycjonowanieBitBtn", "MenuProstoliniowoscBitBtn", "DP3DBitBtn"})
            QVERIFY2(inside(gora, testsupport::child<QPushButton>(*page, n).geometry()), n);
        for (const char* n : {"StrzalkaLewoBitBtn", "RotaryBitBtn", "DSBitBtn", "StrzalkaPrawoBitBtn",
                              "MenuKoniecBitBtn", "MenuKonfiguracjaBitBtn"})
            QVERIFY2(inside(dol, testsupport::child<QPushButton>(*page, n).geometry()), n);
        // The logo fills the picture area above the rows, undistorted.
        const QLabel& logo = testsupport::child<QLabel>(*page, "MenuImage");
        QVERIFY(!logo.pixmap().isNull());
        QVERIFY(logo.rect().contains(QRect(QPoint(0, 0), logo.pixmap().size())));
        QVERIFY(logo.pixmap().height() >= logo.height() / 2);
        QVERIFY(std::abs(logo.pixmap().width() * 73 - logo.pixmap().height() * 249) <= 249);
        QVERIFY(logo.geometry().bottom() < gora.top());
        QVERIFY(!testsupport::child<QPushButton>(*page, "MenuKoniecBitBtn")
                     .geometry()
                     .intersects(testsupport::child<QPushButton>(*page, "MenuKonfiguracjaBitBtn").geometry()));
        // Buttons slid out of the row are hidden; everything shown stays on the page.
        for (QWidget* c : testsupport::child<QWidget>(*page, "MenuPanel").findChildren<QWidget*>())
            if (!c->isHidden())
                QVERIFY2(testsupport::child<QWidget>(*page, "MenuPanel").rect().contains(c->geometry()),
                         qPrintable(c->objectName()));

        // A wider window: every position follows the new width.
        f.resize(1500, 900);
        QTRY_COMPARE_WITH_TIMEOUT(page->width(), 1500, kTestWaitMs);
        const TMenuHorizontalLayout g = MenuPanelResizeGeometry(1500, 0);
        QCOMPARE(x("DP3DBitBtn"), g.goraLeft[3]);
        QCOMPARE(w("DP3DBitBtn"), g.a);
        QCOMPARE(x("StrzalkaPrawoBitBtn"), g.rightArrowLeft);
        QCOMPARE(w("DPBitBtn"), g.b);
        QCOMPARE(x("DPBitBtn"), g.bottomLeft[1]);
    }

    void arrowsSlideTheLowerRow()
    {
        TMainForm f(quietHooks());
        showMenuAt(f, 1104);
        auto* page = f.pageOf<TMenuPage>();

        testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").click();
        QCOMPARE(f.Wyswietlany_Klawisz, 1);
        QCOMPARE(shownLowerRow(*page), (QStringList{"DPBitBtn", "DSBitBtn", "MenuPitchBitBtn"}));
        QCOMPARE(testsupport::child<QPushButton>(*page, "DPBitBtn").x(), 109);
        QCOMPARE(testsupport::child<QPushButton>(*page, "MenuPitchBitBtn").x(), 523);
        QVERIFY(testsupport::child<QPushButton>(*page, "StrzalkaLewoBitBtn").isEnabled());

        for (int i = 0; i < 10; ++i)
            testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").click();
        QCOMPARE(f.Wyswietlany_Klawisz, 8);
        QCOMPARE(shownLowerRow(*page),
                 (QStringList{"ProstopadloscBitBtn", "MenuSquarenessDiagonalBitBtn", "DCBitBtn"}));
        QCOMPARE(testsupport::child<QPushButton>(*page, "ProstopadloscBitBtn").x(), 109);
        QVERIFY(!testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").isEnabled());

        // Called directly at the end the handler changes nothing.
        page->StrzalkaPrawoBitBtnClick();
        QCOMPARE(f.Wyswietlany_Klawisz, 8);

        testsupport::child<QPushButton>(*page, "StrzalkaLewoBitBtn").click();
        QCOMPARE(f.Wyswietlany_Klawisz, 7);
        QCOMPARE(testsupport::child<QPushButton>(*page, "RownolegloscBitBtn").x(), 109);
        QVERIFY(testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").isEnabled());

        for (int i = 0; i < 10; ++i)
            page->StrzalkaLewoBitBtnClick();
        QCOMPARE(f.Wyswietlany_Klawisz, 0);
        QVERIFY(!testsupport::child<QPushButton>(*page, "StrzalkaLewoBitBtn").isEnabled());
        QCOMPARE(shownLowerRow(*page), (QStringList{"RotaryBitBtn", "DPBitBtn", "DSBitBtn"}));

        // A stored group beyond the row's end shows the last three buttons
        // and leaves no arrow that does nothing.
        page->ShowKey(9);
        QCOMPARE(f.Wyswietlany_Klawisz, 8);
        QVERIFY(!testsupport::child<QPushButton>(*page, "StrzalkaPrawoBitBtn").isEnabled());
    }

    void versionAndNotice()
    {
        TMainForm f(quietHooks());
        auto* page = f.pageOf<TMenuPage>();
        testsupport::child<QLabel>(*page, "MenuWersjaLabel").clear();
        f.ChangeMeasurementPage(TPage::Menu);
        QCOMPARE(testsupport::child<QLabel>(*page, "MenuWersjaLabel").text(), QStringLiteral("ver. 2022.10.1"));
        QVERIFY(testsupport::child<QLabel>(*page, "MenuNotaLabel")
                    .text()
                    .contains(QString::number(QDate::currentDate().year())));
        QVERIFY(f.findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel")));
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel"))->parentWidget(),
                 &testsupport::child<QWidget>(*page, "MenuPanel"));
    }

    void captionsFromTheShippedLanguage()
    {
        TMainForm f(quietHooks());
        for (const char* n : kDolne)
            f.findChild<QPushButton*>(QLatin1String(n))->setText(QString());
        f.findChild<QPushButton*>(QStringLiteral("DP3DBitBtn"))->setText(QString());
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&f, id));
        for (const char* n : kDolne)
            QVERIFY2(!f.findChild<QPushButton*>(QLatin1String(n))->text().isEmpty(), n);
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("DSBitBtn"))->text(), QStringLiteral("Dynamic straightness"));
        QVERIFY(!f.findChild<QPushButton*>(QStringLiteral("DP3DBitBtn"))->text().isEmpty());
    }

    void postResizeOnThePages()
    {
        TMainForm f(quietHooks());

        // Parameter grids of the continuous tests: only the grid itself.
        auto* dp = new QWidget(f.page(TPage::DP));
        dp->setObjectName(QStringLiteral("DPParametersStringGrid"));
        dp->resize(800, 100);
        auto* other = new QWidget(f.page(TPage::DP));
        other->setObjectName(QStringLiteral("DPChart"));
        other->resize(800, 100);
        f.ChangeMeasurementPage(TPage::DP);
        FormResizerPostResize(f, dp, 2.0, 1.0);
        FormResizerPostResize(f, other, 2.0, 1.0);
        QCOMPARE(dp->width(), 615);
        QCOMPARE(other->width(), 800);

        auto* dc = new QWidget(f.page(TPage::DC));
        dc->setObjectName(QStringLiteral("DCParametersStringGrid"));
        dc->resize(800, 100);
        FormResizerPostResize(f, dc, 2.0, 1.0);  // page 16 on screen: not its page
        QCOMPARE(dc->width(), 800);
        f.ChangeMeasurementPage(TPage::DC);
        FormResizerPostResize(f, dc, 2.0, 1.0);
        QCOMPARE(dc->width(), 444);

        auto* grid = new TExtStringGrid(f.page(TPage::DC));
        FormResizerPostResize(f, grid, 1.0, 1.29);
        QCOMPARE(grid->font().pointSize(), 12);

        // On the menu page every placed control lays the page out again.
        f.ChangeMeasurementPage(TPage::Menu);
        f.Wyswietlany_Klawisz = 3;
        FormResizerPostResize(f, nullptr, 1.0, 1.0);
        auto* page = f.pageOf<TMenuPage>();
        QCOMPARE(shownLowerRow(*page), (QStringList{"MenuPitchBitBtn", "MenuFFTBitBtn", "DynamicBitBtn"}));
    }

    // In the main window of a 1280 x 800 and of a 1366 x 768 screen beside
    // the simulator, no list or panel that scrolls on a page (each tab of a
    // notebook in turn) is wider than its room: what it holds is reached
    // without a sideways scroll bar covering or hiding its buttons.
    void pageScrollAreasNeedNoSidewaysScroll_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1101, 743);
    }
    void pageScrollAreasNeedNoSidewaysScroll()
    {
        QFETCH(QSize, window);
        TMainForm f(quietHooks());
        f.show();
        f.resize(window);
        QTRY_COMPARE_WITH_TIMEOUT(f.size(), window, kTestWaitMs);
        QStringList wide;
        const auto check = [&](const QWidget& page, const QString& where) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QScrollArea* a : page.findChildren<QScrollArea*>()) {
                if (!a->isVisible() || !a->widgetResizable() || !a->widget())
                    continue;
                const int need = a->widget()->minimumSizeHint().width();
                if (need > a->viewport()->width() || a->horizontalScrollBar()->isVisible())
                    wide << QStringLiteral("%1 %2: %3 in %4").arg(where, a->objectName()).arg(need)
                                .arg(a->viewport()->width());
            }
        };
        for (int n = TPage::Menu; n <= TPage::SquarenessDiagonal; ++n) {
            const auto id = TPage::Id(n);
            if (id == TPage::Straightness3D || id == TPage::UnusedParallelism)
                continue;
            f.ChangeMeasurementPage(id);
            QWidget& page = *f.page(id);
            QTRY_VERIFY_WITH_TIMEOUT(page.isVisible(), kTestWaitMs);
            check(page, QString::number(n));
            for (QTabWidget* tabs : page.findChildren<QTabWidget*>()) {
                if (!tabs->isVisible())
                    continue;
                for (int t = 0; t < tabs->count(); ++t) {
                    tabs->setCurrentIndex(t);
                    check(page, QStringLiteral("%1/%2").arg(n).arg(tabs->tabText(t)));
                }
            }
        }
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(QStringLiteral("; "))));
    }

    // A page built on its first use scales with the window as the pages
    // built with it: every control of it is under the window's resizer, and
    // built after the window grew, or before, its controls end with the same
    // fonts, grown with the window.
    void aPageBuiltLaterScalesLikeThePagesBuiltAtOnce()
    {
        auto fonts = [](TMainForm& f, TPage::Id n) {
            QWidget& page = *f.page(n);
            QList<QWidget*> all{&page};
            all += page.findChildren<QWidget*>();
            QStringList m;
            for (const QWidget* w : all) {
                const QFont font = w->font();
                m << QStringLiteral("%1 %2").arg(w->objectName()).arg(font.pointSize() > 0 ? font.pointSize()
                                                                                      : font.pixelSize());
                const bool ours = !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
                if (ours && !w->isWindow() && !f.FormResizer->ResizerOf(w))
                    m << QStringLiteral("%1 not scaled").arg(w->objectName());
            }
            return m;
        };
        auto grown = [](TMainForm& f) {
            f.resize(1536, 1080);
            QTRY_COMPARE_WITH_TIMEOUT(f.size(), QSize(1536, 1080), kTestWaitMs);
        };
        for (TPage::Id n : {TPage::DP, TPage::DP3D, TPage::StraightnessAnalysis, TPage::SquarenessDiagonal}) {
            QStringList pozniej;
            {
                TMainForm po(quietHooks());
                po.show();
                QTRY_COMPARE_WITH_TIMEOUT(po.size(), QSize(1024, 720), kTestWaitMs);
                grown(po);
                QVERIFY(!po.builtPage(n));
                pozniej = fonts(po, n);
            }
            TMainForm przed(quietHooks());
            przed.show();
            QTRY_COMPARE_WITH_TIMEOUT(przed.size(), QSize(1024, 720), kTestWaitMs);
            const QStringList naPoczatku = fonts(przed, n);
            grown(przed);
            QCOMPARE(fonts(przed, n), pozniej);
            QVERIFY2(!pozniej.join(QLatin1Char(0x20)).contains(QStringLiteral("not scaled")), qPrintable(pozniej.filter(QStringLiteral("not scaled")).join(QLatin1Char(0x2c))));
            QVERIFY2(pozniej.first().section(QLatin1Char(' '), -1).toInt()
                         > naPoczatku.first().section(QLatin1Char(' '), -1).toInt(),
                     qPrintable(QString::number(n)));
        }
    }

    // The window's resizer runs on every resize: fonts grow with the height,
    // the grids follow their own rule, the menu page is laid out for the new
    // width, and the window's own size brings the design back.
    void resizerScalesFontsAndGridsWithTheWindow()
    {
        TMainForm f(quietHooks());
        QVERIFY(f.FormResizer);
        f.show();
        f.ChangeMeasurementPage(TPage::Menu);
        QTRY_COMPARE_WITH_TIMEOUT(f.size(), QSize(1024, 720), kTestWaitMs);
        auto* etykieta = f.findChild<QLabel*>(QStringLiteral("MenuWersjaLabel"));
        auto* siatka = f.findChild<TExtStringGrid*>();
        QVERIFY(etykieta && siatka);
        const int rozmiar = etykieta->font().pointSize() > 0 ? etykieta->font().pointSize()
                                                              : etykieta->font().pixelSize();
        QVERIFY(rozmiar > 0);

        f.resize(1536, 1080);  // 1.5 times the height
        QTRY_COMPARE_WITH_TIMEOUT(f.size(), QSize(1536, 1080), kTestWaitMs);
        auto size = [](const QWidget* w) {
            return w->font().pointSize() > 0 ? w->font().pointSize() : w->font().pixelSize();
        };
        QCOMPARE(size(etykieta), int(rozmiar * 1.5));
        QCOMPARE(siatka->font().pointSize(), 15);
        auto* menu = f.pageOf<TMenuPage>();
        QTRY_COMPARE_WITH_TIMEOUT(testsupport::child<QWidget>(*menu, "MenuPanel").width(), f.page(TPage::Menu)->width(), kTestWaitMs);
        QCOMPARE(testsupport::child<QPushButton>(*menu, "MenuKoniecBitBtn").width(),
                 MenuPanelResizeGeometry(f.page(TPage::Menu)->width(), f.Wyswietlany_Klawisz).exitWidth);

        f.resize(1024, 720);
        QTRY_COMPARE_WITH_TIMEOUT(f.size(), QSize(1024, 720), kTestWaitMs);
        QCOMPARE(size(etykieta), rozmiar);
        QCOMPARE(siatka->font().pointSize(), 10);
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screenfit.moc"
