// Every window and dialog of the program on a 1280 x 800 laptop screen less
// a 40-pixel panel: it opens whole, with room left for its title bar, its
// minimum size fits the same room, and every button it shows lies inside
// it or in a part that scrolls, so the operator can reach it.

#include "app/compensation/compensationform.h"
#include "app/compensation/straightnesscompensation.h"
#include "app/config/configwindow.h"
#include "app/dialogs/dcgcodeform.h"
#include "app/dialogs/dpgcodesform.h"
#include "app/dialogs/gcodesform.h"
#include "app/dialogs/offaxisform.h"
#include "app/dialogs/onoffprogram.h"
#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/mainform.h"
#include "app/rejestracja.h"
#include "app/screenfit.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "platform/filedialog/savedialog.h"
#include "platform/report/reportpreview.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/offscreenscreens.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/dialogs/danemaszynablad.h"
#include "ui/dialogs/obrocwykres.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/simulatorform.h"
#include "ui/dialogs/skalowanieosi.h"
#include "ui/dialogs/smalldialogs.h"
#include "ui/dialogs/wykresraportparametry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFileDialog>

#include <functional>
#include <memory>

using namespace zyl;

namespace {

// The laptop's screen less its panel: what the offscreen screen is made.
const QRect kArea(0, 40, 1280, 760);
// A window manager's title bar and borders around a window.
constexpr int kTitleBar = 32;
// Taken off the width as kTitleBar is off the height: a window with a frame has 1280 - 8 = 1272 by
// 760 - 32 = 728 pixels for its contents.
constexpr int kBorders = 8;

// Called once to write the file and once to remove it, so both calls must give the same path. The
// process id keeps two runs at the same time apart, and applicationPid() is static, so it already
// works before the application object exists.
QString screenConfigPath()
{
    return QDir::temp().filePath(QStringLiteral("zyl-laptop-screen-%1.json").arg(QCoreApplication::applicationPid()));
}

// What a window opens with.
struct Context {
    // The form and the directory belong to the test object and are shared by all rows; the members
    // below are held by value and start fresh for each window.
    TMainForm& form;
    QTemporaryDir& dir;
    TDane_Maszyna machineData;
    TMachineList machines;
    double coefficient = 1.0;
    TSimulatorState simulator;
    TReportDocument report;
};

// One row of the table. It holds a recipe rather than a finished window, so that each is built
// only when its own row runs.
struct Window {
    const char* name;
    TPage::Id page;  // the page the window is opened from
    // Must run after the page has been made the active one, so that a constructor which looks at
    // the active page finds the right one. It returns the window not yet shown, owned by the
    // caller.
    std::function<std::unique_ptr<QWidget>(Context&)> make;
    // The shell gives the window its first place beside the main window;
    // here only its size counts.
    bool placedByShell = false;
};

// Lets a table row name only the class and its arguments; the pointer to W converts to one to
// QWidget, whose virtual destructor makes deletion through the base correct. Most rows also pass
// the main form as parent: deleting the window first takes it off the parent's list, so it is not
// deleted twice.
template <class W, class... A>
std::unique_ptr<QWidget> make(A&&... a)
{
    // Forwarding keeps c.form and the other context members as references to the originals, so a
    // constructor that takes a reference binds to an object that outlives the window.
    return std::make_unique<W>(std::forward<A>(a)...);
}

// One class serves several rows that differ only in `typ`. Prepare() has to come before the window
// is shown, so that the measured layout is that of the variant asked for.
std::unique_ptr<QWidget> straightnessParameters(Context& c, int typ)
{
    auto w = std::make_unique<TStraightnessParametersForm>(c.form, TStraightnessParametersHooks{}, &c.form);
    w->Prepare(typ);
    return w;
}

// Built at the first call and not changed afterwards, so an index handed out by
// everyWindowFits_data means the same row in everyWindowFits.
const std::vector<Window>& windows()
{
    static const std::vector<Window> all = {
        {"path program, positioning", TPage::Positioning,
         [](Context& c) { return make<TGcodesForm>(c.form, TPathDialogHooks{}, &c.form); }},
        {"path program, positioning report", TPage::PositioningReport,
         [](Context& c) { return make<TGcodesForm>(c.form, TPathDialogHooks{}, &c.form); }},
        {"path program, continuous positioning", TPage::DP,
         [](Context& c) { return make<TDPGcodesForm>(c.form, TPathDialogHooks{}, &c.form); }},
        {"path program, circular test", TPage::DC,
         [](Context& c) { return make<TDCGcodeForm>(c.form, TPathDialogHooks{}, &c.form); }},
        {"off-axis wizard", TPage::Positioning,
         [](Context& c) { return make<TOffaxisForm>(&c.form, TOffaxisHooks{}, &c.form); }},
        {"configuration", TPage::Menu,
         [](Context& c) { return make<TMainConfigForm>(c.form, TConfigHooks{}, &c.form); }},
        {"compensation table", TPage::PositioningReport,
         [](Context& c) { return make<TTabelaKompensacjiForm>(c.form, TCompensationHooks{}, &c.form); }},
        {"straightness compensation table", TPage::Straightness,
         [](Context& c) {
             return make<TTabelaKompensacjiProstoliniowoscForm>(c.form, TStraightnessCompensationHooks{}, &c.form);
         }},
        {"on/off compensation program", TPage::PositioningReport,
         [](Context& c) { return make<TOnOffCompensationForm>(c.form, TOnOffCompensationHooks{}, &c.form); }},
        {"straightness parameters, dynamic", TPage::Dynamic,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialogDynamic); }},
        {"straightness parameters, flatness line", TPage::Flatness,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialogFlatnessLine); }},
        {"straightness parameters, angular", TPage::Straightness,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialogAngular); }},
        {"straightness parameters, Wollaston", TPage::Straightness,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialogWollaston); }},
        {"straightness parameters, 3D", TPage::Straightness,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialog3D); }},
        {"straightness parameters, 3D without interferometer", TPage::Straightness,
         [](Context& c) { return straightnessParameters(c, kStraightnessDialog3DAbs); }},
        {"straightness optics coefficient", TPage::Straightness,
         [](Context& c) { return make<TProstoliniowoscWspolczynnikiForm>(c.coefficient, &c.form); }},
        {"straightness sign calibration", TPage::Straightness,
         [](Context& c) { return make<TStraightnessSignCalibrationForm>(&c.form); }},
        {"interval recorder", TPage::Linear,
         [](Context& c) { return make<TRejestracjaForm>(TRejestracjaHooks{}, &c.form); }},
        // With its list of heads open, the taller of its two states.
        {"splash", TPage::Intro,
         [](Context& c) {
             // Built without a parent, unlike the other rows, and with its settings path inside
             // the test's temporary directory.
             auto w = std::make_unique<TSplashScreen>(nullptr, c.dir.filePath(QStringLiteral("splash.ini")));
             w->SplashBitBtnClick();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"simulator", TPage::Linear, [](Context& c) { return make<TSymulatorForm>(c.simulator, &c.form); }, true},
        {"report preview", TPage::PositioningReport,
         [](Context& c) { return make<TReportPreview>(c.report, &c.form); }},
        {"about", TPage::Menu, [](Context& c) { return make<TAboutForm>(&c.form); }},
        {"machine data", TPage::PositioningReport,
         [](Context& c) { return make<TDaneMaszynaForm>(c.machineData, &c.form); }},
        {"machine tolerance limits", TPage::PositioningReport,
         [](Context& c) {
             // The machine list is the context's default one; it is put on display before the
             // window is shown, so the size is taken with the dialog filled in.
             auto w = std::make_unique<TDaneMaszynaBladForm>(c.machines, &c.form);
             w->WyswietlMaszyny();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"points", TPage::Positioning,
         [](Context& c) { return make<TPunktyForm>(*pointsDialogHost(), &c.form); }},
        {"rotate chart", TPage::Straightness, [](Context& c) { return make<TObrocWykresForm>(&c.form); }},
        {"axis scaling", TPage::PositioningReport, [](Context& c) { return make<TSkalowanieOsiForm>(&c.form); }},
        {"report chart parameters", TPage::PositioningReport,
         [](Context& c) { return make<TWykresPozycjonowanieRaportParametryForm>(&c.form); }},
        {"target value", TPage::Positioning, [](Context& c) { return make<TPodajZadanaForm>(&c.form); }},
        {"message", TPage::Positioning, [](Context& c) { return make<TKomunikatForm>(&c.form); }},
        {"insert cycle", TPage::PositioningReport, [](Context& c) { return make<TWstawCyklForm>(&c.form); }},
        {"base length", TPage::Flatness, [](Context& c) { return make<TDlugoscPodstawkaForm>(&c.form); }},
        {"trim results", TPage::DP, [](Context& c) { return make<TPrzytnijForm>(&c.form); }},
        {"save file", TPage::PositioningReport,
         [](Context& c) {
             // A plain Qt dialog that gets its setup from PrepareSaveDialog. The test opens it
             // with show() and not exec(), so no nested event loop waits for a choice.
             auto d = std::make_unique<QFileDialog>(&c.form);
             PrepareSaveDialog(*d, {QStringLiteral("Save"), c.dir.path(), {QStringLiteral("Text (*.txt)")},
                                    QStringLiteral("report"), QStringLiteral("txt")});
             return std::unique_ptr<QWidget>(std::move(d));
         }},
    };
    return all;
}

// Whether the operator can reach all of `b`: every part of the window
// between it and the window shows it whole, except that what a scroll area
// holds is reached by scrolling it.
bool reachable(const QWidget* b, const QWidget* window)
{
    // At the top of each round `r` is the part that must be visible, in the coordinates of `w`. It
    // starts as the whole button and climbs one parent at a time until `w` is the window; a button
    // that is the window itself passes at once.
    QRect r = b->rect();
    const QWidget* w = b;
    while (w != window) {
        const QWidget* p = w->parentWidget();
        if (!p)
            return false;
        // Scrolled contents are children of the viewport, which is itself a child of the scroll
        // area. Comparing with viewport() leaves out other children of the area, such as its
        // scroll bars, which do not move with the contents.
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) {
            // From here on the button no longer matters, but the whole scroll area must be visible
            // in its own parents. The climb jumps over the viewport, so no clipping is tested
            // against it.
            r = area->rect();
            w = area;
            continue;
        }
        // pos() is relative to the parent, so this moves `r` into the coordinates of `p`. A button
        // 80 wide at x 150 covers 150 to 229; in a parent 200 wide, which ends at 199, it is cut
        // off and the test fails. Touching the edge still counts as inside.
        r.translate(w->pos());
        if (!p->rect().contains(r))
            return false;
        w = p;
    }
    return true;
}

QString describe(QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); }

} // namespace

// One main form serves the whole run: initTestCase builds it, each window row borrows it as
// context, and cleanupTestCase destroys it. Both tests end in checkFits, which measures against
// the same kArea the offscreen screen was made from.
class TestWindowsOnScreen : public QObject {
    Q_OBJECT

public:
    // The offscreen screen becomes the laptop's, before the application
    // object reads it.
    static void initMain()
    {
        testsupport::UseOffscreenScreens(screenConfigPath(), std::span(&kArea, 1), false, {QStringLiteral("laptop")});
    }

private:
    testsupport::TGlobalState m_globals;
    // Installed by pointer, so it has to live until cleanupTestCase takes it out again.
    TScriptedMessenger m_msg;
    QTemporaryDir m_dir;
    // Keeps the global configuration that was there before the test while KonfPoz holds the linear
    // one.
    std::unique_ptr<TPozycjonowanieKonfiguracja> m_oldKonfPoz;
    // Created late, because the messenger and KonfPoz must be in place before the form's
    // constructor runs.
    std::unique_ptr<TMainForm> m_form;

private Q_SLOTS:
    void initTestCase()
    {
        // The application has read its screens by now. Removing the file before the first check
        // means a failed check does not leave it behind.
        QFile::remove(screenConfigPath());
        // The sizes below are compared with kArea and not with the real screen, so they mean
        // something only if the two agree.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kArea);
        QVERIFY(testsupport::useShippedEnglish());
        m_globals.keep(activePageMeasurementIndex);
        m_globals.keep(OffAxisParameters);
        // Whatever a window asks is answered with Ok at once; a real message box would wait for an
        // operator and hang the run.
        m_msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&m_msg);
        // Moved out first, since assigning to KonfPoz directly would destroy the old
        // configuration.
        m_oldKonfPoz = std::move(KonfPoz);
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        m_form = std::make_unique<TMainForm>(testsupport::quietHooks());
        m_form->Katalog_Pozycjonowanie = m_dir.path();
        InstallProgramLinks(*m_form);
    }

    void cleanupTestCase()
    {
        // Undoes initTestCase in reverse: the form goes while the messenger and its KonfPoz are
        // still there for anything its destruction may need.
        UninstallProgramLinks();
        m_form.reset();
        KonfPoz = std::move(m_oldKonfPoz);
        setMessenger(nullptr);
    }

    // The main window as the program opens it, on its menu page.
    void mainWindowFits()
    {
        DopasowanieEkranu(*m_form);
        m_form->ChangeMeasurementPage(TPage::Menu);
        m_form->show();
        // Only an exposed window has its layout carried out and its final size, so measuring
        // earlier could see provisional values.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get(), kTestWaitMs));
        checkFits(*m_form);
        m_form->hide();
    }

    // The rows carry just an index, since a plain int needs no metatype registration as a Window
    // would; the row name identifies the window in the test output.
    void everyWindowFits_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < windows().size(); ++i)
            QTest::newRow(windows()[i].name) << int(i);
    }
    void everyWindowFits()
    {
        QFETCH(int, index);
        const Window& entry = windows()[std::size_t(index)];
        activePageMeasurementIndex = entry.page;
        // Declared before the window, and therefore destroyed after it, so references the window
        // holds into the context stay valid to its end.
        Context c{*m_form, m_dir, {}, {}, 1.0, {}, {}};
        std::unique_ptr<QWidget> w = entry.make(c);
        // A widget with a parent and no window flag would be embedded in the form; its geometry()
        // would then be relative to the form and not to the screen.
        QVERIFY(w->isWindow());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), kTestWaitMs));
        checkFits(*w, !entry.placedByShell);
        w->hide();
    }

private:
    // A failed QVERIFY2 returns from this function only, so the first fault ends the checks but
    // the caller still goes on to hide the window.
    void checkFits(const QWidget& w, bool placed = true)
    {
        // A maximized or full-screen window is allowed the whole 1280 x 760; any other must leave
        // room for its frame and gets 1272 x 728.
        const bool whole = w.isMaximized() || w.isFullScreen();
        const QSize room = whole ? kArea.size() : kArea.size() - QSize(kBorders, kTitleBar);
        QVERIFY2(w.width() <= room.width() && w.height() <= room.height(),
                 qPrintable(QStringLiteral("opens %1, room %2").arg(describe(w.size()), describe(room))));
        // Size alone is not enough: kArea begins at y 40, so a small window placed at y 30 would
        // lie partly under the panel and fails here.
        if (placed)
            QVERIFY2(kArea.contains(w.geometry()),
                     qPrintable(QStringLiteral("lies at %1, %2").arg(w.x()).arg(w.y())));
        // The operator can make it as small again (a layout's minimum is the
        // window's once it is shown).
        const QSize least = w.minimumSize();
        // The frame is taken off here even for a window that opened maximized, because it has one
        // again once restored to normal size.
        const QSize minRoom = kArea.size() - QSize(kBorders, kTitleBar);
        QVERIFY2(least.width() <= minRoom.width() && least.height() <= minRoom.height(),
                 qPrintable(QStringLiteral("minimum %1, room %2").arg(describe(least), describe(minRoom))));
        // The search is recursive and also finds buttons on hidden pages, and in dialogs that are
        // children of this window but windows of their own. Neither belongs to what is on show
        // here, so both are skipped.
        for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(&w) || b->window() != &w)
                continue;
            QVERIFY2(reachable(b, &w), qPrintable(QStringLiteral("button %1 (%2) out of reach")
                                                      .arg(b->objectName(), b->text())));
        }
    }
};

// Runs initMain before it creates the application object, which is what lets the screen layout
// take effect.
QTEST_MAIN(TestWindowsOnScreen)
#include "test_windowsonscreen.moc"
