// The simulator's window and the main window under a window manager that
// frames a window only after it is shown, as a desktop's does: every frame
// whole on the available area, the simulator over no control or reading,
// whether the simulator came before the main window (the splash) or while
// it was up (Configuration), after the operator maximises the main window
// again, and the operator's layout back once the simulator is gone.

#include "app/mainform.h"
#include "app/shellwiring.h"
#include "app/simulatorplacement.h"
#include "core/settings.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/offscreenscreens.h"
#include "tests/support/waits.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QtTest>

#include <functional>

using namespace zyl;

namespace {

// Each wait is for the state itself; on a loaded machine (the sanitizers,
// busy cores) the toolkit and the late frames may take a long while.

// Three screens side by side, one of each size; the toolkit itself reports
// no frames, the manager below gives them.
const QRect kScreens[] = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1366, 768), QRect(2646, 0, 1920, 1080)};

QString screenConfigPath()
{
    return QDir::temp().filePath(QStringLiteral("zyl-framed-screens-%1.json").arg(QCoreApplication::applicationPid()));
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A window manager as a desktop's works: it frames a window a while after
// the window is shown and again after each change of its state (a title bar
// of 20 and borders of 1, 5 below; a maximised window keeps its title bar
// only), one window at a time, and then tells the window (a move to where it
// is) and activates it. Until then a window keeps the frame it had, none
// when new: what the program reads of a frame is late, and for one window
// later than for the other. A window whose state changed keeps the size and
// place it had then until the manager is done with it: a move or size the
// program asks for meanwhile is taken only then. A maximised window lies in
// the available area within its size hints (at the area's left), whatever
// the program asks, and follows those hints when they change; the
// operator's restore gives it back the place it had before.
class TLateFrames final : public QObject {
public:
    // `lateMs`: how long after a window's show or state change the manager
    // gets to it.
    explicit TLateFrames(int lateMs = 40)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(lateMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { frameNext(); });
        // The manager hears of changed size hints a little later.
        m_hints.setInterval(25);
        connect(&m_hints, &QTimer::timeout, this, [this] {
            for (auto i = m_margins.cbegin(); i != m_margins.cend(); ++i)
                if (auto* w = const_cast<QWidget*>(static_cast<const QWidget*>(i.key())))
                    keepMaximised(*w);
        });
        m_hints.start();
    }
    QMargins margins(const QWidget& w) const { return m_margins.value(&w); }
    QRect frame(const QWidget& w) const { return w.geometry().marginsAdded(margins(w)); }
    // Framed as its state wants, nothing left to do for it.
    bool framed(const QWidget& w) const
    {
        return m_margins.contains(&w) && m_margins.value(&w) == wanted(w) && !queued(&w);
    }
    void watch(QWidget& w) { w.installEventFilter(this); }
    bool idle() const { return m_queue.isEmpty() && !m_timer.isActive(); }
    // The operator's maximise button or double click: the manager itself
    // maximises the window, framed for it before the window hears of it.
    void maximise(QWidget& w)
    {
        m_before[&w] = w.geometry();
        m_margins[&w] = QMargins(0, 20, 0, 0);
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
        // What the toolkit itself makes of the state arrives now.
        QCoreApplication::processEvents();
    }
    // The restore button (or a double click on a maximised window's title
    // bar): back where it was before the manager maximised it, once the
    // manager gets to it; its frame for the new state comes first.
    void restore(QWidget& w)
    {
        m_restoring.insert(&w);
        m_margins[&w] = QMargins(1, 20, 1, 5);
        w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
        m_restoring.remove(&w);
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Show:
            enqueue(w);
            break;
        case QEvent::WindowStateChange:
            // Its own placing of a maximised window changes no state.
            if (m_holding)
                break;
            // Held where the state change leaves it: the maximised area, or
            // the place it had before.
            if (!m_held.contains(o) && w->isVisible())
                m_held.insert(o, heldGeometry(*w, static_cast<QWindowStateChangeEvent*>(e)->oldState()));
            if (m_restoring.contains(o) && m_before.contains(o))
                m_restoreTo.insert(o, m_before.value(o));
            enqueue(w);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!m_holding && m_held.contains(o) && w->geometry() != m_held.value(o)) {
                // Asked for meanwhile by the program (the toolkit's own
                // geometry for the new state is not asked): taken once the
                // manager is done.
                if (!e->spontaneous() && !toldFramed(e))
                    m_asked.insert(o, w->geometry());
                put(*w, m_held.value(o));
            } else if (!m_holding && !m_held.contains(o)) {
                keepMaximised(*w);
            }
            break;
        case QEvent::Hide:
            m_margins.remove(o);
            m_held.remove(o);
            m_asked.remove(o);
            m_before.remove(o);
            m_restoreTo.remove(o);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QMargins wanted(const QWidget& w)
    {
        return (w.windowState() & Qt::WindowMaximized) ? QMargins(0, 20, 0, 0) : QMargins(1, 20, 1, 5);
    }
    // The manager's word that it has framed a window: a move to where it is.
    static bool toldFramed(const QEvent* e)
    {
        const auto* m = e->type() == QEvent::Move ? static_cast<const QMoveEvent*>(e) : nullptr;
        return m && m->pos() == m->oldPos();
    }
    bool queued(const QObject* w) const
    {
        for (const QPointer<QWidget>& q : m_queue)
            if (q == w)
                return true;
        return false;
    }
    void enqueue(QWidget* w)
    {
        if (!queued(w))
            m_queue.append(w);
        if (!m_timer.isActive())
            m_timer.start();
    }
    // Where the manager keeps a maximised window: the available area below
    // its title bar, within the window's size hints, from the area's left.
    static QRect maximisedArea(const QWidget& w)
    {
        const QRect a = w.screen()->availableGeometry().marginsRemoved(QMargins(0, 20, 0, 0));
        QSize najwiekszy = w.maximumSize();
        if (const QWindow* h = w.windowHandle())
            najwiekszy = najwiekszy.boundedTo(h->maximumSize());
        return QRect(a.topLeft(), a.size().boundedTo(najwiekszy).expandedTo(w.minimumSize()));
    }
    // The manager puts a window somewhere: its state stays what it is (the
    // toolkit takes a geometry set by the program for a restore, one from the
    // window system not).
    void put(QWidget& w, const QRect& g)
    {
        const Qt::WindowStates stan = w.windowState();
        m_holding = true;
        w.setGeometry(g);
        if (w.windowState() != stan)
            w.overrideWindowState(stan);
        m_holding = false;
    }
    // A maximised window the manager is done with stays in its area.
    void keepMaximised(QWidget& w)
    {
        if (m_holding || !w.isVisible() || !(w.windowState() & Qt::WindowMaximized) || m_held.contains(&w)
            || !framed(w) || w.geometry() == maximisedArea(w))
            return;
        put(w, maximisedArea(w));
    }
    // The window's size and place while the manager changes its state: the
    // maximised area when it maximises it, else what it has now.
    QRect heldGeometry(const QWidget& w, Qt::WindowStates before) const
    {
        if ((w.windowState() & Qt::WindowMaximized) && !(before & Qt::WindowMaximized) && w.screen())
            return maximisedArea(w);
        return w.geometry();
    }
    void frameNext()
    {
        while (!m_queue.isEmpty()) {
            QPointer<QWidget> w = m_queue.takeFirst();
            if (!w || !w->isVisible())
                continue;
            m_held.remove(w.data());
            // What the program asked of a maximised window is not taken.
            const QRect asked = m_asked.take(w.data());
            const QRect restored = m_restoreTo.take(w.data());
            if (restored.isValid() && !(w->windowState() & Qt::WindowMaximized))
                w->setGeometry(restored);
            if (asked.isValid() && !(w->windowState() & Qt::WindowMaximized))
                w->setGeometry(asked);
            m_margins[w.data()] = wanted(*w);
            keepMaximised(*w);
            QCoreApplication::postEvent(w, new QMoveEvent(w->pos(), w->pos()));
            w->activateWindow();
            break;
        }
        if (!m_queue.isEmpty())
            m_timer.start();
    }

    QHash<const QObject*, QMargins> m_margins;
    QHash<const QObject*, QRect> m_held;   // kept while the manager changes the window's state
    QHash<const QObject*, QRect> m_asked;  // the program's move or size meanwhile
    QHash<const QObject*, QRect> m_before;  // where the operator's restore puts it
    QSet<const QObject*> m_restoring;
    QHash<const QObject*, QRect> m_restoreTo;  // where the operator's restore puts it, when framed
    bool m_holding = false;
    QList<QPointer<QWidget>> m_queue;
    QTimer m_timer;
    QTimer m_hints;
};

// Calls `f` at every move and size of a window.
class TWatch final : public QObject {
public:
    TWatch(QWidget& w, std::function<void()> f) : m_f(std::move(f)) { w.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            m_f();
        return false;
    }

private:
    std::function<void()> m_f;
};

enum class Path {
    Splash,         // the simulator up before the main window
    Configuration,  // the simulator started while the main window is up, maximised
};

// The main window with the program's links and its simulator, the placement
// framed by the window-manager model.
struct TLinkedWindows {
    TMainForm form{testsupport::quietHooks()};
    TSymulatorForm* sym = nullptr;
    TSimulatorPlacement* placement = nullptr;
    TLateFrames ramki;

    explicit TLinkedWindows(int lateMs = 40) : ramki(lateMs)
    {
        InstallProgramLinks(form);
        sym = form.findChild<TSymulatorForm*>(QStringLiteral("SymulatorForm"));
        placement = form.findChild<TSimulatorPlacement*>();
        ramki.watch(form);
        if (sym)
            ramki.watch(*sym);
        if (placement)
            placement->setFrameMargins([this](const QWidget& w) { return ramki.margins(w); });
    }
    ~TLinkedWindows() { UninstallProgramLinks(); }
    TLinkedWindows(const TLinkedWindows&) = delete;
    TLinkedWindows& operator=(const TLinkedWindows&) = delete;
};

} // namespace

class TestSimulatorFrames : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        testsupport::UseOffscreenScreens(screenConfigPath(), kScreens, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QFile::remove(screenConfigPath());
        QCOMPARE(QGuiApplication::screens().size(), 3);
    }

    void framesWholeAndNothingCovered_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("lateMs");
        const char* const nazwy[] = {"1280x800", "1366x768", "1920x1080"};
        for (int s = 0; s < 3; ++s) {
            QTest::addRow("%s, from the splash", nazwy[s]) << s << int(Path::Splash) << 40;
            QTest::addRow("%s, from Configuration", nazwy[s]) << s << int(Path::Configuration) << 40;
        }
        // A manager slowed down (a loaded machine) frames each window later
        // than the placement's settling time after it was placed.
        QTest::addRow("1280x800, from the splash, a slow manager") << 0 << int(Path::Splash) << 2000;
        QTest::addRow("1366x768, from Configuration, a slow manager") << 1 << int(Path::Configuration) << 2000;
    }
    void framesWholeAndNothingCovered()
    {
        QFETCH(int, screen);
        QFETCH(int, path);
        QFETCH(int, lateMs);
        const QRect ekran = kScreens[screen];
        TSettingsValues& u = ProgramSettings();
        const TSettingsValues zapisane = u;
        auto przywroc = qScopeGuard([&] { u = zapisane; });

        TLinkedWindows okna(lateMs);
        QVERIFY(okna.sym && okna.placement);
        TMainForm& form = okna.form;
        TSymulatorForm* sym = okna.sym;
        TSimulatorPlacement* placement = okna.placement;
        TLateFrames& ramki = okna.ramki;

        // The main window opens maximised on its screen, as the program's
        // fit to the screen leaves it.
        form.move(ekran.topLeft() + QPoint(40, 40));
        form.setWindowState(Qt::WindowMaximized);
        form.ChangeMeasurementPage(TPage::Menu);
        if (Path(path) == Path::Splash) {
            sym->move(ekran.center());
            sym->show();
            QVERIFY(QTest::qWaitForWindowExposed(sym, kTestWaitMs));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        QCOMPARE(form.screen()->geometry(), ekran);
        if (Path(path) == Path::Configuration) {
            QTRY_VERIFY_WITH_TIMEOUT(ramki.framed(form), kTestWaitMs);
            // As the simulator shows its window when a connect starts it.
            sym->show();
            sym->raise();
        }

        auto opis = [&] {
            return QStringLiteral("simulator %1, main window %2%3")
                .arg(describe(ramki.frame(*sym)), describe(ramki.frame(form)),
                     form.isMaximized() ? QStringLiteral(" maximised") : QString());
        };
        // Both framed, beside each other and whole on the available area,
        // the main window in the state the operator chose.
        auto ulozone = [&](bool maksymalne = false) {
            const QRect s = ramki.frame(*sym);
            const QRect m = ramki.frame(form);
            return ramki.framed(*sym) && ramki.framed(form) && sym->isVisible() && form.isMaximized() == maksymalne
                   && ekran.contains(s) && ekran.contains(m) && !s.intersects(m);
        };
        // No control or reading of any page under the simulator, each page
        // laid out as the window has it now.
        auto nicPodSymulatorem = [&]() -> QString {
            for (int n = TPage::Menu; n < kPageCount; ++n) {
                QWidget* strona = form.page(TPage::Id(n));
                if (!strona)
                    return QStringLiteral("page %1 missing").arg(n);
                form.ChangeMeasurementPage(TPage::Id(n));
                QCoreApplication::processEvents();
                for (const QRect& c : OperatorControls(form, strona))
                    if (c.intersects(ramki.frame(*sym)))
                        return QStringLiteral("page %1: control %2 under the %3").arg(n).arg(describe(c), opis());
            }
            form.ChangeMeasurementPage(TPage::Menu);
            return {};
        };

        QTRY_VERIFY2_WITH_TIMEOUT(ulozone(), qPrintable(opis()), kTestWaitMs);
        QCOMPARE(ramki.frame(form).height(), ekran.height());
        QString pod = nicPodSymulatorem();
        QVERIFY2(pod.isEmpty(), qPrintable(pod));

        // The operator maximises the main window (its maximise button),
        // restores it, and does both again (double clicks on its title bar):
        // each click is taken, maximised it fills what the simulator's strip
        // leaves, restored it is where it was, and the simulator keeps its
        // strip throughout.
        const QRect pas = ramki.frame(*sym);
        const QRect czesc = ramki.frame(form);
        // Every place the simulator takes meanwhile: it never leaves its strip.
        QStringList elsewhere;
        TWatch miejsca(*sym, [&] {
            if (ramki.frame(*sym) != pas)
                elsewhere << opis();
        });
        const struct {
            const char* jak;
            bool maksymalne;
        } klikniecia[] = {{"maximise button", true},
                          {"restore button", false},
                          {"double click on the title bar", true},
                          {"double click on the maximised title bar", false}};
        for (const auto& k : klikniecia) {
            const QString jak = QLatin1String(k.jak);
            if (k.maksymalne)
                ramki.maximise(form);
            else
                ramki.restore(form);
            auto wCzesci = [&] {
                const QRect m = ramki.frame(form);
                return k.maksymalne ? m.left() == ekran.left() && m.right() + 1 == pas.left()
                                          && m.height() == ekran.height()
                                    : m == czesc;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(ulozone(k.maksymalne) && ramki.frame(*sym) == pas && wCzesci(),
                         qPrintable(jak + QStringLiteral(": ") + opis()), kTestWaitMs);
            QVERIFY2(elsewhere.isEmpty(),
                     qPrintable(jak + QStringLiteral(": the simulator went to ")
                                + elsewhere.join(QStringLiteral("; "))));
            // Still so once the manager has done with both windows.
            QTRY_VERIFY_WITH_TIMEOUT(ramki.idle(), kTestWaitMs);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY2(ulozone(k.maksymalne) && ramki.frame(*sym) == pas && wCzesci(),
                     qPrintable(jak + QStringLiteral(", later: ") + opis()));
            pod = nicPodSymulatorem();
            QVERIFY2(pod.isEmpty(), qPrintable(pod));
        }
        // The settings keep the maximised window the operator had.
        u.Display_Auto_Rozdzielczosc = false;
        form.SaveWindowLayout();
        QVERIFY(u.Display_Auto_Rozdzielczosc);

        // The simulator ends (a head connected): the main window is
        // maximised again, as the operator had it, over the whole screen.
        sym->hide();
        QTRY_VERIFY2_WITH_TIMEOUT(form.isMaximized() && ramki.framed(form) && ramki.frame(form).width() == ekran.width(),
                     qPrintable(opis()), kTestWaitMs);
        QVERIFY(!placement->lentLayout());
    }

    // A main window with room beside it for the simulator: maximised by the
    // operator it stays so and fills what the simulator's strip leaves;
    // restored, it is where it was, the simulator beside it.
    void maximisedWhereTheSimulatorHadRoom()
    {
        const QRect ekran = kScreens[2];
        TLinkedWindows okna;
        QVERIFY(okna.sym && okna.placement);
        TMainForm& form = okna.form;
        TSymulatorForm* sym = okna.sym;
        TLateFrames& ramki = okna.ramki;

        form.setGeometry(QRect(ekran.topLeft() + QPoint(100, 100), form.minimumSize()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(ramki.framed(form), kTestWaitMs);
        sym->show();
        auto opis = [&] {
            return QStringLiteral("simulator %1, main window %2%3")
                .arg(describe(ramki.frame(*sym)), describe(ramki.frame(form)),
                     form.isMaximized() ? QStringLiteral(" maximised") : QString());
        };
        auto obok = [&] {
            return ramki.framed(*sym) && ramki.framed(form) && ramki.idle() && ekran.contains(ramki.frame(*sym))
                   && ekran.contains(ramki.frame(form)) && !ramki.frame(*sym).intersects(ramki.frame(form));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(obok(), qPrintable(opis()), kTestWaitMs);
        const QRect wlasne = form.geometry();

        ramki.maximise(form);
        QTRY_VERIFY2_WITH_TIMEOUT(obok() && form.isMaximized() && ramki.frame(form).left() == ekran.left()
                         && ramki.frame(form).right() + 1 == ramki.frame(*sym).left()
                         && ramki.frame(*sym).right() == ekran.right(),
                     qPrintable(opis()), kTestWaitMs);

        ramki.restore(form);
        QTRY_VERIFY2_WITH_TIMEOUT(obok() && !form.isMaximized() && form.geometry() == wlasne, qPrintable(opis()), kTestWaitMs);
    }

    // A simulator the operator has put elsewhere stays there, and the main
    // window he then maximises takes the whole screen.
    void movedSimulatorLeavesTheScreenToTheMainWindow()
    {
        const QRect ekran = kScreens[0];
        TLinkedWindows okna;
        QVERIFY(okna.sym && okna.placement);
        TMainForm& form = okna.form;
        TSymulatorForm* sym = okna.sym;
        TSimulatorPlacement* placement = okna.placement;
        TLateFrames& ramki = okna.ramki;

        form.move(ekran.topLeft() + QPoint(40, 40));
        form.setWindowState(Qt::WindowMaximized);
        sym->show();
        QVERIFY(QTest::qWaitForWindowExposed(sym, kTestWaitMs));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        // Room made and the placement done with it.
        QTRY_VERIFY_WITH_TIMEOUT(ramki.framed(form) && ramki.framed(*sym) && ramki.idle() && !form.isMaximized()
                    && !placement->settling(), kTestWaitMs);

        const QPoint gdzie = ekran.topLeft() + QPoint(300, 200);
        sym->move(gdzie);
        QTRY_VERIFY_WITH_TIMEOUT(ramki.idle(), kTestWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(sym->pos(), gdzie);

        ramki.maximise(form);
        QTRY_VERIFY2_WITH_TIMEOUT(form.isMaximized() && ramki.framed(form) && ramki.idle()
                         && ramki.frame(form) == ekran && sym->pos() == gdzie,
                     qPrintable(QStringLiteral("simulator %1, main window %2")
                                    .arg(describe(ramki.frame(*sym)), describe(ramki.frame(form)))), kTestWaitMs);
    }

    // A main window the operator sized himself gets that size back when
    // the simulator goes.
    void ownSizeBackWhenTheSimulatorGoes()
    {
        const QRect ekran = kScreens[0];
        TLinkedWindows okna;
        QVERIFY(okna.sym && okna.placement);
        TMainForm& form = okna.form;
        TSymulatorForm* sym = okna.sym;
        TLateFrames& ramki = okna.ramki;

        // Nearly as wide as the screen: no room beside it.
        const QSize wlasny(ekran.width() - 60, ekran.height() - 60);
        QVERIFY(wlasny.expandedTo(form.minimumSize()) == wlasny);
        form.setGeometry(QRect(ekran.topLeft() + QPoint(20, 30), wlasny));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(ramki.framed(form), kTestWaitMs);
        sym->show();
        QTRY_VERIFY_WITH_TIMEOUT(ramki.framed(*sym), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ramki.frame(*sym).intersects(ramki.frame(form)) && ekran.contains(ramki.frame(form)), kTestWaitMs);
        QVERIFY(form.size() != wlasny);

        sym->hide();
        QTRY_COMPARE_WITH_TIMEOUT(form.size(), wlasny, kTestWaitMs);
        QVERIFY(!form.isMaximized());
        QVERIFY(ekran.contains(ramki.frame(form)));
    }
};

QTEST_MAIN(TestSimulatorFrames)
#include "test_simulatorframes.moc"
