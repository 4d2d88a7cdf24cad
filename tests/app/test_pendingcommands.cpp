// Nothing the operator can press does nothing: a button or menu item whose
// page or window is not built yet is disabled and says why, page code cannot
// enable it behind the table's back, and building its target offers it. Every
// control that is offered does something visible when used.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pendingcommands.h"
#include "app/spreadsheetexport.h"
#include "core/global.h"
#include "core/machinelimits.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "ui/dialogs/punkty.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QActionGroup>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>

using namespace zyl;

namespace {

// A built page: what the page table gets once a page issue is done.
class TBuiltPage : public TPage {
public:
    TBuiltPage(TMainForm& f, int n) : TPage(f, n, QStringLiteral("Built%1").arg(n)) {}
};

class TRecordingDialogs : public IFileDialogs {
public:
    int calls = 0;
    QString AskOpenPath(const TFileRequest&) override { ++calls; return {}; }
    QString Save(const TFileRequest&) override { ++calls; return {}; }
};

// The point list dialog's view of the window, as the program installs it.
class TPunktyHost : public IPointsDialogHost {
public:
    explicit TPunktyHost(TMainForm& f) : m_f(f) {}
    TPunkt& Punkty() override { return m_f.Punkty; }
    QString& Katalog_Punkty_Pozycjonowania() override { return m_f.Katalog_Punkty_Pozycjonowania; }
    int PositioningDecimals() const override { return 3; }
    void WyswietlMetafile(QLabel*, const QString&) override {}
    QWidget* OwnerWindow() override { return &m_f; }

private:
    TMainForm& m_f;
};

// Closes every modal window that comes up (counting it) and every other
// window that appears besides the main window.
class TWindowCatcher : public QObject {
public:
    explicit TWindowCatcher(QWidget* main) : m_main(main)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    int windows = 0;
    void poll()
    {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++windows;
            m->close();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != m_main && w->isVisible() && !qobject_cast<QMenu*>(w)) {
                ++windows;
                w->close();
            }
        }
    }

private:
    QWidget* m_main;
    QTimer m_timer;
};

// What an operator could notice after a click.
struct Noticed {
    int page = -1;
    int pageChanged = 0;
    int asked = 0;
    int windows = 0;
    int frames = 0;
    int fileDialogs = 0;
    bool visible = false;
    int lowerRow = 0;
    QString checks;
    bool operator==(const Noticed&) const = default;
};

QString nazwa(QObject* o)
{
    return o->objectName();
}

} // namespace

class TestPendingCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(testsupport::useShippedEnglish());
    }

    void pendingControlsAreDisabledAndSayWhy_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        // The page whose empty sheet the button waits for (-1: a window).
        QTest::addColumn<int>("page");
        QTest::newRow("squareness by diagonals") << "MenuSquarenessDiagonalBitBtn" << "InfoPomiarNiedostepny" << 20;
        QTest::newRow("vibration") << "MenuFFTBitBtn" << "InfoPomiarNiedostepny" << 11;
        QTest::newRow("circular test") << "DCBitBtn" << "InfoPomiarNiedostepny" << 17;
    }

    void pendingControlsAreDisabledAndSayWhy()
    {
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(int, page);
        TMainForm f(testsupport::quietHooks());
        // Pages get built one by one: the case holds for a page that is
        // still an empty sheet, so the test puts one in.
        if (page >= 0) {
            delete f.ReplacePage(new TEmptyPage(f, page, QStringLiteral("EmptySheet%1").arg(page)));
            f.pendingCommands().Apply();
        }
        const QString hint = WyswietlString(key);
        QVERIFY2(!hint.isEmpty(), qPrintable(key));
        QVERIFY(f.pendingCommands().IsPending(control));
        QCOMPARE(f.pendingCommands().HintOf(control), hint);
        if (QAction* a = f.menuItem(control)) {
            // Page code offers the item: it stays disabled and keeps its hint.
            f.MenuItemsOn(a, true);
            QVERIFY(!a->isEnabled());
            QCOMPARE(a->toolTip(), hint);
        } else {
            auto* b = f.findChild<QAbstractButton*>(control);
            QVERIFY(b);
            b->setEnabled(true);
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->toolTip(), hint);
        }
        // The hint survives a language load that sets hints of its own.
        f.MainWczytajJezyk();
        QObject* c = f.menuItem(control);
        if (!c)
            c = f.findChild<QAbstractButton*>(control);
        QCOMPARE(c->property("toolTip").toString(), hint);
    }

    void aBuiltTargetOffersItsControls()
    {
        int connectionFields = 0;
        TMainFormHooks h = testsupport::quietHooks();
        h.KonfiguracjaOn = [&] { ++connectionFields; };
        TMainForm f(h);
        f.show();
        f.ChangeMeasurementPage(1);
        auto* b = f.findChild<QAbstractButton*>(QStringLiteral("MenuKonfiguracjaBitBtn"));
        QVERIFY(b->isEnabled());
        QVERIFY(b->toolTip().isEmpty());
        b->click();
        f.findChild<QAbstractButton*>(QStringLiteral("LinioweKonfiguracjaButton"))->click();
        QCOMPARE(connectionFields, 2);

        // Built pages offer their buttons from the start.
        for (const char* zbudowany : {"MenuPredkoscBitBtn", "DynamicBitBtn"}) {
            auto* z = f.findChild<QAbstractButton*>(QString::fromLatin1(zbudowany));
            QVERIFY2(z && z->isEnabled(), zbudowany);
            QVERIFY(!f.pendingCommands().IsPending(QString::fromLatin1(zbudowany)));
        }

        // A page issue replaces the empty sheet: its buttons come back.
        {
            const QString przycisk = QStringLiteral("MenuSquarenessDiagonalBitBtn");
            const int strona = 20;
            delete f.ReplacePage(new TEmptyPage(f, strona, QStringLiteral("EmptySheet%1").arg(strona)));
            f.pendingCommands().Apply();
            auto* pusty = f.findChild<QAbstractButton*>(przycisk);
            QVERIFY(pusty && !pusty->isEnabled());
            QVERIFY(f.pendingCommands().IsPending(przycisk));
            delete f.ReplacePage(new TBuiltPage(f, strona));
            f.ChangeMeasurementPage(1);
            QVERIFY(pusty->isEnabled());
            QVERIFY(pusty->toolTip().isEmpty());
            QVERIFY(!f.pendingCommands().PendingNames().contains(przycisk));
        }
        // The vibration page is built: its button is the page's from the start.
        QVERIFY(!f.pendingCommands().IsPending(QStringLiteral("MenuFFTBitBtn")));
        QVERIFY(f.findChild<QAbstractButton*>(QStringLiteral("MenuFFTBitBtn"))->isEnabled());

        // The recorder: its window is built, so the page's button is left to
        // the page (enabled with the link) and reaches the recording hook.
        auto* liniowa = qobject_cast<TLinearPage*>(f.page(2));
        auto* rejestracja = f.findChild<QAbstractButton*>(QStringLiteral("LinioweRejestracjaButton"));
        QVERIFY(!f.pendingCommands().IsPending(QStringLiteral("LinioweRejestracjaButton")));
        QVERIFY(liniowa->hooks().recordingOn);
        rejestracja->setEnabled(true);
        QVERIFY(rejestracja->isEnabled());
        QVERIFY(rejestracja->toolTip().isEmpty());
        int rejestracje = 0;
        TLinearPageHooks lh = liniowa->hooks();
        lh.recordingOn = [&] { ++rejestracje; };
        liniowa->setHooks(lh);
        f.pendingCommands().Apply();
        rejestracja->setEnabled(true);
        rejestracja->click();
        QCOMPARE(rejestracje, 1);

        // CNC items follow the hooks of their windows; the path dialogs are
        // built, so their item is never pending.
        TMenuCommands* cmd = PoleceniaMenu(f);
        QVERIFY(cmd);
        QVERIFY(!f.pendingCommands().IsPending(QStringLiteral("GenerujTraseMenuItem")));
        // The compensation windows are built: the item is never pending,
        // with or without a stand-in for the window.
        QVERIFY(!f.pendingCommands().IsPending(QStringLiteral("TabelaKompensacjiMenuItem")));
        cmd->hooks().TabelaKompensacjiOn = [] {};
        QVERIFY(!f.pendingCommands().IsPending(QStringLiteral("TabelaKompensacjiMenuItem")));
    }

    // The compensation table asks for the machine data first, then opens the
    // builder; the straightness pages open their own window.
    void compensationTableAsksForTheMachineDataFirst()
    {
        TScriptedMessenger msg;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        setMessenger(&msg);
        TMainForm f(testsupport::quietHooks());
        f.Dane_Maszyna.Nazwa.clear();
        TMenuCommands* cmd = PoleceniaMenu(f);
        QVERIFY(cmd);
        const QString nazwa = QStringLiteral("TabelaKompensacjiMenuItem");
        int tabele = 0, prostoliniowosc = 0;
        cmd->hooks().TabelaKompensacjiOn = [&] { ++tabele; };
        cmd->hooks().TabelaKompensacjiProstoliniowoscOn = [&] { ++prostoliniowosc; };
        QVERIFY(!f.pendingCommands().IsPending(nazwa));
        cmd->TabelaKompensacjiMenuItemClick();
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(tabele, 1);

        f.ChangeMeasurementPage(7);
        QVERIFY(!f.pendingCommands().IsPending(nazwa));
        cmd->TabelaKompensacjiMenuItemClick();
        QCOMPARE(msg.asked.size(), 2);
        QCOMPARE(tabele, 1);
        QCOMPARE(prostoliniowosc, 1);
        setMessenger(nullptr);
    }

    // Every control offered on the menu page, the live display and in the
    // menus of the built pages does something an operator notices.
    void everyOfferedControlDoesSomething()
    {
        TScriptedMessenger msg;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        setMessenger(&msg);
        int frames = 0;
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [&](int, int, int, int) { ++frames; return true; };
        h.KonfiguracjaOn = {};  // the real window: the catcher closes it
        TMainForm f(h);
        // What the program has by the time the menus show.
        TPunktyHost punkty(f);
        setPointsDialogHost(&punkty);
        MachineList = std::make_unique<TMachineList>();
        TRecordingDialogs dialogi;
        f.Pliki().setDialogs(&dialogi);
        f.show();
        TWindowCatcher catcher(&f);
        // The spreadsheet export talks to a helper that takes every request
        // instead of starting an office.
        if (auto* e = f.page(2)->findChild<TSpreadsheetExport*>(QStringLiteral("SpreadsheetExport")))
            e->bridge().setProgram(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("import sys\nfor l in sys.stdin: print('{\"ok\": true}', flush=True)")});

        auto noticed = [&] {
            Noticed n;
            n.page = activePageMeasurementIndex.load();
            n.pageChanged = f.pageChangedCount();
            n.asked = int(msg.asked.size());
            n.windows = catcher.windows;
            n.frames = frames;
            n.fileDialogs = dialogi.calls;
            n.visible = f.isVisible();
            n.lowerRow = f.Wyswietlany_Klawisz;
            for (QAction* a : f.menuBar()->findChildren<QAction*>())
                n.checks += a->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            // The live display's toggles (the spreadsheet export answers later).
            if (QWidget* w = f.page(2)->findChild<QWidget*>(QStringLiteral("LinioweKlawiszePanel")))
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isCheckable())
                        n.checks += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            return n;
        };

        QStringList tried;
        QStringList silent;
        auto press = [&](int page, QObject* c, const std::function<void()>& use) {
            f.ChangeMeasurementPage(page);
            QCoreApplication::processEvents();
            const Noticed before = noticed();
            use();
            QTest::qWait(20);
            catcher.poll();
            tried << QStringLiteral("%1:%2").arg(page).arg(nazwa(c));
            if (noticed() == before)
                silent << QStringLiteral("%1:%2").arg(page).arg(nazwa(c));
            if (!f.isVisible())
                f.show();
        };
        auto isExit = [](QObject* c) {
            return nazwa(c) == QLatin1String("MenuKoniecBitBtn") || nazwa(c) == QLatin1String("KoniecMenuItem");
        };

        // Buttons of the menu page and the live display's command row (Exit
        // at the end: it releases the stores).
        f.ChangeMeasurementPage(1);
        QCoreApplication::processEvents();
        for (QAbstractButton* b : f.page(1)->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(f.page(1)) && b->isEnabled() && !isExit(b))
                press(1, b, [b] { b->click(); });
        QWidget* wiersz = f.page(2)->findChild<QWidget*>(QStringLiteral("LinioweKlawiszePanel"));
        QVERIFY(wiersz);
        f.ChangeMeasurementPage(2);
        for (QAbstractButton* b : wiersz->findChildren<QAbstractButton*>())
            if (b->isEnabled())
                press(2, b, [b] { b->click(); });

        // Menu items of every page that shows a menu.
        for (int page = 0; page < kPageCount; ++page) {
            if (page == 12)
                continue;  // the hidden service page has no menu
            f.ChangeMeasurementPage(page);
            QList<QAction*> items;
            for (QMenu* m : f.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
                if (!m->menuAction()->isVisible())
                    continue;
                for (QAction* a : m->actions())
                    if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() && !isExit(a)
                        && !(a->isChecked() && a->actionGroup() && a->actionGroup()->isExclusive()))
                        items << a;  // (choosing the radio item already chosen changes nothing)
            }
            for (QAction* a : items)
                press(page, a, [a] { a->trigger(); });
        }
        QVERIFY2(tried.size() > 20, qPrintable(tried.join(QLatin1Char(' '))));
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char(' '))));

        f.ChangeMeasurementPage(1);
        f.findChild<QAbstractButton*>(QStringLiteral("MenuKoniecBitBtn"))->click();
        QVERIFY(!f.isVisible());
        f.Pliki().setDialogs(nullptr);
        setPointsDialogHost(nullptr);
        MachineList.reset();
        setMessenger(nullptr);
    }
};

QTEST_MAIN(TestPendingCommands)
#include "test_pendingcommands.moc"
