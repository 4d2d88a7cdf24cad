#pragma once
// What a start of the program needs before its main window is made, set up
// as main() does it: the scripted messenger, a fresh splash with a fast tick
// and no simulation chosen yet. Undone when the fixture goes.

#include "app/mainform.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/rescue.h"
#include "tests/support/shipped_language.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zyl::testsupport {

// A splash device search that finds nothing, so F5 picks the simulator.
class TNoSplashDevices final : public ISplashDevices {
public:
    int Search(TDeviceList& lista) override
    {
        lista.pozycje.clear();
        lista.wybrany = -1;
        return 0;
    }
};

class TStartupFixture {
public:
    // devices: null keeps the splash's own search.
    TStartupFixture(const QString& settingsPath, TMsgAnswer answer,
                    std::shared_ptr<ISplashDevices> devices = nullptr)
    {
        msg.answer = [answer](const TScriptedMessenger::Asked&) { return answer; };
        setMessenger(&msg);
        Is_Symulacja = false;
        Nazwa_Urzadzenia.clear();
        splash = new TSplashScreen(nullptr, settingsPath);
        if (devices)
            splash->SetDevices(std::move(devices));
        splash->SetTickInterval(10);
        SplashScreen() = splash;
        splash->show();
    }
    ~TStartupFixture()
    {
        // The splash deletes itself when the start goes through.
        delete SplashScreen().data();
        Is_Symulacja = false;
        setMessenger(nullptr);
    }
    TStartupFixture(const TStartupFixture&) = delete;
    TStartupFixture& operator=(const TStartupFixture&) = delete;

    TScriptedMessenger msg;
    QPointer<TSplashScreen> splash;
};

// The simulator's window, once the start has made it; null before.
inline TSymulatorForm* SimulatorWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TSymulatorForm*>(w))
            return s;
    return nullptr;
}

// The program's start as main() makes it, with the operator choosing the
// simulator (F5) on the splash; settings and documents in `folder`.
inline void StartWithSimulator(TMainForm& form, const QString& folder, TSplashScreen* splash)
{
    form.SettingsPath = folder + QStringLiteral("/ZYL_Software.ini");
    form.DocumentsFolder = folder;
    InstallProgramLinks(form);
    form.FormCreate();
    QTest::keyClick(splash, Qt::Key_F5);
    splash->StartConnection();
}

// The program's own event loop with `driver` playing the operator, ended
// with code 7 after `limitMs` if given; then what main() does after its
// loop. The loop's exit code. A walk has no limit: each of its steps has.
inline int RunProgramLoop(QTimer& driver, int limitMs = 0)
{
    if (limitMs > 0)
        QTimer::singleShot(limitMs, qApp, [] { QCoreApplication::exit(7); });
    driver.start();
    const int rc = QCoreApplication::exec();
    driver.stop();
    LoadProgramOff();
    OdczytSygnaluOff();
    WeatherReaderStop();
    UninstallProgramLinks();
    return rc;
}

// The start on the simulator is over: the window up, the splash gone, the
// program loaded and the simulator's window shown.
inline bool SimulatorStartOver(const TMainForm& form)
{
    return form.isVisible() && SplashScreen().isNull() && LastLoadProgramThread()
           && !LastLoadProgramThread()->running() && SimulatorWindow() && SimulatorWindow()->isVisible();
}

// The head's first report in order has been taken on a measuring page. It
// restarts the page on screen, which ends a run pressed before it; the page
// shows Start from the head's flags already, and on a loaded machine the
// report can come seconds later.
inline bool HeadTakenAsReady()
{
    return old_stabilizacja;
}

// No zeroing is still to come: the head has been seen ready (the page's
// restart for it, which zeroes, is made) and every zeroing asked of the head
// has been answered, so none is on its way (nor resent) to land after a
// move. The simulator zeroes as the command comes.
inline bool NoZeroingToCome()
{
    return HeadTakenAsReady() && StanRamki(TargetSYS, 72) == TSendTable::TFrameState::Gone;
}

// The program's questions answered as by an operator who leaves his
// recordings unsaved and agrees to everything else.
inline TMsgAnswer LeaveRecordingsUnsaved(const TScriptedMessenger::Asked& a)
{
    return a.text == L("InfoPomNieZap") ? TMsgAnswer::No : TMsgAnswer::Yes;
}

// The start of an operator's walk on the simulator: settings in `folder`, a
// splash that finds no device, no head reported in order yet, and an
// operator who leaves his recordings unsaved and agrees to everything else.
// The simulator is stopped and its axis parked at 0 when it goes, however
// the walk ended, so the next walk starts as the program does.
class TSimulatorWalkStart : public TStartupFixture {
public:
    explicit TSimulatorWalkStart(const QString& folder)
        : TStartupFixture(folder + QStringLiteral("/ZYL_Software.ini"), TMsgAnswer::Yes,
                          std::make_shared<TNoSplashDevices>())
    {
        msg.answer = LeaveRecordingsUnsaved;
        old_stabilizacja = false;
    }
    ~TSimulatorWalkStart()
    {
        Symulator().stop();
        Symulator().state().SymulowanyDystans = 0;
    }
    TSimulatorWalkStart(const TSimulatorWalkStart&) = delete;
    TSimulatorWalkStart& operator=(const TSimulatorWalkStart&) = delete;
};

// The button of one of `names` the operator sees and may press, if any.
inline QAbstractButton* VisibleButton(const QWidget& w, const QStringList& names)
{
    for (const QString& n : names)
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>(n))
            if (b->isVisible() && b->isEnabled())
                return b;
    return nullptr;
}

// Pressed from the event loop, as the operator's click comes.
inline void ClickLater(QAbstractButton* b)
{
    QTimer::singleShot(0, b, [b] { b->click(); });
}

// The same; `handled` turns true once the click has returned (after any
// dialog it opened) and what it queued on the main thread has run.
inline void ClickLater(QAbstractButton* b, const std::shared_ptr<bool>& handled)
{
    *handled = false;
    QTimer::singleShot(0, b, [b, handled] {
        b->click();
        PostSentinel(handled);
    });
}

// An operator's walk through the running program, looked at on each tick
// of a driver: the step and the first failure. A step waits for its state
// however long a loaded machine takes; one still waiting after a minute is
// overdue, which only turns a hang into a failure. A failed walk ends: a
// modal window is closed first, then the main window.
template <class Step>
struct TWalk {
    explicit TWalk(Step first) : step(first) { watch(); }

    Step step;
    QString failure;

    void next(Step s)
    {
        step = s;
        watch();
    }
    void fail(const QString& why)
    {
        if (failure.isEmpty())
            failure = why;
    }
    // The step has waited a minute for its state in vain.
    bool overdue() const { return m_watch->fired(); }
    // Once overdue, the walk fails naming what the step waited for.
    void failIfOverdue(const QString& what)
    {
        if (overdue())
            fail(QStringLiteral("waited a minute in vain for ") + what);
    }
    // The operator's click from the event loop; clickHandled() once it and
    // what it queued are done.
    void clickLater(QAbstractButton* b) { ClickLater(b, m_clicked); }
    bool clickHandled() const { return *m_clicked; }
    // An error message of the program: nothing more to wait for.
    void failOnError(const TScriptedMessenger& msg)
    {
        if (!msg.asked.isEmpty() && msg.asked.last().kind == TMsgKind::Error)
            fail(QStringLiteral("the program said: ") + msg.asked.last().text);
    }
    void endOnFailure(QWidget& form, Step done)
    {
        if (failure.isEmpty() || step == done)
            return;
        if (QWidget* m = QApplication::activeModalWidget()) {
            m->close();
        } else {
            next(done);
            form.close();
        }
    }

private:
    void watch()
    {
        m_watch.reset();
        m_watch = std::make_unique<TRescue>([] {});
    }

    std::unique_ptr<TRescue> m_watch;
    std::shared_ptr<bool> m_clicked = std::make_shared<bool>(true);
};

// One step of the operator: what he waits to see, then what he does.
struct TMove {
    QString what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// A tick of a walk that is a list of moves: the move at `at` is made once it
// is ready, and the walk is `done` after the last. A move overdue fails the
// walk, naming it and what `state` adds.
template <class Step>
void PlayMoves(TWalk<Step>& walk, const std::vector<TMove>& moves, std::size_t& at, Step done,
               const std::function<QString()>& state = {})
{
    if (walk.step == done || at >= moves.size())
        return;
    if (moves[at].ready()) {
        moves[at].act();
        ++at;
        walk.next(at == moves.size() ? done : walk.step);
    } else if (walk.overdue()) {
        walk.fail(QStringLiteral("waited in vain for ") + moves[at].what + (state ? state() : QString()));
    }
}

} // namespace zyl::testsupport
