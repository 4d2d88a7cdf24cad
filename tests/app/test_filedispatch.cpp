// File menu of the main window: Open, Save, Save as, Export, Print and the
// recent-file items, dispatched to the page on screen.

#include "app/filedispatch.h"
#include "tests/support/mainform_hooks.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/recentfiles.h"
#include "core/inidoc.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/shipped_language.h"
#include "tests/support/fakefiledialogs.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <memory>
#include <stdexcept>

using namespace zyl;

namespace {

using testsupport::quietHooks;

// A file that can't be opened gives a placeholder text instead of empty bytes, so a missing file
// never compares equal to an empty one and a failed comparison shows which of the two it was.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates, so an existing file is replaced. The result is true only when
// the file opened and every byte was taken. Tests plant files with it, and the fake page's writers
// return its result as their own.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A page with a file kind that records what the File menu asks of it. Its
// writers really write, so numbering meets real files.
class TFakePage : public TPage {
public:
    TFakePage(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("Fake%1").arg(n)) {}

    // Null means that the page has no file kind or no export. The tests for pages where Open, Save
    // or Export must do nothing rely on leaving these unset.
    const TFileKind* rodzaj = nullptr;
    const TExportKind* eksport = nullptr;
    // The answer SavedCheck gives. False plays the operator's Cancel at the page's question about
    // unsaved data, which has to stop an open.
    bool saved = true;
    bool throwOnRead = false;
    bool printTable = false;
    int savedChecks = 0;
    QStringList read;
    // Runs parallel to read: entry i is the dodaj flag that came with path i. A read that throws
    // adds to neither list.
    QList<bool> readAdd;
    QStringList written, companions, exported;
    int previews = 0, prints = 0;
    // Called from inside PrintPreview and PrintPage, after the count has gone up. A test can look
    // at the menu items while the print is running, or throw from there to play a printer failure.
    std::function<void()> duringPrint;

    bool SavedCheck() override
    {
        ++savedChecks;
        return saved;
    }
    const TFileKind* FileKind() const override { return rodzaj; }
    const TExportKind* ExportKind() const override { return eksport; }
    // The throw comes before anything is recorded, so read and readAdd list only reads that went
    // through.
    bool OdczytDanych(const QString& path, bool dodaj) override
    {
        if (throwOnRead)
            throw std::runtime_error("corrupt");
        read << path;
        readAdd << dodaj;
        return true;
    }
    // The path is noted before the write, so a save that fails on disk still appears in written.
    // The content carries the running count: the first save holds "main 1", the second "main 2",
    // which lets a test tell which save produced a file.
    bool SaveDataFile(const QString& path) override
    {
        written << path;
        return writeFile(path, "main " + QByteArray::number(written.size()));
    }
    bool CompanionSave(const QString& path) override
    {
        companions << path;
        return writeFile(path, "companion");
    }
    // The page's own writer, when a test gives one.
    std::function<bool(const QString&)> exporter;
    // As with saving, the path is noted first, whatever the writer then returns. An exporter set
    // by a test takes the place of the plain "export" text, and its result becomes the page's
    // result.
    bool ExportData(const QString& path) override
    {
        exported << path;
        return exporter ? exporter(path) : writeFile(path, "export");
    }
    bool HasPrint() const override { return printTable; }
    void PrintPreview() override
    {
        ++previews;
        if (duringPrint)
            duringPrint();
    }
    void PrintPage() override
    {
        ++prints;
        if (duringPrint)
            duringPrint();
    }
};

using TScriptedDialogs = testsupport::TFakeFileDialogs;

// The window with fake pages put in, the dispatch and its seams.
struct Fixture {
    // Members are built in this order and destroyed in reverse. The dispatch is constructed on the
    // form, so form has to stay declared before it.
    TMainForm form{quietHooks()};
    TFileDispatch dispatch{form};
    TScriptedDialogs dialogs;
    TScriptedMessenger msg;
    int machineDialogs = 0;
    std::function<void(TDane_Maszyna&)> onMachineDialog;
    // Owns the pages that ReplacePage hands back, so they live until the fixture ends instead of
    // dying in the middle of a test. Declared after form, it is emptied before the form is
    // destroyed.
    std::vector<std::unique_ptr<TPage>> replaced;
    QTemporaryDir tmp;

    // Ties the dispatch to scripted dialogs, a scripted messenger and a machine-data callback, so
    // that no real window waits for an operator. It then points the listed folder fields at one
    // temporary folder.
    Fixture()
    {
        // Save dialogs are accepted as proposed unless a test says otherwise.
        dialogs.onSave = TScriptedDialogs::acceptedAsProposed;
        dispatch.setDialogs(&dialogs);
        // Stands in for the machine dialog: it counts the call and lets onMachineDialog edit the
        // data in place, as an operator's typing would. It returns nothing; a test that needs a
        // cancelled dialog installs its own callback through setMachineDataAnswer. The lambda
        // keeps a pointer to this fixture.
        dispatch.setMachineData([this](TDane_Maszyna& d) {
            ++machineDialogs;
            if (onMachineDialog)
                onMachineDialog(d);
        });
        setMessenger(&msg);
        // The trailing slash matters to the checks. A StartFolder taken from a folder field is
        // compared with the slash, while one taken from an earlier file is compared with dir(),
        // which has none. That is how tests tell the two sources apart although both name the same
        // folder.
        const QString folder = tmp.path() + u'/';
        for (QString* k : {&form.UserMeasurementDirectory, &form.Katalog_Pozycjonowanie, &form.Katalog_Rotary,
                           &form.Katalog_Mapa_Plaskosci, &form.Katalog_MPS, &form.Katalog_Dynamic, &form.Katalog_DP,
                           &form.Katalog_DC, &form.Katalog_DP3D, &form.Katalog_FFT, &form.Katalog_Predkosc,
                           &form.Katalog_Prostoliniowosc, &form.Katalog_Punkty_Pozycjonowania, &form.Katalog_Rejestracja})
            *k = folder;
    }
    // The messenger is set for the whole process while msg belongs to this fixture, so it has to
    // be unset before msg is destroyed. A message raised later would otherwise reach a dead
    // object.
    ~Fixture() { setMessenger(nullptr); }

    // Puts a fake page in place without bringing it to the screen, which a test needs for a page
    // that must not be asked anything. The displaced page goes into replaced; the returned pointer
    // is for inspection only and must not be deleted by the test.
    TFakePage* put(TPage::Id number, const TFileKind* rodzaj = nullptr, const TExportKind* eksport = nullptr)
    {
        auto* p = new TFakePage(form, number);
        p->rodzaj = rodzaj;
        p->eksport = eksport;
        replaced.emplace_back(form.ReplacePage(p));
        return p;
    }
    TFakePage* show(TPage::Id number, const TFileKind* rodzaj = nullptr, const TExportKind* eksport = nullptr)
    {
        // The page has to be in place before the switch, so that the form changes to the fake and
        // not to the page it replaces.
        TFakePage* p = put(number, rodzaj, eksport);
        form.ChangeMeasurementPage(number);
        return p;
    }
    QAction* item(const char* name) const { return form.menuItem(QString::fromLatin1(name)); }
    // Sets the three parts that make up the proposed file name after the kind's own word. With
    // "VMC 800", "A/12" and "X" on a positioning page the proposal is Positioning_VMC_800_A_12_X.
    void machine(const QString& nazwa, const QString& nr, const QString& os)
    {
        form.Dane_Maszyna.Nazwa = nazwa;
        form.Dane_Maszyna.Nr_Seryjny = nr;
        form.Dane_Maszyna.Os = os;
    }
    QString dir() const { return tmp.path(); }
    // A file by that name in the folder: a recent file that is still there.
    QString existing(const QString& name) const
    {
        const QString path = tmp.filePath(name);
        QFile file(path);
        // QVERIFY returns without a value and so can't be used in a function that returns a
        // QString. A file that can't be written ends the run at once, since the tests that call
        // this would otherwise check a missing file by mistake.
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1 || !file.flush())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        return path;
    }
};

// Notes a message box as it shows and answers it No from its own loop: no
// guess at when it comes.
class TPromptAnswerer : public QObject {
public:
    bool prompted = false;
    // A filter on the application object sees the events of every object in its thread, so the
    // message box needn't be known or exist yet. The destructor takes the filter off again.
    TPromptAnswerer() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPromptAnswerer() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o)) {
                prompted = true;
                // The show event comes before the box has entered its own event loop, so the
                // answer is queued and runs once that loop turns. Giving the box as context drops
                // the call if the box is destroyed first.
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::No); }, Qt::QueuedConnection);
            }
        // The event is only watched. Returning true would swallow the show event and stop other
        // events from reaching their objects.
        return false;
    }
};

} // namespace

// Qt Test calls the private slots, and a slot ending in _data supplies the rows for the slot of
// the same name. Tests that need a window build a new Fixture for each row or block, so pages,
// dialogs and messages don't carry over; only the process-wide values reset in init could.
class TestFileDispatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Many expectations are literal English, such as "Positioning data" or the word "Velocity"
        // in a file name, so the language must be loaded before any test. A failure here keeps the
        // other tests from running.
        QVERIFY(testsupport::useShippedEnglish());
    }

    // Runs before every test and every data row. These are process-wide values which a Fixture
    // doesn't restore, and some tests leave them changed: the export test, for example, ends with
    // squareness selected.
    void init()
    {
        Is_Pomiar_Start = false;
        Is_Rotary_Pomiar = false;
        typ_pomiaru_rownoleglosc = _plaskosc;
        activePageMeasurementIndex = -1;
    }

    // The proposed name leaves out the machine's parts not given: no "__",
    // no trailing '_'.
    void saveNameLeavesOutMachinePartsNotGiven_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("expected");
        QTest::newRow("type only") << "Lathe" << "" << "" << "Straightness_Lathe";
        // A gap in the middle must close up: with no serial number the name is
        // Straightness_Lathe_Z, not Straightness_Lathe__Z.
        QTest::newRow("type and axis") << "Lathe" << "" << "Z" << "Straightness_Lathe_Z";
        // "--" counts as a part not given, just like an empty text, so neither of the two reaches
        // the name.
        QTest::newRow("as read from a file") << "Lathe" << "--" << "--" << "Straightness_Lathe";
        QTest::newRow("serial only") << "" << "S 7" << "" << "Straightness_S_7";
        // The space in "VMC 800" and the slash in "A/12" each become an underscore. A slash left
        // in place would be taken as a folder separator.
        QTest::newRow("all three") << "VMC 800" << "A/12" << "X" << "Straightness_VMC_800_A_12_X";
    }

    void saveNameLeavesOutMachinePartsNotGiven()
    {
        QFETCH(QString, nazwa);
        QFETCH(QString, nr);
        QFETCH(QString, os);
        QFETCH(QString, expected);
        Fixture f;
        f.show(TPage::Straightness, &FileKinds::Prostoliniowosc);
        f.machine(nazwa, nr, os);
        // The fixture accepts save dialogs as proposed, so the save runs to its end and the
        // request it made stays in dialogs.saves.
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QCOMPARE(f.dialogs.saves.size(), 1);
        QCOMPARE(f.dialogs.saves[0].Nazwa, expected);
        // The extension travels in a field of its own and the proposed name comes without it.
        QCOMPARE(f.dialogs.saves[0].FileExtension, QStringLiteral("dt4"));
    }

    // A kind whose folder field is empty (never set, as the circular and 3D
    // kinds may start) proposes the measurement folder in Open, Save and
    // Export, and the file accepted there lands in it.
    void anEmptyKindFolderProposesTheMeasurementFolder_data()
    {
        QTest::addColumn<int>("page");
        // An index into the kinds table of the test below: 0 is the circular test, 1 the 3D path,
        // 2 straightness. The order of that table and these numbers must be kept in step.
        QTest::addColumn<int>("kind");
        QTest::newRow("circular test") << int(TPage::DC) << 0;
        QTest::newRow("3D path") << int(TPage::DP3D) << 1;
        QTest::newRow("straightness") << int(TPage::Straightness) << 2;
    }

    void anEmptyKindFolderProposesTheMeasurementFolder()
    {
        QFETCH(int, page);
        QFETCH(int, kind);
        const struct {
            const TFileKind* plik;
            const TExportKind* eksport;
            // A pointer to the folder member lets one test body empty the folder field of
            // whichever kind the row picks, through form.*k.folder.
            QString TMainStores::*folder;
        } kinds[] = {{&FileKinds::DC, &ExportKinds::DC, &TMainStores::Katalog_DC},
                     {&FileKinds::DP3D, &ExportKinds::DP3D, &TMainStores::Katalog_DP3D},
                     {&FileKinds::Prostoliniowosc, &ExportKinds::Prostoliniowosc, &TMainStores::Katalog_Prostoliniowosc}};
        const auto& k = kinds[kind];
        Fixture f;
        const QString pomiary = f.dir() + QStringLiteral("/Measurement results/");
        // The folder has to exist on disk, because the fake page really writes the exported and
        // saved files there.
        QVERIFY(QDir().mkpath(pomiary));
        f.form.UserMeasurementDirectory = pomiary;
        f.form.*k.folder = QString();
        f.machine(QStringLiteral("Lathe"), QString(), QString());
        TFakePage* p = f.show(TPage::Id(page), k.plik, k.eksport);

        // With no path to give, the scripted open dialog comes back as cancelled. Open therefore
        // returns false, yet the request with its start folder has been recorded.
        f.dialogs.path.clear();
        QVERIFY(!f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        QCOMPARE(f.dialogs.opens.value(0).StartFolder, pomiary);
        QVERIFY(f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        QCOMPARE(f.dialogs.saves.value(0).StartFolder, pomiary);
        QCOMPARE(p->exported.size(), 1);
        // For a path that ends in a slash absolutePath gives the folder itself, without the slash.
        // Both sides thus name a folder in the same form and can be compared.
        QCOMPARE(QFileInfo(p->exported[0]).absolutePath(), QFileInfo(pomiary).absolutePath());
        // The export has just left its file in SaveDialog.FileName, and the next save dialog would
        // start in that file's folder. Emptying it sends Save back to the kind's folder field,
        // which is the empty one under test.
        f.dispatch.SaveDialog.FileName.clear();
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QCOMPARE(f.dialogs.saves.value(1).StartFolder, pomiary);
        QCOMPARE(p->written.size(), 1);
        QCOMPARE(QFileInfo(p->written[0]).absolutePath(), QFileInfo(pomiary).absolutePath());
        QVERIFY(QFile::exists(p->written[0]));
    }

    void saveSuggestsMachineNameWithKindExtension()
    {
        Fixture f;
        f.show(TPage::Positioning, &FileKinds::Pozycjonowanie);
        f.machine(QStringLiteral("VMC 800"), QStringLiteral("A/12"), QStringLiteral("X"));

        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QCOMPARE(f.dialogs.saves.size(), 1);
        const TFileRequest& z = f.dialogs.saves[0];
        QCOMPARE(z.Nazwa, QStringLiteral("Positioning_VMC_800_A_12_X"));
        QCOMPARE(z.FileExtension, QStringLiteral("dt2"));
        QCOMPARE(z.StartFolder, f.form.Katalog_Pozycjonowanie);
        QCOMPARE(z.DialogTitle, QStringLiteral("Positioning data"));
        QCOMPARE(z.FilterList, (QStringList{QStringLiteral("Positioning data (*.dt2)"), QStringLiteral("All files (*)")}));
        // Save never asks about replacing a file, because a taken name is numbered instead. Export
        // sets this flag, as it writes under the chosen name itself.
        QVERIFY(!z.ConfirmOverwrite);
        // The machine has a name here, so a plain Save neither opens the machine dialog nor asks a
        // question.
        QCOMPARE(f.machineDialogs, 0);
        QVERIFY(f.msg.asked.isEmpty());
    }

    void rotaryAndPlaneKindsFollowTheMode()
    {
        Is_Rotary_Pomiar = true;
        // Addresses are compared, not contents: the function has to return the shared kind object
        // itself.
        QCOMPARE(&PositioningFileKind(), &FileKinds::Rotary);
        Is_Rotary_Pomiar = false;
        QCOMPARE(&PositioningFileKind(), &FileKinds::Pozycjonowanie);

        const struct {
            TTyp_Pomiar_Rownoleglosc typ;
            const TFileKind* plik;
            const TExportKind* eksport;
        } rows[] = {
            {_plaskosc, &FileKinds::MapaPlaskosci, &ExportKinds::MapaPlaskosci},
            {_rownoleglosc, &FileKinds::Rownoleglosc, &ExportKinds::Rownoleglosc},
            {_prostopadlosc, &FileKinds::Prostopadlosc, &ExportKinds::Prostopadlosc},
            {_brak, &FileKinds::MapaPlaskosci, &ExportKinds::MapaPlaskosci},
        };
        // The last row covers _brak, where no mode is chosen: it falls back to the flatness map
        // for both the file kind and the export kind.
        for (const auto& r : rows) {
            typ_pomiaru_rownoleglosc = r.typ;
            QCOMPARE(&FlatnessMapFileKind(), r.plik);
            QCOMPARE(&FlatnessMapExportKind(), r.eksport);
        }
    }

    void savingTwiceNumbersTheSecondAndOpenStartsThere()
    {
        Fixture f;
        TFakePage* p = f.show(TPage::Positioning, &FileKinds::Pozycjonowanie);
        f.machine(QStringLiteral("VMC 800"), QStringLiteral("A/12"), QStringLiteral("X"));
        // The accepted proposal is the same both times. The first save finds the bare name free;
        // the second finds it taken and moves on to the suffix _1.
        const QString first = f.dir() + QStringLiteral("/Positioning_VMC_800_A_12_X.dt2");
        const QString second = f.dir() + QStringLiteral("/Positioning_VMC_800_A_12_X_1.dt2");

        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QCOMPARE(p->written, (QStringList{first, second}));
        // The two contents show that the second save wrote its own file and left the first as it
        // was.
        QCOMPARE(readAll(first), QByteArray("main 1"));
        QCOMPARE(readAll(second), QByteArray("main 2"));
        // The second dialog opened in the folder of the first file.
        QCOMPARE(f.dialogs.saves[1].StartFolder, f.dir());
        // SaveDialog.FileName holds the name really written, with its number, and not the name
        // accepted in the dialog.
        QCOMPARE(f.dispatch.SaveDialog.FileName, second);

        QVERIFY(!f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));  // cancelled
        QCOMPARE(f.dialogs.opens.size(), 1);
        QCOMPARE(f.dialogs.opens[0].StartFolder, f.dir());
        // A save also moves the starting point of Open: it proposes the file saved last, here with
        // its extension, unlike the name proposed by Save.
        QCOMPARE(f.dialogs.opens[0].Nazwa, QStringLiteral("Positioning_VMC_800_A_12_X_1.dt2"));
        QVERIFY(p->read.isEmpty());
        // A cancelled Open leaves its starting point alone.
        QCOMPARE(f.dispatch.OpenDialog.FileName, second);
    }

    // Save as into a folder that takes no file (/proc): refused, and the
    // next Save, Save as and Export open where the last good save was, or
    // in the page's measurement folder before any, never in the folder
    // refused.
    void aFailedSaveLeavesTheNextDialogWhereTheLastGoodSaveWas()
    {
        Fixture f;
        f.show(TPage::Positioning, &FileKinds::Pozycjonowanie, &ExportKinds::Pozycjonowanie);
        f.machine(QStringLiteral("VMC 800"), QStringLiteral("A/12"), QStringLiteral("X"));
        // On Linux no file can be created in /proc even by root, so the write fails without any
        // permissions being set up and without depending on the user who runs the tests.
        const auto refused = [](const TFileRequest&) { return QStringLiteral("/proc/x.dt2"); };
        f.dialogs.onSave = refused;
        QVERIFY(!f.dispatch.ZapiszMenuItemClick(f.item("ZapiszJakoMenuItem")));
        f.dialogs.onSave = TScriptedDialogs::acceptedAsProposed;
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        // Entry 0 is the refused Save as, entry 1 this save. The folder field is expected with its
        // trailing slash, which shows that the start folder came from the page's kind and not from
        // a file name.
        QCOMPARE(f.dialogs.saves[1].StartFolder, f.form.Katalog_Pozycjonowanie);

        const QString other = f.dir();
        f.dialogs.onSave = refused;
        QVERIFY(!f.dispatch.ZapiszMenuItemClick(f.item("ZapiszJakoMenuItem")));
        f.dialogs.onSave = [](const TFileRequest&) { return QStringLiteral("/proc/x.txt"); };
        QVERIFY(!f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        // With no onSave set, the dialogs below come back as cancelled. Their requests are still
        // recorded, and the start folder is all that is looked at.
        f.dialogs.onSave = {};
        QVERIFY(!f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QVERIFY(!f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        // The six are the refused Save as, the good save, the second refused Save as, the refused
        // export, and then the cancelled save and export. Only the last two, entries 4 and 5, are
        // checked below.
        QCOMPARE(f.dialogs.saves.size(), 6);
        // Here the folder comes from the file of the good save, so it is compared without a
        // trailing slash.
        QCOMPARE(f.dialogs.saves[4].StartFolder, other);
        QCOMPARE(f.dialogs.saves[5].StartFolder, other);
    }

    void saveNeverOverwritesWhenEveryNumberIsTaken()
    {
        Fixture f;
        TFakePage* p = f.show(TPage::DP, &FileKinds::DP);
        f.machine(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("Z"));
        const QString base = f.dir() + QStringLiteral("/DP_M_1_Z");
        // The bare name and the suffixes _1 to _1000 are all occupied, 1001 files in all.
        // Numbering has to give up at that point instead of falling back to a name in use.
        QVERIFY(writeFile(base + QStringLiteral(".dt12"), "keep"));
        for (int i = 1; i <= 1000; ++i)
            QVERIFY(writeFile(base + u'_' + QString::number(i) + QStringLiteral(".dt12"), "keep"));

        QVERIFY(!f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        // The failure is found while a name is being sought, so the page's writer is never called
        // and the planted file keeps its content.
        QVERIFY(p->written.isEmpty());
        QCOMPARE(readAll(base + QStringLiteral(".dt12")), QByteArray("keep"));
        QCOMPARE(f.msg.asked.size(), 1);
        QCOMPARE(f.msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(f.msg.asked[0].caption, L("ErrInfo"));
        QCOMPARE(f.msg.asked[0].text, L("ErrBladZapPlikDane"));
        // A save that wrote nothing must not become the starting point of the next Open.
        QVERIFY(f.dispatch.OpenDialog.FileName.isEmpty());
    }

    void machineDialogOnSaveAsAndSavedCheckButOnSaveOnlyWithoutName()
    {
        const struct {
            // The sender decides whether the machine dialog opens: Save skips it when the machine
            // has a name, while Save as and the call without a sender open it each time.
            const char* sender;  // null: the saved-check's call
            bool named;
            int dialogs;
        } rows[] = {
            {"ZapiszMenuItem", true, 0},
            {"ZapiszMenuItem", false, 1},
            {"ZapiszJakoMenuItem", true, 1},
            {nullptr, true, 1},
        };
        // Each row gets a new fixture, because the machine dialog renames the machine and a save
        // changes the starting points of the next dialogs.
        for (const auto& r : rows) {
            Fixture f;
            f.show(TPage::Velocity, &FileKinds::Predkosc);
            f.machine(r.named ? QStringLiteral("Old") : QString(), QStringLiteral("7"), QStringLiteral("Y"));
            // What the operator types into the machine dialog names the file.
            f.onMachineDialog = [](TDane_Maszyna& d) { d.Nazwa = QStringLiteral("New"); };
            f.dispatch.ZapiszMenuItemClick(r.sender ? f.item(r.sender) : nullptr);
            // All rows share the same source line, so the failure text has to say which sender and
            // which naming was being tried.
            const QString ctx = QStringLiteral("%1 named=%2").arg(QLatin1String(r.sender ? r.sender : "none")).arg(r.named);
            QVERIFY2(f.machineDialogs == r.dialogs, qPrintable(ctx));
            QCOMPARE(f.dialogs.saves.size(), 1);
            // The proposal is built after the machine dialog has closed, so "New" typed there
            // shows up in the name. Where no dialog opens, "Old" stays.
            QCOMPARE(f.dialogs.saves[0].Nazwa,
                     r.dialogs ? QStringLiteral("Velocity_New_7_Y") : QStringLiteral("Velocity_Old_7_Y"));
            QCOMPARE(f.dialogs.saves[0].FileExtension, QStringLiteral("dt3"));
        }
    }

    // Cancel in the machine-data dialog keeps the data as they were and the
    // save goes on to its file dialog, for Save as, Save without a name and
    // the saved-check's save (that of Open and Print); the file dialog's own
    // Cancel ends the save with nothing written.
    void machineDataCancelKeepsThemAndTheSaveGoesOn_data()
    {
        QTest::addColumn<QString>("sender");   // empty: the saved-check's call
        QTest::addColumn<QString>("name");     // the machine's name before
        QTest::addColumn<bool>("fileDialogCancelled");
        QTest::newRow("save as") << "ZapiszJakoMenuItem" << "Old" << false;
        QTest::newRow("save without a name") << "ZapiszMenuItem" << "" << false;
        QTest::newRow("saved-check") << "" << "Old" << false;
        QTest::newRow("save as, file dialog cancelled") << "ZapiszJakoMenuItem" << "Old" << true;
    }

    void machineDataCancelKeepsThemAndTheSaveGoesOn()
    {
        QFETCH(QString, sender);
        QFETCH(QString, name);
        QFETCH(bool, fileDialogCancelled);
        Fixture f;
        TFakePage* p = f.show(TPage::Velocity, &FileKinds::Predkosc);
        f.machine(name, QStringLiteral("7"), QStringLiteral("Y"));
        int asked = 0;
        // The dialog cancelled: the data stay as they were.
        f.dispatch.setMachineDataAnswer([&asked](TDane_Maszyna&) {
            // This callback takes the place of the one set by the fixture, so machineDialogs isn't
            // counted and the calls are counted here. Returning false is the Cancel.
            ++asked;
            return false;
        });
        if (fileDialogCancelled)
            f.dialogs.onSave = [](const TFileRequest&) { return QString(); };
        // An empty sender in the data row stands for a null pointer, which is how the saved-check
        // calls Save.
        const bool saved = f.dispatch.ZapiszMenuItemClick(sender.isEmpty() ? nullptr : f.item(sender.toLatin1()));
        QCOMPARE(asked, 1);
        QCOMPARE(f.form.Dane_Maszyna.Nazwa, name);
        QCOMPARE(f.dialogs.saves.size(), 1);
        // A machine without a name leaves no empty part in the proposed name.
        QCOMPARE(f.dialogs.saves[0].Nazwa,
                 name.isEmpty() ? QStringLiteral("Velocity_7_Y") : QStringLiteral("Velocity_") + name + QStringLiteral("_7_Y"));
        // Cancelling the machine dialog doesn't decide the result. Only a cancelled file dialog
        // makes Save return false and leaves nothing written.
        QCOMPARE(saved, !fileDialogCancelled);
        QCOMPARE(p->written.size(), fileDialogCancelled ? 0 : 1);
    }

    void exportWritesChosenTextFileOrNothingWithoutExport()
    {
        {
            // The MPS page has a file kind but no export.
            Fixture f;
            TFakePage* p = f.show(TPage::Mps, &FileKinds::MPS);
            // Without an export kind the command ends early: no dialog, no message and no call of
            // the page.
            QVERIFY(!f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
            QVERIFY(f.dialogs.saves.isEmpty());
            QVERIFY(f.msg.asked.isEmpty());
            QVERIFY(p->exported.isEmpty());
        }
        {
            // Rotary positioning exports like the linear axis; an existing
            // text file is replaced under its own name (the dialog asks).
            Is_Rotary_Pomiar = true;
            Fixture f;
            // With the rotary mode set, PositioningFileKind() gives the rotary kind, yet the
            // export kind is the linear one. The name and title expected below are therefore the
            // plain positioning ones.
            TFakePage* p = f.show(TPage::PositioningReport, &PositioningFileKind(), &ExportKinds::Pozycjonowanie);
            // The empty machine name is what raises the question about missing machine data. The
            // serial number and axis still go into the proposed name, giving Positioning_S_X.
            f.machine(QString(), QStringLiteral("S"), QStringLiteral("X"));
            const QString target = f.dir() + QStringLiteral("/Positioning_S_X.txt");
            QVERIFY(writeFile(target, "old"));
            // No to the machine question doesn't stop the export. It goes on with the data as they
            // are and leaves the machine dialog closed.
            f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
            QVERIFY(f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
            QCOMPARE(f.msg.asked.size(), 1);
            QCOMPARE(f.msg.asked[0].kind, TMsgKind::Question);
            QCOMPARE(f.msg.asked[0].caption, L("InfoPyt"));
            QCOMPARE(f.msg.asked[0].text, L("InfoBrakInfoMasz"));
            QCOMPARE(f.msg.asked[0].buttons, TMsgButtons::YesNo);
            QCOMPARE(f.machineDialogs, 0);
            const TFileRequest& z = f.dialogs.saves.value(0);
            QCOMPARE(z.DialogTitle, QStringLiteral("Positioning data - ") + L("InfoEksp"));
            QCOMPARE(z.FilterList, (QStringList{QStringLiteral("Positioning data (*.txt)"), QStringLiteral("All files (*)")}));
            QCOMPARE(z.FileExtension, QStringLiteral("txt"));
            QVERIFY(z.ConfirmOverwrite);
            // The existing file keeps its name here, where a save would have moved on to
            // Positioning_S_X_1.
            QCOMPARE(p->exported, QStringList{target});
            QCOMPARE(readAll(target), QByteArray("export"));
            // An export moves the starting point of the next save dialog just as a save does.
            QCOMPARE(f.dispatch.SaveDialog.FileName, target);
            QVERIFY(p->written.isEmpty());
        }
        {
            // Squareness: its own title, the flatness filter and name; Yes
            // to the machine question opens the dialog.
            typ_pomiaru_rownoleglosc = _prostopadlosc;
            Fixture f;
            // Both kinds are looked up from the mode set just above, so the mode has to be set
            // before this call.
            TFakePage* p = f.show(TPage::Flatness, &FlatnessMapFileKind(), &FlatnessMapExportKind());
            f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
            f.onMachineDialog = [](TDane_Maszyna& d) { d.Nazwa = QStringLiteral("Mill"); };
            QVERIFY(f.dispatch.EksportMenuItemClick(nullptr));
            QCOMPARE(f.machineDialogs, 1);
            const TFileRequest& z = f.dialogs.saves.value(0);
            QCOMPARE(z.DialogTitle, QStringLiteral("Squareness data - ") + L("InfoEksp"));
            QCOMPARE(z.FilterList.value(0), QStringLiteral("Flatness data (*.txt)"));
            // "Mill" was typed into the machine dialog that Yes opened, so the export too builds
            // its proposal after that dialog.
            QCOMPARE(z.Nazwa, QStringLiteral("Flatness_Mill"));
            QCOMPARE(p->exported.size(), 1);
        }
    }

    // A text export keeps its code page: a character the page has no byte
    // for stands as "?" in the file, and the export says which; a text the
    // page holds whole is exported without a word.
    void exportSaysWhatItsCodePageCouldNotWrite_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QByteArray>("inFile");
        QTest::addColumn<QString>("told");   // the characters named, empty: no message
        // Windows-1250 has the byte E4 for a with diaeresis but none for o with stroke. The first
        // is written as it is, the second becomes "?" and is the only character named in the
        // message.
        QTest::newRow("velocity, o with stroke") << "velocity" << QStringLiteral("Engineer \u00E4 \u00F8")
                                                 << QByteArray("Engineer \xE4 ?") << QStringLiteral("\u00F8");
        // These Polish letters all have a byte in the code page, BF, B9 and EA, so nothing is
        // replaced and no message may appear.
        QTest::newRow("velocity, Polish only") << "velocity" << QStringLiteral("In\u017Cynier \u0105\u0119")
                                               << QByteArray("In\xBFynier \xB9\xEA") << QString();
        // Six characters are replaced but only five are named: the Cyrillic capital at the start
        // comes again at the end and is listed once, in the order of first appearance.
        QTest::newRow("dynamic, Cyrillic and o with stroke")
            << "dynamic" << QStringLiteral("\u0418\u0432\u0430\u043D \u00F8 \u0418")
            << QByteArray("???? ? ?") << QStringLiteral("\u0418 \u0432 \u0430 \u043D \u00F8");
        // A character beyond the BMP is held as two UTF-16 units and leaves two question marks in
        // the file, though the message names it once, as a whole.
        QTest::newRow("straightness, a character beyond the BMP")
            << "straightness" << QStringLiteral("Ann \U0001F600") << QByteArray("Ann ??")
            << QStringLiteral("\U0001F600");
    }

    void exportSaysWhatItsCodePageCouldNotWrite()
    {
        QFETCH(QString, writer);
        QFETCH(QString, operatorName);
        QFETCH(QByteArray, inFile);
        QFETCH(QString, told);
        Fixture f;
        f.machine(QStringLiteral("Mill"), QStringLiteral("7"), QStringLiteral("X"));
        f.form.Dane_Maszyna.Operator = operatorName;
        TCykl runs;
        // A reference into runs, filled in place below. No further run is added while it is in
        // use, so it stays valid.
        TPunkt& run = runs.Add().Punkt;
        for (int i = 0; i < 3; ++i)
            run.Add(TP{double(i), 0.001 * i, 0.0});
        // The dispatch only needs some export kind to get as far as the page, so the same one
        // serves all three writers. The content comes from the exporter set below.
        TFakePage* p = f.show(writer == QLatin1String("straightness") ? TPage::Straightness : TPage::Velocity,
                              nullptr, &ExportKinds::Predkosc);
        // Captures runs, the writer's name and the fixture by reference. That holds because the
        // export is run within this same function.
        p->exporter = [&](const QString& path) {
            if (writer == QLatin1String("velocity"))
                return VelocityExportText(path, runs, f.form.Dane_Maszyna, _mm_s);
            if (writer == QLatin1String("dynamic"))
                return DynamicExportText(path, runs, f.form.Dane_Maszyna, 1000);
            return SaveWindows1250Lines(path, MicroSignForMu(ProstoliniowoscExportLines(runs, f.form.Dane_Maszyna, false)));
        };
        QVERIFY(f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        QCOMPARE(p->exported.size(), 1);
        const QByteArray bytes = readAll(p->exported[0]);
        // The code page kept: one byte a character, the line as the page holds it.
        const QByteArray operatorLine = (L("InfoOper", "Operator") + QStringLiteral(": ")).toLatin1() + inFile + "\r\n";
        // The whole line is looked for, from its label to the CR LF, so a replaced character that
        // took up more or fewer bytes than expected would show.
        QVERIFY2(bytes.contains(operatorLine), bytes.left(400).constData());
        if (told.isEmpty()) {
            QVERIFY(f.msg.asked.isEmpty());
            return;
        }
        QCOMPARE(f.msg.asked.size(), 1);
        QCOMPARE(f.msg.asked[0].kind, TMsgKind::Warning);
        // The end of the text is checked, so the list must hold exactly the expected characters,
        // with nothing after them.
        QVERIFY2(f.msg.asked[0].text.endsWith(u": " + told), qPrintable(f.msg.asked[0].text));
        QVERIFY(f.msg.asked[0].text.contains(QStringLiteral("Windows-1250")));
    }

    // Export starts in the folder of the last file saved, else in the kind's
    // folder; the FFT export has no folder of its own and starts in the
    // measurement folder.
    void exportStartFolder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<QString>("expected");  // "kind": the kind's folder, "saved": the last file's, "": the measurement folder
        QTest::newRow("velocity, nothing saved") << int(TPage::Velocity) << false << "kind";
        QTest::newRow("velocity, saved before") << int(TPage::Velocity) << true << "saved";
        QTest::newRow("FFT, nothing saved") << int(TPage::Fft) << false << "";
        QTest::newRow("FFT, saved before") << int(TPage::Fft) << true << "saved";
        QTest::newRow("DP, nothing saved") << int(TPage::DP) << false << "kind";
    }

    void exportStartFolder()
    {
        QFETCH(int, page);
        QFETCH(bool, savedBefore);
        QFETCH(QString, expected);
        Fixture f;
        f.machine(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("X"));
        // Two folders apart from the fixture's own, so the kind's folder, the last file's folder
        // and the measurement folder are three different paths and can't be mistaken for each
        // other.
        QTemporaryDir kindFolder, savedFolder;
        const TExportKind* kind = page == TPage::Fft        ? &ExportKinds::FFT
                                  : page == TPage::Velocity ? &ExportKinds::Predkosc
                                                            : &ExportKinds::DP;
        // All three kind folders are set for every row, Katalog_FFT too. The FFT row can then show
        // that its export passes over that field and starts in the measurement folder.
        for (QString* k : {&f.form.Katalog_FFT, &f.form.Katalog_Predkosc, &f.form.Katalog_DP})
            *k = kindFolder.path() + u'/';
        // Setting the name by hand stands for an earlier save. The file isn't created, as only its
        // folder is of interest.
        if (savedBefore)
            f.dispatch.SaveDialog.FileName = savedFolder.filePath(QStringLiteral("last.dt3"));
        // The page has no file kind here: the start folder has to come from the export kind alone.
        f.show(TPage::Id(page), nullptr, kind);
        // Every dialog is cancelled, since the recorded request already holds the start folder.
        f.dialogs.onSave = [](const TFileRequest&) { return QString(); };

        QVERIFY(!f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        QCOMPARE(f.dialogs.saves.size(), 1);
        const QString want = expected == QLatin1String("kind")    ? kindFolder.path() + u'/'
                             : expected == QLatin1String("saved") ? savedFolder.path()
                                                                  : f.form.UserMeasurementDirectory;
        QCOMPARE(f.dialogs.saves[0].StartFolder, want);
    }

    void openAndRecentFileAskTheSavedCheckOfThePageOnScreen()
    {
        Fixture f;
        // Unsaved positioning data elsewhere must not be asked about.
        TFakePage* positioning = f.put(TPage::Positioning, &FileKinds::Pozycjonowanie);
        // The positioning page would refuse if asked, but it is only put in place and not shown. A
        // check aimed at it instead of the page on screen would stop the open and raise its count.
        positioning->saved = false;
        TFakePage* dp = f.show(TPage::DP, &FileKinds::DP);
        const QString file = f.dir() + QStringLiteral("/run.dt12");
        f.dialogs.onOpen = [&](const TFileRequest&) { return file; };

        QVERIFY(f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        QCOMPARE(positioning->savedChecks, 0);
        QCOMPARE(dp->savedChecks, 1);
        QCOMPARE(dp->read, QStringList{file});
        QCOMPARE(dp->readAdd, QList<bool>{false});
        QCOMPARE(f.dialogs.opens.value(0).StartFolder, f.form.Katalog_DP);
        QCOMPARE(f.dispatch.OpenDialog.FileName, file);

        // A recent-file item carries its path in the status tip, so a bare action with that text
        // set can play the menu item.
        QAction recent;
        recent.setStatusTip(f.existing(QStringLiteral("older.dt12")));
        QVERIFY(f.dispatch.PlikOtworz(&recent));
        QCOMPARE(dp->savedChecks, 2);
        QCOMPARE(dp->read.value(1), recent.statusTip());
        // Opening a recent file also moves the starting point of the Open dialog.
        QCOMPARE(f.dispatch.OpenDialog.FileName, recent.statusTip());
        QCOMPARE(positioning->savedChecks, 0);

        // Cancel at the page's own question stops both, before any dialog.
        dp->saved = false;
        QVERIFY(!f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        recent.setStatusTip(f.existing(QStringLiteral("third.dt12")));
        QVERIFY(!f.dispatch.PlikOtworz(&recent));
        // Two checks from the opens that went through and two from the refused ones: each attempt
        // asks once.
        QCOMPARE(dp->savedChecks, 4);
        // Still the one dialog from the start. The saved-check comes before the file dialog, so a
        // refusal leaves nothing to choose.
        QCOMPARE(f.dialogs.opens.size(), 1);
        QCOMPARE(dp->read.size(), 2);
        QCOMPARE(f.dispatch.OpenDialog.FileName, f.dir() + QStringLiteral("/older.dt12"));
    }

    // A recent file that has gone since (moved, deleted, a folder not there)
    // is named in its own message, without the page's saved-check (the data
    // on screen stay either way) and without a read: the page keeps its file.
    void missingRecentFileIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("file deleted") << QStringLiteral("run.dt12");
        QTest::newRow("folder gone") << QStringLiteral("gone/run.dt12");
        QTest::newRow("a folder by that name") << QStringLiteral("folder.dt12");
    }
    void missingRecentFileIsNamed()
    {
        QFETCH(QString, name);
        Fixture f;
        TFakePage* dp = f.show(TPage::DP, &FileKinds::DP);
        dp->saved = false;  // a question would come first if one were asked
        const QString opened = f.existing(QStringLiteral("opened.dt12"));
        f.dispatch.OpenDialog.FileName = opened;
        // Made for every row, though only the third points at it. It shows that a path which
        // exists isn't enough: a folder by that name must be treated as a missing file.
        QVERIFY(QDir(f.dir()).mkpath(QStringLiteral("folder.dt12")));
        const QString path = QDir(f.dir()).filePath(name);
        TRecentFileList list;
        list.Add(path);
        // The path goes through the recent-file list and the form's menu, so the item's status tip
        // is filled by the program and not by the test.
        f.form.PrzypiszListePlikowMenu(list);
        QAction* recent = f.item("Plik0MainMenu");
        QCOMPARE(recent->statusTip(), path);

        QVERIFY(!f.dispatch.PlikOtworz(recent));
        QCOMPARE(dp->savedChecks, 0);
        QVERIFY(dp->read.isEmpty());
        // A missing file must not become the starting point of Open, which still names the file
        // opened before.
        QCOMPARE(f.dispatch.OpenDialog.FileName, opened);
        QCOMPARE(f.msg.asked.size(), 1);
        const auto& a = f.msg.asked[0];
        QCOMPARE(a.kind, TMsgKind::Error);
        QCOMPARE(a.caption, L("ErrInfo"));
        QCOMPARE(a.buttons, TMsgButtons::Ok);
        // The path is shown with the separators of the platform, so the expected text is converted
        // the same way.
        QCOMPARE(a.text, QStringLiteral("The data file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    }

    void openFromReportAddButtonAddsRuns()
    {
        Fixture f;
        TFakePage* p = f.show(TPage::PositioningReport, &FileKinds::Pozycjonowanie);
        // The file needn't exist: the fake page only records the path it is given and reads
        // nothing.
        f.dialogs.onOpen = [](const TFileRequest&) { return QStringLiteral("/data/a.dt2"); };
        QPushButton add;
        // The sender's object name is what marks the call as adding to the runs on the page. The
        // same command from the menu item replaces them, hence true and then false below.
        add.setObjectName(QStringLiteral("PozycjonowanieRaportPrzegladanieDodajButton"));
        QVERIFY(f.dispatch.OtworzMenuItemClick(&add));
        QVERIFY(f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        QCOMPARE(p->readAdd, (QList<bool>{true, false}));
        // The second dialog starts at the file chosen first.
        QCOMPARE(f.dialogs.opens[1].StartFolder, QStringLiteral("/data"));
        QCOMPARE(f.dialogs.opens[1].Nazwa, QStringLiteral("a.dt2"));
    }

    void pagesWithoutFileKindOnlyRunTheSavedCheck()
    {
        Fixture f;
        TFakePage* p = f.show(TPage::Linear);
        p->printTable = false;
        QVERIFY(!f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        QVERIFY(!f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem")));
        QVERIFY(!f.dispatch.ZapiszMenuItemClick(nullptr));
        QVERIFY(!f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem")));
        // Four calls leave a count of one, so the commands that find no file kind don't ask about
        // unsaved data again and again.
        QCOMPARE(p->savedChecks, 1);
        QVERIFY(f.dialogs.opens.isEmpty());
        QVERIFY(f.dialogs.saves.isEmpty());
        QCOMPARE(f.machineDialogs, 0);
        QVERIFY(f.msg.asked.isEmpty());
    }

    void dp3dCompanionChangesOnlyTheSuffix()
    {
        // The suffix is exchanged only at the very end of the path and without regard to case, so
        // RUN.DT14 gives RUN.dt4. Any other ending is kept and the companion's suffix is added, as
        // in run.txt.dt4. A name made of the suffix alone, .dt14, is treated the same way, as
        // nothing would be left before it.
        const struct {
            const char* path;
            const char* companion;
        } rows[] = {
            {"/m/dt14/run.dt14", "/m/dt14/run.dt4"},
            {"/m/old.dt14.d/run_dt14.dt14", "/m/old.dt14.d/run_dt14.dt4"},
            {"/m/RUN.DT14", "/m/RUN.dt4"},
            {"/m/run.txt", "/m/run.txt.dt4"},
            {"/m/run.dt4", "/m/run.dt4.dt4"},
            {"/m/.dt14", "/m/.dt14.dt4"},
            {"run.dt14", "run.dt4"},
        };
        for (const auto& r : rows)
            QCOMPARE(CompanionPath(QString::fromUtf8(r.path), QStringLiteral("dt14"), QStringLiteral("dt4")),
                     QString::fromUtf8(r.companion));

        Fixture f;
        // The folder's name holds the suffix twice, so an exchange made anywhere but at the end of
        // the path would send the companion to another folder.
        const QString folder = f.dir() + QStringLiteral("/dt14 tests.dt14");
        QVERIFY(QDir().mkpath(folder));
        f.form.Katalog_DP3D = folder + u'/';
        TFakePage* p = f.show(TPage::DP3D, &FileKinds::DP3D, &ExportKinds::DP3D);
        // The dialog returns the same name each time, so each number seen below comes from the
        // dispatch and not from the operator's choice.
        f.dialogs.onSave = [&](const TFileRequest&) -> QString { return folder + QStringLiteral("/run.dt14"); };
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszJakoMenuItem")));
        QCOMPARE(f.dialogs.saves[0].StartFolder, f.form.Katalog_DP3D);
        QCOMPARE(p->written, QStringList{folder + QStringLiteral("/run.dt14")});
        QCOMPARE(p->companions, QStringList{folder + QStringLiteral("/run.dt4")});
        QVERIFY(QFile::exists(folder + QStringLiteral("/run.dt4")));
        // Open starts at the measurement file, not at its companion.
        QCOMPARE(f.dispatch.OpenDialog.FileName, folder + QStringLiteral("/run.dt14"));

        // Saved again: both get the next number, and neither earlier file is touched.
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszJakoMenuItem")));
        QCOMPARE(p->written.value(1), folder + QStringLiteral("/run_1.dt14"));
        // The companion's name is derived from the numbered main file, which keeps the pair
        // recognisable: run_1.dt14 belongs with run_1.dt4.
        QCOMPARE(p->companions.value(1), folder + QStringLiteral("/run_1.dt4"));
        QCOMPARE(readAll(folder + QStringLiteral("/run.dt14")), QByteArray("main 1"));

        // A companion name taken by another file is numbered, not replaced.
        QVERIFY(writeFile(folder + QStringLiteral("/run_2.dt4"), "other"));
        QVERIFY(f.dispatch.ZapiszMenuItemClick(f.item("ZapiszJakoMenuItem")));
        QCOMPARE(p->written.value(2), folder + QStringLiteral("/run_2.dt14"));
        // The main file takes run_2, the next free number for it. Its companion would be
        // run_2.dt4, which is taken, so that name gets a number of its own and becomes
        // run_2_1.dt4.
        QCOMPARE(p->companions.value(2), folder + QStringLiteral("/run_2_1.dt4"));
        QCOMPARE(readAll(folder + QStringLiteral("/run_2.dt4")), QByteArray("other"));
    }

    void continuousPagesFilterOnlyTheirOwnKind()
    {
        const struct {
            TPage::Id page;
            const TFileKind* rodzaj;
            const TExportKind* eksport;
            const char* filter;
            // True where the Open and Save dialogs also offer every file. Of these kinds only
            // Dynamic does; the other three show their own files alone.
            bool fileAll;
        } rows[] = {
            {TPage::Dynamic, &FileKinds::Dynamic, &ExportKinds::Dynamic, "Dynamic data (*.dt10)", true},
            {TPage::DP, &FileKinds::DP, &ExportKinds::DP, "DP data (*.dt12)", false},
            {TPage::DC, &FileKinds::DC, &ExportKinds::DC, "Circular test data (*.dt13)", false},
            {TPage::DP3D, &FileKinds::DP3D, &ExportKinds::DP3D, "DP3D data (*.dt14)", false},
        };
        const QString all = QStringLiteral("All files (*)");
        for (const auto& r : rows) {
            Fixture f;
            f.show(r.page, r.rodzaj, r.eksport);
            f.machine(QStringLiteral("M"), QString(), QString());
            f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem"));
            f.dialogs.onSave = [](const TFileRequest&) { return QString(); };
            // The save is cancelled before the export runs, so entry 0 of saves belongs to Save
            // and entry 1 to Export.
            f.dispatch.ZapiszMenuItemClick(f.item("ZapiszMenuItem"));
            f.dispatch.EksportMenuItemClick(f.item("EksportMenuItem"));
            QStringList expected{QString::fromUtf8(r.filter)};
            if (r.fileAll)
                expected << all;
            QCOMPARE(f.dialogs.opens.value(0).FilterList, expected);
            QCOMPARE(f.dialogs.saves.value(0).FilterList, expected);
            // The text export always offers every file.
            QCOMPARE(f.dialogs.saves.value(1).FilterList.value(1), all);
            QCOMPARE(f.dialogs.saves.value(0).FileExtension, QString::fromLatin1(r.rodzaj->FileExtension));
        }
    }

    void readerExceptionShowsReadError()
    {
        Fixture f;
        TFakePage* p = f.show(TPage::Fft, &FileKinds::FFT);
        // The exception thrown by the page must be caught in the dispatch, which turns it into a
        // message and a false result for both ways of opening.
        p->throwOnRead = true;
        f.dialogs.onOpen = [](const TFileRequest&) { return QStringLiteral("/x/bad.dt7"); };
        QVERIFY(!f.dispatch.OtworzMenuItemClick(f.item("OtworzMenuItem")));
        QAction recent;
        // The recent file has to exist, because a missing one is refused before the page is asked
        // to read. The path from the dialog above gets as far as the reader without existing.
        recent.setStatusTip(f.existing(QStringLiteral("bad2.dt7")));
        QVERIFY(!f.dispatch.PlikOtworz(&recent));
        QCOMPARE(f.msg.asked.size(), 2);
        // What was thrown is the reason, after the file, on a line of its own.
        const QStringList files{QStringLiteral("/x/bad.dt7"), recent.statusTip()};
        for (int i = 0; i < 2; ++i) {
            const auto& a = f.msg.asked[i];
            QCOMPARE(a.kind, TMsgKind::Error);
            QCOMPARE(a.caption, L("ErrInfo"));
            // The label stands on the first line, then the file and the thrown text, for instance
            // "/x/bad.dt7: corrupt".
            QCOMPARE(a.text, L("ErrBladOdczPlikDane") + u'\n' + QDir::toNativeSeparators(files[i]) + QStringLiteral(": corrupt"));
            QCOMPARE(a.buttons, TMsgButtons::Ok);
        }
    }

    void printAsksForMachineDataAndReachesOnlyPagesThatPrint()
    {
        {
            // A continuous-test page: the question, then nothing printed.
            Fixture f;
            TFakePage* p = f.show(TPage::DP, &FileKinds::DP);
            f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
            f.dispatch.DrukujMenuItemClick(f.item("DrukujMenuItem"));
            f.dispatch.PodgladWydrukuMenuItemClick(f.item("PodgladWydrukuMenuItem"));
            // Print and preview together raise one question, although the machine is still without
            // a name: the callback here counts the dialog and fills nothing in.
            QCOMPARE(f.msg.asked.size(), 1);
            QCOMPARE(f.msg.asked[0].text, L("InfoBrakInfoMasz"));
            QCOMPARE(f.machineDialogs, 1);
            // The page doesn't report HasPrint, so neither command may reach its print methods,
            // even after the machine question has been answered.
            QCOMPARE(p->prints + p->previews, 0);
        }
        {
            // A report page: named machine, no question; the item is off
            // while the report runs and back on afterwards, also after a throw.
            Fixture f;
            TFakePage* p = f.show(TPage::PositioningReport, &FileKinds::Pozycjonowanie);
            p->printTable = true;
            f.machine(QStringLiteral("M"), QString(), QString());
            QAction* druk = f.item("DrukujMenuItem");
            QAction* podglad = f.item("PodgladWydrukuMenuItem");
            // As the report page's menu shows them.
            f.form.MenuItemsOn(druk, true);
            f.form.MenuItemsOn(podglad, true);
            // Both items are switched on beforehand, as an item that was off from the start would
            // satisfy these flags without the dispatch doing anything.
            bool offWhilePrinting = false, offWhilePreviewing = false;
            // The flags only ever go from false to true, so what was seen during one print isn't
            // lost when the callback runs again for the other command.
            p->duringPrint = [&] {
                offWhilePrinting = offWhilePrinting || !druk->isEnabled();
                offWhilePreviewing = offWhilePreviewing || !podglad->isEnabled();
            };
            f.dispatch.DrukujMenuItemClick(druk);
            QVERIFY(offWhilePrinting);
            QVERIFY(druk->isEnabled());
            f.dispatch.PodgladWydrukuMenuItemClick(podglad);
            QVERIFY(offWhilePreviewing);
            QVERIFY(podglad->isEnabled());
            QCOMPARE(p->prints, 1);
            QCOMPARE(p->previews, 1);
            QVERIFY(f.msg.asked.isEmpty());

            // The failure now leaves PrintPage as an exception. The item still has to be switched
            // on again, or the operator couldn't try once more.
            p->duringPrint = [] { throw std::runtime_error("printer"); };
            f.dispatch.DrukujMenuItemClick(druk);
            QVERIFY(druk->isEnabled());
            QCOMPARE(f.msg.asked.size(), 1);
            QCOMPARE(f.msg.asked[0].text, L("ErrDrukWykr"));
        }
    }

    void chartReportReportsFailedPrintOnly()
    {
        // WykresRaport is static and needs no window, so there is no Fixture here; the messenger
        // is installed by hand and removed at the end, before msg is destroyed.
        TScriptedMessenger msg;
        setMessenger(&msg);
        QPushButton button;
        bool offDuringReport = false;
        QString title;
        auto report = [&](bool result) {
            // The result is captured by value because it is a parameter of the outer lambda and is
            // gone once that returns. The rest are locals of the test and outlive the callback.
            return [&, result](bool, const QString& t) {
                offDuringReport = !button.isEnabled();
                title = t;
                return result;
            };
        };
        // The three calls pin down when an error is shown. A false result with the second argument
        // false is silent, and so is a success with it true; only true together with a false
        // result brings the message.
        TFileDispatch::WykresRaport(&button, false, report(false));
        QVERIFY(offDuringReport);
        QVERIFY(button.isEnabled());
        QCOMPARE(title, L("InfoWykMPS"));
        QVERIFY(msg.asked.isEmpty());
        TFileDispatch::WykresRaport(&button, true, report(true));
        QVERIFY(msg.asked.isEmpty());
        TFileDispatch::WykresRaport(&button, true, report(false));
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(msg.asked[0].text, L("ErrDrukWykr"));
        QCOMPARE(msg.asked[0].caption, L("ErrInfo"));
        setMessenger(nullptr);
    }

    void qtDialogsAddSuffixAndNeverPromptOnSave()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The target exists from the start. Save must return its name without a prompt, and the
        // later call with ConfirmOverwrite must raise one for the same file.
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("abc.dt2")), "old"));
        TQtFileDialogs dialogi;
        TFileRequest z;
        z.DialogTitle = QStringLiteral("Positioning data");
        z.FilterList = QStringList{QStringLiteral("Positioning data (*.dt2)"), QStringLiteral("All files (*)")};
        z.StartFolder = tmp.path() + u'/';
        z.Nazwa = QStringLiteral("abc");
        z.FileExtension = QStringLiteral("dt2");

        // Accepts (or rejects) the modal file dialog; a prompt it raises
        // over itself is noted and answered No.
        TPromptAnswerer prompt;
        const bool& prompted = prompt.prompted;
        // Must be called before each dialog: Save blocks in its own event loop, and the zero timer
        // set here fires inside that loop. It also clears the note of an earlier prompt. The
        // choice is captured by value, as the timer runs after this lambda has returned.
        auto answer = [&prompt](bool accept) {
            prompt.prompted = false;
            QTimer::singleShot(0, [accept] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                QCOMPARE(d->windowTitle(), QStringLiteral("Positioning data"));
                // Only Qt's own dialog is made of widgets that the test can reach and close; a
                // native one would be out of its hands.
                QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
                // Through QDialog: QFileDialog hides accept(), which still runs its checks.
                accept ? static_cast<QDialog*>(d)->accept() : d->reject();
                // When the accept was refused, for instance by No at the replace prompt, the
                // dialog stays open and Save would never return. Rejecting it ends the wait with
                // an empty path.
                if (d->isVisible())
                    d->reject();
            });
        };
        answer(true);
        QCOMPARE(dialogi.Save(z), tmp.filePath(QStringLiteral("abc.dt2")));
        QVERIFY(!prompted);
        answer(false);
        QVERIFY(dialogi.Save(z).isEmpty());
        // The text export asks before it replaces a file.
        z.ConfirmOverwrite = true;
        // The dialog is accepted, the prompt is answered No and the dialog is then rejected, so
        // the path comes back empty.
        answer(true);
        QVERIFY(dialogi.Save(z).isEmpty());
        QVERIFY(prompted);
        z.Nazwa = QStringLiteral("abc.dt2");
        // The open dialog is driven by the same answer, which works because the request keeps its
        // title. The name now carries its extension and names a file that exists.
        answer(true);
        QCOMPARE(dialogi.AskOpenPath(z), tmp.filePath(QStringLiteral("abc.dt2")));
    }

    // The save dialog the windows share: the scripted one where given,
    // else Qt's own over the window asking.
    void saveThroughDialogsTakesTheGivenDialogsElseQts()
    {
        TFileRequest z;
        z.DialogTitle = QStringLiteral("Table");
        z.Nazwa = QStringLiteral("tab");
        z.FileExtension = QStringLiteral("txt");
        testsupport::TFakeFileDialogs fake;
        fake.path = QStringLiteral("/tmp/tab.txt");
        QWidget okno;
        // The scripted dialog returns its fixed path and opens no window, so no timer is needed
        // here to close one.
        QCOMPARE(SaveThroughDialogs(&fake, &okno, z), QStringLiteral("/tmp/tab.txt"));
        QCOMPARE(fake.saves.size(), 1);
        QCOMPARE(fake.saves[0].Nazwa, QStringLiteral("tab"));
        QVERIFY(fake.opens.isEmpty());

        QPointer<QWidget> parent;
        QString title;
        // Set before the call because the dialog blocks. The parent and title are noted while the
        // dialog still exists, since it may be gone once the call returns.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            parent = d->parentWidget();
            title = d->windowTitle();
            d->reject();
        });
        QVERIFY(SaveThroughDialogs(nullptr, &okno, z).isEmpty());
        QCOMPARE(parent.data(), &okno);
        QCOMPARE(title, QStringLiteral("Table"));
        // Still the one request from the first call: with a null pointer the scripted dialogs
        // aren't touched.
        QCOMPARE(fake.saves.size(), 1);
    }

    // The program's save dialog as the operator uses it: a type chosen in
    // its list, a name typed into it, Save. The name gets the chosen type's
    // extension; the request's default only when the type is every file.
    void saveDialogGivesTheChosenTypesExtension_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("defaultExtension");
        // An index into the filter list. For the programs 0 is *.nc, 1 is *.mpf and 2 is every
        // file; -1 leaves the list as the dialog opened it.
        QTest::addColumn<int>("chosen");    // the type picked in the list; -1: as proposed
        QTest::addColumn<QString>("folder"); // below the temporary folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        const QStringList programs = QtFilters(QStringLiteral("G-code programs (*.nc)|*.nc|G-code programs (*.mpf)|*.mpf|All files (*.*)|*.*"));
        const QStringList texts = QtFilters(QStringLiteral("|Text|*.txt;*.csv|All files (*.*)|*.*"));
        QTest::newRow("program, first type") << programs << "txt" << -1 << "" << "prog" << "prog.nc";
        QTest::newRow("program, second type") << programs << "txt" << 1 << "" << "prog" << "prog.mpf";
        // Differs from -1 in that the type is actually picked, with the signals that go with it,
        // although it is the one already shown.
        QTest::newRow("program, back to the first") << programs << "txt" << 0 << "" << "prog" << "prog.nc";
        QTest::newRow("program, all files") << programs << "txt" << 2 << "" << "prog" << "prog.txt";
        // An extension typed by the operator is kept even when it matches no type in the list.
        QTest::newRow("program typed with extension") << programs << "txt" << -1 << "" << "prog.cnc" << "prog.cnc";
        // The dot belongs to the folder v1.2. Looking for an extension in the whole path would
        // take ".2/prog" for one and add nothing.
        QTest::newRow("program in a folder with a dot") << programs << "txt" << -1 << "v1.2" << "prog" << "v1.2/prog.nc";
        // Where one type holds several patterns, the request's default wins if it is among them:
        // csv is the second pattern here and is still chosen. The next row has dat, which isn't
        // among them, so the first pattern, txt, is used.
        QTest::newRow("two extensions, default among them") << texts << "csv" << -1 << "" << "a" << "a.csv";
        QTest::newRow("two extensions, default not among them") << texts << "dat" << -1 << "" << "a" << "a.txt";
        QTest::newRow("two extensions, all files") << texts << "dat" << 1 << "" << "a" << "a.dat";
    }

    void saveDialogGivesTheChosenTypesExtension()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, defaultExtension);
        QFETCH(int, chosen);
        QFETCH(QString, folder);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString start = folder.isEmpty() ? tmp.path() : tmp.filePath(folder);
        QVERIFY(QDir().mkpath(start));
        TFileRequest z;
        z.DialogTitle = QStringLiteral("Save");
        z.FilterList = filters;
        z.StartFolder = start;
        // Replaced by the typed name, so a result built from "proposed" would show that the typing
        // had no effect.
        z.Nazwa = QStringLiteral("proposed");
        z.FileExtension = defaultExtension;
        z.ConfirmOverwrite = true;

        // Set once the dialog's fields have been found and filled. It separates a dialog that
        // couldn't be operated from one that returned a wrong path.
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (chosen >= 0) {
                // As the operator picks a type from the list.
                auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                if (!types)
                    return d->reject();
                types->setCurrentIndex(chosen);
                // setCurrentIndex changes the choice but doesn't send the activated signals, which
                // are meant for a choice made by the user. They are sent by hand so that whatever
                // listens to them reacts as it would to the operator.
                Q_EMIT types->activated(chosen);
                Q_EMIT types->textActivated(types->currentText());
            }
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return d->reject();
            name->setText(typed);
            driven = true;
            static_cast<QDialog*>(d)->accept();
            // An accept that was refused leaves the dialog open; rejecting it keeps the test from
            // hanging in Save.
            if (d->isVisible())
                d->reject();
        });
        TQtFileDialogs dialogi;
        const QString path = dialogi.Save(z);
        QVERIFY(driven);
        QCOMPARE(path, tmp.filePath(saved));
    }

    // A name typed without extension is checked for replacing under its full name.
    void saveDialogAsksBeforeReplacingTheFileOfTheFullName()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("prog.nc")), "old"));
        TFileRequest z;
        z.FilterList = QtFilters(QStringLiteral("G-code programs (*.nc)|*.nc|All files (*.*)|*.*"));
        z.StartFolder = tmp.path();
        // The default differs from the type in the list on purpose. The name typed is "prog" and
        // only prog.nc exists, so a check made for "prog" or "prog.txt" would find nothing to ask
        // about.
        z.FileExtension = QStringLiteral("txt");
        z.ConfirmOverwrite = true;
        TPromptAnswerer prompt;
        const bool& prompted = prompt.prompted;
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("prog"));
            static_cast<QDialog*>(d)->accept();
            if (d->isVisible())
                d->reject();
        });
        TQtFileDialogs dialogi;
        QVERIFY(dialogi.Save(z).isEmpty());
        QVERIFY(prompted);
        // The dialog only picks a path, so the file on disk must be as it was before.
        QCOMPARE(readAll(tmp.filePath(QStringLiteral("prog.nc"))), QByteArray("old"));
    }

    void delphiFiltersBecomeQtFilters()
    {
        // The source text is a list of caption and pattern pairs divided by bars. A caption that
        // already shows its pattern doesn't get it twice, and *.* becomes a lone *, which also
        // matches names without a dot.
        QCOMPARE(QtFilters(QStringLiteral("Data (*.dt2)|*.dt2|All files (*.*)|*.*")),
                 (QStringList{QStringLiteral("Data (*.dt2)"), QStringLiteral("All files (*)")}));
        // The bar at the front is skipped. The caption "Text" shows no pattern, so the patterns
        // are added to it in brackets, with spaces in place of the semicolons.
        QCOMPARE(QtFilters(QStringLiteral("|Text|*.txt;*.csv")), QStringList{QStringLiteral("Text (*.txt *.csv)")});
        // The bar at the end must not produce an empty entry.
        QCOMPARE(QtFilters(QStringLiteral("Data (*.dt2)|*.dt2|")), QStringList{QStringLiteral("Data (*.dt2)")});
        QVERIFY(QtFilters(QString()).isEmpty());
    }
};

// Supplies main with the application object, which the widgets and the event filter here need. The
// include after it brings in the meta-object code, required because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestFileDispatch)
#include "test_filedispatch.moc"
