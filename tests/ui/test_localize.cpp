/*
 * Writes small language files into a temporary folder, loads them into a window holding many kinds
 * of control, and checks which texts changed and which kept their designed value. Keys pair a
 * control's object name with a property, and the section named after the window holds them.
 * Folders, loaded languages, the error reporter and the chosen id live outside the test object, so
 * init and cleanup reset the first three around each test and the test that changes the id
 * restores it. The last test reads the shipped English file instead.
 */
#include "core/global.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include "tests/support/shipped_language.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace zyl;

namespace {

// Writes the text as UTF-16, low byte first, behind the matching byte order mark. Both bytes
// count: U+0142 becomes 42 01 and would be lost in a one-byte encoding.
void writeLng(const QString& path, const QString& text)
{
    QFile f(path);
    // QVERIFY returns from this helper only; the calling test runs on, already marked as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray b("\xFF\xFE", 2);
    for (const QChar c : text) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    f.write(b);
}

// Stand-ins for a chart series (legend text in "name") and a custom control
// that exposes its caption as a property.
class FakeSeries : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
public:
    using QObject::QObject;
    QString name() const { return m_name; }
    void setName(const QString& n) { m_name = n; }

private:
    QString m_name;
};

// Has no text of its own that Qt knows about, so a caption can reach it only through the declared
// property.
class CaptionPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    using QWidget::QWidget;
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }

private:
    QString m_caption;
};

// A small window with one control of each kind, named as language files name them.
struct TestForm {
    // The dialog owns the widgets and objects below through Qt parentage, so the raw pointers are
    // valid only as long as it lives.
    std::unique_ptr<QDialog> w{new QDialog};
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QComboBox* combo;
    QGroupBox* group;
    QRadioButton* radio0;
    QRadioButton* radio1;
    QTabWidget* tabs;
    QWidget* tab0;
    QWidget* tab1;
    QListWidget* list;
    QTreeWidget* tree;
    QLineEdit* edit;
    QLabel* editLabel;
    QAction* action;
    QMenu* menu;
    FakeSeries* series;
    TLineSeries* chartSeries;
    CaptionPanel* panel;

    TestForm()
    {
        // This name must match the section and the window's own keys in the language files letter
        // for letter; see windowNameIsExact.
        w->setObjectName("TestForm");
        w->setWindowTitle("designed");
        auto* lay = new QVBoxLayout(w.get());
        label = new QLabel("designed label", w.get());
        label->setObjectName("InfoLabel");
        button = new QPushButton("designed button", w.get());
        button->setObjectName("OkButton");
        check = new QCheckBox("designed check", w.get());
        check->setObjectName("AutoCheckBox");
        combo = new QComboBox(w.get());
        combo->setObjectName("UnitComboBox");
        combo->addItems({"i0", "i1", "i2", "i3"});
        group = new QGroupBox("designed group", w.get());
        group->setObjectName("AxisRadioGroup");
        auto* gl = new QVBoxLayout(group);
        // The radio buttons get no object names: a file reaches them by position, through the
        // Items keys of their group.
        radio0 = new QRadioButton("r0", group);
        radio1 = new QRadioButton("r1", group);
        gl->addWidget(radio0);
        gl->addWidget(radio1);
        tabs = new QTabWidget(w.get());
        // The pages start without a parent; addTab hands them to the tab widget, which also holds
        // their visible captions.
        tab0 = new QWidget;
        tab0->setObjectName("FirstTabSheet");
        tab1 = new QWidget;
        tab1->setObjectName("SecondTabSheet");
        tabs->addTab(tab0, "t0");
        tabs->addTab(tab1, "t1");
        list = new QListWidget(w.get());
        list->setObjectName("ModeListBox");
        list->addItems({"l0", "l1"});
        tree = new QTreeWidget(w.get());
        tree->setObjectName("PointsListView");
        tree->setHeaderLabels({"c0", "c1", "c2"});
        editLabel = new QLabel("designed edit label", w.get());
        edit = new QLineEdit(w.get());
        edit->setObjectName("NameLabeledEdit");
        // The label has no object name, so the buddy link is what ties it to the EditLabel key of
        // the edit.
        editLabel->setBuddy(edit);
        action = new QAction("designed action", w.get());
        action->setObjectName("SaveMenuItem");
        menu = new QMenu("designed menu", w.get());
        menu->setObjectName("FileMenuItem");
        series = new FakeSeries(w.get());
        series->setObjectName("ErrorSeries");
        // The program's own series: its legend title is a language key too.
        auto* chart = new TChart(w.get());
        chart->setObjectName("ErrorChart");
        // The series is addressed by this name directly, without the chart's name in front.
        chartSeries = chart->addLineSeries("ForwardLineSeries");
        chartSeries->setTitle("designed series");
        panel = new CaptionPanel(w.get());
        panel->setObjectName("OptionsCategoryPanel");
        for (QWidget* c : std::initializer_list<QWidget*>{label, button, check, combo, group, tabs,
                                                          list, tree, editLabel, edit})
            lay->addWidget(c);
    }
};

} // namespace

class TestLocalize : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, which is why init empties it before each test.
    QTemporaryDir dir;
    // One "caption: text" entry per reported error; an empty list means that loading raised no
    // complaint.
    QStringList errors;

private Q_SLOTS:
    // QtTest calls this before each test slot. It leaves an empty folder, no loaded languages and
    // an empty error list, so a test sees only the files it writes itself.
    void init()
    {
        QVERIFY(dir.isValid());
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        SetLanguageFolders({dir.path()});
        Lista_Jezyk().Clear();
        errors.clear();
        // Collects errors in a list, so that tests can count them and check their text.
        SetLanguageErrorReporter([this](const QString& caption, const QString& text) {
            errors.append(caption + ": " + text);
        });
    }

    void cleanup()
    {
        // The reporter captures this object, so it must be removed before the object goes away.
        SetLanguageErrorReporter({});
        SetLanguageFolders({});
        Lista_Jezyk().Clear();
    }

    // Every kind of control takes its text from the window's section.
    void appliesEveryMappedProperty()
    {
        // Besides valid keys, the text holds ones that must have no effect: an index that is no
        // number, an index past the end, a missing control, a property that is not a text, and a
        // key without a dot. Both index spellings, Items.2 and Items[1], are covered, as is a
        // control name in other capitals.
        writeLng(dir.filePath("ZYL_Software_Polski.lng"),
                 "[ID]\r\nId_Jezyk=pl\r\nNazwa_Jezyk=Polski\r\n"
                 "[Strings]\r\nErrInfo=B\u0142\u0105d\r\n"
                 "[TestForm]\r\n"
                 "TestForm.Caption=Okno zyl-3d\r\n"
                 "TestForm.Hint=okno\r\n"
                 "infolabel.CAPTION=O programie zyl 3d software\r\n"
                 "OkButton.Caption=&Dobrze\r\n"
                 "OkButton.Hint=Zamyka okno\r\n"
                 "AutoCheckBox.caption=Automatycznie\r\n"
                 "UnitComboBox.Items.2=trzeci\r\n"
                 "UnitComboBox.Items[1]=drugi\r\n"
                 "UnitComboBox.Items.x=zly\r\n"
                 "UnitComboBox.Items.9=poza\r\n"
                 "AxisRadioGroup.Caption=O\u015B\r\n"
                 "AxisRadioGroup.Items.1=Y\r\n"
                 "SecondTabSheet.Caption=Druga\r\n"
                 "SecondTabSheet.Hint=druga karta\r\n"
                 "ModeListBox.Items.1=tryb 1\r\n"
                 "PointsListView.Columns.2=Kolumna\r\n"
                 "NameLabeledEdit.EditLabel.Caption=Nazwa\r\n"
                 "SaveMenuItem.Caption=Zapisz\r\n"
                 "FileMenuItem.Caption=Plik\r\n"
                 "ErrorSeries.Title=B\u0142\u0105d\r\n"
                 "ForwardLineSeries.Title=Pomiar do przodu\r\n"
                 "OptionsCategoryPanel.Caption=Opcje\r\n"
                 "OptionsCategoryPanel.ObjectName=x\r\n"
                 "NoSuchControl.Caption=nic\r\n"
                 "OkButton.Width=100\r\n"
                 "NoDotKey=x\r\n");
        TestForm f;
        QString id = "pl";
        QVERIFY(WczytajJezyk(f.w.get(), id));
        QCOMPARE(id, QString("pl"));
        // The title is not taken over as written: the file has lower case and a hyphen here, and
        // the label below loses its "3d" as well.
        QCOMPARE(f.w->windowTitle(), QString("Okno ZYL 3D"));
        QCOMPARE(f.w->toolTip(), QString("okno"));
        QCOMPARE(f.label->text(), QString("O programie ZYL Software"));
        QCOMPARE(f.button->text(), QString("&Dobrze"));
        QCOMPARE(f.button->toolTip(), QString("Zamyka okno"));
        QCOMPARE(f.check->text(), QString("Automatycznie"));
        // Indexes count from zero, so Items[1] is the second entry. Entries without a key keep
        // their designed text.
        QCOMPARE(f.combo->itemText(0), QString("i0"));
        QCOMPARE(f.combo->itemText(1), QString("drugi"));
        QCOMPARE(f.combo->itemText(2), QString("trzeci"));
        QCOMPARE(f.combo->itemText(3), QString("i3"));
        // Items.9 lies past the end and must not add an entry.
        QCOMPARE(f.combo->count(), 4);
        QCOMPARE(f.group->title(), QString("O\u015B"));
        QCOMPARE(f.radio0->text(), QString("r0"));
        QCOMPARE(f.radio1->text(), QString("Y"));
        QCOMPARE(f.tabs->tabText(0), QString("t0"));
        // The key names the page, but the text belongs to the tab widget, so it has to be set at
        // that page's index.
        QCOMPARE(f.tabs->tabText(1), QString("Druga"));
        QCOMPARE(f.tabs->tabToolTip(1), QString("druga karta"));
        QCOMPARE(f.list->item(1)->text(), QString("tryb 1"));
        QCOMPARE(f.tree->headerItem()->text(2), QString("Kolumna"));
        QCOMPARE(f.editLabel->text(), QString("Nazwa"));
        // The translated caption goes to the buddy label; the edit's content must stay untouched.
        QCOMPARE(f.edit->text(), QString());
        QCOMPARE(f.action->text(), QString("Zapisz"));
        QCOMPARE(f.menu->title(), QString("Plik"));
        QCOMPARE(f.series->name(), QString("B\u0142\u0105d"));
        QCOMPARE(f.chartSeries->title(), QString("Pomiar do przodu"));
        QCOMPARE(f.panel->caption(), QString("Opcje"));
        // ObjectName is a real text property of the panel, yet a file must not change it, since
        // later lookups depend on that name.
        QCOMPARE(f.panel->objectName(), QString("OptionsCategoryPanel"));
        // Loading for a window also fills the general strings from the [Strings] section.
        QCOMPARE(WyswietlString("ErrInfo"), QString("B\u0142\u0105d"));
        // Keys that match nothing are passed over silently, not reported.
        QVERIFY(errors.isEmpty());
    }

    // The window itself is named exactly; other capitals do not reach it.
    void windowNameIsExact()
    {
        writeLng(dir.filePath("ZYL_Software_English.lng"),
                 "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n"
                 "[testform]\r\ntestform.Caption=wrong\r\nOkButton.Caption=OK\r\n");
        TestForm f;
        QString id = "en";
        QVERIFY(WczytajJezyk(f.w.get(), id));
        QCOMPARE(f.w->windowTitle(), QString("designed"));
        // The section was found despite its lower-case name, since the button took its text; only
        // the key for the window itself needs the exact capitals.
        QCOMPARE(f.button->text(), QString("OK"));
    }

    // A missing language falls back to English without changing the chosen
    // id; a language without the window's section keeps the designed texts.
    void fallsBackToEnglish()
    {
        writeLng(dir.filePath("ZYL_Software_English.lng"),
                 "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n"
                 "[Strings]\r\nErrInfo=Error\r\n"
                 "[TestForm]\r\nOkButton.Caption=OK\r\n");
        writeLng(dir.filePath("ZYL_Software_Cesky.lng"),
                 "[ID]\r\nId_Jezyk=cs\r\nNazwa_Jezyk=Cesky\r\n[Strings]\r\nErrInfo=Chyba\r\n");
        TestForm f;
        QString id = "de";
        QVERIFY(WczytajJezyk(f.w.get(), id));
        // The caller's id keeps the user's choice although English was loaded in its place.
        QCOMPARE(id, QString("de"));
        QCOMPARE(f.button->text(), QString("OK"));
        QCOMPARE(WyswietlString("ErrInfo"), QString("Error"));

        // A fresh window is needed, because the first one already shows the English text.
        TestForm g;
        id = "cs";
        QVERIFY(WczytajJezyk(g.w.get(), id));
        // The fallback works for a whole missing language, not for a missing section: the English
        // file has a text for this button, but it is not used.
        QCOMPARE(g.button->text(), QString("designed button"));
        QCOMPARE(WyswietlString("ErrInfo"), QString("Chyba"));
        QVERIFY(errors.isEmpty());
    }

    void reportsWhenNoLanguageIsThere()
    {
        TestForm f;
        QString id = "pl";
        // init left the folder empty, so there is no English file to fall back to either, and the
        // load fails with exactly one report.
        QVERIFY(!WczytajJezyk(f.w.get(), id));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("Error: There are no files with language text version."));
        QCOMPARE(f.button->text(), QString("designed button"));
        // The direct call for one window signals the same lack through its result.
        QVERIFY(!WczytajJezykForma(f.w.get(), "en"));
    }

    // The English file shipped with the program loads.
    // A part built into the window after the window took its language gets
    // the window's section for its own controls only: the window's caption
    // and the controls outside the part keep what they show now. A language
    // without a file falls back to English, and a part under another
    // window's name is left alone.
    void aPartBuiltLaterTakesTheWindowsSectionForItsControls()
    {
        writeLng(dir.filePath("ZYL_Software_Polski.lng"),
                 "[ID]\r\nId_Jezyk=pl\r\nNazwa_Jezyk=Polski\r\n"
                 "[TestForm]\r\n"
                 "TestForm.Caption=Okno\r\n"
                 "InfoLabel.Caption=Informacja\r\n"
                 "LaterSheet.Caption=Arkusz\r\n"
                 "LaterButton.Caption=Pozniej\r\n");
        writeLng(dir.filePath("ZYL_Software_English.lng"),
                 "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n"
                 "[TestForm]\r\n"
                 "LaterButton.Caption=Later\r\n");
        // Jezyk_ID is global and outlives the test. The guard puts it back on scope exit, also
        // when a failed check returns early.
        const QString saved = Jezyk_ID;
        struct Restore {
            QString id;
            ~Restore() { Jezyk_ID = id; }
        } restore{saved};

        // "pl" has its own file, while "xx" has none and must end up with the English text.
        for (const auto& [id, expected] : {std::pair{QStringLiteral("pl"), QStringLiteral("Pozniej")},
                                           std::pair{QStringLiteral("xx"), QStringLiteral("Later")}}) {
            Jezyk_ID = id;
            TestForm f;
            // These texts differ from both the designed ones and those in the file, so reapplying
            // either would be noticed.
            f.w->setWindowTitle("shown now");
            f.label->setText("shown now");
            // The part is created after the window and inside it, with names that the window's
            // section lists.
            auto* part = new CaptionPanel(f.w.get());
            part->setObjectName("LaterSheet");
            auto* button = new QPushButton("designed", part);
            button->setObjectName("LaterButton");
            QVERIFY(ApplyLanguageToPart(f.w.get(), part));
            QCOMPARE(button->text(), expected);
            // The English file has no key for the part itself, so its caption is checked for "pl"
            // only.
            if (id == QStringLiteral("pl"))
                QCOMPARE(part->caption(), QStringLiteral("Arkusz"));
            QCOMPARE(f.w->windowTitle(), QStringLiteral("shown now"));
            QCOMPARE(f.label->text(), QStringLiteral("shown now"));
        }

        Jezyk_ID = QStringLiteral("pl");
        QDialog other;
        // The button's name does occur in the file, but under [TestForm]. With the window named
        // OtherForm that section does not apply, and the text stays as designed.
        other.setObjectName("OtherForm");
        auto* button = new QPushButton("designed", &other);
        button->setObjectName("LaterButton");
        // Finding nothing to apply still counts as success; a null window, checked below, gives
        // false.
        QVERIFY(ApplyLanguageToPart(&other, &other));
        QCOMPARE(button->text(), QStringLiteral("designed"));
        QVERIFY(!ApplyLanguageToPart(nullptr, &other));
    }

    void shippedEnglishFileLoads()
    {
        // Replaces the temporary folder that init set; cleanup clears the setting again.
        SetLanguageFolders(
            {testsupport::shippedLanguageFolder()});
        TestForm f;
        QString id = "";
        // Starts from an empty id, which the call fills in from the locale; the C locale is
        // expected to give English.
        SprawdzJezykDomyslny(id, QLocale::c());
        QCOMPARE(id, QString("en"));
        QVERIFY(WczytajJezyk(f.w.get(), id));
        QCOMPARE(WyswietlString("ErrInfo"), QString("Error"));
    }
};

// The macro creates the QApplication that widgets need before any test slot runs.
QTEST_MAIN(TestLocalize)
#include "test_localize.moc"
