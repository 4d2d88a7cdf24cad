// Page 14, the MPS three-axis test, in a main window: entering it from the
// positioning page (with its questions), measuring the three axes through
// the linear and positioning pages, the saved-check, saving and reopening
// through the File menu, a failed read, the coordinate read-out, the axis
// sketch, the text box's cap and the chart as the report receives it.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/mpscontroller.h"
#include "app/pages/positioning/mpspage.h"
#include "app/pages/positioning/mpsprint.h"
#include "app/pages/positioning/mpssketch.h"
#include "app/pages/positioning/mpsview.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "measure/positioning/mpstest.h"
#include "platform/chart/view3d.h"
#include "platform/report/reportpaint.h"
#include "tests/support/openscene.h"
#include "tests/support/reportpdf.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/formfixture.h"
#include "tests/support/globalstate.h"
#include "tests/support/paintrecorder.h"
#include "tests/support/pdfpicture.h"
#include "tests/support/pdftext.h"
#include "tests/support/refusingfolder.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

constexpr double kNieZmierzony = 1e12;

// n targets `krok` mm apart; forward/reverse main deviations and transverse
// components that differ per target, so a mix-up of lists shows.
void wypelnij(TCykl& c, int n, double krok, double przesuniecie, bool dwukierunkowy = true)
{
    c.Clear();
    for (int r = 0; r < 2; ++r) {
        TC& run = c.Add();
        for (int j = 0; j < n; ++j) {
            const double d = krok * j;
            const double e = 0.001 * (j + 1) + przesuniecie + 0.0002 * r;
            run.Punkt.Add({d, e, dwukierunkowy ? -e : kNieZmierzony});
            run.Punkt_X.Add({d, 0.002 * j, dwukierunkowy ? 0.002 * j : 0.0});
            run.Punkt_Y.Add({d, -0.001 * j, dwukierunkowy ? -0.001 * j : 0.0});
        }
    }
}

// A widget of `p` by its objectName; the test fails when it is missing.
template <class T>
T* w(QObject* p, const char* nazwa)
{
    return &testsupport::child<T>(*p, nazwa);
}

struct Fixture : testsupport::TFormFixture {
    TMPSPage* page = nullptr;
    QList<TMsgAnswer> odpowiedzi;  // answers in order; then Yes

    Fixture()
    {
        globals.set(Is_System, false);
        globals.set(Is_Rotary_Pomiar, false);
        globals.set(measurement3DWithInterferometer, true);
        globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
        globals.keep(MPS_os);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        msg.answer = [this](const TScriptedMessenger::Asked&) {
            return odpowiedzi.isEmpty() ? TMsgAnswer::Yes : odpowiedzi.takeFirst();
        };
        openForm();
        page = form->pageOf<TMPSPage>();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});

        // The pages that lead here, with nothing leaving the window.
        auto* poz = form->pageOf<TPositioningPage>();
        TPositioningPageHooks ph;
        ph.signalOn = [] { return true; };
        ph.signalAccept = [] { return true; };
        ph.weatherOn = [] { return true; };
        ph.weatherReset = [] {};
        ph.weatherFinish = [] {};
        ph.zeroing = [] {};
        ph.czekaj = [](int) {};
        ph.uslugi = &silentCaptureServices();
        ph.showMetafile = [](QLabel*, const QString&) {};
        ph.reportFirstCycle = [] {};
        poz->setHooks(ph);
        auto* lin = form->pageOf<TLinearPage>();
        TLinearPageHooks lh;
        lh.signalOn = [] { return true; };
        lh.signalAccept = [] { return true; };
        lh.weatherOn = [] { return true; };
        lh.czekaj = [](int) {};
        lh.showPng = [](QLabel*, const QString&) {};
        lh.recordingOn = [] {};
        lin->setHooks(lh);
        // The MPS page fills the hooks left empty again.
        page->AfterPagesCreated();
    }

    // The window's hooks and answers use the members above.
    ~Fixture() { closeForm(); }

    TPositioningPage& pozycjonowanie() const { return *form->pageOf<TPositioningPage>(); }
    TLinearPage& liniowa() const { return *form->pageOf<TLinearPage>(); }
    TMPSController& c() const { return page->controller(); }

    // The three stores measured and the page on screen with their picture.
    void trzyOsie(bool dwukierunkowe = true)
    {
        form->Is_MPS = true;
        wypelnij(form->CyklX, 4, 100.0, 0.0, dwukierunkowe);
        wypelnij(form->CyklY, 3, 150.0, 0.003, dwukierunkowe);
        wypelnij(form->CyklZ, 5, 50.0, -0.002, dwukierunkowe);
        form->Is_Zapisane = false;
        c().MPSStart(false);
    }

    // Targets 0/100 on X, 0/200 on Y, 0/300 on Z, one run each, without
    // deviations.
    void bezOdchylek()
    {
        form->Is_MPS = true;
        for (auto [c, krok] : {std::pair{&form->CyklX, 100.0}, {&form->CyklY, 200.0}, {&form->CyklZ, 300.0}}) {
            c->Clear();
            TC& run = c->Add();
            for (int j = 0; j < 2; ++j) {
                run.Punkt.Add({krok * j, 0.0, 0.0});
                run.Punkt_X.Add({krok * j, 0.0, 0.0});
                run.Punkt_Y.Add({krok * j, 0.0, 0.0});
            }
        }
    }

    QStringList pytania() const
    {
        QStringList t;
        for (const auto& a : msg.asked)
            t << a.text;
        return t;
    }
};

QByteArray hash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Runs of two stores equal, value for value.
bool rowne(const TCykl& a, const TCykl& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int r = 0; r < a.Count(); ++r) {
        const TPunkt* la[3] = {&a[r].Punkt, &a[r].Punkt_X, &a[r].Punkt_Y};
        const TPunkt* lb[3] = {&b[r].Punkt, &b[r].Punkt_X, &b[r].Punkt_Y};
        for (int l = 0; l < 3; ++l) {
            if (la[l]->Count() != lb[l]->Count())
                return false;
            for (int i = 0; i < la[l]->Count(); ++i) {
                const TP& p = (*la[l])[i];
                const TP& q = (*lb[l])[i];
                if (std::abs(p.Dystans - q.Dystans) > 1e-9 || std::abs(p.Xa - q.Xa) > 1e-9
                    || std::abs(p.Xr - q.Xr) > 1e-9)
                    return false;
            }
        }
    }
    return true;
}

// The document the page's preview button shows through `holder`.
TReportDocument previewed(Fixture& fx, TReportForm& holder)
{
    TReportDocument doc;
    holder.previewRunner = [&doc](const TReportDocument& d, QWidget*) {
        doc = d;
        return true;
    };
    w<QPushButton>(fx.page, "MPSPodgladButton")->click();
    holder.previewRunner = nullptr; // it would outlive `doc`
    return doc;
}

} // namespace

class TestMpsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The printed magnification is written in the program's decimal separator.
    void magnificationInTheProgramsSeparator()
    {
        testsupport::TGlobalState g;
        g.keepThrough(decimalSeparator, setDecimalSeparator);
        for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
            setDecimalSeparator(sep);
            const QStringList lines = MpsTravelLines({}, 2.5);
            const QString want = L("InfoMPSPowiekszenie", "Deviations drawn %s times enlarged")
                                     .replace(QStringLiteral("%s"), QStringLiteral("2") + sep + QStringLiteral("5"));
            QVERIFY2(lines.contains(want), qPrintable(lines.join(u'|')));
        }
    }

    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void init() { QLocale::setDefault(QLocale::c()); }

    // The whole sequence as the operator runs it: the MPS button of the
    // positioning page, then for each axis Measure, the linear page's Next,
    // a positioning run (the runs put in Cykl), Back to the MPS page.
    void flowThroughThePages()
    {
        Fixture fx;
        fx.form->CyklY.Add().Punkt.Add({1, 2, 3});  // an older test, gone on entering
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        fx.pozycjonowanie().MenuPozycjonowanieBitBtnClick();
        auto* mps = w<QPushButton>(&fx.pozycjonowanie(), "MPSBitBtn");
        QVERIFY(!mps->isHidden());
        mps->click();
        QVERIFY(fx.form->Is_MPS);
        QCOMPARE(fx.form->activePage(), fx.page);
        QCOMPARE(fx.form->CyklY.Count(), 0);
        QVERIFY(fx.msg.asked.isEmpty());

        const int osie[3] = {4, 3, 5};
        TCykl zmierzone[3];
        const char* radia[3] = {"MPSOsXRadioButton", "MPSOsYRadioButton", "MPSOsZRadioButton"};
        for (int os = 0; os < 3; ++os) {
            w<QRadioButton>(fx.page, radia[os])->click();
            QCOMPARE(int(MPS_os), os);
            w<QPushButton>(fx.page, "MPSPomiarButton")->click();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Linear);
            QCOMPARE(w<QPushButton>(&fx.liniowa(), "LinioweMenuButton")->text(), L("ButtonDalej"));
            w<QPushButton>(&fx.liniowa(), "LinioweMenuButton")->click();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
            // The positioning page is fixed to 3D while MPS runs, without its MPS button.
            QVERIFY(fx.pozycjonowanie().controller().is3D());
            QVERIFY(mps->isHidden());
            wypelnij(fx.form->Cykl, osie[os], 100.0, 0.001 * os);
            zmierzone[os].Assign(fx.form->Cykl);
            w<QPushButton>(&fx.pozycjonowanie(), "PozycjonowaniePomiarMenuButton")->click();
            QCOMPARE(fx.form->activePage(), fx.page);
            QVERIFY(fx.c().Is_PomiarMPS_OK(os));
        }
        // Each axis holds the runs measured for it.
        QVERIFY(rowne(fx.form->CyklX, zmierzone[0]));
        QVERIFY(rowne(fx.form->CyklY, zmierzone[1]));
        QVERIFY(rowne(fx.form->CyklZ, zmierzone[2]));
        QVERIFY(fx.c().picture());
        QVERIFY(w<QLabel>(fx.page, "MPSKat21Label")->text().contains(QChar(0xB0)));
        QVERIFY(w<QPushButton>(fx.page, "MPSPodgladButton")->isEnabled());
        QVERIFY(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))->isEnabled());
        QVERIFY(!fx.form->Is_Zapisane);

        // Leaving with three unsaved axes asks to save; Cancel stays.
        fx.odpowiedzi = {TMsgAnswer::Cancel};
        w<QPushButton>(fx.page, "MPSMenuButton")->click();
        QCOMPARE(fx.pytania().last(), L("InfoPomNieZap"));
        QVERIFY(fx.form->Is_MPS);
        QCOMPARE(fx.form->activePage(), fx.page);
        fx.odpowiedzi = {TMsgAnswer::No};
        w<QPushButton>(fx.page, "MPSMenuButton")->click();
        QVERIFY(!fx.form->Is_MPS);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
    }

    // Entering MPS asks before anything is cleared: the positioning page's
    // unsaved runs first, then MPS axes not saved.
    void enteringAsksFirst()
    {
        Fixture fx;
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        wypelnij(fx.form->Cykl, 3, 10.0, 0.0);
        fx.form->Is_Zapisane = false;
        fx.form->CyklX.Add().Punkt.Add({1, 2, 3});
        fx.odpowiedzi = {TMsgAnswer::Cancel};
        fx.pozycjonowanie().MPSBitBtnClick();
        QCOMPARE(fx.pytania(), QStringList{L("InfoPomNieZap")});
        QVERIFY(!fx.form->Is_MPS);
        QCOMPARE(fx.form->CyklX.Count(), 1);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);

        // Unsaved MPS axes (one axis measured, back on the MPS page).
        fx.form->Is_MPS = true;
        fx.c().MPSStart(false);
        fx.form->Is_MPS = false;
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        fx.form->Is_Zapisane = true;  // the positioning runs are saved now
        fx.msg.asked.clear();
        fx.odpowiedzi = {TMsgAnswer::No};
        fx.pozycjonowanie().MPSBitBtnClick();
        QCOMPARE(fx.pytania(), QStringList{L("InfoAplTrakPom")});
        QVERIFY(!fx.form->Is_MPS);
        QCOMPARE(fx.form->CyklX.Count(), 1);

        fx.msg.asked.clear();
        fx.odpowiedzi = {TMsgAnswer::Yes};
        fx.pozycjonowanie().MPSBitBtnClick();
        QVERIFY(fx.form->Is_MPS);
        QCOMPARE(fx.form->CyklX.Count(), 0);
        QCOMPARE(fx.form->activePage(), fx.page);
    }

    void savedCheckAnswers_data()
    {
        QTest::addColumn<int>("osie");
        QTest::addColumn<bool>("zapisane");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("zapisOk");
        QTest::addColumn<QString>("pytanie");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<int>("zapisy");
        const int yes = int(TMsgAnswer::Yes), no = int(TMsgAnswer::No), cancel = int(TMsgAnswer::Cancel);
        QTest::newRow("none") << 0 << false << yes << true << QString() << true << 0;
        QTest::newRow("one, Yes") << 1 << false << yes << true << "InfoAplTrakPom" << true << 0;
        QTest::newRow("two, No") << 2 << true << no << true << "InfoAplTrakPom" << false << 0;
        QTest::newRow("three saved") << 3 << true << cancel << true << QString() << true << 0;
        QTest::newRow("three, Cancel") << 3 << false << cancel << true << "InfoPomNieZap" << false << 0;
        QTest::newRow("three, No") << 3 << false << no << true << "InfoPomNieZap" << true << 0;
        QTest::newRow("three, Yes, saved") << 3 << false << yes << true << "InfoPomNieZap" << true << 1;
        QTest::newRow("three, Yes, save fails") << 3 << false << yes << false << "InfoPomNieZap" << false << 1;
    }
    void savedCheckAnswers()
    {
        QFETCH(int, osie);
        QFETCH(bool, zapisane);
        QFETCH(int, odpowiedz);
        QFETCH(bool, zapisOk);
        QFETCH(QString, pytanie);
        QFETCH(bool, wynik);
        QFETCH(int, zapisy);
        Fixture fx;
        int zapisano = 0;
        TMPSPageHooks h;
        h.save = [&] { ++zapisano; return zapisOk; };
        fx.page->setHooks(h);
        TCykl* s[3] = {&fx.form->CyklX, &fx.form->CyklY, &fx.form->CyklZ};
        for (int i = 0; i < osie; ++i)
            wypelnij(*s[i], 2, 10.0, 0.0);
        fx.form->Is_Zapisane = zapisane;
        fx.odpowiedzi = {TMsgAnswer(odpowiedz)};
        // The page's saved-check is the one the close query and File/Open run.
        QCOMPARE(fx.page->SavedCheck(), wynik);
        QCOMPARE(fx.pytania(), pytanie.isEmpty() ? QStringList() : QStringList{L(pytanie.toLatin1().constData())});
        QCOMPARE(zapisano, zapisy);
    }

    // Measure on an axis with points asks first; No keeps its runs.
    void measureAgainAsks()
    {
        Fixture fx;
        int liniowa = 0;
        TMPSPageHooks h;
        h.linearStart = [&] { ++liniowa; };
        fx.page->setHooks(h);
        fx.c().WybierzOs(2);
        wypelnij(fx.form->CyklY, 3, 10.0, 0.0);
        fx.odpowiedzi = {TMsgAnswer::No};
        fx.c().MPSPomiarButtonClick();
        QCOMPARE(fx.pytania(), QStringList{L("InfoPomNadpisz")});
        QCOMPARE(fx.form->CyklY.Count(), 2);
        QCOMPARE(liniowa, 0);
        fx.odpowiedzi = {TMsgAnswer::Yes};
        fx.c().MPSPomiarButtonClick();
        QCOMPARE(fx.form->CyklY.Count(), 0);
        QCOMPARE(liniowa, 1);
        // An empty axis is measured without a question.
        fx.c().MPSPomiarButtonClick();
        QCOMPARE(fx.msg.asked.size(), 2);
        QCOMPARE(liniowa, 2);
    }

    // Save through the File menu, never over an older measurement's files,
    // then reopen from the recent list.
    void saveAndReopen()
    {
        Fixture fx;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        fx.trzyOsie();
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Mill 7");
        const TCykl x = [&] { TCykl k; k.Assign(fx.form->CyklX); return k; }();
        const TCykl y = [&] { TCykl k; k.Assign(fx.form->CyklY); return k; }();
        const TCykl z = [&] { TCykl k; k.Assign(fx.form->CyklZ); return k; }();

        const QString m1 = dir.filePath(QStringLiteral("m1.dt9"));
        fx.dialogi.path = m1;
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))));
        for (const char* n : {"m1.dt9", "m1_os1.dt2", "m1_os2.dt2", "m1_os3.dt2"})
            QVERIFY2(QFile::exists(dir.filePath(QString::fromLatin1(n))), n);
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.form->Lista_Pliki_MPS.At(0), m1);
        QCOMPARE(fx.dialogi.saves.last().FileExtension, QStringLiteral("dt9"));

        // The same name again: the next free one, the first files untouched.
        const QByteArray przed = hash(dir.filePath(QStringLiteral("m1_os2.dt2")));
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("m1_1.dt9"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("m1_1_os3.dt2"))));
        QCOMPARE(hash(dir.filePath(QStringLiteral("m1_os2.dt2"))), przed);

        // A free index name whose axis file is taken counts as taken.
        QFile obcy(dir.filePath(QStringLiteral("m2_os2.dt2")));
        QVERIFY(obcy.open(QIODevice::WriteOnly));
        obcy.write("older measurement");
        obcy.close();
        fx.dialogi.path = dir.filePath(QStringLiteral("m2.dt9"));
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("m2.dt9"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("m2_1_os2.dt2"))));
        QFile sprawdz(dir.filePath(QStringLiteral("m2_os2.dt2")));
        QVERIFY(sprawdz.open(QIODevice::ReadOnly));
        QCOMPARE(sprawdz.readAll(), QByteArray("older measurement"));

        // Reopen: stores, machine data, targets, 3D choice, saved flag.
        fx.c().PomiarMPSKasuj(-1);
        fx.form->Dane_Maszyna = TDane_Maszyna{};
        fx.form->Punkty.Clear();
        fx.c().WybierzOs(3);
        fx.pozycjonowanie().controller().setMeasurementType(0);
        fx.form->Is_Zapisane = false;
        fx.form->ChangeMeasurementPage(TPage::Mps);
        QVERIFY(fx.form->Pliki().PlikOtworz(m1));
        QVERIFY(rowne(fx.form->CyklX, x));
        QVERIFY(rowne(fx.form->CyklY, y));
        QVERIFY(rowne(fx.form->CyklZ, z));
        QCOMPARE(fx.form->Dane_Maszyna.Nazwa, QStringLiteral("Mill 7"));
        QCOMPARE(fx.form->Punkty.Count(), z[0].Punkt.Count());
        QVERIFY(fx.pozycjonowanie().controller().is3D());
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.form->activePage(), fx.page);
        QVERIFY(fx.c().picture());
        // Not a reset: the chosen axis stays.
        QCOMPARE(fx.c().axis(), 3);
    }

    // A save onto a full device: the page tells why, the measurement stays
    // unsaved (leaving still asks), and the files that were there are whole.
    void saveOnAFullDeviceTellsWhyAndStaysUnsaved()
    {
        testsupport::TRefusingFolder folder(testsupport::TRefusingFolder::Kind::Full);
        if (!folder.available())
            QSKIP(qPrintable(folder.why()));
        Fixture fx;
        fx.trzyOsie();
        const QByteArray old("the measurement saved before");
        const QString index = folder.path(QStringLiteral("m.dt9"));
        QStringList files{index};
        for (const QString& axis : MpsAxisPaths(index))
            files << axis;
        for (const QString& f : files)
            QVERIFY(folder.put(QFileInfo(f).fileName(), old));
        QVERIFY(folder.refuse());
        fx.msg.asked.clear();

        QVERIFY(!fx.c().MPSZapisPlik(index));
        QVERIFY(!fx.form->Is_Zapisane);
        QCOMPARE(fx.pytania().size(), 1);
        QCOMPARE(fx.pytania()[0], WyswietlString(QStringLiteral("ErrBladZapPlikDane"))
                                      + QStringLiteral("\nNo space left on device"));
        for (const QString& f : files)
            QCOMPARE(folder.contents(QFileInfo(f).fileName()), old);
    }

    // A two-line index fails whole: the axes on screen and the machine data
    // stay as they were.
    void failedReadKeepsStores()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.trzyOsie();
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 2");
        const QString m = dir.filePath(QStringLiteral("m.dt9"));
        fx.dialogi.path = m;
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))));
        QFile idx(m);
        QVERIFY(idx.open(QIODevice::ReadOnly));
        QList<QByteArray> linie = idx.readAll().split('\n');
        idx.close();
        QVERIFY(idx.open(QIODevice::WriteOnly | QIODevice::Truncate));
        idx.write(linie.value(0) + '\n' + linie.value(1) + '\n');
        idx.close();

        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 3");
        fx.msg.asked.clear();
        TCykl x, y, z;
        x.Assign(fx.form->CyklX);
        y.Assign(fx.form->CyklY);
        z.Assign(fx.form->CyklZ);
        QVERIFY(x.Count() > 0 && y.Count() > 0 && z.Count() > 0);
        QVERIFY(!fx.page->OdczytDanych(m, false));
        QVERIFY(rowne(fx.form->CyklX, x));
        QVERIFY(rowne(fx.form->CyklY, y));
        QVERIFY(rowne(fx.form->CyklZ, z));
        QCOMPARE(fx.form->Dane_Maszyna.Nazwa, QStringLiteral("Lathe 3"));
        // The reason the index was refused, on a line of its own after the message.
        const QString fault = testsupport::refusedFileMessageFault(fx.msg, m);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(fx.msg.asked[0].caption, L("ErrInfo"));
        // Adding an MPS file to the data on screen is no read at all.
        QVERIFY(!fx.page->OdczytDanych(m, true));
    }

    // The read-out of a known volume: targets 0/100 on X, 0/200 on Y, 0/300
    // on Z without deviations; chart x along X, y along Z, z along Y.
    void readOutOfAPoint()
    {
        Fixture fx;
        fx.bezOdchylek();
        fx.c().MPSStart(true);
        const TMpsPicture* pic = fx.c().picture();
        QVERIFY(pic);
        bool znaleziony = false;
        for (int s = 0; s < 4; ++s) {
            const auto& seria = pic->series[std::size_t(s)];
            for (int i = 0; i < int(seria.size()); ++i) {
                if (seria[std::size_t(i)].mark != QStringLiteral("1,0,1"))
                    continue;
                const auto r = fx.c().ReadOut(s, i);
                QVERIFY(r);
                QCOMPARE(r->text, QStringLiteral("100.00, 300.00, 0.00"));
                QCOMPARE(r->colour, s < 2 ? QColor(Qt::blue) : QColor(Qt::red));
                znaleziony = true;
            }
        }
        QVERIFY(znaleziony);
        QVERIFY(!fx.c().ReadOut(7, 0));
        QVERIFY(!fx.c().ReadOut(0, 1 << 20));

        // Forward hidden: its points stay in the picture but show no label.
        w<QCheckBox>(fx.page, "WyswietlDoPrzoduCheckBox")->click();
        QVERIFY(!fx.c().doPrzodu());
        QVERIFY(!fx.c().picture()->series[0].empty());
        QVERIFY(!fx.c().ReadOut(0, 0));
        QVERIFY(fx.c().ReadOut(2, 0));
    }

    // Configuration > Units > Apply on the page: the measured volume, its
    // coordinate read-out and the travel the report prints follow the new
    // unit at once; the angles stay.
    void aUnitChangeRedrawsTheVolumeInTheNewUnit()
    {
        Fixture fx;
        fx.globals.keep(Dystans_Unit);
        Dystans_Unit.store(_mm);
        fx.bezOdchylek();
        fx.form->ChangeMeasurementPage(TPage::Mps);
        fx.c().MPSStart(true);
        auto readOut = [&]() -> QString {
            const TMpsPicture* pic = fx.c().picture();
            if (!pic)
                return QStringLiteral("no picture");
            for (int s = 0; s < 2; ++s) {
                const auto& seria = pic->series[std::size_t(s)];
                for (int i = 0; i < int(seria.size()); ++i)
                    if (seria[std::size_t(i)].mark == QStringLiteral("1,0,1")) {
                        const auto r = fx.c().ReadOut(s, i);
                        return r ? r->text : QStringLiteral("no read-out");
                    }
            }
            return QStringLiteral("no point 1,0,1");
        };
        auto travel = [&] { return MpsTravelLines(MpsTravel(*fx.c().picture()), 1.0).join(u'|'); };
        auto katy = [&] {
            QStringList t;
            for (int i = 0; i < 3; ++i)
                t << fx.page->findChild<TMpsAxisSketch*>()->angleLabel(i)->text();
            return t;
        };
        QCOMPARE(readOut(), QStringLiteral("100.00, 300.00, 0.00"));
        QVERIFY2(travel().contains(QStringLiteral("0.0000 ... 300.0000 mm")), qPrintable(travel()));
        const QStringList przed = katy();

        Dystans_Unit.store(_inch);
        fx.form->UstawJednostki();
        QCOMPARE(readOut(), QStringLiteral("3.94, 11.81, 0.00"));
        QVERIFY2(travel().contains(QStringLiteral("0.000000 ... 11.811024 inch")), qPrintable(travel()));
        QCOMPARE(katy(), przed);

        Dystans_Unit.store(_mm);
        fx.form->UstawJednostki();
        QCOMPARE(readOut(), QStringLiteral("100.00, 300.00, 0.00"));

        // Off the page the window's mean lists stay another page's.
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.form->Srednia.Clear();
        Dystans_Unit.store(_inch);
        fx.form->UstawJednostki();
        QCOMPARE(fx.form->Srednia.Count(), 0);
    }

    // Hovering the chart in the window shows the label; a hidden series has
    // no points to hover.
    void hoverShowsLabel()
    {
        Fixture fx;
        fx.trzyOsie();
        fx.form->resize(1000, 700);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        auto* wykres = w<View3D>(fx.page, "MPSChart");
        auto* etykieta = w<QLabel>(fx.page, "MPSWykresWspolrzedneLabel");
        // Each face point once per series, though its line passes it twice.
        int rozne = 0;
        for (const auto& seria : fx.c().picture()->series) {
            QSet<QString> marki;
            for (const MpsFaceVertex& v : seria)
                marki.insert(v.mark);
            rozne += int(marki.size());
            QVERIFY(int(seria.size()) > int(marki.size()));
        }
        QCOMPARE(wykres->scene().pointCount(), rozne);
        const int wszystkie = wykres->scene().pointCount();
        const QPointF p = wykres->projection().screenPoints().at(0);
        QTest::mouseMove(wykres, p.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(etykieta->isVisible(), kTestWaitMs);
        // The label is the read-out of the point under the mouse.
        const int pod = wykres->pointAt(p);
        QVERIFY(pod >= 0);
        bool zgodna = false;
        for (int s = 0; s < 4 && !zgodna; ++s)
            for (int i = 0; i < int(fx.c().picture()->series[std::size_t(s)].size()) && !zgodna; ++i) {
                const auto r = fx.c().ReadOut(s, i);
                const Vec3& q = wykres->scene().point(pod);
                const MpsPoint3& m = fx.c().picture()->series[std::size_t(s)][std::size_t(i)].p;
                zgodna = r && r->text == etykieta->text() && m.x == q.x && m.z == q.y && m.y == q.z;
            }
        QVERIFY2(zgodna, qPrintable(etykieta->text()));
        // Under the pointer the forward point lies on its reverse one, which
        // is drawn later: the read-out is the reverse one's.
        QCOMPARE(etykieta->palette().color(QPalette::WindowText), QColor(Qt::red));

        // By a point at any edge the label stays whole in the chart, beside
        // the point, never over it.
        auto* widok = fx.page->findChild<TMPSView*>();
        QVERIFY(widok);
        const QString tekst = etykieta->text();
        const QRect obszar = wykres->rect();
        for (const QPointF at : {QPointF(5, 5), QPointF(obszar.right() - 5, 5), QPointF(5, obszar.bottom() - 5),
                                 QPointF(obszar.right() - 5, obszar.bottom() - 5), QPointF(obszar.center())}) {
            widok->showReadOut(tekst, QColor(Qt::red), at);
            const QRect g = etykieta->geometry();
            QVERIFY2(obszar.contains(g) && !g.contains(at.toPoint()),
                     qPrintable(QStringLiteral("%1,%2: %3,%4 %5x%6")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(g.x())
                                    .arg(g.y())
                                    .arg(g.width())
                                    .arg(g.height())));
        }

        w<QCheckBox>(fx.page, "WyswietlDoTyluCheckBox")->click();
        QVERIFY(!etykieta->isVisible());
        QVERIFY(wykres->scene().pointCount() < wszystkie);
        w<QCheckBox>(fx.page, "WyswietlDoPrzoduCheckBox")->click();
        QCOMPARE(wykres->scene().pointCount(), 0);
        fx.form->hide();
    }

    // The chart's mouse: the left button turns between the front and the
    // right side and between level and straight above, the right button
    // zooms within 50 ... 150 %, the middle button pans at half speed up to
    // three chart sizes; the wheel keeps to the same zoom limits.
    void chartDragStaysWithinItsLimits_data()
    {
        QTest::addColumn<int>("przycisk"); // 0 wheel (dy notches), else the button
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<double>("obrot");
        QTest::addColumn<double>("elewacja");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("panX"); // +inf: three chart widths
        QTest::addColumn<double>("panY");
        const int L = int(Qt::LeftButton), R = int(Qt::RightButton), M = int(Qt::MiddleButton);
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("start view") << L << 0 << 0 << -60.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("left turns half a degree per pixel") << L << 40 << 20 << -40.0 << 10.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("left stops at the front") << L << 200 << 0 << 0.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("left stops at the side") << L << -200 << 0 << -90.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("left stops straight above") << L << 0 << 300 << -60.0 << 90.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("left stops level") << L << 0 << -40 << -60.0 << 0.0 << 0.7 << 0.0 << 0.0;
        QTest::newRow("right upward zooms in") << R << 0 << -40 << -60.0 << 0.0 << 0.9 << 0.0 << 0.0;
        QTest::newRow("right stops at 150 %") << R << 0 << -400 << -60.0 << 0.0 << 1.5 << 0.0 << 0.0;
        QTest::newRow("right stops at 50 %") << R << 0 << 400 << -60.0 << 0.0 << 0.5 << 0.0 << 0.0;
        QTest::newRow("middle pans at half speed") << M << 30 << -20 << -60.0 << 0.0 << 0.7 << 15.0 << -10.0;
        QTest::newRow("middle stops at three sizes") << M << 100000 << 0 << -60.0 << 0.0 << 0.7 << inf << 0.0;
        QTest::newRow("wheel stops at 150 %") << 0 << 0 << 20 << -60.0 << 0.0 << 1.5 << 0.0 << 0.0;
    }
    void chartDragStaysWithinItsLimits()
    {
        QFETCH(int, przycisk);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(double, obrot);
        QFETCH(double, elewacja);
        QFETCH(double, zoom);
        QFETCH(double, panX);
        QFETCH(double, panY);
        Fixture fx;
        fx.trzyOsie();
        auto* wykres = w<View3D>(fx.page, "MPSChart");
        const QPointF od(wykres->width() / 2.0, wykres->height() / 2.0);
        if (przycisk == 0) {
            QWheelEvent kolko(od, od, QPoint(), QPoint(0, 120 * dy), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(wykres, &kolko);
        } else {
            const auto b = Qt::MouseButton(przycisk);
            const QPointF doPunktu = od + QPointF(dx, dy);
            QMouseEvent wcisniecie(QEvent::MouseButtonPress, od, od, b, b, Qt::NoModifier);
            QApplication::sendEvent(wykres, &wcisniecie);
            QMouseEvent ruch(QEvent::MouseMove, doPunktu, doPunktu, Qt::NoButton, b, Qt::NoModifier);
            QApplication::sendEvent(wykres, &ruch);
            QMouseEvent puszczenie(QEvent::MouseButtonRelease, doPunktu, doPunktu, b, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(wykres, &puszczenie);
        }
        const View3DCamera& k = wykres->camera();
        QCOMPARE(k.rotation, obrot);
        QCOMPARE(k.elevation, elewacja);
        QVERIFY2(std::abs(k.zoom - zoom) < 1e-12, qPrintable(QString::number(k.zoom)));
        QCOMPARE(k.offset.x(), std::isinf(panX) ? 3.0 * wykres->width() : panX);
        QCOMPARE(k.offset.y(), panY);
    }

    // The box starts empty (no placeholder text); every redraw adds three
    // lines and the box keeps the last ones only.
    void memoIsCapped()
    {
        Fixture fx;
        QCOMPARE(w<QPlainTextEdit>(fx.page, "Memo1")->toPlainText(), QString());
        fx.trzyOsie();
        for (int i = 0; i < 150; ++i)
            fx.c().WykresMPSWyswietl(true, true);
        auto* memo = w<QPlainTextEdit>(fx.page, "Memo1");
        QVERIFY(memo->blockCount() <= kMpsMemoLines);
        QVERIFY(memo->blockCount() >= kMpsMemoLines - 3);
        const QStringList linie = memo->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(linie.last().startsWith(QStringLiteral("kat yz")));
        QVERIFY(linie[linie.size() - 3].startsWith(QStringLiteral("kat xy")));
    }

    void nearestAxis_data()
    {
        QTest::addColumn<int>("xp");
        QTest::addColumn<int>("yp");
        QTest::addColumn<int>("os");
        QTest::newRow("tip of 1") << 70 << -25 << 1;
        QTest::newRow("tip of 2") << 70 << 30 << 2;
        QTest::newRow("tip of 3") << 0 << 90 << 3;
        QTest::newRow("far side of 1") << -9 << 3 << 1;
        QTest::newRow("far side of 2") << -9 << -4 << 2;
        QTest::newRow("far side of 3") << 1 << -25 << 3;
        QTest::newRow("tie of 1 and 2 at the origin") << 1 << 0 << 1;
        QTest::newRow("between 2 and 3") << 20 << 80 << 3;
    }
    void nearestAxis()
    {
        QFETCH(int, xp);
        QFETCH(int, yp);
        QFETCH(int, os);
        QCOMPARE(MpsNearestAxis(xp, yp), os);
        // A click there on the sketch selects the same axis.
        Fixture fx;
        fx.c().WybierzOs(os == 1 ? 2 : 1);
        auto* szkic = w<TMpsAxisSketch>(fx.page, "MPSWyborOsiChart");
        szkic->resize(374, 376);
        const QPointF px = szkic->toPixel({kMpsSketchOriginX + xp + 0.5, kMpsSketchOriginY + yp + 0.5});
        QTest::mouseClick(szkic, Qt::LeftButton, {}, px.toPoint());
        QCOMPARE(fx.c().axis(), os);
        QCOMPARE(int(MPS_os), os - 1);
        const char* radia[3] = {"MPSOsXRadioButton", "MPSOsYRadioButton", "MPSOsZRadioButton"};
        QVERIFY(w<QRadioButton>(fx.page, radia[os - 1])->isChecked());
    }

    void distanceToLine()
    {
        QCOMPARE(odleglosc(0, 0, 0, 90, -7, 40), 7);   // vertical line
        QCOMPARE(odleglosc(0, 0, 10, 0, 3, -9), 9);    // horizontal line
        QCOMPARE(odleglosc(0, 0, 10, 10, 0, 10), 7);   // 7.07 truncated
    }

    // The axis-number labels select too.
    void axisLabelsSelect()
    {
        Fixture fx;
        QTest::mouseClick(w<QLabel>(fx.page, "MPSWyborOsiZLabel"), Qt::LeftButton);
        QCOMPARE(fx.c().axis(), 3);
        QTest::mouseClick(w<QLabel>(fx.page, "MPSWyborOsiYLabel"), Qt::LeftButton);
        QCOMPARE(fx.c().axis(), 2);
    }

    void clearWithOtherNumberLeavesStores()
    {
        Fixture fx;
        fx.trzyOsie();
        fx.c().PomiarMPSKasuj(5);
        QCOMPARE(fx.form->CyklX.Count(), 2);
        QCOMPARE(fx.form->CyklY.Count(), 2);
        QCOMPARE(fx.form->CyklZ.Count(), 2);
        QVERIFY(fx.page->Is_PomiarMPS_OK(-1));
    }

    // The restart after a signal error starts over: axis 1, chart empty.
    void restartResets()
    {
        Fixture fx;
        fx.trzyOsie();
        fx.c().WybierzOs(3);
        fx.form->Is_Zapisane = true;
        fx.page->Restart();
        QCOMPARE(fx.c().axis(), 1);
        // All three axes still hold points: the picture is drawn again.
        QVERIFY(fx.c().picture());
        QVERIFY(w<QLabel>(fx.page, "MPSKat32Label")->text().startsWith(QString::fromUtf8("\u2222(2,3) = ")));
    }

    // The printed report holds what the page shows: the three squareness
    // angles in its Results box, and a picture of the volume that names its
    // axes with their ranges and carries the angles.
    void reportHoldsTheAnglesAndNamesTheAxes()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        Fixture fx;
        fx.trzyOsie();
        fx.globals.set(SciezkaDoLogo, QString());
        QVERIFY(fx.c().picture());
        const MpsAngles k = fx.c().picture()->angles;
        const QString pdf = testsupport::reportPdfPath("mps.pdf");
        TReportForm holder;
        InstallReportValueHandlers(holder);
        holder.printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        w<QPushButton>(fx.page, "MPSDrukujButton")->click();
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "no PDF");
        // Page 2, the parameters page: caption and angle on one line each.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY(pages.size() >= 3);
        struct Plane {
            const char* axes;
            double angle;
        };
        const Plane planes[] = {{"(2,3)", k.kat_yz}, {"(2,1)", k.kat_xy}, {"(3,1)", k.kat_xz}};
        for (const Plane& p : planes) {
            const QRegularExpression line(QRegularExpression::escape(L("InfoWykProstopad") + QLatin1Char(' ')
                                                                     + QLatin1String(p.axes))
                                          + QStringLiteral("\\s+") + QRegularExpression::escape(MpsAngleText(p.angle)));
            QVERIFY2(line.match(pages[1]).hasMatch(), qPrintable(pages[1]));
        }

        // The picture itself, drawn on paper as it is drawn into the report.
        const QString picture = testsupport::reportPdfPath("mps-picture.pdf");
        {
            QPdfWriter writer(picture);
            QPainter painter(&writer);
            TMpsPrintFacts fakty;
            fakty.angles = k;
            fakty.travel = MpsTravel(*fx.c().picture());
            fakty.magnification = MpsDeviationMagnification();
            PaintMpsReportPicture(painter, QRectF(0, 0, writer.width(), writer.width() * 0.55), fx.page->chart(),
                                  fakty);
        }
        const QString drawn = testsupport::pdfText(picture);
        for (const char* axis : {"X (1)", "Y (2)", "Z (3)"})
            QVERIFY2(drawn.contains(QLatin1String(axis)), qPrintable(drawn));
        QVERIFY2(drawn.contains(QStringLiteral(" mm")), qPrintable(drawn));
        for (const Plane& p : planes)
            QVERIFY2(drawn.contains(MpsAngleText(p.angle)), qPrintable(drawn));

        // The report's picture is that drawing on paper, not a bitmap: the
        // chart page holds no image, and the axis names, ranges and angles
        // are words where the drawing puts them.
        bool ran = false;
        QCOMPARE(testsupport::pdfImagesOnPage(pdf, 3, &ran), QStringList());
        QVERIFY(ran);
        const TReportDocument doc = previewed(fx, holder);
        QCOMPARE(doc.pageCount(), 3);
        const QList<const TReportItem*> item = doc.pages[2].named(QStringLiteral("ChartPicture"));
        QCOMPARE(item.size(), 1);
        const QRectF rect = item[0]->rect;
        const QSize natural(int(rect.width() * kReportPixelsPerMm), int(rect.height() * kReportPixelsPerMm));
        const TReportPicture own = fx.page->reportSource().chartPicture(2, natural);
        QVERIFY(!own.drawing.isNull());
        const QList<testsupport::PdfWord> alone = testsupport::drawingWords(
            testsupport::reportPdfPath("mps-picture-alone.pdf"), natural,
            [&](QPainter& p, const QRectF&) { p.drawPicture(QPointF(0, 0), own.drawing.commands); });
        QVERIFY2(alone.size() >= 12, qPrintable(QString::number(alone.size())));
        const QStringList missing =
            testsupport::drawnWordsMissing(testsupport::pdfWords(pdf), 2, rect, natural, alone);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }

    // The key of the axis directions tells the three axes apart at every
    // turn of the picture: no arrow lies along another (seen level, X and Y
    // both run to the right), each name stands at its own arrow, clear of
    // the arrows.
    void axisKeyPartsItsArrows_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("elevation");
        QTest::addRow("as the page opens") << kMpsChartStartCamera.rotation << kMpsChartStartCamera.elevation;
        QTest::addRow("level, half turned") << -45.0 << 0.0;
        QTest::addRow("nearly level") << -30.0 << 5.0;
        QTest::addRow("Y in depth under Z") << -5.0 << 40.0;
        QTest::addRow("from above") << -60.0 << 90.0;
        QTest::addRow("from the side") << -90.0 << 0.0;
        QTest::addRow("turned and raised") << -30.0 << 35.0;
    }
    void axisKeyPartsItsArrows()
    {
        QFETCH(double, rotation);
        QFETCH(double, elevation);
        Fixture fx;
        fx.trzyOsie();
        QVERIFY(fx.c().picture());
        auto& chart = const_cast<View3D&>(fx.page->chart());
        chart.setCamera({rotation, elevation, 0.7, QPointF()});
        testsupport::TPaintRecorder rec(QSize(1600, 900));
        {
            QPainter p(&rec);
            PaintMpsReportPicture(p, QRectF(0, 0, 1600, 900), chart, TMpsPrintFacts{});
        }
        const QList<testsupport::TPaintedItem>& items = rec.items();
        QList<QLineF> grey;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i))
                if (l->colour == QColor(90, 90, 90))
                    grey << l->line;
        QVERIFY(grey.size() >= 6);
        // The shafts leave one point; the heads leave the tips.
        const QPointF origin = grey.first().p1();
        QList<QLineF> shafts;
        for (const QLineF& l : grey)
            if (QLineF(l.p1(), origin).length() < 0.01)
                shafts << l;
        QVERIFY(shafts.size() >= 2);
        for (qsizetype a = 0; a < shafts.size(); ++a)
            for (qsizetype b = a + 1; b < shafts.size(); ++b) {
                const double apart = shafts[a].angleTo(shafts[b]);
                QVERIFY2(std::min(apart, 360.0 - apart) > 25.0, qPrintable(QString::number(apart)));
            }
        // Every axis named; each tip has a name of its own nearest to it
        // (an axis seen end on is named beside the point).
        const QList<testsupport::TPaintedText> texts = rec.texts();
        QList<QRectF> names;
        for (const char* name : {"X (1)", "Y (2)", "Z (3)"}) {
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const testsupport::TPaintedText& x) {
                return x.text == QLatin1String(name);
            });
            QVERIFY2(it != texts.end(), name);
            names << it->box;
        }
        QList<qsizetype> nearestNames;
        for (const QLineF& s : shafts) {
            qsizetype nearest = 0;
            for (qsizetype n = 1; n < names.size(); ++n)
                if (QLineF(s.p2(), names[n].center()).length() < QLineF(s.p2(), names[nearest].center()).length())
                    nearest = n;
            QVERIFY2(!nearestNames.contains(nearest), qPrintable(texts.value(0).text));
            nearestNames << nearest;
        }
        const QStringList crossed = testsupport::textsCrossed(items);
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
    }

    // The report's picture of the volume: no caption lies on a line, the
    // lattices fill the frame, and each lattice shown is named as the page
    // names it, beside a line of its colour.
    void reportPictureCaptionsClearAndLatticesNamed_data()
    {
        QTest::addColumn<bool>("dwukierunkowe");
        QTest::addColumn<bool>("tylPokazany");
        QTest::addRow("forward and reverse") << true << true;
        QTest::addRow("one-way") << false << true;
        QTest::addRow("reverse hidden") << true << false;
    }
    void reportPictureCaptionsClearAndLatticesNamed()
    {
        QFETCH(bool, dwukierunkowe);
        QFETCH(bool, tylPokazany);
        Fixture fx;
        fx.trzyOsie(dwukierunkowe);
        fx.globals.set(SciezkaDoLogo, QString());
        auto* tyl = w<QCheckBox>(fx.page, "WyswietlDoTyluCheckBox");
        if (!tylPokazany)
            tyl->click();
        QCOMPARE(tyl->isChecked(), tylPokazany);
        TReportForm holder;
        InstallReportValueHandlers(holder);
        const TReportDocument doc = previewed(fx, holder);
        QCOMPARE(doc.pageCount(), 3);
        const QList<const TReportItem*> item = doc.pages[2].named(QStringLiteral("ChartPicture"));
        QCOMPARE(item.size(), 1);
        const TReportVector& rysunek = item[0]->drawing;
        QVERIFY(!rysunek.isNull());
        const QList<testsupport::TPaintedItem> items = testsupport::paintedItems(rysunek);

        const QStringList przekreslone = testsupport::textsCrossed(items);
        QVERIFY2(przekreslone.isEmpty(), qPrintable(przekreslone.join(QStringLiteral("; "))));

        // The lattices' lines span the frame's height or its width.
        QRectF siatka;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i))
                if (l->colour == QColor(Qt::blue) || l->colour == QColor(Qt::red))
                    siatka |= QRectF(l->line.p1(), l->line.p2()).normalized();
        const QSizeF ramka = rysunek.size;
        QVERIFY2(siatka.height() > 0.85 * ramka.height() || siatka.width() > 0.85 * ramka.width(),
                 qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                .arg(siatka.width())
                                .arg(siatka.height())
                                .arg(ramka.width())
                                .arg(ramka.height())));

        // Named by the page's check boxes, each beside its colour.
        struct Siatka {
            QString nazwa;
            QColor kolor;
            bool pokazana;
        };
        const Siatka siatki[] = {
            {w<QCheckBox>(fx.page, "WyswietlDoPrzoduCheckBox")->text(), QColor(Qt::blue), true},
            {tyl->text(), QColor(Qt::red), dwukierunkowe && tylPokazany},
        };
        const QList<testsupport::TPaintedText> teksty = [&] {
            QList<testsupport::TPaintedText> t;
            for (const testsupport::TPaintedItem& i : items)
                if (const auto* x = std::get_if<testsupport::TPaintedText>(&i))
                    t << *x;
            return t;
        }();
        for (const Siatka& s : siatki) {
            QVERIFY(!s.nazwa.isEmpty());
            const auto nazwa = std::find_if(teksty.begin(), teksty.end(),
                                            [&](const testsupport::TPaintedText& t) { return t.text == s.nazwa; });
            QCOMPARE(nazwa != teksty.end(), s.pokazana);
            if (!s.pokazana)
                continue;
            const QRectF box = nazwa->box;
            bool obok = false;
            for (const testsupport::TPaintedItem& i : items)
                if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i))
                    obok = obok
                           || (l->colour == s.kolor && std::abs(l->line.y1() - l->line.y2()) < 0.01
                               && l->line.y1() > box.top() && l->line.y1() < box.bottom()
                               && std::max(l->line.x1(), l->line.x2()) <= box.left()
                               && std::max(l->line.x1(), l->line.x2()) > box.left() - 2 * box.height());
            QVERIFY2(obok, qPrintable(s.nazwa));
        }
        // The ranges of the axes in mm.
        for (const char* os : {"X (1): ", "Y (2): ", "Z (3): "}) {
            const bool jest = std::any_of(teksty.begin(), teksty.end(), [&](const testsupport::TPaintedText& t) {
                return t.text.startsWith(QLatin1String(os)) && t.text.contains(QStringLiteral(" ... "))
                       && t.text.endsWith(QStringLiteral(" mm"));
            });
            QVERIFY2(jest, os);
        }
    }

    // The picture names each axis's measured travel, not the drawing's
    // bounds (where deviations are drawn enlarged), says how much the
    // deviations are enlarged, and every lattice its legend lists shows:
    // a reverse lattice a few micrometres off the forward one is not hidden
    // under it. Over machines of several sizes, one-way and two-way.
    void reportPrintsTravelMagnificationAndEveryLatticeListed_data()
    {
        QTest::addColumn<QList<int>>("targets"); // per axis, 100 mm apart
        QTest::addColumn<bool>("dwukierunkowe");
        QTest::addRow("800 x 600 x 500") << QList<int>{9, 7, 6} << true;
        QTest::addRow("300 x 200 x 100") << QList<int>{4, 3, 2} << true;
        QTest::addRow("2000 x 100 x 1000") << QList<int>{21, 2, 11} << true;
        QTest::addRow("800 x 600 x 500 one-way") << QList<int>{9, 7, 6} << false;
    }
    void reportPrintsTravelMagnificationAndEveryLatticeListed()
    {
        QFETCH(QList<int>, targets);
        QFETCH(bool, dwukierunkowe);
        Fixture fx;
        fx.globals.set(SciezkaDoLogo, QString());
        fx.form->Is_MPS = true;
        TCykl* osie[3] = {&fx.form->CyklX, &fx.form->CyklY, &fx.form->CyklZ};
        for (int a = 0; a < 3; ++a)
            wypelnij(*osie[a], targets[a], 100.0, 0.001 * a, dwukierunkowe);
        fx.c().MPSStart(false);
        QVERIFY(fx.c().picture());
        TReportForm holder;
        InstallReportValueHandlers(holder);
        const TReportDocument doc = previewed(fx, holder);
        QCOMPARE(doc.pageCount(), 3);
        const QList<const TReportItem*> item = doc.pages[2].named(QStringLiteral("ChartPicture"));
        QCOMPARE(item.size(), 1);
        const QList<testsupport::TPaintedItem> items = testsupport::paintedItems(item[0]->drawing);
        QStringList teksty;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* t = std::get_if<testsupport::TPaintedText>(&i))
                teksty << t->text;

        // The travel as measured, in the position unit with its digits.
        const char* nazwy[3] = {"X (1): ", "Y (2): ", "Z (3): "};
        for (int a = 0; a < 3; ++a) {
            const QString zakres = QLatin1String(nazwy[a]) + DystToStr(_mm, 0.0) + QStringLiteral(" ... ")
                                   + DystToStr(_mm, 100.0 * (targets[a] - 1)) + QStringLiteral(" mm");
            QVERIFY2(teksty.contains(zakres), qPrintable(zakres + QStringLiteral(" in ") + teksty.join(QLatin1String(" | "))));
        }
        // 1 um drawn as 0.1 mm.
        const QString powiekszenie =
            L("InfoMPSPowiekszenie", "Deviations drawn %s times enlarged").replace(QStringLiteral("%s"), QStringLiteral("100"));
        QVERIFY2(teksty.contains(powiekszenie), qPrintable(teksty.join(QLatin1String(" | "))));

        // The legend lists the forward lattice, and the reverse one when
        // there is one.
        const QString wPrzod = w<QCheckBox>(fx.page, "WyswietlDoPrzoduCheckBox")->text();
        const QString wTyl = w<QCheckBox>(fx.page, "WyswietlDoTyluCheckBox")->text();
        QVERIFY(teksty.contains(wPrzod));
        QCOMPARE(teksty.contains(wTyl), dwukierunkowe);

        // Each colour listed shows along the whole lattice: every pixel of
        // the forward lattice has the reverse one's colour beside it.
        TReportItem obraz;
        obraz.drawing = item[0]->drawing;
        const QImage img = testsupport::itemImage(obraz);
        const auto jak = [](QRgb c, int r, int g, int b) {
            return std::abs(qRed(c) - r) < 60 && std::abs(qGreen(c) - g) < 60 && std::abs(qBlue(c) - b) < 60;
        };
        // The legend's samples stand apart, each beside its name.
        QRectF legenda;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* t = std::get_if<testsupport::TPaintedText>(&i); t && (t->text == wPrzod || t->text == wTyl))
                legenda |= t->box.adjusted(-3 * t->box.height(), -4, 0, 4);
        int niebieskie = 0, czerwone = 0, samotne = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (legenda.contains(x, y))
                    continue;
                const QRgb c = img.pixel(x, y);
                czerwone += jak(c, 255, 0, 0);
                if (!jak(c, 0, 0, 255))
                    continue;
                ++niebieskie;
                bool obok = false;
                for (int dy = -4; dy <= 4 && !obok; ++dy)
                    for (int dx = -4; dx <= 4 && !obok; ++dx)
                        obok = img.rect().contains(x + dx, y + dy) && jak(img.pixel(x + dx, y + dy), 255, 0, 0);
                samotne += !obok;
            }
        QVERIFY(niebieskie > 500);
        if (!dwukierunkowe) {
            QCOMPARE(czerwone, 0);
            return;
        }
        QVERIFY2(samotne < niebieskie / 50, qPrintable(QStringLiteral("%1 of %2 forward pixels without the reverse "
                                                                        "lattice beside them; %3 reverse pixels")
                                                           .arg(samotne)
                                                           .arg(niebieskie)
                                                           .arg(czerwone)));
    }

    // The report receives the page's chart, which draws the volume.
    void reportRendersTheChart()
    {
        Fixture fx;
        fx.trzyOsie();
        fx.globals.set(SciezkaDoLogo, QString());
        TReportForm holder;
        InstallReportValueHandlers(holder);
        int wywolania = 0, pytania = 0;
        bool wlaczony = true;
        TReportDocument doc;
        auto* podglad = w<QPushButton>(fx.page, "MPSPodgladButton");
        holder.previewRunner = [&](const TReportDocument& d, QWidget*) {
            ++wywolania;
            doc = d;
            wlaczony = podglad->isEnabled();
            return true;
        };
        SetMyMessageDlgHandler([&](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                   const QStringList&, const QString&) {
            ++pytania;
            return int(QMessageBox::Yes);
        });
        QVERIFY(podglad->isEnabled());
        podglad->click();
        SetMyMessageDlgHandler({});
        QCOMPARE(wywolania, 1);
        // No question; title, parameters and chart pages, no table.
        QCOMPARE(pytania, 0);
        QCOMPARE(doc.pageCount(), 3);
        QVERIFY(doc.texts(2).contains(L("InfoWykMPS")));
        QVERIFY(!wlaczony);
        QVERIFY(podglad->isEnabled());
        const QList<const TReportItem*> obrazy = doc.pages[2].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obrazy.isEmpty());
        const QImage obraz = testsupport::itemImage(*obrazy.first()).scaled(240, 180);
        // The silhouette: coloured pixels in the middle, background at a corner.
        int kolorowe = 0;
        for (int y = 45; y < 135; ++y)
            for (int x = 60; x < 180; ++x) {
                const QColor c = obraz.pixelColor(x, y);
                if (c.blue() > c.red() + 60 || c.red() > c.blue() + 60)
                    ++kolorowe;
            }
        QVERIFY2(kolorowe > 50, qPrintable(QString::number(kolorowe)));
        QCOMPARE(obraz.pixelColor(0, 0), QColor(Qt::white));

        // A failed print says so; the File menu's print reaches the same report.
        holder.printDialog = [&](QPrinter& printer, QWidget*) {
            ++wywolania;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
            return true;
        };
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Mill");  // no machine-data question
        fx.msg.asked.clear();
        fx.form->Pliki().DrukujMenuItemClick();
        QCOMPARE(wywolania, 2);
        QCOMPARE(fx.msg.asked.size(), 1);
        // The message, then the system's reason for the file it could not write.
        QCOMPARE(fx.msg.asked[0].text, L("ErrDrukWykr") + QStringLiteral("\nNo such file or directory"));
    }

    // Axes too long to draw leave the chart empty instead of taking all
    // memory; the page goes on working.
    void tooLargeAPictureIsRefused()
    {
        Fixture fx;
        fx.trzyOsie();
        QVERIFY(fx.c().picture());
        for (TCykl* c : {&fx.form->CyklX, &fx.form->CyklY, &fx.form->CyklZ}) {
            c->Clear();
            TC& run = c->Add();
            for (int j = 0; j < 1001; ++j)
                run.Punkt.Add({double(j), 0.0, 0.0});
        }
        fx.c().MPSStart(false);
        QVERIFY(!fx.c().picture());
        QCOMPARE(w<View3D>(fx.page, "MPSChart")->scene().pointCount(), 0);
        QCOMPARE(w<QLabel>(fx.page, "MPSKat21Label")->text(), QString::fromUtf8("\u2222(2,1) = "));
        QVERIFY(fx.page->Is_PomiarMPS_OK(-1));
    }

    // Page 14's menu: data items only with all three axes.
    void menuFollowsTheAxes()
    {
        Fixture fx;
        fx.form->Is_MPS = true;
        wypelnij(fx.form->CyklX, 3, 10.0, 0.0);
        fx.c().MPSStart(true);
        QVERIFY(!fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))->isEnabled());
        QVERIFY(fx.form->menuItem(QStringLiteral("OtworzMenuItem"))->isEnabled());
        QVERIFY(!w<QPushButton>(fx.page, "MPSDrukujButton")->isEnabled());
        QVERIFY(!fx.c().picture());
        fx.trzyOsie();
        QVERIFY(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))->isEnabled());
        QVERIFY(fx.form->menuItem(QStringLiteral("DrukujMenuItem"))->isEnabled());
        QVERIFY(!fx.form->menuItem(QStringLiteral("EksportMenuItem"))->isVisible()
                || !fx.form->menuItem(QStringLiteral("EksportMenuItem"))->isEnabled());
        QCOMPARE(fx.page->FileKind(), &FileKinds::MPS);
        QCOMPARE(fx.page->RecentList(), &fx.form->Lista_Pliki_MPS);
    }
};

QTEST_MAIN(TestMpsPage)
#include "test_mpspage.moc"
