// The compensation-table window on a finished positioning test: every
// format written and saved, read back from the file; the controls each
// format's writer reads; the reverse box, the SIEMENS automatic reverse, the axis choice kept
// for the same format; the re-sampling panel; saving failures; the report
// standard while it is open; and the main window's curves untouched after it.

#include "app/compensation/compensationform.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/reports/reportform.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/compensation/fanuc.h"
#include "measure/compensation/heidenhain.h"
#include "measure/compensation/siemens.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/globalstate.h"
#include "tests/support/gridfaultcases.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace zyl;
using testsupport::child;

namespace {

constexpr int kCele = 5;
// Three runs over the targets 0 .. 400 mm (forward and reverse deviations).
const double kXa[3][kCele] = {{0.000, 0.002, 0.004, -0.001, 0.003},
                              {0.001, 0.003, 0.003, -0.002, 0.005},
                              {0.000, 0.001, 0.005, -0.003, 0.004}};
const double kXr[3][kCele] = {{0.001, 0.003, 0.006, 0.000, 0.004},
                              {0.002, 0.004, 0.005, 0.001, 0.006},
                              {0.003, 0.002, 0.007, 0.002, 0.002}};

void runs(TCykl& cykl, bool descending)
{
    cykl.Clear();
    for (int c = 0; c < 3; ++c) {
        TC& run = cykl.Add();
        for (int j = 0; j < kCele; ++j) {
            TP& p = run.Punkt.Add();
            p.Dystans = descending ? 100.0 * (kCele - 1 - j) : 100.0 * j;
            p.Xa = kXa[c][j];
            p.Xr = kXr[c][j];
            run.Punkt_X.Add() = p;
            run.Punkt_Y.Add() = p;
        }
    }
}

bool sameCurve(const TPunkt& a, const TPunkt& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (std::fabs(a[i].Dystans - b[i].Dystans) > 1e-9 || std::fabs(a[i].Xa - b[i].Xa) > 1e-12
            || std::fabs(a[i].Xr - b[i].Xr) > 1e-12)
            return false;
    }
    return true;
}

// A continuous test's averaged passes over the axis 0 .. 200 mm, a sample
// every 10 mm from `offset`: deviation forward(k) and backward(k) at sample
// k, and for a 3D test (`transverse`) the two transverse deviations.
struct DPPasses {
    std::function<double(int)> forward;
    std::function<double(int)> backward;
    std::optional<std::pair<double, double>> transverse = std::nullopt;
    double offset = 0.0;
    double backlash = 0.0;
};

std::function<std::optional<TDPCompensationSource>()> dpSource(const DPPasses& p)
{
    TDPCompensationSource s;
    for (int k = 0; k <= 20; ++k) {
        const double at = p.offset + 10.0 * k;
        s.forward.Add(at, p.forward(k));
        if (p.transverse) {
            s.transverseX.Add(at, p.transverse->first);
            s.transverseY.Add(at, p.transverse->second);
        }
    }
    for (int k = 20; k >= 0; --k)
        s.backward.Add(p.offset + 10.0 * k, p.backward(k));
    s.axisStart = 0;
    s.axisEnd = 200;
    s.backlash = p.backlash;
    return [s] { return std::optional<TDPCompensationSource>(s); };
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromLatin1(f.readAll());
}

// A main window with a finished positioning test evaluated by its report
// page, and a scripted messenger.
struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    QTemporaryDir dir;
    QStringList requests;   // names proposed by the save dialog
    QString chosenName = QStringLiteral("table.txt");

    explicit Fixture(bool descending = false, bool threeAxis = false)
    {
        globals.set(Is_Rotary_Pomiar, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Pozycjonowanie_Pomiar_Jednokierunkowy, false);
        globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, threeAxis);
        globals.set(PozycjonowanieWyswietlaczMierzonaCyfry, 3);
        globals.keep(ProgramSettings());
        globals.keep(activePageMeasurementIndex);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char(','));
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        form->Dane_Maszyna.Nazwa = QStringLiteral("Mill");
        form->Dane_Maszyna.Nr_Seryjny = QStringLiteral("42");
        form->Dane_Maszyna.Os = QStringLiteral("X");
        // Polish letters: the files keep them in the system's code page.
        form->Dane_Maszyna.Operator = QStringLiteral("\u0141ukasz \u017B\u00F3\u0142\u0107");
        form->Katalog_Pozycjonowanie = dir.path();
        runs(form->Cykl, descending);
        form->Is_Zapisane = true;
        // The report page evaluates the runs, as its standard's choice does.
        form->ChangeMeasurementPage(TPage::PositioningReport);
        if (auto* raport = form->pageOf<TPositioningReportPage>())
            raport->PozycjonowanieRaportNormaComboBoxChange();
    }
    ~Fixture() { setMessenger(nullptr); }

    // Only the first run is left, its reverse values at the first two
    // targets never taken; the report page evaluates it again.
    void keepOneRunWithoutReverse(TPositioningReportPage& raport)
    {
        TCykl& cykl = form->Cykl;
        while (cykl.Count() > 1)
            cykl.Delete(cykl.Count() - 1);
        for (int j = 0; j < 2; ++j)
            cykl[0].Punkt[j].Xr = kNotMeasuredYet;
        raport.PozycjonowanieRaportNormaComboBoxChange();
    }

    TCompensationHooks hooks()
    {
        TCompensationHooks h;
        h.saveFile = [this](const TFileRequest& z) {
            requests << z.Nazwa + u'|' + z.FileExtension;
            return QDir(dir.path()).filePath(chosenName);
        };
        h.chooseFolder = [this](const QString&, const QString&) { return dir.path(); };
        h.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); };
        return h;
    }
};

template <class T>
T& w(QObject& okno, const char* name)
{
    return child<T>(okno, name);
}

void choose(QObject& okno, const char* combo, int item)
{
    w<QComboBox>(okno, combo).setCurrentIndex(item);
}

} // namespace

class TestCompensationWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(testsupport::useShippedEnglish());
    }

    // Every format of the list chosen, its table shown, saved and read back
    // byte for byte as shown: CR LF, one Windows-1250 byte a character (the
    // operator's Polish name included), UTF-8 with a byte-order mark where
    // the format asks; the multi-file formats each
    // file under its own name, as its tab shows it.
    void everyFormatIsShownSavedAndReadBack_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("siemensTyp");    // -1: as it stands
        QTest::addColumn<QString>("ext");       // the extension proposed
        QTest::addColumn<QStringList>("files"); // empty: the one chosen file
        QTest::addColumn<bool>("bom");
        QTest::addColumn<bool>("threeAxis");   // a three-axis measurement
        using F = TFormat_Danych;
        const QStringList one;
        auto row = [&](F f, const char* ext, const QStringList& files = {}, bool bom = false, bool threeAxis = false) {
            QTest::newRow(FORMAT_DANYCH_STRING[std::size_t(f)])
                << int(f) << -1 << QString::fromLatin1(ext) << files << bom << threeAxis;
        };
        row(F::_linear, "txt");
        row(F::_incremental, "txt");
        row(F::_linear_simple, "txt");
        row(F::_incremental_simple, "txt");
        row(F::_siemens, "arc");
        QTest::newRow("SIEMENS 840c") << int(F::_siemens) << 2 << QStringLiteral("txt") << one << false << false;
        row(F::_siemens_cec, "arc");
        row(F::_hp, "txt");
        row(F::_fanuc, "txt");
        row(F::_heidenhain, "com");
        row(F::_heidenhain_cross, "com", {}, false, true);
        row(F::_renishaw, "txt");
        row(F::_fidia, "txt");
        row(F::_boschrexroth, "tab");
        row(F::_osai, "txt");
        row(F::_ucc2, "eld");
        row(F::_HuoXingNo1, "txt", {}, true);
        row(F::_Willtec, "txt");
        row(F::_deltaTau, "",
            {QStringLiteral("CompensationInput.PMC"), QStringLiteral("motor1CompTable.PMC"),
             QStringLiteral("motor1BacklashTable.PMC")});
        row(F::_wdt, "par");
        row(F::_mefi, "txt",
            {QStringLiteral("format19_mean.txt"), QStringLiteral("format19_forward.txt"),
             QStringLiteral("format19_backward.txt")});
        QTest::newRow("Mefi three-axis")
            << int(F::_mefi) << -1 << QStringLiteral("txt")
            << QStringList{QStringLiteral("format19_mean.txt"), QStringLiteral("format19_forward.txt"),
                           QStringLiteral("format19_backward.txt"), QStringLiteral("format19_vertical.txt"),
                           QStringLiteral("format19_horizontal.txt")}
            << false << true;
        row(F::_Mitsubishi, "p");
        row(F::_deltaChinaAbsolute, "txt", {}, true);
        row(F::_deltaChinaIncrement, "txt", {}, true);
        row(F::_fagor, "");
    }

    void everyFormatIsShownSavedAndReadBack()
    {
        QFETCH(int, format);
        QFETCH(int, siemensTyp);
        QFETCH(QString, ext);
        QFETCH(QStringList, files);
        QFETCH(bool, bom);
        QFETCH(bool, threeAxis);
        Fixture fx(false, threeAxis);
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        auto& lista = w<QComboBox>(okno, "ParametryFormatComboBox");
        QCOMPARE(lista.count(), kFormatCount);
        auto* model = qobject_cast<QStandardItemModel*>(lista.model());
        QVERIFY(model && model->item(format)->isEnabled());
        QVERIFY(model->item(format)->toolTip().isEmpty());
        choose(okno, "ParametryFormatComboBox", format);
        if (siemensTyp >= 0)
            choose(okno, "SiemensTypComboBox", siemensTyp);
        const auto& memo = w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo");
        auto& zapis = w<QPushButton>(okno, "ZapisButton");
        QVERIFY2(okno.controller().message().isEmpty(), qPrintable(okno.controller().message()));
        QVERIFY(!memo.toPlainText().isEmpty());
        QVERIFY(zapis.isEnabled());
        auto bytesOf = [&](const QString& text) {
            const QString crlf = QString(text).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            return bom ? QByteArrayLiteral("\xEF\xBB\xBF") + crlf.toUtf8() : EncodeWindows1250(crlf);
        };
        auto fileBytes = [&](const QString& name) {
            QFile f(QDir(fx.dir.path()).filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        };
        if (files.isEmpty()) {
            QCOMPARE(okno.controller().fileExt(), ext);
            fx.chosenName = ext.isEmpty() ? QStringLiteral("format%1").arg(format)
                                          : QStringLiteral("format%1.%2").arg(format).arg(ext);
            zapis.click();
            QCOMPARE(fx.requests.size(), 1);
            QVERIFY(fx.requests[0].endsWith(QStringLiteral("|") + ext));
            // What is saved is the memo as it stands after saving (the
            // Heidenhain tables name the file in their first line).
            QCOMPARE(fileBytes(fx.chosenName), bytesOf(memo.toPlainText()));
        } else {
            fx.chosenName = QStringLiteral("format%1.%2").arg(format).arg(ext);
            zapis.click();
            auto& zakladki = w<QTabBar>(okno, "TabelaKompensacjiTabControl");
            QCOMPARE(zakladki.count(), files.size());
            for (int i = 0; i < files.size(); ++i) {
                zakladki.setCurrentIndex(i);
                QVERIFY(!memo.toPlainText().isEmpty());
                QCOMPARE(fileBytes(files[i]), bytesOf(memo.toPlainText()));
            }
            QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files).size(), files.size());
        }
        QVERIFY(fx.msg.asked.isEmpty());
    }

    // Every setting a format's panel shows, changed as the operator changes
    // it, and "Update" with another grid: the window shows, and Save writes,
    // what the writer makes of the settings shown then - or nothing, with
    // the reason on screen (the Delta Tau texts, until "Refresh").
    void theTableFollowsEverySettingShown_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("siemensTyp");   // -1: as it stands
        QTest::addColumn<bool>("threeAxis");
        for (int f = 0; f < kFormatCount; ++f)
            QTest::newRow(FORMAT_DANYCH_STRING[std::size_t(f)]) << f << -1 << false;
        QTest::newRow("SIEMENS 840c") << int(TFormat_Danych::_siemens) << 2 << false;
        QTest::newRow("Absolute three-axis") << int(TFormat_Danych::_linear) << -1 << true;
        QTest::newRow("Mefi three-axis") << int(TFormat_Danych::_mefi) << -1 << true;
        QTest::newRow("Heidenhain 3D three-axis") << int(TFormat_Danych::_heidenhain_cross) << -1 << true;
    }

    void theTableFollowsEverySettingShown()
    {
        QFETCH(int, format);
        QFETCH(int, siemensTyp);
        QFETCH(bool, threeAxis);
        Fixture fx(false, threeAxis);
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        TTabelaKompensacjiController& c = okno.controller();
        choose(okno, "ParametryFormatComboBox", format);
        if (siemensTyp >= 0)
            choose(okno, "SiemensTypComboBox", siemensTyp);
        QVERIFY2(c.message().isEmpty(), qPrintable(c.message()));
        auto& zapis = w<QPushButton>(okno, "ZapisButton");
        const bool deltaTau = format == int(TFormat_Danych::_deltaTau);
        const QDir dir(fx.dir.path());
        fx.chosenName = QStringLiteral("table.txt");

        // Shown and saved as the writer gives the settings on the panels now.
        const auto follows = [&](const QString& what) -> bool {
            const QByteArray name = what.toUtf8();
            for (const QString& f : dir.entryList(QDir::Files))
                QFile::remove(dir.filePath(f));
            std::optional<TCompensationText> t;
            try {
                t = WriteCompensationTable(c.input(), c.options());
            } catch (const CompensationError&) {
            }
            if (!t || c.memo().join(QString()).isEmpty()) {
                // Nothing shown: the reason is, and nothing can be saved.
                if (c.message().isEmpty() || !c.memo().join(QString()).isEmpty() || zapis.isEnabled()) {
                    qWarning("%s: an empty text without its reason", name.constData());
                    return false;
                }
                c.ZapisButtonClick();
                if (!dir.entryList(QDir::Files).isEmpty()) {
                    qWarning("%s: saved with nothing shown", name.constData());
                    return false;
                }
                return true;
            }
            const bool multi = !t->files.empty();
            const int tab = c.tab();
            const QStringList shown = multi ? t->files[std::size_t(tab)].lines : t->lines;
            if (c.memo() != shown || !c.message().isEmpty() || !zapis.isEnabled()) {
                qWarning("%s: shown\n%s\nwhere the settings give\n%s", name.constData(),
                         qPrintable(c.memo().join(u'\n')), qPrintable(shown.join(u'\n')));
                return false;
            }
            const auto bytesOf = [&](const QStringList& lines) {
                const QString crlf = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
                return t->utf8Bom ? QByteArrayLiteral("\xEF\xBB\xBF") + crlf.toUtf8() : EncodeWindows1250(crlf);
            };
            const auto fileBytes = [&](const QString& f) {
                QFile file(dir.filePath(f));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
            };
            zapis.click();
            if (!multi) {
                // Heidenhain names the file in its first line, in the memo too.
                QStringList saved = t->lines;
                if (format == int(TFormat_Danych::_heidenhain) || format == int(TFormat_Danych::_heidenhain_cross))
                    HeidenhainNameFile(saved, fx.chosenName);
                if (fileBytes(fx.chosenName) != bytesOf(saved)) {
                    qWarning("%s: the file is not the table the settings give", name.constData());
                    return false;
                }
                return true;
            }
            for (const TCompensationFile& file : t->files) {
                const QString f = deltaTau ? file.name : QStringLiteral("table") + file.name + QStringLiteral(".txt");
                if (fileBytes(f) != bytesOf(file.lines)) {
                    qWarning("%s: %s is not the text the settings give", name.constData(), qPrintable(f));
                    return false;
                }
            }
            return dir.entryList(QDir::Files).size() == qsizetype(t->files.size());
        };
        // The Delta Tau texts emptied are written again by "Refresh".
        const auto refreshed = [&](const QString& what) {
            if (!deltaTau || !c.memo().join(QString()).isEmpty())
                return true;
            w<QPushButton>(okno, "DeltaTauRefreshButton").click();
            return !c.memo().join(QString()).isEmpty() && follows(what + QStringLiteral(", Refresh"));
        };
        QVERIFY(follows(QStringLiteral("as chosen")));

        // The controls of the panel shown, outside the re-sampling panel,
        // whose values act through "Update".
        auto& dp = w<QWidget>(okno, "DPPanel");
        QStringList names;
        for (QWidget* k : okno.findChildren<QWidget*>()) {
            const bool setting = (qobject_cast<QComboBox*>(k) && k->objectName() != QLatin1String("ParametryFormatComboBox"))
                                 || (qobject_cast<QAbstractButton*>(k) && qobject_cast<QAbstractButton*>(k)->isCheckable())
                                 || qobject_cast<TCustomRealSpinEdit*>(k)
                                 || k->objectName() == QLatin1String("ParametryOsAliasEdit");
            if (setting && !k->objectName().isEmpty() && k->isVisibleTo(&okno) && k->isEnabled() && !dp.isAncestorOf(k))
                names << k->objectName();
        }
        QVERIFY(!names.isEmpty() || format == int(TFormat_Danych::_wdt));
        // Each changed and put back, so that each acts on the table as chosen.
        for (const QString& n : names) {
            QWidget& k = w<QWidget>(okno, qPrintable(n));
            if (!k.isVisibleTo(&okno) || !k.isEnabled())
                continue;   // hidden by an earlier change (the Fanuc type, say)
            std::function<void()> back;
            if (auto* combo = qobject_cast<QComboBox*>(&k)) {
                if (combo->count() < 2)
                    continue;
                const int was = combo->currentIndex();
                combo->setCurrentIndex((was + 1) % combo->count());
                back = [combo, was] { combo->setCurrentIndex(was); };
            } else if (auto* box = qobject_cast<QAbstractButton*>(&k)) {
                if (qobject_cast<QRadioButton*>(box)) {
                    if (box->isChecked())
                        continue;
                    box->click();   // another unit: the next radio button brings one back
                } else {
                    box->click();
                    back = [box] { box->click(); };
                }
            } else if (auto* number = qobject_cast<TCustomRealSpinEdit*>(&k)) {
                const double was = number->Value();
                number->UpClick();
                back = [number] { number->DownClick(); };
                if (number->Value() == was) {
                    number->DownClick();
                    back = [number] { number->UpClick(); };
                }
            } else if (auto* edit = qobject_cast<QLineEdit*>(&k)) {
                const QString was = edit->text();
                const auto type = [edit](const QString& t) {
                    edit->setText(t);
                    QTest::keyClick(edit, Qt::Key_Return);
                };
                type(QStringLiteral("XA"));
                back = [type, was] { type(was); };
            }
            QVERIFY(follows(n));
            QVERIFY(refreshed(n));
            if (back) {
                back();
                QVERIFY(follows(n + QStringLiteral(" back")));
                QVERIFY(refreshed(n + QStringLiteral(" back")));
            }
        }

        // Another grid laid by "Update".
        c.checked(TKomp::PointCountRadio, true);
        c.confirmed(TKomp::PointCount, 3);
        w<QPushButton>(okno, "UpdateDataButton").click();
        QCOMPARE(c.curves().Srednia.Count(), 3);
        QVERIFY(follows(QStringLiteral("Update")));
        QVERIFY(refreshed(QStringLiteral("Update")));
        QVERIFY(fx.msg.asked.isEmpty());
    }

    // The controls a format's writer reads are shown with its panel, and
    // those it does not read are not.
    void controlsTheWritersRead()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        using F = TFormat_Danych;
        const struct {
            F format;
            QStringList shown, hidden;
        } cases[] = {
            {F::_osai, {"ErrorUnitRadioGroup", "AbsoluteValueCheckBox"}, {"MachineUnitRealSpinEdit", "MitsubishiPanel"}},
            {F::_fagor, {"AbsoluteValueCheckBox", "MachineUnitRealSpinEdit"}, {"ErrorUnitRadioGroup"}},
            {F::_mefi, {"AbsoluteValueCheckBox", "MachineUnitRealSpinEdit"}, {"ErrorUnitRadioGroup"}},
            {F::_Mitsubishi,
             {"MitsubishiPanel", "MachineUnitRealSpinEdit", "OdwrocPunktyCheckBox", "MitsubishiBasePointComboBox"},
             {"ParametryPunktBazowyComboBox", "AbsoluteValueCheckBox"}},
            {F::_fidia, {"ParametryPunktBazowyComboBox"}, {"MitsubishiPanel", "AbsoluteValueCheckBox"}},
        };
        for (const auto& c : cases) {
            choose(okno, "ParametryFormatComboBox", int(c.format));
            for (const QString& n : c.shown)
                QVERIFY2(w<QWidget>(okno, qPrintable(n)).isVisibleTo(&okno),
                         qPrintable(QString::fromLatin1(FORMAT_DANYCH_STRING[std::size_t(c.format)]) + ": " + n));
            for (const QString& n : c.hidden)
                QVERIFY2(!w<QWidget>(okno, qPrintable(n)).isVisibleTo(&okno),
                         qPrintable(QString::fromLatin1(FORMAT_DANYCH_STRING[std::size_t(c.format)]) + ": " + n));
        }
        // Mitsubishi numbers its base points from the first point number,
        // and the sign and machine unit reach its table.
        choose(okno, "ParametryFormatComboBox", int(F::_Mitsubishi));
        okno.controller().confirmed(TKomp::MitsubishiFirstPoint, 7);
        QCOMPARE(w<QComboBox>(okno, "MitsubishiBasePointComboBox").itemText(0), QStringLiteral("7"));
        QCOMPARE(w<QComboBox>(okno, "MitsubishiBasePointComboBox").count(), kCele);
        const QStringList przed = okno.controller().memo();
        okno.controller().confirmed(TKomp::MachineUnit, 2);
        QVERIFY(okno.controller().memo() != przed);
        // OSAI writes in the error unit chosen on its panel.
        choose(okno, "ParametryFormatComboBox", int(F::_osai));
        const QStringList um = okno.controller().memo();
        w<QAbstractButton>(okno, "ErrorUnitRadioButton1").click();
        QCOMPARE(okno.controller().errorUnit(), _mm);
        QVERIFY(okno.controller().memo() != um);
    }

    // Fanuc's type names its parameters in the labels; the 840c "calc"
    // finds the quantum with the smallest summed error and writes with it.
    void fanucLabelsAnd840cCalc()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_fanuc));
        auto& baza = w<QLabel>(okno, "ParametryPunktBazowyLabel");
        for (int t = 0; t < int(FANUC_TYP_STRING.size()); ++t) {
            choose(okno, "FanucTypComboBox", t);
            QCOMPARE(baza.text().endsWith(QStringLiteral(" [3620]")), FanucTypeUses3620(t));
        }
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_siemens));
        choose(okno, "SiemensTypComboBox", 2);
        QVERIFY(w<QWidget>(okno, "Siemens840cPanel").isVisibleTo(&okno));
        auto& calc = w<QPushButton>(okno, "Siemens840cCalcCompensationValueButton");
        QVERIFY(calc.isEnabled());
        calc.click();
        TTabelaKompensacjiController& c = okno.controller();
        const double best = c.value(TKomp::S840cValue);
        QVERIFY(best >= 1 && best <= 100);
        const double error = std::fabs(CalcOverallErrorSiemens840c(c.input(), c.options(), best));
        for (int q = 1; q <= 100; ++q)
            QVERIFY(error <= std::fabs(CalcOverallErrorSiemens840c(c.input(), c.options(), q)));
        QCOMPARE(c.fileExt(), QStringLiteral("txt"));
        QVERIFY(c.message().isEmpty());
    }

    // Print and preview give the memo's lines, hand edits included, to the
    // report holder's listing, one row a line, every line on the page (the
    // first and the last, Fanuc's "%" and an empty one); the print button
    // waits meanwhile; a failure is said.
    void printAndPreviewTheMemo_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("incremental") << int(TFormat_Danych::_incremental);
        QTest::newRow("fanuc") << int(TFormat_Danych::_fanuc);
    }

    void printAndPreviewTheMemo()
    {
        QFETCH(int, format);
        Fixture fx;
        TReportForm raporty;
        QCOMPARE(ReportForm, &raporty);
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        auto& drukuj = w<QPushButton>(okno, "DrukujButton");
        auto& podglad = w<QPushButton>(okno, "PodgladButton");
        QStringList shown, listed;
        int previews = 0;
        bool waiting = false, previewOk = true;
        raporty.previewRunner = [&](const TReportDocument& doc, QWidget*) {
            ++previews;
            waiting = !drukuj.isEnabled();
            shown = raporty.CompensationTableLines;
            listed.clear();
            // Between the page header (name, version, title) and the page count.
            for (int p = 0; p < doc.pageCount(); ++p)
                listed += doc.texts(p).mid(3, doc.texts(p).size() - 4);
            return previewOk;
        };
        const QString pdf = testsupport::reportPdfPath(
            QStringLiteral("listing-compensation-table-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
        raporty.printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        choose(okno, "ParametryFormatComboBox", format);
        auto& memo = w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo");
        const QString first = memo.toPlainText().section(u'\n', 0, 0);
        QVERIFY(!first.isEmpty());
        if (format == int(TFormat_Danych::_fanuc))
            QCOMPARE(first, QStringLiteral("%"));
        memo.appendPlainText(QString());
        memo.appendPlainText(QStringLiteral("; checked by hand"));
        QVERIFY(podglad.isEnabled() && drukuj.isEnabled());
        QVERIFY(podglad.toolTip().isEmpty());
        podglad.click();
        QCOMPARE(previews, 1);
        QVERIFY(waiting);
        QVERIFY(drukuj.isEnabled());
        const QStringList lines = memo.toPlainText().split(u'\n');
        QCOMPARE(shown, lines);
        QCOMPARE(listed, lines);
        QCOMPARE(listed.value(0), first);
        drukuj.click();
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Every line of the table is printed as it stands in the window.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString printed = testsupport::pdfText(pdf);
            QVERIFY2(!printed.isEmpty(), "no text");
            const QString missing = testsupport::firstLineMissing(printed, lines);
            QVERIFY2(missing.isEmpty(), qPrintable(missing + QLatin1Char('\n') + printed));
        }
        QCOMPARE(previews, 1);
        QVERIFY(fx.msg.asked.isEmpty());
        // A failed preview is said, and the button comes back.
        previewOk = false;
        podglad.click();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(fx.msg.asked[0].text, WyswietlString(QStringLiteral("ErrDrukTab"), QStringLiteral("Error while printing the table.")));
        QVERIFY(drukuj.isEnabled());
    }

    void plainTextTableOfTheReport()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        const QStringList memo = w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo").toPlainText().split(u'\n');
        // Absolute in micrometres on the report's means, base point 0 (where
        // the means are 1/3 um forward and 2 um reverse): at 100 mm the
        // forward mean (2 + 3 + 1) / 3 - 1/3 = 1.67 um -> 2, the reverse
        // (3 + 4 + 2) / 3 - 2 = 1 um, their mean 1.33 -> 1.
        QCOMPARE(memo.value(0), QStringLiteral("ZYL-3D Linear Error Plot - X-Axis"));
        QCOMPARE(memo.value(4), QString::fromUtf8("Machine unit [MU] - 1 \u00B5m"));
        QCOMPARE(memo.value(11), QStringLiteral("     2            100.0000           2           1           1"));
        QCOMPARE(memo.size(), 10 + kCele);
        // The sign box turns every value.
        w<QCheckBox>(okno, "NegativeCheckBox").click();
        QCOMPARE(w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo").toPlainText().split(u'\n').value(11),
                 QStringLiteral("     2            100.0000          -2          -1          -1"));
        // Millimetres: the backlash keeps its decimals.
        w<QAbstractButton>(okno, "ErrorUnitRadioButton1").click();
        QVERIFY(okno.controller().memo().value(6).startsWith(QStringLiteral("Mean Backlash: -0.00")));
    }

    void formatsUnitsAndEveryFormatOffered()
    {
        {
            Fixture fx;
            fx.globals.set(Dystans_Unit, _inch);
            TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
            QCOMPARE(okno.controller().formats(), (QStringList{"Absolute", "Incremental"}));
            QCOMPARE(okno.controller().errorUnits(), (QStringList{"mils", "inch"}));
        }
        {
            // A rotary axis: 14 formats, angle units, no re-sampling; the
            // base points follow the unit chosen.
            Fixture fx;
            fx.globals.set(Is_Rotary_Pomiar, true);
            TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
            QCOMPARE(okno.controller().formats().size(), 14);
            QCOMPARE(okno.controller().errorUnits(), (QStringList{"deg", "mdeg", "asec"}));
            QCOMPARE(okno.controller().errorUnit(), _dyst_deg);
            QVERIFY(!w<QWidget>(okno, "DPPanel").isVisibleTo(&okno));
            w<QAbstractButton>(okno, "ErrorUnitRadioButton2").click();
            QCOMPARE(okno.controller().errorUnit(), _asec);
            QVERIFY(w<QComboBox>(okno, "ParametryPunktBazowyComboBox").itemText(1).endsWith(QStringLiteral(" asec")));
            QCOMPARE(okno.controller().memo().value(4), QStringLiteral("Machine unit [MU] - 1 asec"));
        }
        {
            Fixture fx;
            TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
            QCOMPARE(okno.controller().formats().size(), 24);
            // Every format may be chosen, none with the pending hint.
            auto* model = qobject_cast<QStandardItemModel*>(w<QComboBox>(okno, "ParametryFormatComboBox").model());
            QVERIFY(model);
            for (int f = 0; f < kFormatCount; ++f) {
                QVERIFY(okno.controller().formatEnabled(f));
                QVERIFY(model->item(f)->isEnabled());
                QVERIFY(model->item(f)->toolTip().isEmpty());
            }
            // The last of the list, chosen by code, writes its table.
            okno.controller().chosen(TKomp::Format, int(TFormat_Danych::_fagor));
            QVERIFY(!okno.controller().memo().join(QString()).isEmpty());
            QVERIFY(okno.controller().message().isEmpty());
            QVERIFY(w<QPushButton>(okno, "ZapisButton").isEnabled());
            // Without a report hook print and preview stay off.
            for (const char* b : {"DrukujButton", "PodgladButton"})
                QVERIFY(!w<QPushButton>(okno, b).isEnabled());
        }
    }

    // The Delta Tau page in English names its counts as the control reads them.
    void deltaTauCaptionsInEnglish()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        QCOMPARE(w<QLabel>(okno, "CtsPerUnitsLabel").text(), QStringLiteral("cts / mm"));
        QCOMPARE(w<QLabel>(okno, "DeltaTauAxisNumberLabel").text(), QStringLiteral("Axis number"));
    }

    void reverseTwiceGivesTheListBack()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        auto& baza = w<QComboBox>(okno, "ParametryPunktBazowyComboBox");
        choose(okno, "ParametryPunktBazowyComboBox", 2);
        QStringList first;
        for (int i = 0; i < baza.count(); ++i)
            first << baza.itemText(i);
        QCOMPARE(first.value(0), QStringLiteral("0,00 mm"));   // the program's separator
        auto& odwroc = w<QCheckBox>(okno, "OdwrocPunktyCheckBox");
        odwroc.click();
        QCOMPARE(baza.itemText(0), first.last());
        QCOMPARE(baza.currentIndex(), 0);
        // The reversed table starts at the last target, which is the base.
        QCOMPARE(okno.controller().memo().value(10),
                 QStringLiteral("     1            400.0000           0           0           0"));
        odwroc.click();
        QStringList again;
        for (int i = 0; i < baza.count(); ++i)
            again << baza.itemText(i);
        QCOMPARE(again, first);
        QCOMPARE(baza.currentIndex(), 0);
    }

    void siemensReversesADescendingCurveOnce()
    {
        Fixture fx(true);
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        QVERIFY(okno.controller().autoReverse());
        auto& odwroc = w<QCheckBox>(okno, "OdwrocPunktyCheckBox");
        QVERIFY(!odwroc.isChecked());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_siemens));
        QVERIFY(odwroc.isChecked());
        QVERIFY(!okno.controller().autoReverse());
        // Cleared by hand it stays cleared.
        odwroc.click();
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_siemens_cec));
        QVERIFY(!odwroc.isChecked());

        // SIEMENS-CEC takes the measurement's first target as the base:
        // the last entry of the reversed list.
        Fixture fy(true);
        TTabelaKompensacjiForm cec(*fy.form, fy.hooks());
        choose(cec, "ParametryFormatComboBox", int(TFormat_Danych::_siemens_cec));
        auto& baza = w<QComboBox>(cec, "ParametryPunktBazowyComboBox");
        QVERIFY(w<QCheckBox>(cec, "OdwrocPunktyCheckBox").isChecked());
        QCOMPARE(baza.currentIndex(), baza.count() - 1);
        QCOMPARE(baza.currentText(), QStringLiteral("400,00 mm"));
    }

    void axisChoiceKeptForTheSameFormat()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_heidenhain));
        auto& os = w<QComboBox>(okno, "ParametryOsComboBox");
        QCOMPARE(os.count(), 12);
        QVERIFY(!w<QCheckBox>(okno, "OdwrocPunktyCheckBox").isVisibleTo(&okno));
        choose(okno, "ParametryOsComboBox", 2);
        // "Update" sets the panels up again: the axis stays.
        w<QPushButton>(okno, "UpdateDataButton").click();
        QCOMPARE(os.currentIndex(), 2);
        QCOMPARE(os.count(), 12);
        // Another format and back: the first axis.
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_fanuc));
        QCOMPARE(os.count(), 8);
        QVERIFY(w<QCheckBox>(okno, "NegativeCheckBox").isChecked());
        choose(okno, "ParametryOsComboBox", 5);
        okno.controller().confirmed(TKomp::FanucOffset, 100);   // leaving the offset edit
        QCOMPARE(os.currentIndex(), 5);
        // The Fanuc types that number their parameters say so on the labels.
        choose(okno, "FanucTypComboBox", 1);
        QVERIFY(w<QLabel>(okno, "ParametryPunktBazowyLabel").text().endsWith(QStringLiteral(" [3620]")));
        QVERIFY(w<QLabel>(okno, "FanucOffsetLabel").text().endsWith(QStringLiteral(" [3621]")));
        // Setting the panel up again (leaving the offset edit) strips both.
        okno.controller().confirmed(TKomp::FanucOffset, 100);
        QVERIFY(!w<QLabel>(okno, "ParametryPunktBazowyLabel").text().contains(u'['));
        QVERIFY(!w<QLabel>(okno, "FanucOffsetLabel").text().contains(u'['));
        choose(okno, "FanucTypComboBox", 1);
        choose(okno, "FanucTypComboBox", 0);
        QVERIFY(!w<QLabel>(okno, "FanucOffsetLabel").text().contains(u'['));
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_heidenhain));
        QCOMPARE(os.currentIndex(), 0);
    }

    void resamplingPanel()
    {
        Fixture fx;
        const TPunkt before = fx.form->Srednia;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        TTabelaKompensacjiController& c = okno.controller();
        QVERIFY(w<QWidget>(okno, "DPPanel").isVisibleTo(&okno));
        QCOMPARE(c.value(TKomp::StartPoint), 0.0);
        QCOMPARE(c.value(TKomp::EndPoint), 400.0);
        QCOMPARE(c.value(TKomp::PointCount), 5.0);
        QCOMPARE(c.value(TKomp::Step), 100.0);
        QVERIFY(sameCurve(c.curves().Srednia, before));   // each target on a source point

        // Step 150 on 0 .. 400: 0, 150, 300, 450.
        c.checked(TKomp::StepRadio, true);
        c.confirmed(TKomp::Step, 150);
        w<QPushButton>(okno, "UpdateDataButton").click();
        QCOMPARE(c.curves().Srednia.Count(), 4);
        QCOMPARE(c.curves().Srednia[3].Dystans, 450.0);
        QCOMPARE(w<QComboBox>(okno, "ParametryPunktBazowyComboBox").count(), 4);
        QCOMPARE(c.memo().value(5), QStringLiteral("Number of Target Positions: 4"));

        // A point count of 1 is no grid: the count in force is 2.
        c.checked(TKomp::PointCountRadio, true);
        c.confirmed(TKomp::PointCount, 1);
        QCOMPARE(c.value(TKomp::PointCount), 2.0);
        QCOMPARE(c.value(TKomp::Step), 400.0);
        c.UpdateDataButtonClick();
        QCOMPARE(c.curves().Srednia.Count(), 2);
        QVERIFY(c.message().isEmpty());
    }

    // The step and the point count drive each other: the one chosen lays the
    // grid and the other shows it, so the table writes what both say; the
    // one not chosen is not typed. Their notes name the ranges in force.
    void stepAndPointCountAgree()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        TTabelaKompensacjiController& c = okno.controller();
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno, kTestWaitMs));
        auto& count = w<TOldRealSpinEdit>(okno, "PointCountOldRealSpinEdit");
        auto& step = w<TOldRealSpinEdit>(okno, "StepOldRealSpinEdit");
        auto& update = w<QPushButton>(okno, "UpdateDataButton");
        const auto type = [&](TCustomRealSpinEdit& e, const char* t) {
            e.setFocus(Qt::TabFocusReason);
            e.selectAll();
            QTest::keyClicks(&e, QLatin1String(t));
            update.setFocus(Qt::TabFocusReason);   // leaving the edit
        };
        const auto note = [&] {
            auto* l = okno.findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
            return l && l->isVisible() ? l->text() : QString();
        };
        QCOMPARE(count.MinValue(), 2.0);
        QCOMPARE(count.MaxValue(), 999.0);
        QVERIFY(count.isEnabled());
        QVERIFY(!step.isEnabled());

        // 999 points over 0 .. 400 mm: the step shown is the table's, in
        // whole micrometres, the last target the first to reach the end.
        type(count, "999");
        QCOMPARE(c.value(TKomp::PointCount), 999.0);
        QCOMPARE(step.text(), QStringLiteral("0,401"));
        update.click();
        QCOMPARE(c.curves().Srednia.Count(), 999);
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_siemens));
        const QStringList stepLines = c.memo().filter(QStringLiteral("_STEP"));
        QCOMPARE(stepLines.size(), 1);
        QVERIFY2(stepLines[0].endsWith(QStringLiteral("=0.4010")), qPrintable(stepLines[0]));
        // The controller's last entry lies where the grid laid it: 998 steps.
        const QStringList maxLines = c.memo().filter(QStringLiteral("_MAX"));
        QCOMPARE(maxLines.size(), 1);
        QVERIFY2(maxLines[0].endsWith(QStringLiteral("=400.1980")), qPrintable(maxLines[0]));
        QCOMPARE(c.curves().Srednia[998].Dystans, 998 * 0.401);

        // One point is refused where it is typed, and the note says the range.
        type(count, "1");
        QCOMPARE(count.Value(), 2.0);
        QCOMPARE(note(), QStringLiteral("1 lies outside 2 .. 999: 2 is taken."));
        QCOMPARE(c.value(TKomp::PointCount), 2.0);
        QCOMPARE(step.text(), QStringLiteral("400,000"));

        // By step: the count follows, the step keeps to (0, 400].
        w<QRadioButton>(okno, "StepRadioButton").click();
        QVERIFY(step.isEnabled());
        QVERIFY(!count.isEnabled());
        QCOMPARE(step.MaxValue(), 400.0);
        QCOMPARE(step.MinValue(), 0.401);   // the finest step of 999 points
        type(step, "30");
        QCOMPARE(count.text(), QStringLiteral("15"));   // 0, 30, ..., 420
        update.click();
        QCOMPARE(c.curves().Srednia.Count(), 15);
        type(step, "0");
        QCOMPARE(note(), QStringLiteral("0,000 lies outside 0,401 .. 400,000: 0,401 is taken."));
        QCOMPARE(count.text(), QStringLiteral("999"));

        // A shorter span: the step and count follow the new end.
        type(w<TRealSpinEdit>(okno, "EndPointRealSpinEdit"), "200");
        QCOMPARE(c.value(TKomp::EndPoint), 200.0);
        QCOMPARE(step.MaxValue(), 200.0);
        QCOMPARE(count.Value(), double(ResamplingGridCount(0, 200, c.value(TKomp::Step))));
        QVERIFY(fx.msg.asked.isEmpty());
    }

    // Entries of the re-sampling panel that lay no grid are said, in the
    // path dialogs' words, and change nothing. The panel keeps the count and
    // the step in their ranges, so of those only the end on the start is
    // left for "Update" to refuse.
    void resamplingEntriesThatLayNoGridAreSaid()
    {
        for (const testsupport::TGridFaultCase& k :
             testsupport::gridFaultCases({.start = 0, .end = 400, .step = 100, .pointCount = 5})) {
            if (k.fault != TGridFault::EndEqualsStart)
                continue;
            Fixture fx;
            TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
            TTabelaKompensacjiController& c = okno.controller();
            QVERIFY2(fx.msg.asked.isEmpty(), k.name);
            const TPunkt before = c.curves().Srednia;
            const QStringList memo = c.memo();
            c.checked(k.grid.byStep ? TKomp::StepRadio : TKomp::PointCountRadio, true);
            c.confirmed(TKomp::StartPoint, k.grid.start);
            c.confirmed(TKomp::EndPoint, k.grid.end);
            c.confirmed(TKomp::Step, k.grid.step);
            c.confirmed(TKomp::PointCount, k.grid.pointCount);
            w<QPushButton>(okno, "UpdateDataButton").click();
            QVERIFY2(fx.msg.asked.size() == 1, k.name);
            QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
            QCOMPARE(fx.msg.asked[0].text, k.text);
            QVERIFY2(sameCurve(c.curves().Srednia, before), k.name);
            QCOMPARE(c.memo(), memo);
        }
    }

    // A continuous test's table takes its splitter's backlash, not its
    // averaged passes' own (here 0: forward and backward averages alike).
    void continuousTestBacklashIsTheSplitters()
    {
        Fixture fx;
        fx.globals.set(activePageMeasurementIndex, TPage::DP);
        TCompensationHooks h = fx.hooks();
        h.dpSource = dpSource({.forward = [](int) { return 0.001; },
                               .backward = [](int) { return 0.001; },
                               .backlash = -0.003});
        TTabelaKompensacjiForm okno(*fx.form, h);
        TTabelaKompensacjiController& c = okno.controller();
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_siemens_cec));
        QVERIFY(c.memo().contains(QStringLiteral("N32450 $MA_BACKLASH[0,AX1]=0.0030")));
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_linear));
        QVERIFY(c.memo().contains(QStringLiteral("Mean Backlash: 3 Machine Units")));
    }

    // A two-way test whose only run never came back over two targets: no
    // table from the halved means; the window names the run and targets.
    // Another run that measured them makes the table.
    void missingReverseValuesAreRefused()
    {
        Fixture fx;
        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        TCykl& cykl = fx.form->Cykl;
        fx.keepOneRunWithoutReverse(*raport);
        {
            TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
            TTabelaKompensacjiController& c = okno.controller();
            for (TFormat_Danych f : {TFormat_Danych::_linear, TFormat_Danych::_heidenhain, TFormat_Danych::_fanuc,
                                     TFormat_Danych::_renishaw}) {
                choose(okno, "ParametryFormatComboBox", int(f));
                const QByteArray name = FORMAT_DANYCH_STRING[std::size_t(f)];
                QVERIFY2(c.message().contains(QStringLiteral("Run 1: ")), name.constData());
                for (double t : {0.0, 100.0, 200.0, 300.0, 400.0})
                    QVERIFY2(c.message().contains(DystToStr(_mm, t) + QStringLiteral(" mm")), name.constData());
                QVERIFY2(c.memo().join(QString()).isEmpty(), name.constData());
                QVERIFY2(!w<QPushButton>(okno, "ZapisButton").isEnabled(), name.constData());
            }
        }
        // A second run measured every reverse value.
        runs(cykl, false);
        cykl.Delete(2);
        for (int j = 0; j < 2; ++j)
            cykl[0].Punkt[j].Xr = kNotMeasuredYet;
        raport->PozycjonowanieRaportNormaComboBoxChange();
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_heidenhain));
        QVERIFY(okno.controller().message().isEmpty());
        QVERIFY(!okno.controller().memo().join(QString()).isEmpty());
    }

    // While the window refuses the test (reverse values missing) Preview
    // and Print give no empty page: the operator is told that there is
    // nothing to print yet, for every format; no preview, no printer dialog.
    void refusedTestHasNothingToPrint()
    {
        Fixture fx;
        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        TCykl& cykl = fx.form->Cykl;
        fx.keepOneRunWithoutReverse(*raport);
        TReportForm raporty;
        int podglady = 0, drukarki = 0;
        raporty.previewRunner = [&](const TReportDocument&, QWidget*) {
            ++podglady;
            return true;
        };
        raporty.printDialog = [&](QPrinter&, QWidget*) {
            ++drukarki;
            return false;
        };
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        for (TFormat_Danych f : {TFormat_Danych::_linear, TFormat_Danych::_fanuc, TFormat_Danych::_heidenhain}) {
            const QByteArray name = FORMAT_DANYCH_STRING[std::size_t(f)];
            choose(okno, "ParametryFormatComboBox", int(f));
            QVERIFY2(!okno.controller().message().isEmpty(), name.constData());
            for (const char* b : {"PodgladButton", "DrukujButton"}) {
                fx.msg.asked.clear();
                auto& przycisk = w<QPushButton>(okno, b);
                QVERIFY(przycisk.isEnabled());
                przycisk.click();
                QCOMPARE(podglady, 0);
                QCOMPARE(drukarki, 0);
                QCOMPARE(fx.msg.asked.size(), 1);
                QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Information);
                QCOMPARE(fx.msg.asked[0].text, L("InfoNicDoWydruku"));
                QVERIFY(przycisk.isEnabled());
            }
        }
        // A measured test prints as before.
        runs(cykl, false);
        raport->PozycjonowanieRaportNormaComboBoxChange();
        TTabelaKompensacjiForm zmierzony(*fx.form, fx.hooks());
        fx.msg.asked.clear();
        w<QPushButton>(zmierzony, "PodgladButton").click();
        QCOMPARE(podglady, 1);
        QVERIFY(fx.msg.asked.isEmpty());
    }

    void refusalsLeaveTheCurvesAndTheWindow()
    {
        Fixture fx;
        {
            // One target: no grid from start to end, no simple table.
            const TPunkt all = fx.form->Srednia;
            TPunkt one;
            one.Add() = all[0];
            fx.form->Srednia = one;
            TTabelaKompensacjiForm jeden(*fx.form, fx.hooks());
            TTabelaKompensacjiController& j = jeden.controller();
            QVERIFY(j.message().isEmpty());
            j.confirmed(TKomp::EndPoint, 100);
            j.confirmed(TKomp::PointCount, 5);
            j.UpdateDataButtonClick();
            QVERIFY(!j.message().isEmpty());
            QCOMPARE(j.curves().Srednia.Count(), 1);
            QCOMPARE(j.memo().size(), 11);   // the full table of the one point stays
            choose(jeden, "ParametryFormatComboBox", int(TFormat_Danych::_linear_simple));
            QVERIFY(!j.message().isEmpty());
            QVERIFY(j.memo().join(QString()).isEmpty());
            QVERIFY(!w<QPushButton>(jeden, "ZapisButton").isEnabled());
            fx.form->Srednia = all;
        }

        // A save that fails says "ErrBladZapPlikDane" under "ErrInfo" and
        // keeps the window and its text.
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        TTabelaKompensacjiController& c = okno.controller();
        fx.chosenName = QStringLiteral("no/such/folder/table.txt");
        const QStringList memo = c.memo();
        w<QPushButton>(okno, "ZapisButton").click();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].caption, WyswietlString(QStringLiteral("ErrInfo")));
        QCOMPARE(fx.msg.asked[0].text, WyswietlString(QStringLiteral("ErrBladZapPlikDane")) + QStringLiteral("\nNo such file or directory"));
        QCOMPARE(c.memo(), memo);
        QVERIFY(!QFile::exists(QDir(fx.dir.path()).filePath(QStringLiteral("no"))));
    }

    // Typed at the table's end, key by key: an Enter after the last line
    // adds no blank line to the file, nor to a tab of a multi-file format;
    // a blank line typed between and a second Enter stay.
    void handEditsAreWhatIsSaved_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tail");   // the file after the table's last line as shown before
        const int inc = int(TFormat_Danych::_incremental);
        QTest::newRow("a line added") << inc << QStringLiteral("\n; checked by hand") << QStringLiteral("; checked by hand\r\n");
        QTest::newRow("then Enter") << inc << QStringLiteral("\n; checked by hand\n") << QStringLiteral("; checked by hand\r\n");
        QTest::newRow("Enter alone") << inc << QStringLiteral("\n") << QString();
        QTest::newRow("two Enters") << inc << QStringLiteral("\n\n") << QStringLiteral("\r\n");
        QTest::newRow("blank line between") << inc << QStringLiteral("\n\n; by hand\n") << QStringLiteral("\r\n; by hand\r\n");
        QTest::newRow("multi-file tab, then Enter") << int(TFormat_Danych::_deltaTau) << QStringLiteral("\n// edited\n")
                                                    << QStringLiteral("// edited\r\n");
    }

    void handEditsAreWhatIsSaved()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, tail);
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", format);
        auto& memo = w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo");
        if (memo.toPlainText().isEmpty())
            QSKIP("The format's writer is not in this build.");
        // A multi-file format's first tab is its first file, under its own name.
        const QString saved = w<QTabBar>(okno, "TabelaKompensacjiTabControl").count() > 1
                                  ? QStringLiteral("CompensationInput.PMC")
                                  : fx.chosenName;
        const QString before = memo.toPlainText();
        memo.moveCursor(QTextCursor::End);
        for (const QChar c : typed) {
            if (c == u'\n')
                QTest::keyClick(&memo, Qt::Key_Return);
            else
                QTest::keyClicks(&memo, QString(c));
        }
        QCOMPARE(memo.toPlainText(), before + typed);
        w<QPushButton>(okno, "ZapisButton").click();
        QFile f(QDir(fx.dir.path()).filePath(saved));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), EncodeWindows1250(QString(before).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n") + tail));
        QVERIFY(fx.msg.asked.isEmpty());
    }

    void multiFileTextsKeepHandEditsPerTab()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_deltaTau));
        auto& zakladki = w<QTabBar>(okno, "TabelaKompensacjiTabControl");
        QCOMPARE(zakladki.count(), 3);
        auto& memo = w<QPlainTextEdit>(okno, "TabelaKompensacjiMemo");
        if (memo.toPlainText().isEmpty())
            QSKIP("The Delta Tau writer is not in this build.");
        const QString tabela = [&] {
            zakladki.setCurrentIndex(1);
            return memo.toPlainText();
        }();
        memo.appendPlainText(QStringLiteral("// edited"));
        zakladki.setCurrentIndex(2);
        zakladki.setCurrentIndex(1);
        QCOMPARE(memo.toPlainText(), tabela + QStringLiteral("\n// edited"));
        // Its own events only write the texts anew: "Update" on the same
        // grid keeps them, edits and all.
        TTabelaKompensacjiController& c = okno.controller();
        auto& zapis = w<QPushButton>(okno, "ZapisButton");
        w<QPushButton>(okno, "UpdateDataButton").click();
        QCOMPARE(memo.toPlainText(), tabela + QStringLiteral("\n// edited"));
        QVERIFY(c.message().isEmpty());
        QVERIFY(zapis.isEnabled());
        // Another grid: the texts were written from the old one, so they go,
        // and the window says that "Refresh" writes them; nothing is saved.
        QVERIFY(tabela.split(u'\n').contains(QStringLiteral("#1 DEF COMP 5, 500000")));
        c.confirmed(TKomp::PointCount, 3);
        w<QPushButton>(okno, "UpdateDataButton").click();
        QVERIFY(memo.toPlainText().isEmpty());
        QVERIFY(c.message().contains(QStringLiteral("Refresh")));
        QVERIFY(!zapis.isEnabled());
        c.ZapisButtonClick();
        QVERIFY(QDir(fx.dir.path()).entryList(QDir::Files).isEmpty());
        zakladki.setCurrentIndex(2);
        QVERIFY(memo.toPlainText().isEmpty());
        w<QPushButton>(okno, "DeltaTauRefreshButton").click();
        QVERIFY(c.message().isEmpty());
        QVERIFY(memo.toPlainText().split(u'\n').contains(QStringLiteral("#1 DEF COMP 3, 600000")));
        // The counts and the axis number likewise.
        zakladki.setCurrentIndex(1);
        memo.appendPlainText(QStringLiteral("// edited"));
        c.confirmed(TKomp::CtsPerUnits, 2000);
        QVERIFY(memo.toPlainText().isEmpty());
        QVERIFY(!zapis.isEnabled());
        w<QPushButton>(okno, "DeltaTauRefreshButton").click();
        QVERIFY(memo.toPlainText().split(u'\n').contains(QStringLiteral("#1 DEF COMP 3, 1200000")));
        QVERIFY(!memo.toPlainText().contains(QStringLiteral("// edited")));
        choose(okno, "DeltaTauAxisNumberComboBox", 2);
        QVERIFY(memo.toPlainText().isEmpty());
        w<QPushButton>(okno, "DeltaTauRefreshButton").click();
        QVERIFY(memo.toPlainText().split(u'\n').contains(QStringLiteral("#3 DEF COMP 3, 1200000")));
        zapis.click();
        QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files),
                 (QStringList{"CompensationInput.PMC", "motor3BacklashTable.PMC", "motor3CompTable.PMC"}));
    }

    void heidenhainNamesTheFileInItsFirstLine()
    {
        Fixture fx;
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_heidenhain));
        if (okno.controller().memo().join(QString()).isEmpty())
            QSKIP("The Heidenhain writer is not in this build.");
        QVERIFY(okno.controller().memo().value(0).contains(QStringLiteral("FILENAME.COM")));
        fx.chosenName = QStringLiteral("X_AXIS.COM");
        w<QPushButton>(okno, "ZapisButton").click();
        QVERIFY(okno.controller().memo().value(0).contains(QStringLiteral("X_AXIS.COM")));
        QVERIFY(readText(QDir(fx.dir.path()).filePath(fx.chosenName)).startsWith(QStringLiteral("BEGIN X_AXIS.COM")));
    }

    // The main window's curves and report standard are what they were when
    // the window opened, whatever was done in it.
    void theMeasurementIsUntouched()
    {
        Fixture fx;
        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        raport->WybierzNorme(5);
        const TPunkt srednia = fx.form->Srednia;
        const int cykle = fx.form->Cykl.Count();
        bool ran = false;
        int normaWOknie = -1;
        QTimer::singleShot(0, [&] {
            QPointer<TTabelaKompensacjiForm> okno = TabelaKompensacjiForm();
            QVERIFY(okno);
            normaWOknie = raport->PozycjonowanieRaportNorma();
            TTabelaKompensacjiController& c = okno->controller();
            c.confirmed(TKomp::PointCount, 3);
            c.UpdateDataButtonClick();
            ran = c.curves().Srednia.Count() == 3;
            c.ZamknijButtonClick();
        });
        QVERIFY(TabelaKompensacjiOn(*fx.form, fx.hooks()));
        QVERIFY(ran);
        QCOMPARE(normaWOknie, 0);
        QCOMPARE(raport->PozycjonowanieRaportNorma(), 5);
        QCOMPARE(fx.form->Srednia, srednia);
        QCOMPARE(fx.form->Cykl.Count(), cykle);
        QVERIFY(!TabelaKompensacjiForm());

        // A one-way test writes its forward means for both directions, on
        // the window's copy only.
        fx.globals.set(Pozycjonowanie_Pomiar_Jednokierunkowy, true);
        TTabelaKompensacjiForm okno(*fx.form, fx.hooks());
        const TCompensationInput in = okno.controller().input();
        QCOMPARE(in.Srednia[1].Xr, in.Srednia[1].Xa);
        QVERIFY(fx.form->Srednia[1].Xr != fx.form->Srednia[1].Xa);
    }

    // The window opened from a step test's page builds its table from the
    // runs on screen, as the report evaluates them, whether or not the report
    // was shown since they were taken; without runs it says what it needs.
    void tableFromTheRunsWithoutTheReport_data()
    {
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<int>("staleMeans");   // points of an earlier test's means left; 0: none
        QTest::addColumn<bool>("withRuns");
        QTest::newRow("positioning, no means yet") << TPage::Positioning << 0 << true;
        QTest::newRow("positioning, an earlier test's means") << TPage::Positioning << 3 << true;
        QTest::newRow("table page, no means yet") << TPage::PositioningTable << 0 << true;
        QTest::newRow("report page, an earlier test's means") << TPage::PositioningReport << 3 << true;
        QTest::newRow("positioning, no runs") << TPage::Positioning << 0 << false;
    }

    void tableFromTheRunsWithoutTheReport()
    {
        QFETCH(TPage::Id, page);
        QFETCH(int, staleMeans);
        QFETCH(bool, withRuns);
        Fixture fx;
        fx.form->ChangeMeasurementPage(page);
        // Taken after the report last evaluated.
        fx.form->Srednia.Clear();
        for (int j = 0; j < staleMeans; ++j)
            fx.form->Srednia.Add(TP{10.0 * j, 0.5, -0.5});
        if (!withRuns)
            fx.form->Cykl.Clear();

        int points = -1;
        double xa[kCele] = {};
        QString message;
        bool saveEnabled = true;
        QTimer::singleShot(0, [&] {
            QPointer<TTabelaKompensacjiForm> okno = TabelaKompensacjiForm();
            QVERIFY(okno);
            TTabelaKompensacjiController& c = okno->controller();
            const TPunkt& s = c.curves().Srednia;
            points = s.Count();
            for (int j = 0; j < kCele && j < s.Count(); ++j)
                xa[j] = s[j].Xa;
            message = c.message();
            saveEnabled = w<QPushButton>(*okno, "ZapisButton").isEnabled();
            c.ZamknijButtonClick();
        });
        QVERIFY(TabelaKompensacjiOn(*fx.form, fx.hooks()));
        if (!withRuns) {
            QCOMPARE(points, 0);
            QVERIFY(message.contains(QStringLiteral("mean deviations")));
            QVERIFY(!saveEnabled);
            return;
        }
        QCOMPARE(points, kCele);
        for (int j = 0; j < kCele; ++j)
            QVERIFY2(std::fabs(xa[j] - (kXa[0][j] + kXa[1][j] + kXa[2][j]) / 3.0) < 1e-9, qPrintable(QString::number(j)));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(saveEnabled);
    }

    void continuousTestCurvesFromItsAverages()
    {
        Fixture fx;
        const TPunkt srednia = fx.form->Srednia;
        fx.globals.set(activePageMeasurementIndex, TPage::DP3D);
        TCompensationHooks h = fx.hooks();
        h.dpSource = dpSource({.forward = [](int k) { return 0.001 * k; },
                               .backward = [](int k) { return -0.001 * k; },
                               .transverse = std::pair(2.0, -1.0),
                               .offset = 0.4});
        TTabelaKompensacjiForm okno(*fx.form, h);
        TTabelaKompensacjiController& c = okno.controller();
        QVERIFY(c.isDP());
        QVERIFY(c.is3D());
        // Ten points from the axis' start to its end; the target 0 before
        // the data takes the first sample.
        QCOMPARE(c.value(TKomp::PointCount), 10.0);
        QCOMPARE(c.curves().Srednia.Count(), 10);
        QCOMPARE(c.curves().Srednia[0].Xa, 0.0);
        QCOMPARE(c.curves().SredniaXx[0].Xr, 0.002);
        QCOMPARE(w<QTabBar>(okno, "TabelaKompensacjiTabControl").count(), 3);
        QVERIFY(!c.memo().join(QString()).isEmpty());
        // The vertical tab writes the vertical curve.
        w<QTabBar>(okno, "TabelaKompensacjiTabControl").setCurrentIndex(2);
        QCOMPARE(c.options().curve, TOs3D::_3Dpionowa);
        QCOMPARE(c.memo().value(10), QStringLiteral("     1              0.0000           0           0           0"));
        okno.controller().FormDestroy();
        QCOMPARE(fx.form->Srednia, srednia);
    }

    // The Heidenhain 3D base point the operator picks is the zero of the
    // table written, whatever the reverse box of the General list says: its
    // list shows the measured order its writer counts in, also after Update.
    void heidenhain3DBasePointIsTheOneShown()
    {
        Fixture fx;
        fx.globals.set(activePageMeasurementIndex, TPage::DP3D);
        TCompensationHooks h = fx.hooks();
        h.dpSource = dpSource({.forward = [](int k) { return 0.001 * k; },
                               .backward = [](int k) { return 0.001 * k; },
                               .transverse = std::pair(0.0, 0.0)});
        TTabelaKompensacjiForm okno(*fx.form, h);
        TTabelaKompensacjiController& c = okno.controller();
        w<QCheckBox>(okno, "OdwrocPunktyCheckBox").click();
        c.UpdateDataButtonClick();
        choose(okno, "ParametryFormatComboBox", int(TFormat_Danych::_heidenhain_cross));
        auto& baza = w<QComboBox>(okno, "HHMainBasePointComboBox");
        QVERIFY(baza.count() > 3);
        QCOMPARE(baza.itemText(0), DystToStr(TypDystansUnit(_typ_dystans, false), c.curves().Srednia[0].Dystans)
                                       + QStringLiteral(" mm"));
        const int picked = baza.count() - 2;
        const auto number = [](QString t) { return t.replace(u',', u'.').toDouble(); };
        const double target = number(baza.itemText(picked).section(u' ', 0, 0));
        choose(okno, "HHMainBasePointComboBox", picked);
        // The row of the target picked carries 0 in the main column (X).
        bool found = false;
        for (const QString& line : c.memo()) {
            const QStringList f = line.simplified().split(u' ');
            bool isRow = false;
            f.value(0).toInt(&isRow);
            // The list shows the target with the display's decimals.
            if (isRow && f.size() >= 4 && std::abs(number(f[1]) - target) < 0.01) {
                found = true;
                QCOMPARE(number(f[3]), 0.0);
            }
        }
        QVERIFY2(found, qPrintable(c.memo().join(u'\n')));
    }

    // The CNC menu's item opens the window on the pages with mean curves;
    // the straightness pages open their own.
    void menuItemByPage()
    {
        Fixture fx;
        TMenuCommands* cmd = PoleceniaMenu(*fx.form);
        QVERIFY(cmd && cmd->hooks().TabelaKompensacjiOn);
        const QString nazwa = QStringLiteral("TabelaKompensacjiMenuItem");
        QAction* a = fx.form->menuItem(nazwa);
        QVERIFY(a->isEnabled());
        // The straightness pages have a window of their own: this one refuses.
        fx.form->ChangeMeasurementPage(TPage::Straightness);
        QVERIFY(!TabelaKompensacjiOn(*fx.form, fx.hooks()));
        fx.form->ChangeMeasurementPage(TPage::PositioningReport);
        QVERIFY(a->isEnabled());
        QVERIFY(a->statusTip().isEmpty());
        // Without data the page's menu keeps it disabled.
        fx.form->Cykl.Clear();
        fx.form->UstawMenu();
        QVERIFY(!a->isEnabled());
    }
};

QTEST_MAIN(TestCompensationWindow)
#include "test_compensationwindow.moc"
