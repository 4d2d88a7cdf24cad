#include "tests/support/waits.h"
#include "ui/dialogs/punkty.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/pointlist.h"
#include "core/poskonfig.h"
#include "core/units.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include "tests/support/pointshost.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/shipped_language.h"

#include <limits>
#include <cmath>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

using namespace zyl;

namespace {

QString fragmentPath() { return testsupport::shippedEnglishPath(); }

using Host = testsupport::TPointsHost;

// The positioning page's start edits: records what the window does to them.
struct StartHook : IPositioningStartPoint {
    // Both calls go into one list, so a test can check their order as well as their values. The
    // numbers are formatted by QString::arg, so 12.5 is recorded as "12.5" and 1.0 as "1".
    QStringList calls;
    void SetStartPoints(double start, double drugi) override
    {
        calls << QStringLiteral("set %1 %2").arg(start).arg(drugi);
    }
    void PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange() override
    {
        calls << QStringLiteral("changed");
    }
};

// A file dialog that answers with a prepared path and remembers the request.
struct Chooser {
    QString answer;
    QList<TPointsFileRequest> asked;
    // The returned function holds a pointer to this object, so the object must outlive the window
    // that uses it. A change of answer takes effect at the next request without setting the
    // chooser again.
    TPointsFileChooser fn()
    {
        return [this](QWidget*, const TPointsFileRequest& z) {
            asked << z;
            return answer;
        };
    }
};

// Keeps the given order and does not sort; tests that need an unsorted list rely on that. Only the
// position of a point is set.
TPunkt lista(std::initializer_list<double> v)
{
    TPunkt p;
    for (double d : v)
        p.Add().Dystans = d;
    return p;
}

std::vector<double> dystanse(const TPunkt& p)
{
    std::vector<double> v;
    for (const TP& x : p)
        v.push_back(x.Dystans);
    return v;
}

// Builds the binary file layout by hand: a 32-bit count, then three 64-bit floats for each point,
// the first being its position and the other two zero here. Three points make 4 + 3 * 24 = 76
// bytes, and a list without points is still 4 bytes long.
QByteArray binaryList(const std::vector<double>& d)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    LEWriter w(buf);
    w.writeI32(int32_t(d.size()));
    for (double x : d) {
        w.writeF64(x);
        w.writeF64(0);
        w.writeF64(0);
    }
    return data;
}

} // namespace

class TestPunkty : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    TIniDocument fragment;
    TScriptedMessenger msg;
    Host host;
    StartHook start;
    Chooser chooser;
    // Declared last so that it is destroyed first: the window works with the host and the chooser
    // above it.
    std::unique_ptr<TPunktyForm> form;

    // The English text of a key as the language fragment holds it.
    QString tekst(const char* key) const
    {
        return fragment.ReadString(QStringLiteral("Strings"), QString::fromLatin1(key));
    }

    // The host's list, the units and the method must be set before this call. Assigning to form
    // builds the new window before the old one is deleted, so a test that reopens the window
    // resets form first.
    TPunktyForm& open()
    {
        form = std::make_unique<TPunktyForm>(host);
        form->SetFileChooser(chooser.fn());
        form->resize(900, 600);
        form->show();
        // The key tests find the cell editor through the application's focus widget, which needs
        // an active window. A failed wait is only reported here, and tests that do without the
        // keyboard can still pass.
        if (!QTest::qWaitForWindowActive(form.get(), kTestWaitMs))
            qWarning("window not active");
        return *form;
    }

    QStringList gridPositions() const
    {
        const TExtStringGrid* g = form->TabelaPunktowStringGrid;
        QStringList out;
        // Skips row 0, the heading, and the last row, which takes a new point. A list of n points
        // therefore fills n + 2 rows.
        for (int r = 1; r < g->RowCount() - 1; ++r)
            out << g->Cells(1, r);
        return out;
    }

    // The operator selects the position cell of `row`, types and presses Enter.
    void wpisz(int row, const QString& text)
    {
        // The text must hold at least one character, because the first opens the editor. A failed
        // check in this helper leaves just the helper; the calling test goes on to its own
        // comparisons.
        TExtStringGrid* g = form->TabelaPunktowStringGrid;
        g->setFocus();
        g->SetCol(1);
        g->SetRow(row);
        // The first key opens the cell editor, the rest go into it.
        QTest::keyClick(g, text.at(0).toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor, "typing did not open the cell editor");
        // For a text of one character nothing is left to send, and the editor already holds it
        // whole.
        QTest::keyClicks(editor, text.mid(1));
        QCOMPARE(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
        // What the commit posted (the editor's close, the check of the cell) has run.
        QVERIFY(testsupport::RunPostedBefore());
    }

    // Returns the messages of any kind recorded since the list was last cleared, warnings and
    // questions included, as "caption: text". Comparing the whole list thus also proves that
    // nothing else was shown.
    QStringList errors() const
    {
        QStringList out;
        for (const auto& a : msg.asked)
            out << a.caption + QStringLiteral(": ") + a.text;
        return out;
    }
    // The expected line for an error, in the same form as errors() builds it.
    QString blad(const char* key) const { return tekst("ErrInfo") + QStringLiteral(": ") + tekst(key); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The shipped English file: its texts are what the checks compare.
        QVERIFY(fragment.LoadFromFile(fragmentPath()) == TIniLoadResult::Loaded);
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        // Trouble with loading the language goes to the test log instead of a window, which would
        // wait for an operator.
        SetLanguageErrorReporter([](const QString& c, const QString& t) { qWarning() << c << t; });
        Jezyk_ID = QStringLiteral("en");
        // The program keeps plain pointers to these members, so cleanupTestCase() must take them
        // back before the test object dies. The settings from here on that init() does not repeat
        // are left alone by the tests, or put back by the one that changes them.
        setMessenger(&msg);
        setPointsDialogHost(&host);
        setPositioningStartPoint(&start);
        activeCaptureMode = TCaptureMode::positioning;
        PozycjonowanieWyswietlaczMierzonaCyfry = 4;
    }

    void cleanupTestCase()
    {
        setMessenger(nullptr);
        setPointsDialogHost(nullptr);
        setPositioningStartPoint(nullptr);
        SetLanguageFolders({});
        SetLanguageErrorReporter({});
    }

    // Runs before each test and each data row. The host and the chooser are assigned in place, so
    // their addresses, registered with the program or held by a chooser function, stay valid.
    void init()
    {
        setDecimalSeparator(u'.');
        Dystans_Unit = _mm;
        Kat_Unit = _asec;
        Is_Rotary_Pomiar = false;
        Pozycjonowanie_Metoda = _poz_liniowa;
        Pozycjonowanie_Pomiar_Jednokierunkowy = false;
        host = Host();
        start.calls.clear();
        chooser = Chooser();
        msg.asked.clear();
        // Drops a scripted answer, so that a reply prepared for one test is not given in the next.
        msg.answer = {};
    }

    // Runs after a failed test too. The window has to go before init() replaces the contents of
    // the host it was built on.
    void cleanup() { form.reset(); }

    void opensOnACopyWithTheLanguageTexts()
    {
        host.punkty = lista({2.0, 8.25});
        TPunktyForm& f = open();
        QCOMPARE(dystanse(f.Punkty), dystanse(host.punkty));

        // Every caption of the fragment reaches a control of the window.
        QCOMPARE(f.windowTitle(), QStringLiteral("Positioning points"));
        const auto entries = fragment.ReadSectionValues(QStringLiteral("PunktyForm"));
        // Without a floor on the number of entries the loop below would pass on an empty section
        // and prove nothing.
        QVERIFY(entries.size() > 10);
        for (const TIniEntry& e : entries) {
            // A key has the form "control.property"; the part before the first dot is the object
            // name to look up.
            const QString name = e.key.section(u'.', 0, 0);
            // findChild() looks among the children, so the window's own name has to be matched
            // separately.
            QWidget* w = name == f.objectName() ? &f : f.findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(e.key));
            QString shown;
            // The base class covers push buttons and radio buttons alike. A widget that is no
            // button, label or group box is compared by its window title, which is the case for
            // the window itself.
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                shown = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                shown = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                shown = g->title();
            else
                shown = w->windowTitle();
            QCOMPARE(shown, e.value);
        }

        // Table: heading, one row per point, the new-point row selected.
        const TExtStringGrid* g = f.TabelaPunktowStringGrid;
        // Heading, two points and the new-point row. With the last one selected in the position
        // column, the operator can type a further point right after opening.
        QCOMPARE(g->RowCount(), 4);
        QCOMPARE(g->Rows(0), (QStringList{tekst("InfoNr"), tekst("InfoPunkt") + QStringLiteral(" [mm]")}));
        QCOMPARE(g->Rows(1), (QStringList{QStringLiteral("0"), QStringLiteral("2.000")}));
        QCOMPARE(g->Rows(2), (QStringList{QStringLiteral("1"), QStringLiteral("8.250")}));
        QCOMPARE(g->Rows(3), (QStringList{tekst("InfoNowy"), QString()}));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(g->Col(), 1);

        // Edits: display precision, range of the unit, the list's two points.
        for (TOldRealSpinEdit* e : {f.ParametryPunktStartowyRealSpinEdit, f.ParametryDystansRealSpinEdit,
                                    f.ParametryPunktKoncowyRealSpinEdit, f.ParametryOdstepRealSpinEdit}) {
            QCOMPARE(e->Precision(), 3);
            QCOMPARE(e->MinValue(), -50000.0);
            QCOMPARE(e->MaxValue(), 50000.0);
            QCOMPARE(e->Increment(), 1.0);
        }
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->Value(), 2.0);
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->MinValue(), 2.0);
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->MaxValue(), 10000.0);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("ParametryOdstepJednostkaLabel"))->text(),
                 QStringLiteral("mm"));

        // The working copy is the window's own until applied.
        f.Punkty.Clear();
        QCOMPARE(host.punkty.Count(), 2);
    }

    // The linear limit is 50000 mm, which is about 1968.5 inch; mils are shown and limited as
    // inches. The rotary limit is 360000 degrees, or 1000 turns: times 3600 that is 1.296e9 arc
    // seconds, and in microradians 6283185307.18, taken up to the next whole number. A linear row
    // carries an angle unit and a rotary row a length unit as well, to show that the axis decides
    // which of the two counts.
    void rangesAndUnitsFollowTheAxis_data()
    {
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("dystans");
        QTest::addColumn<int>("kat");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("max");
        QTest::newRow("mm") << false << int(_mm) << int(_asec) << "mm" << 50000.0;
        QTest::newRow("inch") << false << int(_inch) << int(_asec) << "inch" << 50000.0 / 25.4;
        QTest::newRow("mils shows inch") << false << int(_mils) << int(_asec) << "inch" << 50000.0 / 25.4;
        QTest::newRow("asec") << true << int(_mm) << int(_asec) << "asec" << 1.296e9;
        QTest::newRow("urad") << true << int(_mm) << int(_aurad) << QString::fromUtf8("\u03BCrad") << 6283185308.0;
        QTest::newRow("deg") << true << int(_inch) << int(_dyst_deg) << "deg" << 360000.0;
    }

    void rangesAndUnitsFollowTheAxis()
    {
        QFETCH(bool, rotary);
        QFETCH(int, dystans);
        QFETCH(int, kat);
        QFETCH(QString, unit);
        QFETCH(double, max);
        // The window reads the axis and the units while opening, so they are set before open().
        Is_Rotary_Pomiar = rotary;
        Dystans_Unit = TDystans_Unit(dystans);
        Kat_Unit = TDystans_Unit(kat);
        TPunktyForm& f = open();
        QCOMPARE(f.ParametryPunktKoncowyRealSpinEdit->MaxValue(), max);
        QCOMPARE(f.ParametryPunktKoncowyRealSpinEdit->MinValue(), -max);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("ParametryDystansJednostkaLabel"))->text(), unit);
        QVERIFY(f.TabelaPunktowStringGrid->Cells(1, 0).endsWith(QStringLiteral(" [") + unit + u']'));
        // The method picture belongs to linear axes only.
        QCOMPARE(f.PozycjonowanieImage->isVisible(), !rotary);
        // The host is asked for a picture exactly when the axis is linear, so the list of requests
        // is empty for a rotary one.
        QCOMPARE(host.obrazy.isEmpty(), rotary);
    }

    // The one-way setting picks a different picture for the linear method alone; the row "pilgrim
    // 2" sets it too and still expects the plain name.
    void methodPicture_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<bool>("jednokierunkowy");
        QTest::addColumn<QString>("nazwa");
        QTest::newRow("linear") << int(_poz_liniowa) << false << "liniowe";
        QTest::newRow("linear one-way") << int(_poz_liniowa) << true << "liniowe_jednokierunkowe";
        QTest::newRow("pendulum") << int(_poz_pendulum) << false << "pielgrzym_1";
        QTest::newRow("pilgrim 2") << int(_poz_pielgrzym_eff) << true << "pielgrzym_2";
        QTest::newRow("pilgrim 3") << int(_poz_pielgrzym_std) << false << "pielgrzym_3";
    }

    void methodPicture()
    {
        QFETCH(int, metoda);
        QFETCH(bool, jednokierunkowy);
        QFETCH(QString, nazwa);
        Pozycjonowanie_Metoda = TPozycjonowanie_Metoda(metoda);
        Pozycjonowanie_Pomiar_Jednokierunkowy = jednokierunkowy;
        open();
        // Guards the next line, since last() must not be called on an empty list.
        QVERIFY(!host.obrazy.isEmpty());
        QCOMPARE(host.obrazy.last(), nazwa);
    }

    void typingInsertsSortedWithoutDuplicates()
    {
        host.punkty = lista({2.0, 8.0});
        TPunktyForm& f = open();
        QVERIFY(f.TabelaPunktowUsunButton->isEnabled());

        // With two points the rows are heading, 2, 8 and the new-point row, number 3. The value 5
        // typed there has to land between the two points, not at the end.
        wpisz(3, QStringLiteral("5"));
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{2.0, 5.0, 8.0}));
        QCOMPARE(gridPositions(), (QStringList{"2.000", "5.000", "8.000"}));
        QCOMPARE(f.TabelaPunktowStringGrid->Row(), 4); // the new row again

        // The list now has three points, so the new-point row has moved to 4. A position that is
        // already in the list is dropped without a message, as the empty error list further down
        // confirms.
        wpisz(4, QStringLiteral("5"));
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{2.0, 5.0, 8.0}));

        // Changing a point replaces it and keeps the order.
        wpisz(1, QStringLiteral("9.5"));
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{5.0, 8.0, 9.5}));
        QCOMPARE(errors(), QStringList());

        // Not a number: a message and nothing changed.
        wpisz(2, QStringLiteral("abc"));
        QCOMPARE(errors(), QStringList{blad("ErrBladWprWartLiczb")});
        QCOMPARE(msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{5.0, 8.0, 9.5}));
        QCOMPARE(gridPositions(), (QStringList{"5.000", "8.000", "9.500"}));
        QCOMPARE(host.punkty.Count(), 2);
    }

    // A cell takes the program's number format only: the other separator
    // is no number there ("1,234" could be a thousand), said and nothing
    // changed.
    void typedCellsTakeOnlyTheProgramsSeparator_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("taken"); // NaN: refused
        // NaN marks the rows where the input must be refused, as no real position can be mistaken
        // for it.
        const double no = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow(". 2,5") << "." << "2,5" << no;
        QTest::newRow(". 1,234") << "." << "1,234" << no;
        QTest::newRow(". 2.5") << "." << "2.5" << 2.5;
        QTest::newRow(", 2.5") << "," << "2.5" << no;
        QTest::newRow(", 1.234") << "," << "1.234" << no;
        QTest::newRow(", 2,5") << "," << "2,5" << 2.5;
    }

    void typedCellsTakeOnlyTheProgramsSeparator()
    {
        QFETCH(QString, sep);
        QFETCH(QString, typed);
        QFETCH(double, taken);
        setDecimalSeparator(sep.at(0));
        host.punkty = lista({8.0});
        TPunktyForm& f = open();
        // One point fills row 1, so row 2 takes the new one.
        wpisz(2, typed);
        setDecimalSeparator(QLatin1Char('.'));
        // NaN is unequal even to itself, so the refused rows have to be told apart with isnan().
        if (std::isnan(taken)) {
            QCOMPARE(errors(), QStringList{blad("ErrBladWprWartLiczb")});
            QCOMPARE(dystanse(f.Punkty), (std::vector<double>{8.0}));
        } else {
            QCOMPARE(errors(), QStringList());
            QCOMPARE(dystanse(f.Punkty), (std::vector<double>{taken, 8.0}));
        }
    }

    // A point typed into the table takes the range of the window's position
    // edits: "1e9" is 1e9 mm brought to the range's end and said, "-5" a
    // point at -5; what the table shows is what the run gets.
    void typedPointsStayInTheEditsRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("taken");
        QTest::addColumn<QString>("note");
        QTest::newRow("1e9") << "1e9" << 50000.0
                             << "1000000000.000 lies outside -50000.000 .. 50000.000: 50000.000 is taken.";
        QTest::newRow("-1e9") << "-1e9" << -50000.0
                              << "-1000000000.000 lies outside -50000.000 .. 50000.000: -50000.000 is taken.";
        // Half a millimetre too far is enough to be brought back to the limit with a warning,
        // while the row with exactly 50000 is taken silently: the ends belong to the range.
        QTest::newRow("just past the end") << "50000.5" << 50000.0
                                           << "50000.500 lies outside -50000.000 .. 50000.000: 50000.000 is taken.";
        QTest::newRow("-5") << "-5" << -5.0 << QString();
        QTest::newRow("the end") << "50000" << 50000.0 << QString();
        QTest::newRow("1e3") << "1e3" << 1000.0 << QString();
    }

    void typedPointsStayInTheEditsRange()
    {
        QFETCH(QString, typed);
        QFETCH(double, taken);
        QFETCH(QString, note);
        host.punkty = lista({2.0});
        TPunktyForm& f = open();
        wpisz(2, typed);
        // The list starts with 2.0 and stays sorted, so the expected order depends on the typed
        // value: -5 goes before it, 1000 after it.
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{std::min(2.0, taken), std::max(2.0, taken)}));
        QVERIFY(gridPositions().contains(formatFixed(taken, 3, 15, u'.')));
        if (note.isEmpty()) {
            QCOMPARE(errors(), QStringList());
        } else {
            // The note is a warning with its own caption, so blad(), which builds the caption of
            // errors, cannot be used here.
            QCOMPARE(errors(), QStringList{tekst("ErrUwag") + QStringLiteral(": ") + note});
            QCOMPARE(msg.asked[0].kind, TMsgKind::Warning);
        }
    }

    void typedValuesUseTheDisplayUnitAndSeparator()
    {
        Dystans_Unit = _inch;
        setDecimalSeparator(u',');
        TPunktyForm& f = open();
        // The list opens empty, so row 1 is the new-point row, and each accepted value moves it
        // one row down. The typed 1 means one inch and is stored as 25.4 mm.
        wpisz(1, QStringLiteral("1"));
        QCOMPARE(dystanse(f.Punkty), std::vector<double>{25.4});
        bool ok = false;
        QCOMPARE(parseDouble(gridPositions().value(0), u',', &ok), 1.0);
        QVERIFY(ok);

        // Half an inch is 12.7 mm and sorts before the first point, so the table then begins with
        // it.
        wpisz(2, QStringLiteral("0,5"));
        QCOMPARE(errors(), QStringList());
        wpisz(3, QStringLiteral("2.5")); // not a number in the program's format
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{12.7, 25.4}));
        QCOMPARE(gridPositions().value(0), QStringLiteral("0,500"));
        QCOMPARE(errors(), QStringList{blad("ErrBladWprWartLiczb")});
    }

    void valueTypedJustBeforeApplyIsKept()
    {
        host.punkty = lista({1.0});
        TPunktyForm& f = open();
        TExtStringGrid* g = f.TabelaPunktowStringGrid;
        g->setFocus();
        g->SetRow(2);
        QTest::keyClick(g, '7');
        // Proves that the editor is really open; otherwise the click below would not test an
        // unfinished entry.
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // The operator clicks Apply with the cell editor still open.
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        QCOMPARE(dystanse(host.punkty), (std::vector<double>{1.0, 7.0}));
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    void deleteButtonsAndTheButtonRule()
    {
        host.punkty = lista({1.0, 2.0, 3.0});
        TPunktyForm& f = open();
        // These four buttons make sense only with points in the list and are expected to be
        // enabled and disabled together.
        QPushButton* rule[] = {f.TabelaPunktowUsunButton, f.TabelaPunktowUsunWszystkieButton,
                               f.ParametryZapiszButton, f.ZastosujButton};

        // Row 2 holds the second point, 2.0, because row 0 is the heading.
        f.TabelaPunktowStringGrid->SetRow(2);
        QTest::mouseClick(f.TabelaPunktowUsunButton, Qt::LeftButton);
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{1.0, 3.0}));
        // The new-point row holds nothing to delete.
        QTest::mouseClick(f.TabelaPunktowUsunButton, Qt::LeftButton);
        QCOMPARE(f.Punkty.Count(), 2);

        // Deleting everything asks first, and Cancel must leave the list alone. The single message
        // counted below also shows that deleting one point asked nothing.
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        QTest::mouseClick(f.TabelaPunktowUsunWszystkieButton, Qt::LeftButton);
        QCOMPARE(f.Punkty.Count(), 2);
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(msg.asked[0].kind, TMsgKind::Question);
        QCOMPARE(msg.asked[0].buttons, TMsgButtons::OkCancel);
        QCOMPARE(msg.asked[0].caption, tekst("InfoPyt"));
        QCOMPARE(msg.asked[0].text, tekst("InfoUsunWszPunkt"));
        for (QPushButton* b : rule)
            QVERIFY(b->isEnabled());

        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        QTest::mouseClick(f.TabelaPunktowUsunWszystkieButton, Qt::LeftButton);
        QVERIFY(f.Punkty.isEmpty());
        // An empty list still shows the heading and the new-point row, so a point can be typed in
        // again.
        QCOMPARE(f.TabelaPunktowStringGrid->RowCount(), 2);
        for (QPushButton* b : rule)
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

        wpisz(1, QStringLiteral("4"));
        for (QPushButton* b : rule)
            QVERIFY(b->isEnabled());
        // The deletions and the new point changed the working copy; the host still has its three
        // points because nothing was applied.
        QCOMPARE(host.punkty.Count(), 3);
    }

    void computeFromTheParameters_data()
    {
        // The two flags choose the mode: step or number of points, and distance or end point. The
        // letters are the values put into the edits: s start, d distance, e end, p step, n number.
        // Unless the number is chosen, n is just an old value that computing must replace.
        QTest::addColumn<bool>("odstep");
        QTest::addColumn<bool>("dystans");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("e");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("n");
        QTest::addColumn<QList<double>>("want");
        QTest::addColumn<double>("shownN");
        // A step that does not divide the distance goes past it, so that the whole distance is
        // covered: 10 / 3 takes four steps, giving five points up to 12. When it divides evenly,
        // as 10 / 2.5 in the next row, no extra point is added.
        QTest::newRow("step beyond") << true << true << 0.0 << 10.0 << 0.0 << 3.0 << 5.0
                                     << QList<double>{0, 3, 6, 9, 12} << 5.0;
        QTest::newRow("step exact") << true << true << 0.0 << 10.0 << 0.0 << 2.5 << 5.0
                                    << QList<double>{0, 2.5, 5, 7.5, 10} << 5.0;
        // The step is entered without a sign and the distance gives the direction. Ten by two
        // makes five steps and six points, so the shown number changes from 5 to 6.
        QTest::newRow("step down") << true << true << 0.0 << -10.0 << 0.0 << 2.0 << 5.0
                                   << QList<double>{0, -2, -4, -6, -8, -10} << 6.0;
        QTest::newRow("step to end") << true << false << 5.0 << 0.0 << 1.0 << 2.0 << 5.0
                                     << QList<double>{5, 3, 1} << 3.0;
        // Eleven points have ten gaps between them, so the step is 1 / 10 = 0.1.
        QTest::newRow("number to end") << false << false << 0.0 << 0.0 << 1.0 << 0.0 << 11.0
                                       << QList<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}
                                       << 11.0;
        QTest::newRow("number over distance") << false << true << 1.0 << 3.0 << 0.0 << 0.0 << 4.0
                                              << QList<double>{1, 2, 3, 4} << 4.0;
    }

    void computeFromTheParameters()
    {
        QFETCH(bool, odstep);
        QFETCH(bool, dystans);
        QFETCH(double, s);
        QFETCH(double, d);
        QFETCH(double, e);
        QFETCH(double, p);
        QFETCH(double, n);
        QFETCH(QList<double>, want);
        QFETCH(double, shownN);
        // The point at 99 must be gone afterwards: computing replaces the list and does not add to
        // it.
        host.punkty = lista({99.0});
        TPunktyForm& f = open();
        // Clicked on their round marks.
        QRadioButton* r1 = odstep ? f.ParametryOdstepRadioButton : f.ParametryLiczbaPunktowRadioButton;
        QRadioButton* r2 = dystans ? f.ParametryDystansRadioButton : f.ParametryPunktKoncowyRadioButton;
        // Without a position the click would go to the middle of the widget, which may lie beyond
        // a short caption, where a radio button does not react.
        QTest::mouseClick(r1, Qt::LeftButton, {}, QPoint(6, r1->height() / 2));
        QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, r2->height() / 2));
        QVERIFY(r1->isChecked());
        QVERIFY(r2->isChecked());
        // The value that is given can be edited; the one that is computed from it is locked.
        QCOMPARE(f.ParametryOdstepRealSpinEdit->isEnabled(), odstep);
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->isEnabled(), !odstep);
        f.ParametryPunktStartowyRealSpinEdit->SetValue(s);
        f.ParametryDystansRealSpinEdit->SetValue(d);
        f.ParametryPunktKoncowyRealSpinEdit->SetValue(e);
        f.ParametryOdstepRealSpinEdit->SetValue(p);
        f.ParametryLiczbaPunktowRealSpinEdit->SetValue(n);
        QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);

        QCOMPARE(errors(), QStringList());
        QCOMPARE(f.Punkty.Count(), want.size());
        // Multiples of 0.1 have no exact binary form, so the points are compared with a tolerance.
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(qAbs(f.Punkty[i].Dystans - want[i]) < 1e-12, qPrintable(QString::number(i)));
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->Value(), shownN);
        QCOMPARE(f.TabelaPunktowStringGrid->RowCount(), int(want.size()) + 2);
        // The end edit shows the requested end, not the last point: for "step beyond" it is 0 + 10
        // = 10 although the list runs on to 12.
        if (odstep && dystans)
            QCOMPARE(f.ParametryPunktKoncowyRealSpinEdit->Value(), s + d);
        // The distance is shown without a sign here: from 5 down to 1 it reads 4.
        if (!dystans)
            QCOMPARE(f.ParametryDystansRealSpinEdit->Value(), qAbs(e - s));
        if (!odstep)
            QCOMPARE(f.ParametryOdstepRealSpinEdit->Value(), qAbs(want[1] - want[0]));
    }

    void computeErrorsLeaveTheList_data()
    {
        QTest::addColumn<bool>("odstep");
        QTest::addColumn<bool>("dystans");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("e");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("key");
        // The edit that the chosen mode ignores holds a usable value here, as in most rows: an end
        // of 5 would give a valid list. If the window read the wrong edit, no error would appear
        // and the row would fail.
        QTest::newRow("distance 0") << true << true << 0.0 << 5.0 << 1.0 << "ErrDystRozZero";
        QTest::newRow("step 0") << true << true << 10.0 << 0.0 << 0.0 << "ErrOdstWiekZero";
        // The step equals the distance and is already refused: it has to be shorter, so that at
        // least one point falls between start and end.
        QTest::newRow("step too long") << true << true << 2.0 << 0.0 << 2.0 << "ErrDystWiekOdst";
        QTest::newRow("end at start") << true << false << 0.0 << 0.0 << 1.0 << "ErrEndEqStartPoint";
        QTest::newRow("number: distance 0") << false << true << 0.0 << 4.0 << 0.0 << "ErrDystRozZero";
        QTest::newRow("number: end at start") << false << false << 4.0 << 0.0 << 0.0 << "ErrEndEqStartPoint";
    }

    void computeErrorsLeaveTheList()
    {
        QFETCH(bool, odstep);
        QFETCH(bool, dystans);
        QFETCH(double, d);
        QFETCH(double, e);
        QFETCH(double, p);
        QFETCH(QString, key);
        host.punkty = lista({1.0, 4.0});
        TPunktyForm& f = open();
        (odstep ? f.ParametryOdstepRadioButton : f.ParametryLiczbaPunktowRadioButton)->setChecked(true);
        (dystans ? f.ParametryDystansRadioButton : f.ParametryPunktKoncowyRadioButton)->setChecked(true);
        // The generator opens on the list (start 1): the cases start at 0.
        f.ParametryPunktStartowyRealSpinEdit->SetValue(0.0);
        f.ParametryDystansRealSpinEdit->SetValue(d);
        f.ParametryPunktKoncowyRealSpinEdit->SetValue(e);
        f.ParametryOdstepRealSpinEdit->SetValue(p);
        QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);
        // Exactly one message is expected, so the computation stops at the first fault it finds.
        // The list and the table must then still hold the two points from before.
        QCOMPARE(errors(), QStringList{blad(key.toLatin1().constData())});
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{1.0, 4.0}));
        QCOMPARE(gridPositions(), (QStringList{"1.000", "4.000"}));
    }

    void computeStoresBaseUnits()
    {
        Dystans_Unit = _inch;
        TPunktyForm& f = open();
        f.ParametryOdstepRadioButton->setChecked(true);
        f.ParametryDystansRealSpinEdit->SetValue(1.0);
        f.ParametryOdstepRealSpinEdit->SetValue(0.5);
        QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);
        // The edits work in inches while the list holds millimetres: one inch by steps of half an
        // inch gives 0, 12.7 and 25.4.
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{0.0, 12.7, 25.4}));
    }

    void loadPointFiles()
    {
        host.punkty = lista({1.0});
        // The host remembers the path of the last file, not just a folder. The file need not exist
        // here, because the dialog is given only the folder part.
        host.katalog = dir.filePath(QStringLiteral("old/last.txt"));
        TPunktyForm& f = open();

        // A binary list under its own extension.
        const QString bin = dir.filePath(QStringLiteral("list.pts"));
        {
            // The inner block closes the file at its end, so its contents are on disk before the
            // window reads it. The other files in this test are written in the same way.
            QFile out(bin);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(binaryList({-5.0, 0.0, 5.0}));
        }
        chooser.answer = bin;
        QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{-5.0, 0.0, 5.0}));
        // Loading also fills the generator from the new list: three points that start at -5.
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->Value(), 3.0);
        QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), -5.0);
        QCOMPARE(gridPositions(), (QStringList{"-5.000", "0.000", "5.000"}));
        // The path is handed to the host at once, while the loaded points reach it only with
        // Apply.
        QCOMPARE(host.katalog, bin);
        QCOMPARE(dystanse(host.punkty), std::vector<double>{1.0});

        // The open dialog: title and filter from the language, folder of the last file.
        QCOMPARE(chooser.asked.size(), 1);
        const TPointsFileRequest z = chooser.asked[0];
        QVERIFY(!z.zapis);
        QCOMPARE(z.tytul, QStringLiteral("Positioning points"));
        QCOMPARE(z.filtr, QStringLiteral("Positioning points (*.txt);;All files (*)"));
        QCOMPARE(z.katalog, dir.filePath(QStringLiteral("old")));

        // Text with capital letters in its extension.
        const QString upper = dir.filePath(QStringLiteral("LIST.TXT"));
        {
            QFile out(upper);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("2.5\r\n7.5\r\n");
        }
        chooser.answer = upper;
        QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{2.5, 7.5}));
        QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), 2.5);

        // A bad line: the read error, the table as it was.
        const QString bad = dir.filePath(QStringLiteral("bad.txt"));
        {
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("1\r\nx\r\n3\r\n");
        }
        // A file that holds no list: the read error with the file and its
        // fault, the table as it was. A file of no bytes is no binary list
        // (even a list of no points holds its count).
        struct Refused {
            const char* name;
            QByteArray bytes;
            // A piece of text that the message must contain to name what is wrong with the file.
            const char* fault;
        };
        const Refused refused[] = {
            {"bad.txt", "1\r\nx\r\n3\r\n", "'x'"},
            {"none.pts", QByteArray(), "empty"},
        };
        for (const Refused& r : refused) {
            const QString path = dir.filePath(QString::fromLatin1(r.name));
            {
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(r.bytes);
            }
            // Messages pile up in the recorder, so it is emptied before a load to count just those
            // of this file.
            msg.asked.clear();
            chooser.answer = path;
            QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
            const QStringList shown = errors();
            QCOMPARE(shown.size(), 1);
            // The message is the general read error, a line break, the path in the platform's own
            // notation, and a colon before the fault.
            QVERIFY2(shown[0].startsWith(blad("ErrBladOdczPlikDane") + u'\n' + QDir::toNativeSeparators(path) + u':'),
                     qPrintable(shown[0]));
            QVERIFY2(shown[0].contains(QLatin1String(r.fault)), qPrintable(shown[0]));
            // A refused file must not leave a partial result: bad.txt has a valid first line, yet
            // its 1 must not show up in the list, the table or the start edit.
            QCOMPARE(dystanse(f.Punkty), (std::vector<double>{2.5, 7.5}));
            QCOMPARE(gridPositions(), (QStringList{"2.500", "7.500"}));
            QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), 2.5);
        }

        // A binary list under a capital text name loads by its layout.
        const QString binUpper = dir.filePath(QStringLiteral("BIN.TXT"));
        {
            QFile out(binUpper);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(binaryList({-1.5, 4.0}));
        }
        msg.asked.clear();
        chooser.answer = binUpper;
        QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{-1.5, 4.0}));
        QCOMPARE(gridPositions(), (QStringList{"-1.500", "4.000"}));
        QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), -1.5);

        // Cancelled dialog: nothing happens.
        chooser.answer.clear();
        msg.asked.clear();
        QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(f.Punkty.Count(), 2);
    }

    void savePointFiles()
    {
        // The order is descending on purpose: saving and loading must keep it, whereas typing into
        // the table sorts.
        host.punkty = lista({0.5, -1.25});
        TPunktyForm& f = open();

        // No file used yet: the proposed name is the language's.
        const QString dat = dir.filePath(QStringLiteral("saved.dat"));
        chooser.answer = dat;
        QTest::mouseClick(f.ParametryZapiszButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(chooser.asked.size(), 1);
        QVERIFY(chooser.asked[0].zapis);
        QCOMPARE(chooser.asked[0].nazwa, tekst("FilePozPunkt"));
        QCOMPARE(chooser.asked[0].rozszerzenie, QStringLiteral("txt"));
        QCOMPARE(chooser.asked[0].filtr, QStringLiteral("Positioning points (*.txt);;All files (*)"));
        QCOMPARE(host.katalog, dat);
        {
            // Read as raw bytes, so that the line ends are checked too: CR LF after each value,
            // the last one included, on any platform.
            QFile in(dat);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), QByteArray("0.5\r\n-1.25\r\n")); // text whatever the name
        }
        // ... and it loads back.
        f.Punkty.Clear();
        // The chooser still answers with the saved path, so this click loads the file just
        // written.
        QTest::mouseClick(f.ParametryWczytajButton, Qt::LeftButton);
        QCOMPARE(dystanse(f.Punkty), (std::vector<double>{0.5, -1.25}));

        // Next time the name and folder of that file are proposed.
        QTest::mouseClick(f.ParametryZapiszButton, Qt::LeftButton);
        // The remembered path is split up again: the file name is proposed as the name, the rest
        // as the folder.
        QCOMPARE(chooser.asked.last().nazwa, QStringLiteral("saved.dat"));
        QCOMPARE(chooser.asked.last().katalog, dir.path());

        // A failed save: the write error, the last good name kept.
        chooser.answer = dir.filePath(QStringLiteral("missing/folder/p.txt"));
        QTest::mouseClick(f.ParametryZapiszButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList{blad("ErrBladZapPlikDane") + QStringLiteral("\nNo such file or directory")});
        // The path is stored only after a successful save, so the next dialog still proposes the
        // last file that worked.
        QCOMPARE(host.katalog, dat);
    }

    void applyHandsTheListToTheMainWindow()
    {
        Dystans_Unit = _inch;
        host.punkty = lista({1.0});
        TPunktyForm& f = open();
        // Set directly, past the table, because only the handing over is tested here.
        f.Punkty = lista({25.4, 50.8, 76.2});
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        QCOMPARE(dystanse(host.punkty), (std::vector<double>{25.4, 50.8, 76.2}));
        // The start edits get the first two points in the display unit: 25.4 and 50.8 mm arrive as
        // 1 and 2 inch, and the third point is not passed on. The values are set before the change
        // is announced.
        QCOMPARE(start.calls, (QStringList{"set 1 2", "changed"}));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(!f.isVisible());
    }

    // Reopened after Apply, the generator shows the list it holds: computing
    // again without a change gives the same targets. An empty list opens on
    // the defaults.
    void reopenedGeneratorShowsTheAppliedList_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("odstep");
        QTest::newRow("mm, by count") << int(_mm) << false;
        QTest::newRow("mm, by step") << int(_mm) << true;
        QTest::newRow("inch, by count") << int(_inch) << false;
    }

    void reopenedGeneratorShowsTheAppliedList()
    {
        QFETCH(int, unit);
        QFETCH(bool, odstep);
        Dystans_Unit = TDystans_Unit(unit);
        host.punkty = TPunkt{};
        {
            TPunktyForm& f = open();
            // An empty list offers nothing to show, so the generator opens with start 0, distance
            // 0 and five points.
            QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), 0.0);
            QCOMPARE(f.ParametryDystansRealSpinEdit->Value(), 0.0);
            QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->Value(), 5.0);
            QRadioButton* d = f.ParametryDystansRadioButton;
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(6, d->height() / 2));
            QRadioButton* n = f.ParametryLiczbaPunktowRadioButton;
            QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(6, n->height() / 2));
            // Five points from 2 over a distance of -8 have four gaps of 2: the list is 2, 0, -2,
            // -4, -6 in the display unit.
            f.ParametryPunktStartowyRealSpinEdit->SetValue(2.0);
            f.ParametryDystansRealSpinEdit->SetValue(-8.0);
            f.ParametryLiczbaPunktowRealSpinEdit->SetValue(5);
            QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);
            QCOMPARE(f.Punkty.Count(), 5);
            QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        }
        // Kept as a copy to compare with, in the millimetres the host received.
        const std::vector<double> zastosowane = dystanse(host.punkty);
        // The first window must be gone before the second one is built; its reference f has
        // already gone out of scope with the block above.
        form.reset();
        TPunktyForm& f = open();
        QCOMPARE(f.ParametryPunktStartowyRealSpinEdit->Value(), 2.0);
        QCOMPARE(f.ParametryPunktKoncowyRealSpinEdit->Value(), -6.0);
        // Taken from a list, the distance keeps its sign, so that computing again runs downwards.
        // The step is shown without one.
        QCOMPARE(f.ParametryDystansRealSpinEdit->Value(), -8.0);
        QCOMPARE(f.ParametryOdstepRealSpinEdit->Value(), 2.0);
        QCOMPARE(f.ParametryLiczbaPunktowRealSpinEdit->Value(), 5.0);
        QRadioButton* r = odstep ? f.ParametryOdstepRadioButton : f.ParametryLiczbaPunktowRadioButton;
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
        QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(dystanse(f.Punkty).size(), zastosowane.size());
        // In inches the values pass through a conversion to the display unit and back, so they are
        // compared with a tolerance.
        for (std::size_t i = 0; i < zastosowane.size(); ++i)
            QVERIFY(qAbs(dystanse(f.Punkty)[i] - zastosowane[i]) < 1e-9);
    }

    // The generator shows the list's ends and step rounded to its decimals
    // in the display unit; computing untouched spreads the points over the
    // list's own millimetres, not over those roundings.
    void untouchedGeneratorKeepsTheListsMillimetres_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("odstep");
        // Three units with two modes each make six rows; the unit is named in the row's title.
        for (const auto& [nazwa, unit] : {std::pair{"mm", int(_mm)}, std::pair{"inch", int(_inch)},
                                          std::pair{"mils", int(_mils)}})
            for (bool odstep : {false, true})
                QTest::addRow("%s, %s", nazwa, odstep ? "by step" : "by count") << unit << odstep;
    }

    void untouchedGeneratorKeepsTheListsMillimetres()
    {
        QFETCH(int, unit);
        QFETCH(bool, odstep);
        Dystans_Unit = TDystans_Unit(unit);
        // A step of 42.857142... has no finite decimal form. Shown with three decimals it is
        // 42.857, and seven such steps reach only 299.999, so computing by step from the shown
        // value would miss 300 and add a ninth point.
        const double krok = 300.0 / 7.0;
        std::vector<double> lista8;
        host.punkty = TPunkt{};
        for (int i = 0; i < 8; ++i) {
            lista8.push_back(i * krok);
            host.punkty.Add().Dystans = i * krok;
        }
        TPunktyForm& f = open();
        QRadioButton* r = odstep ? f.ParametryOdstepRadioButton : f.ParametryLiczbaPunktowRadioButton;
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
        QTest::mouseClick(f.ParametryObliczButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        const std::vector<double> d = dystanse(f.Punkty);
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(d.size(), lista8.size());
        for (std::size_t i = 0; i < d.size(); ++i)
            QVERIFY2(std::fabs(d[i] - lista8[i]) < 1e-9,
                     qPrintable(QStringLiteral("%1: %2 for %3").arg(i).arg(d[i], 0, 'g', 12).arg(lista8[i], 0, 'g', 12)));
    }

    void applyWithOnePointGivesSecondZero()
    {
        host.punkty = lista({12.5});
        TPunktyForm& f = open();
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        // Two values are passed even if the list has one point; the missing second is given as 0.
        QCOMPARE(start.calls, (QStringList{"set 12.5 0", "changed"}));
    }

    void applyRefusesAnEmptyList()
    {
        host.punkty = lista({3.0});
        TPunktyForm& f = open();
        f.Punkty.Clear();
        f.ZastosujButton->setEnabled(true); // the rule would grey it out; the check holds anyway
        // A disabled button takes no click, so it had to be enabled for the handler's own check to
        // be reached.
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        QCOMPARE(errors(), QStringList{blad("ErrZaMalPunkt")});
        // A refused Apply must leave the window open, the host's list as it was and the start
        // edits untouched.
        QVERIFY(f.isVisible());
        QCOMPARE(dystanse(host.punkty), std::vector<double>{3.0});
        QVERIFY(start.calls.isEmpty());
    }

    void cancelLeavesTheMainList()
    {
        host.punkty = lista({3.0});
        TPunktyForm& f = open();
        // Changes the working copy first, so that Cancel has something to throw away.
        wpisz(2, QStringLiteral("4"));
        QTest::mouseClick(f.AnulujButton, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(dystanse(host.punkty), std::vector<double>{3.0});
        QVERIFY(start.calls.isEmpty());
    }

    void punktyOnShowsModallyAndFreesTheWindow()
    {
        // Without a host there is no list to edit, so the call returns false at once and opens no
        // window.
        setPointsDialogHost(nullptr);
        QVERIFY(!PunktyOn());
        setPointsDialogHost(&host);

        host.punkty = lista({1.0, 2.0});
        bool seen = false;
        // PunktyOn() blocks until its window closes, so the steps are queued beforehand and run
        // inside the event loop of the modal window. The window is therefore reached through
        // PunktyForm() and not through the form member.
        QTimer::singleShot(0, this, [&] {
            TPunktyForm* f = PunktyForm().data();
            QVERIFY(f);
            seen = f->isModal() && f->isVisible();
            // Nested calls while it is open start no second window.
            QVERIFY(!PunktyOn());
            // The open window governs the precision of PoprawPrecyzje.
            QCOMPARE(PoprawPrecyzje(QStringLiteral("1.23456"), u'.'), QStringLiteral("1.234"));
            f->Punkty = lista({4.0, 6.0});
            // Apply closes the window, which ends the modal loop and makes the outer PunktyOn()
            // return true.
            f->ZastosujButton->click();
        });
        QVERIFY(PunktyOn());
        QVERIFY(seen);
        // After closing, the global pointer is empty, so the window is gone, and the precision
        // rule that depended on it no longer applies: the text below comes back whole.
        QVERIFY(PunktyForm().isNull());
        QCOMPARE(dystanse(host.punkty), (std::vector<double>{4.0, 6.0}));
        QCOMPARE(start.calls, (QStringList{"set 4 6", "changed"}));
        QCOMPARE(PoprawPrecyzje(QStringLiteral("1.23456"), u'.'), QStringLiteral("1.23456"));

        // Each opening starts from the main window's list again.
        QTimer::singleShot(0, this, [&] {
            TPunktyForm* f = PunktyForm().data();
            QVERIFY(f);
            QCOMPARE(f->Punkty.Count(), 2);
            // Cleared and then cancelled: if the window worked on the host's own list, the two
            // points would be missing afterwards.
            f->Punkty.Clear();
            f->AnulujButton->click();
        });
        QVERIFY(!PunktyOn());  // cancelled: nothing applied
        QCOMPARE(dystanse(host.punkty), (std::vector<double>{4.0, 6.0}));
    }

    void gridColours()
    {
        host.punkty = lista({1.0, 2.0});
        TPunktyForm& f = open();
        TExtStringGrid* g = f.TabelaPunktowStringGrid;
        const QImage img = g->grab().toImage();
        // The image covers the whole grid, while visualRect() counts from its viewport, so the
        // viewport's offset has to be added.
        const QPoint off = g->viewport()->geometry().topLeft();
        auto at = [&](int c, int r) {
            // The sample is taken two pixels inside the cell's corner, away from its border lines
            // and its text.
            const QRect rc = g->visualRect(g->model()->index(r, c));
            return QColor(img.pixel(rc.topLeft() + off + QPoint(2, 2)));
        };
        QCOMPARE(at(0, 0), QColor(0xDD, 0xDD, 0xDD)); // heading
        QCOMPARE(at(0, 1), QColor(0xDD, 0xDD, 0xDD)); // number column
        QCOMPARE(at(1, 1), QColor(Qt::white));
        // Two points fill rows 1 and 2, so row 3 is the new-point row, which is selected on
        // opening.
        QCOMPARE(at(1, 3), QColor(Qt::black)); // the selected new-point row
        // The position column is meant to be twice as wide as the number column; two pixels are
        // allowed for rounding to whole widths.
        QVERIFY(qAbs(g->ColWidths(1) - 2 * g->ColWidths(0)) <= 2);
    }
};

QTEST_MAIN(TestPunkty)
#include "test_punkty.moc"
