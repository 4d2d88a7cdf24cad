// The configuration window's Units, Languages and Misc pages driven through
// their controls: what each shows of the program's settings when the window
// opens, and what Apply writes back (derived units, the language reload, the
// logo, the measurement folder and the folders that follow it).

#include "app/config/configwindow.h"
#include "app/config/generaltabs.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/units.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"
#include "ui/dialogs/logo.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace zyl;
using testsupport::child;

namespace {

// The order is shared with TUnitItems, the counts in unitsRoundTrip and the arrays of expected
// values. Index g must mean the same group in each of them, so a change here has to be made there
// as well.
const char* const kGroups[6] = {"UnitsPrecisionRadioGroup", "UnitsDistanceRadioGroup",
                                "UnitsAngleRadioGroup",     "UnitsVelocityRadioGroup",
                                "UnitsTemperatureRadioGroup", "UnitsPressureRadioGroup"};

// A page that counts the main window's unit refreshes.
class TUnitsWatcher : public TPage {
public:
    // Takes the id of an existing page so that ReplacePage can put it in that page's place.
    TUnitsWatcher(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("UnitsWatcherTabSheet")) {}
    void UstawJednostki() override { ++refreshes; }
    int refreshes = 0;
};

// The units as six item indexes (precision, distance, angle, velocity,
// temperature, pressure).
struct TUnitItems {
    int item[6];
};

// Turns item indexes into settings by counting on from the first unit of each family: distance
// item 2 is _mm + 2, which is _inch. This relies on the enumerators of a family being consecutive
// and in the order of the buttons. Indexes are not checked here, so callers must keep them within
// the group.
void setUnitGlobals(const TUnitItems& u)
{
    Rozszerzona_Precyzja = u.item[0] == 1;
    Dystans_Unit = TDystans_Unit(_mm + u.item[1]);
    Kat_Unit = TDystans_Unit(_asec + u.item[2]);
    Predkosc_Unit = TDystans_Unit(_mm_s + u.item[3]);
    Temperatura_Unit = TTemperatura_Unit(u.item[4]);
    Cisnienie_Unit = TCisnienie_Unit(u.item[5]);
}

// Encodes a text as the little-endian UTF-16 used for the test's language file: the mark FF FE,
// then each code unit with its low byte first. The letter I, 0x0049, becomes 49 00.
QByteArray utf16le(const QString& s)
{
    QByteArray r("\xFF\xFE", 2);
    for (const QChar c : s) {
        r.append(static_cast<char>(c.unicode() & 0xFF));
        r.append(static_cast<char>(c.unicode() >> 8));
    }
    return r;
}

// A short write counts as failure as well as a failed open. The file is closed when f goes out of
// scope, so the data can be read back once this returns.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestConfigGeneral : public QObject {
    Q_OBJECT

    testsupport::TGlobalState globals;
    // Kept outside the windows so that several can be opened over the same main form within one
    // test, as an operator would reopen the configuration.
    std::unique_ptr<TMainForm> form;
    TScriptedMessenger messenger;
    QString openedCaption, openedFilter, folderCaption, folderStart;
    // What the two fake choosers return next. Empty means the operator cancelled, and init() puts
    // both back to that before each row.
    QString openResult, folderResult;
    int opened = 0, folders = 0;

    // Builds a new configuration window over the shared form. The pages take their settings as the
    // window is built, so a test must set the globals before calling this; a later change would
    // not appear in the controls. The hooks point into the test object and answer at once, with no
    // real dialog.
    std::unique_ptr<TMainConfigForm> window()
    {
        TConfigHooks h;
        // Reports each frame as sent without sending anything, so Apply can run with no head
        // connected.
        h.sendFrame = [](int, int, int, int) { return true; };
        h.openFile = [this](const QString& caption, const QString& filter) {
            ++opened;
            openedCaption = caption;
            openedFilter = filter;
            return openResult;
        };
        h.chooseFolder = [this](const QString& caption, const QString& start) {
            ++folders;
            folderCaption = caption;
            folderStart = start;
            return folderResult;
        };
        return std::make_unique<TMainConfigForm>(*form, std::move(h));
    }

    static QGroupBox& group(const QWidget& w, const char* name) { return child<QGroupBox>(w, name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void init()
    {
        // The loop works because these five share one type; the settings after it have other types
        // and are kept one by one. All are kept before the test changes them, since cleanup() puts
        // back what was recorded here.
        for (auto* v : {&Dystans_Unit, &Kat_Unit, &Predkosc_Unit, &Wollaston_Unit, &Przyspieszenie_Unit})
            globals.keep(*v);
        globals.keep(Rozszerzona_Precyzja);
        globals.keep(Temperatura_Unit);
        globals.keep(Cisnienie_Unit);
        globals.keep(Jezyk_ID);
        globals.keep(SciezkaDoLogo);
        globals.keep(checkForUpdate);
        globals.set(activePageMeasurementIndex, -1);
        Jezyk_ID = QStringLiteral("en");
        SciezkaDoLogo.clear();
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        messenger.asked.clear();
        // Every message is answered with Ok at once, so an error box cannot hold up the test. The
        // record in asked shows afterwards what was said.
        messenger.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&messenger);
        opened = folders = 0;
        openResult.clear();
        folderResult.clear();
    }

    // Runs after a failed test too. The messenger is withdrawn and the form destroyed while the
    // test's settings still stand. The shipped language folder and the English texts then return,
    // because a language test leaves folders that no longer exist and possibly its own texts. The
    // saved globals come back last.
    void cleanup()
    {
        setMessenger(nullptr);
        form.reset();
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        WczytajJezykKomunikat(QStringLiteral("en"));
        globals.restore();
    }

    // ------------------------------------------------ Units

    void unitsRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<int>("wollaston");
        QTest::addColumn<int>("acceleration");
        // The items follow the order of kGroups, and the last two columns are the units derived
        // from them. Millimetres and micrometres give _um for Wollaston, inches and mils give
        // _mils. The acceleration is _inch_s for the two inch velocities and _m_s for the others.
        QTest::newRow("mm asec mm/s degC hPa") << QList<int>{0, 0, 0, 0, 0, 0} << int(_um) << int(_m_s);
        QTest::newRow("1nm um urad mm/min degF mmHg") << QList<int>{1, 1, 1, 1, 1, 1} << int(_um) << int(_m_s);
        QTest::newRow("inch deg m/s inHg") << QList<int>{0, 2, 2, 2, 0, 2} << int(_mils) << int(_m_s);
        QTest::newRow("mils m/min") << QList<int>{1, 3, 0, 3, 1, 0} << int(_mils) << int(_m_s);
        QTest::newRow("in/s") << QList<int>{0, 0, 1, 4, 0, 1} << int(_um) << int(_inch_s);
        QTest::newRow("in/min") << QList<int>{1, 2, 2, 5, 1, 2} << int(_mils) << int(_inch_s);
    }

    // Prepare shows the settings; the operator's choice is what Apply
    // writes, with the Wollaston and acceleration units derived from it.
    void unitsRoundTrip()
    {
        QFETCH(QList<int>, items);
        QFETCH(int, wollaston);
        QFETCH(int, acceleration);
        // The number of items in each group, needed to wrap the next item round: distance item 3
        // becomes (3 + 1) % 4 = 0. As each group has at least two items, the starting item differs
        // from the wanted one, so every click below is a real change.
        const int counts[6] = {2, 4, 3, 6, 2, 3};
        TUnitItems want{}, other{};
        for (int g = 0; g < 6; ++g) {
            want.item[g] = items[g];
            other.item[g] = (items[g] + 1) % counts[g];
        }

        // The first half checks reading alone. Its window is closed unapplied at the end of the
        // block, before the settings are moved elsewhere for the second half.
        setUnitGlobals(want);
        {
            auto w = window();
            for (int g = 0; g < 6; ++g)
                QCOMPARE(RadioGroupIndex(&group(*w, kGroups[g])), want.item[g]);
            QCOMPARE(RadioGroupButtons(&group(*w, kGroups[0])).size(), 2);
        }

        // From other settings, the operator clicks this row's items.
        setUnitGlobals(other);
        // No real unit, so if Apply failed to write the derived units the comparison at the end
        // would show it instead of passing on an old value.
        Wollaston_Unit = TDystans_Unit(-1);
        Przyspieszenie_Unit = TDystans_Unit(-1);
        auto w = window();
        for (int g = 0; g < 6; ++g) {
            // Confirms that the window opened on the other settings before each click. Without it
            // a wrong starting selection could hide that the click did nothing.
            QCOMPARE(RadioGroupIndex(&group(*w, kGroups[g])), other.item[g]);
            RadioGroupButtons(&group(*w, kGroups[g]))[want.item[g]]->click();
        }
        w->ApplyButtonClick();
        QCOMPARE(Rozszerzona_Precyzja.load(), want.item[0] == 1);
        QCOMPARE(int(Dystans_Unit.load()), _mm + want.item[1]);
        QCOMPARE(int(Kat_Unit.load()), _asec + want.item[2]);
        QCOMPARE(int(Predkosc_Unit.load()), _mm_s + want.item[3]);
        QCOMPARE(int(Temperatura_Unit.load()), want.item[4]);
        QCOMPARE(int(Cisnienie_Unit.load()), want.item[5]);
        QCOMPARE(int(Wollaston_Unit.load()), wollaston);
        QCOMPARE(int(Przyspieszenie_Unit.load()), acceleration);
    }

    void unitsTexts()
    {
        auto w = window();
        // Collects the captions in button order. That order is what turns a selected index into a
        // unit, so a swapped caption here would mean that a choice applies a different unit from
        // the one shown.
        auto texts = [&](const char* name) {
            QStringList t;
            for (QAbstractButton* b : RadioGroupButtons(&group(*w, name)))
                t << b->text();
            return t;
        };
        QCOMPARE(texts("UnitsPrecisionRadioGroup"), (QStringList{"10nm", "1nm"}));
        QCOMPARE(texts("UnitsDistanceRadioGroup"), (QStringList{"mm", QStringLiteral("\u03BCm"), "inch", "thou / mils"}));
        QCOMPARE(texts("UnitsAngleRadioGroup"), (QStringList{"asec", QStringLiteral("\u03BCrad"), "deg"}));
        QCOMPARE(texts("UnitsVelocityRadioGroup"),
                 (QStringList{"mm/s", "mm/min", "m/s", "m/min", "in/s", "in/min"}));
        QCOMPARE(texts("UnitsTemperatureRadioGroup"), (QStringList{QStringLiteral("\u00B0C"), QStringLiteral("\u00B0F")}));
        QCOMPARE(texts("UnitsPressureRadioGroup"), (QStringList{"hPa", "mmHg", "inHg"}));
    }

    // Values outside a group's items leave the group as built: the first
    // item, mm/min for velocities.
    void unitsOutOfRange()
    {
        // Each unit is given a value from outside its own group, such as an angle unit for the
        // distance. Precision is a plain on or off and has no such value, so it takes its first
        // item.
        Rozszerzona_Precyzja = false;
        Dystans_Unit = _asec;
        Kat_Unit = _dyst_mdeg;
        Predkosc_Unit = _mm;
        Temperatura_Unit = TTemperatura_Unit(5);
        Cisnienie_Unit = TCisnienie_Unit(-1);
        auto w = window();
        // The 1 is the velocity group, whose selection as built is mm/min; the other groups start
        // at item 0.
        const int expected[6] = {0, 0, 0, 1, 0, 0};
        for (int g = 0; g < 6; ++g)
            QCOMPARE(RadioGroupIndex(&group(*w, kGroups[g])), expected[g]);

        // UnitItem takes a unit, the first unit of a family and the number of items, and gives the
        // position or -1. With three angle items starting at _asec, _dyst_deg is at 2 and
        // _dyst_mdeg is outside. The velocity calls try the values just before the first and just
        // after the last.
        QCOMPARE(UnitItem(_dyst_mdeg, _asec, 3), -1);
        QCOMPARE(UnitItem(_dyst_deg, _asec, 3), 2);
        QCOMPARE(UnitItem(_mm_s - 1, _mm_s, 6), -1);
        QCOMPARE(UnitItem(_inch_min + 1, _mm_s, 6), -1);
    }

    void unitsEmptySelectionKeepsSetting_data()
    {
        // Starts from group 1, so precision is not among the rows; it is also skipped by the
        // comparisons in the test.
        QTest::addColumn<int>("g");
        for (int g = 1; g < 6; ++g)
            QTest::newRow(kGroups[g]) << g;
    }

    // A group without a selection leaves its setting; the others apply.
    void unitsEmptySelectionKeepsSetting()
    {
        QFETCH(int, g);
        // Distance, angle, velocity, temperature and pressure all start away from item 0. The
        // others are then clicked to 0, so a setting that was kept cannot be mistaken for one that
        // was applied.
        setUnitGlobals({{1, 2, 2, 5, 1, 2}});
        auto w = window();
        for (int k = 1; k < 6; ++k)
            if (k != g)
                RadioGroupButtons(&group(*w, kGroups[k]))[0]->click();
        // Takes the selection away by code, since clicking a radio button selects one but does not
        // leave the group empty.
        SetRadioGroupIndex(&group(*w, kGroups[g]), -1);
        QCOMPARE(RadioGroupIndex(&group(*w, kGroups[g])), -1);
        w->ApplyButtonClick();
        // Converts the settings back to item indexes by subtracting the first unit of each family.
        // The 0 for precision is a filler that is not compared, as the loop begins at 1. For g =
        // 1, now[1] must still be 2 while the rest are 0.
        const int now[6] = {0, int(Dystans_Unit.load()) - _mm, int(Kat_Unit.load()) - _asec,
                            int(Predkosc_Unit.load()) - _mm_s, int(Temperatura_Unit.load()),
                            int(Cisnienie_Unit.load())};
        const int before[6] = {1, 2, 2, 5, 1, 2};
        for (int k = 1; k < 6; ++k)
            QCOMPARE(now[k], k == g ? before[k] : 0);
        // Derived from what the settings hold now.
        QCOMPARE(int(Wollaston_Unit.load()), int(WollastonUnitFor(Dystans_Unit.load())));
        // When the velocity group is the empty one, its setting stays at in/min and the
        // acceleration must follow that kept value, not the first item of the group.
        QCOMPARE(int(Przyspieszenie_Unit.load()), int(AccelerationUnitFor(Predkosc_Unit.load())));
    }

    // Changed units reach every page's captions; an unchanged Apply does
    // not redo them.
    void unitsRefreshPages()
    {
        setUnitGlobals({{0, 0, 0, 0, 0, 0}});
        auto* watcher = new TUnitsWatcher(*form, TPage::PositioningTable);
        // ReplacePage hands back the page it took out, and the test has to delete that one. The
        // watcher stays in the form and is read through the plain pointer, so the form must live
        // until the last check.
        delete form->ReplacePage(watcher);
        {
            auto w = window();
            w->ApplyButtonClick();
        }
        // The first Apply had nothing to change, so the count is still 0. This also makes the 1
        // after the second Apply belong to the distance change alone.
        QCOMPARE(watcher->refreshes, 0);
        auto w = window();
        RadioGroupButtons(&group(*w, "UnitsDistanceRadioGroup"))[2]->click();
        w->ApplyButtonClick();
        QCOMPARE(watcher->refreshes, 1);
        QCOMPARE(int(Dystans_Unit.load()), int(_inch));
    }

    // ------------------------------------------------ Languages

    void languagesShipped()
    {
        // init() has set the language to "en" and the folder list holds just the shipped folder,
        // so the group has one button and it is the checked one.
        auto w = window();
        const TLista_Jezyk& l = w->languagesTab().languages();
        QCOMPARE(l.Count(), 1);
        QCOMPARE(l.Items(0).Wartosc, QStringLiteral("en"));
        const QList<QAbstractButton*> b = RadioGroupButtons(&group(*w, "LanguagesRadioGroup"));
        QCOMPARE(b.size(), 1);
        QCOMPARE(b[0]->text(), QStringLiteral("English"));
        QVERIFY(b[0]->isChecked());
    }

    // A second installed language: listed in two columns, chosen, applied;
    // the main window's texts are reloaded in it.
    void languagesSecondFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file needs an id, a name for the button and one text that differs from English. That
        // text, InfoWybKat, is how the test sees which language is loaded.
        QVERIFY(writeFile(dir.filePath("ZYL_Software_Testowy.lng"),
                          utf16le("[ID]\r\nId_Jezyk=tt\r\nNazwa_Jezyk=Testowy\r\n\r\n[Strings]\r\n"
                                  "InfoWybKat=Wybierz katalog\r\n")));
        // The shipped folder is given first, and the buttons are expected as English at 0 and
        // Testowy at 1. Making the folder known does not load its texts, as the next check shows.
        SetLanguageFolders({testsupport::shippedLanguageFolder(), dir.path()});
        QCOMPARE(WyswietlString("InfoWybKat"), QStringLiteral("Select folder"));

        auto w = window();
        QGroupBox& g = group(*w, "LanguagesRadioGroup");
        const QList<QAbstractButton*> b = RadioGroupButtons(&g);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0]->text(), QStringLiteral("English"));
        QCOMPARE(b[1]->text(), QStringLiteral("Testowy"));
        QCOMPARE(RadioGroupIndex(&g), 0);
        // Two columns: the two names side by side.
        auto* grid = qobject_cast<QGridLayout*>(g.layout());
        // The cast gives null if the group has some other layout, and the positions below could
        // not be read then.
        QVERIFY(grid);
        int r0, c0, r1, c1, rs, cs;
        // The two spans have to be received but are not compared. Being in the same row with
        // neighbouring columns is what shows the two-column arrangement.
        grid->getItemPosition(grid->indexOf(b[0]), &r0, &c0, &rs, &cs);
        grid->getItemPosition(grid->indexOf(b[1]), &r1, &c1, &rs, &cs);
        QCOMPARE(r0, r1);
        QCOMPARE(c1, c0 + 1);

        b[1]->click();
        w->ApplyButtonClick();
        QCOMPARE(Jezyk_ID, QStringLiteral("tt"));
        QCOMPARE(WyswietlString("InfoWybKat"), QStringLiteral("Wybierz katalog"));

        // Opened again, the window shows the language now in use.
        auto w2 = window();
        // A new window has to find the button from the id "tt" that Apply stored, not from
        // anything the first window remembered.
        QCOMPARE(RadioGroupIndex(&group(*w2, "LanguagesRadioGroup")), 1);
    }

    // Nothing selected: the language and its texts stay.
    void languagesNoSelectionKeepsLanguage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath("ZYL_Software_Testowy.lng"),
                          utf16le("[ID]\r\nId_Jezyk=tt\r\nNazwa_Jezyk=Testowy\r\n\r\n[Strings]\r\n"
                                  "InfoWybKat=Wybierz katalog\r\n")));
        SetLanguageFolders({testsupport::shippedLanguageFolder(), dir.path()});

        // The language in use is not installed (any more).
        Jezyk_ID = QStringLiteral("zz");
        {
            auto w = window();
            // An id with no installed file selects no button, rather than falling back to English.
            // Apply must then leave "zz" alone, because there is no choice to store.
            QCOMPARE(RadioGroupIndex(&group(*w, "LanguagesRadioGroup")), -1);
            w->ApplyButtonClick();
        }
        QCOMPARE(Jezyk_ID, QStringLiteral("zz"));

        // The operator's selection taken away: no reload in another language.
        Jezyk_ID = QStringLiteral("tt");
        auto w = window();
        QCOMPARE(RadioGroupIndex(&group(*w, "LanguagesRadioGroup")), 1);
        // Loads the English texts while the stored language stays "tt". The two now disagree on
        // purpose: if Apply reloaded the language despite the empty selection, the text would
        // change to "Wybierz katalog" and the last check would fail.
        QVERIFY(WczytajJezykKomunikat(QStringLiteral("en")));
        SetRadioGroupIndex(&group(*w, "LanguagesRadioGroup"), -1);
        w->ApplyButtonClick();
        QCOMPARE(Jezyk_ID, QStringLiteral("tt"));
        QCOMPARE(WyswietlString("InfoWybKat"), QStringLiteral("Select folder"));
    }

    // ------------------------------------------------ Misc

    void miscLogo()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString png = dir.filePath("logo.png");
        // One solid colour lets a single pixel identify the picture, and PNG is lossless, so the
        // colour read back is exactly the one written. The same image is later filled with blue
        // for the second file.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(png, "PNG"));

        // Set before the window is built, because the page loads the logo at that point.
        SciezkaDoLogo = png;
        auto w = window();
        auto& image = child<TPictureImage>(*w, "MiscLogoImage");
        auto& edit = child<QLineEdit>(*w, "MiscLogoFilePathEdit");
        QVERIFY(image.HasPicture());
        QCOMPARE(image.Picture().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(edit.text(), png);
        QVERIFY(edit.isReadOnly());
        QCOMPARE(SciezkaDoLogo, png);

        // A picture chosen with "...": filter of the three formats.
        const QString png2 = dir.filePath("other.png");
        img.fill(Qt::blue);
        QVERIFY(img.save(png2, "PNG"));
        openResult = png2;
        child<QPushButton>(*w, "MiscLogoFilePathSelectButton").click();
        QCOMPARE(opened, 1);
        QCOMPARE(openedFilter,
                 QStringLiteral("Bitmap (*.bmp)|*.bmp|JPG Format (*.jpg)|*.jpg|PNG Format (*.png)|*.png"));
        QCOMPARE(edit.text(), png2);
        QCOMPARE(image.Picture().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(SciezkaDoLogo, png);  // only Apply takes it

        // A file that does not decode is refused with a message.
        const QString broken = dir.filePath("broken.png");
        // The .png suffix is an accepted one, so the refusal must come from the content failing to
        // decode.
        QVERIFY(writeFile(broken, "not a picture"));
        openResult = broken;
        child<QPushButton>(*w, "MiscLogoFilePathSelectButton").click();
        // The refused file leaves both the path and the preview on the last good choice, so the
        // two still belong together.
        QCOMPARE(edit.text(), png2);
        QCOMPARE(image.Picture().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(messenger.asked.size(), 1);
        QCOMPARE(messenger.asked[0].kind, TMsgKind::Error);
        QVERIFY(messenger.asked[0].text.contains(broken));

        // Cancelled: nothing changes.
        openResult.clear();
        child<QPushButton>(*w, "MiscLogoFilePathSelectButton").click();
        QCOMPARE(edit.text(), png2);

        w->ApplyButtonClick();
        // Apply stores the blue picture's path: neither the refused file nor the cancelled dialog
        // after it has replaced that choice.
        QCOMPARE(SciezkaDoLogo, png2);
    }

    void miscBrokenLogoClearedAtPrepare_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("not a picture") << QByteArray("garbage") << QStringLiteral("logo.png");
        // Empty content means that the file is not written at all, so the path points to nothing.
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("missing.png");
        QTest::newRow("unknown suffix") << QByteArray("x") << QStringLiteral("logo.gif");
    }

    // A logo that does not load when the window opens is forgotten at once,
    // even when the window is cancelled.
    void miscBrokenLogoClearedAtPrepare()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        SciezkaDoLogo = path;
        auto w = window();
        // Checked before any button is pressed: building the window has already emptied the
        // setting itself, not just the field. Cancel further down must not bring the path back.
        QVERIFY(SciezkaDoLogo.isEmpty());
        QVERIFY(child<QLineEdit>(*w, "MiscLogoFilePathEdit").text().isEmpty());
        QVERIFY(!child<TPictureImage>(*w, "MiscLogoImage").HasPicture());
        w->CancelButtonClick();
        QVERIFY(SciezkaDoLogo.isEmpty());
    }

    // The measurement folder: chosen with the "InfoWybKat" caption, applied,
    // and the folders of the measurement kinds follow it.
    void miscMeasurementFolder()
    {
        // The three folders differ from each other so that the checks can tell which were moved.
        // The positioning folder is deliberately not the measurement folder: it must survive an
        // Apply that changes nothing.
        form->UserMeasurementDirectory = QStringLiteral("/data/old/");
        form->Katalog_Pozycjonowanie = QStringLiteral("/data/elsewhere/");
        form->Katalog_MPS = QStringLiteral("/data/mps/");
        {
            // Cancelled chooser, unchanged folder: nothing moves.
            auto w = window();
            auto& edit = child<QLineEdit>(*w, "MiscSaveFolderEdit");
            QCOMPARE(edit.text(), QStringLiteral("/data/old/"));
            QVERIFY(edit.isReadOnly());
            child<QPushButton>(*w, "MiscSaveFolderSelectButton").click();
            QCOMPARE(folders, 1);
            QCOMPARE(folderCaption, QStringLiteral("Select folder:"));
            // The chooser opens at the folder now in use, and its empty answer leaves the field as
            // it was.
            QCOMPARE(folderStart, QStringLiteral("/data/old/"));
            QCOMPARE(edit.text(), QStringLiteral("/data/old/"));
            w->ApplyButtonClick();
        }
        QCOMPARE(form->UserMeasurementDirectory, QStringLiteral("/data/old/"));
        QCOMPARE(form->Katalog_Pozycjonowanie, QStringLiteral("/data/elsewhere/"));

        // Given without a closing slash, as a folder chooser may return it. The page adds one, so
        // "/data/new" is shown and stored as "/data/new/".
        folderResult = QStringLiteral("/data/new");
        auto w = window();
        child<QPushButton>(*w, "MiscSaveFolderSelectButton").click();
        QCOMPARE(child<QLineEdit>(*w, "MiscSaveFolderEdit").text(), QStringLiteral("/data/new/"));
        // Choosing a folder fills in the field only; the form's folder waits for Apply.
        QCOMPARE(form->UserMeasurementDirectory, QStringLiteral("/data/old/"));
        w->ApplyButtonClick();
        QCOMPARE(form->UserMeasurementDirectory, QStringLiteral("/data/new/"));
        // The positioning folder pointed elsewhere and is still moved, so a changed measurement
        // folder overrides an individual one. Katalog_MPS is not in this list and must keep its
        // old value.
        for (const QString* k : {&form->Katalog_Pozycjonowanie, &form->Katalog_Predkosc,
                                 &form->Katalog_Prostoliniowosc, &form->Katalog_Mapa_Plaskosci, &form->Katalog_FFT,
                                 &form->Katalog_Dynamic, &form->Katalog_Rotary, &form->Katalog_DP})
            QCOMPARE(*k, QStringLiteral("/data/new/"));
        QCOMPARE(form->Katalog_MPS, QStringLiteral("/data/mps/"));
    }

    void miscCheckForUpdate_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void miscCheckForUpdate()
    {
        QFETCH(bool, before);
        checkForUpdate = before;
        auto w = window();
        auto& box = child<QCheckBox>(*w, "MiscCheckForUpdateCheckBox");
        QCOMPARE(box.text(), QStringLiteral("Check for updates"));
        QCOMPARE(box.isChecked(), before);
        // The first window flips the box and is cancelled, which must leave the setting alone. The
        // second starts from the unchanged setting, flips it once and applies, so the result is
        // the opposite of the starting value in both rows.
        box.click();
        w->CancelButtonClick();
        QCOMPARE(checkForUpdate, before);
        auto w2 = window();
        child<QCheckBox>(*w2, "MiscCheckForUpdateCheckBox").click();
        w2->ApplyButtonClick();
        QCOMPARE(checkForUpdate, !before);
    }
};

QTEST_MAIN(TestConfigGeneral)
#include "test_configgeneral.moc"
