// The main window's creation steps (working folder, settings, measurement
// folders) and its close sequence (saved-check, exit question, what is
// written on close).

#include "app/mainform.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/recentfiles.h"
#include "core/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>

using namespace zyl;

// QTest stores a column's values in QVariant, so the answer type must be registered before
// addColumn and QFETCH can use it. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(zyl::TMsgAnswer)

namespace {

// Also the key by which the scripted answers tell the save question from any other, so the page
// must ask with exactly this text.
const QString kSavePrompt = QStringLiteral("Save the measurement?");

// A measurement page whose saved-check asks like the real ones: Yes saves,
// No discards, Cancel keeps the program open.
class TSavingPage : public TPage {
public:
    TSavingPage(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("Saving%1").arg(n)) {}
    int saves = 0;

    // True lets the close go on, false stops it. With Is_Zapisane already set nothing is asked. No
    // returns true but leaves the flag false, so only a real save marks the measurement as saved.
    bool SavedCheck() override
    {
        if (form().Is_Zapisane)
            return true;
        switch (messenger().ask(TMsgKind::Question, QString(), kSavePrompt, TMsgButtons::YesNoCancel)) {
        case TMsgAnswer::Yes:
            ++saves;
            form().Is_Zapisane = true;
            return true;
        case TMsgAnswer::No:
            return true;
        default:
            return false;
        }
    }
};

// A missing file counts as not holding the text. The search runs over the text the loaded document
// gives back, ignoring case, not over the raw bytes.
bool fileHas(const QString& path, const QString& text)
{
    if (!QFileInfo::exists(path))
        return false;
    return TIniDocument(path).ToText().contains(text, Qt::CaseInsensitive);
}

} // namespace

// Drives real main windows with the head replaced by stub hooks and each question answered by
// script, then checks what was asked, what reached the disk and whether the head was disconnected.
// Every test uses its own temporary folder, but the program settings, the machine list and the
// simulation flag are global and carry over from one test to the next unless reset.
class TestLifecycle : public QObject {
    Q_OBJECT

    TScriptedMessenger msg;
    // The replies given to the save question and to any other question. init leaves them as they
    // stand, so a test that depends on a reply sets it first.
    TMsgAnswer saveAnswer = TMsgAnswer::Cancel;
    TMsgAnswer exitAnswer = TMsgAnswer::Cancel;
    int disconnects = 0;

    // Counts exact matches of the whole message text; each comparison adds 0 or 1.
    int asked(const QString& text) const
    {
        int n = 0;
        for (const auto& a : msg.asked)
            n += a.text == text;
        return n;
    }

    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [](int, int, int, int) { return true; };
        h.serviceOff = [] {};
        h.resetErrorFlags = [] {};
        h.signalOff = [] {};
        h.signalReset = [] {};
        h.rotaryPresent = [] { return false; };
        h.disconnectHead = [this] { ++disconnects; };
        return h;
    }

private Q_SLOTS:
    void init()
    {
        msg.asked.clear();
        // The replies are read when a question is asked, not here, so a test can set them after
        // init has run.
        msg.answer = [this](const TScriptedMessenger::Asked& a) {
            return a.text == kSavePrompt ? saveAnswer : exitAnswer;
        };
        setMessenger(&msg);
        disconnects = 0;
        Is_Symulacja = false;
    }

    void cleanup()
    {
        // The global messenger points at a member of this object, so it is detached after each
        // test. The simulation flag is cleared because one of the tests below turns it on.
        setMessenger(nullptr);
        Is_Symulacja = false;
    }

    // Columns: the page shown, the two replies, then what must follow. The close goes through only
    // when the save question is not cancelled and, away from the menu page, the exit question gets
    // Yes. The exit question is not reached after a cancelled save, hence 0 in the first row.
    void closeSequence_data()
    {
        QTest::addColumn<TPage::Id>("pageNo");
        QTest::addColumn<TMsgAnswer>("save");
        QTest::addColumn<TMsgAnswer>("exit");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("exitAsked");

        QTest::newRow("save Cancel ends the close") << TPage::Positioning << TMsgAnswer::Cancel << TMsgAnswer::Yes << false << 0 << 0;
        QTest::newRow("save No, exit Yes") << TPage::Positioning << TMsgAnswer::No << TMsgAnswer::Yes << true << 0 << 1;
        QTest::newRow("save Yes, exit Yes") << TPage::Positioning << TMsgAnswer::Yes << TMsgAnswer::Yes << true << 1 << 1;
        QTest::newRow("exit No stays") << TPage::Positioning << TMsgAnswer::No << TMsgAnswer::No << false << 0 << 1;
        // The save comes before the exit question and is not undone by it: one save is counted
        // although the window stays open.
        QTest::newRow("exit Cancel stays") << TPage::Positioning << TMsgAnswer::Yes << TMsgAnswer::Cancel << false << 1 << 1;
        // Both replies are No, yet the window closes: the saving page stands at Positioning, not
        // on the menu page shown here, so its check is not the one that counts.
        QTest::newRow("menu page asks no exit question") << TPage::Menu << TMsgAnswer::No << TMsgAnswer::No << true << 0 << 0;
    }

    void closeSequence()
    {
        QFETCH(TPage::Id, pageNo);
        QFETCH(TMsgAnswer, save);
        QFETCH(TMsgAnswer, exit);
        QFETCH(bool, closes);
        QFETCH(int, saves);
        QFETCH(int, exitAsked);
        saveAnswer = save;
        exitAnswer = exit;

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        TMainForm f(hooks());
        f.SettingsPath = tmp.filePath(QStringLiteral("settings.ini"));
        auto* p = new TSavingPage(f, TPage::Positioning);
        // The page that ReplacePage gives back is deleted here. The new page belongs to the window
        // from now on; the test only keeps a pointer to read its counter while the window lives.
        delete f.ReplacePage(p);
        f.show();
        f.ChangeMeasurementPage(pageNo);
        // One cycle and a cleared saved flag make an unsaved measurement. Without the cleared flag
        // SavedCheck would return at once and no row would see the save question. The cycle also
        // shows later whether the close emptied the list.
        f.Cykl.Add();
        f.Is_Zapisane = false;

        QCOMPARE(f.close(), closes);
        QCOMPARE(p->saves, saves);
        QCOMPARE(asked(QStringLiteral("Are you sure you want to exit?")), exitAsked);
        // Checked only when the exit question was asked, since last() needs a list that is not
        // empty. It also shows that nothing was asked after the exit question.
        if (exitAsked)
            QCOMPARE(msg.asked.last().buttons, TMsgButtons::YesNoCancel);
        // A refused close must leave the head connected, and a completed one must disconnect it
        // exactly once.
        QCOMPARE(disconnects, closes ? 1 : 0);
        // The folder is new, so the file can exist only if this close wrote it. A refused close
        // writes nothing.
        QCOMPARE(QFileInfo::exists(f.SettingsPath), closes);
        if (closes) {
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
            QCOMPARE(f.Cykl.Count(), 0);
        } else {
            // Nothing of the measurement on screen is lost.
            QVERIFY(f.isVisible());
            QCOMPARE(activePageMeasurementIndex.load(), pageNo);
            QCOMPARE(f.Cykl.Count(), 1);
            // The flag follows the save, not the close: it is true after Yes then Cancel, and
            // false when the save was declined or cancelled.
            QCOMPARE(f.Is_Zapisane, saves > 0);
        }
    }

    void settingsWrittenOnCloseExceptInSimulation_data()
    {
        QTest::addColumn<bool>("simulation");
        QTest::newRow("head") << false;
        QTest::newRow("simulation") << true;
    }

    void settingsWrittenOnCloseExceptInSimulation()
    {
        QFETCH(bool, simulation);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        TMainForm f(hooks());
        // The folder "sub" does not exist yet, so the write on close has to make it.
        f.SettingsPath = tmp.filePath(QStringLiteral("sub/settings.ini"));
        // From the menu page the close asks no exit question, so the result does not hang on the
        // scripted replies.
        f.ChangeMeasurementPage(TPage::Menu);
        f.Lista_Pliki_DP.Add(QStringLiteral("/data/run.dtdp"));
        Is_Symulacja = simulation;

        QVERIFY(f.close());
        // One key stands for the settings as a whole. The file itself exists in both rows, so its
        // mere presence would prove nothing here.
        QCOMPARE(fileHas(f.SettingsPath, QStringLiteral("UserMeasurementDirectory")), !simulation);
        // The recent files are written either way.
        QVERIFY(fileHas(f.SettingsPath, QStringLiteral("/data/run.dtdp")));
        QVERIFY(fileHas(f.SettingsPath, RecentFileKey(TRecentKind::DP, 0)));
    }

    void createMakesWorkingFolderAndFillsFolders()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString docs = tmp.filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(docs));

        TMainForm f(hooks());
        f.SettingsPath = tmp.filePath(QStringLiteral("missing.ini"));
        f.DocumentsFolder = docs;
        // The settings are global and may hold folders from an earlier test. They are emptied, and
        // the settings file is missing, so the folders checked below can only be the defaults set
        // by FormCreate.
        ProgramSettings().UserMeasurementDirectory.clear();
        ProgramSettings().Katalog_MPS.clear();
        ProgramSettings().Katalog_DC.clear();
        ProgramSettings().Katalog_DP3D.clear();
        f.FormCreate();

        // The working folder is named after the program file without its last suffix: for prog.exe
        // it would be Documents/prog/, with the results in Documents/prog/Measurement results/.
        // Both paths end in a slash, and the comparisons depend on it.
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        const QString glowny = QDir(docs).filePath(name) + QLatin1Char('/');
        QCOMPARE(Katalog_Glowny, glowny);
        const QString wyniki = glowny + QStringLiteral("Measurement results/");
        QVERIFY(QFileInfo(wyniki).isDir());
        for (const QString& k : {f.UserMeasurementDirectory, f.Katalog_Pozycjonowanie, f.Katalog_FFT,
                                 f.Katalog_DP, f.Katalog_MPS, f.Katalog_Rejestracja})
            QCOMPARE(k, wyniki);
        // These two get no default folder and stay empty, unlike the ones in the loop above.
        QVERIFY(f.Katalog_DC.isEmpty());
        QVERIFY(f.Katalog_DP3D.isEmpty());
        QVERIFY(MachineList != nullptr);

        // A second creation finds the folder there and keeps what it holds.
        QFile marker(wyniki + QStringLiteral("keep.txt"));
        // An empty file is enough: if the second FormCreate emptied or remade the folder, it would
        // be gone.
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        TMainForm g(hooks());
        g.SettingsPath = f.SettingsPath;
        g.DocumentsFolder = docs;
        g.FormCreate();
        QVERIFY(marker.exists());
    }

    void failingFileStepsAreReportedAndTheRestRuns()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString docs = tmp.filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(docs));
        // A settings "file" that is a folder can be neither read nor written.
        const QString ini = tmp.filePath(QStringLiteral("settings.ini"));
        QVERIFY(QDir().mkpath(ini));

        TMainForm f(hooks());
        f.SettingsPath = ini;
        f.DocumentsFolder = docs;
        f.FormCreate();
        int errors = 0;
        // Only errors naming the settings path count, so other messages do not disturb the result.
        for (const auto& a : msg.asked)
            errors += a.kind == TMsgKind::Error && a.text.contains(ini);
        QVERIFY(errors >= 1);
        // The later steps still ran: the folders are set.
        QVERIFY(!f.Katalog_Pozycjonowanie.isEmpty());

        // Drops the messages of the start, so that the count below covers the close alone.
        msg.asked.clear();
        f.Cykl.Add();
        // Runs the closing work directly, without going through close(). The failed write must not
        // keep the later steps from disconnecting the head and emptying the cycles.
        f.FormClose();
        errors = 0;
        for (const auto& a : msg.asked)
            errors += a.kind == TMsgKind::Error && a.text.contains(ini);
        QCOMPARE(errors, 1);  // settings and recent files in one write
        QCOMPARE(disconnects, 1);
        QCOMPARE(f.Cykl.Count(), 0);
    }

    // A settings file refused at the start says why on screen, not only in
    // the log: beyond the size limit, or one the system cannot read.
    void aRefusedSettingsFileTellsWhy_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("too large") << false;
        QTest::newRow("a folder") << true;
    }

    void aRefusedSettingsFileTellsWhy()
    {
        QFETCH(bool, folder);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString ini = tmp.filePath(QStringLiteral("settings.ini"));
        // One byte over the limit, the smallest size that must be refused.
        const qint64 size = TIniDocument::MaxFileSize + 1;
        if (folder) {
            QVERIFY(QDir().mkpath(ini));
        } else {
            // The tail is a hole of zeros: no disk space.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file begins as an ordinary settings file, so a refusal is expected for its size
            // and not for its first bytes.
            QVERIFY(f.write("[Options]\r\nLanguage=pl\r\n") > 0);
            QVERIFY(f.resize(size));
        }

        TMainForm f(hooks());
        f.SettingsPath = ini;
        f.DocumentsFolder = tmp.filePath(QStringLiteral("Documents"));
        f.FormCreate();
        QStringList told;
        for (const auto& a : msg.asked)
            if (a.kind == TMsgKind::Error && a.text.contains(ini))
                told << a.text;
        // Once, though the settings and the recent-file lists both use it.
        QCOMPARE(told.size(), 1);
        const QStringList lines = told[0].split(u'\n');
        // The message has a fixed form: the file, the reason, and what became of the file.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(!lines[1].trimmed().isEmpty(), qPrintable(told[0]));
        if (!folder) {
            QVERIFY2(lines[1].contains(QStringLiteral("too large")), qPrintable(told[0]));
            // The size and the limit differ by one, so both numbers must appear, as plain digits
            // without group separators.
            QVERIFY2(lines[1].contains(QString::number(size)), qPrintable(told[0]));
            QVERIFY2(lines[1].contains(QString::number(TIniDocument::MaxFileSize)), qPrintable(told[0]));
            // Kept aside whole: the exit's write makes a new file.
            const QString kept = tmp.filePath(QStringLiteral("settings-unreadable.ini"));
            QVERIFY2(lines[2].contains(kept), qPrintable(told[0]));
            QCOMPARE(QFileInfo(kept).size(), size);
        } else {
            // A folder is not moved aside as the large file is; it stays in place and the message
            // says so.
            QVERIFY2(lines[2].contains(QStringLiteral("not written over")), qPrintable(told[0]));
            QVERIFY(QFileInfo(ini).isDir());
        }
    }

    // At Exit, settings that cannot be written say why, on a line of their
    // own: a file that is there but cannot be read (its other keys would be
    // lost), or a folder that cannot be made.
    void settingsNotWrittenAtExitTellWhy_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("settings file is a folder") << true;
        QTest::newRow("its folder cannot be made") << false;
    }

    void settingsNotWrittenAtExitTellWhy()
    {
        QFETCH(bool, folder);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QString ini;
        if (folder) {
            ini = tmp.filePath(QStringLiteral("settings.ini"));
            QVERIFY(QDir().mkpath(ini));
        } else {
            // Its folder would have to be made inside a plain file.
            const QString plik = tmp.filePath(QStringLiteral("plain"));
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // A path below a plain file can never be made into a folder, so the write fails even
            // for a user with full rights.
            ini = plik + QStringLiteral("/ZYL/settings.ini");
        }
        TMainForm f(hooks());
        f.SettingsPath = ini;
        f.DocumentsFolder = tmp.filePath(QStringLiteral("Documents"));
        f.FormCreate();
        // In the folder row the start already reports the same path. Without this the count after
        // the close would include that error.
        msg.asked.clear();
        f.FormClose();
        QStringList told;
        for (const auto& a : msg.asked)
            if (a.kind == TMsgKind::Error && a.text.contains(ini))
                told << a.text;
        QCOMPARE(told.size(), 1);  // settings and recent files in one write
        for (const QString& t : told) {
            const QStringList lines = t.split(u'\n');
            // Two lines here, the file and the reason, where the start tells three: at the close
            // there is no third line on what became of the file.
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines[0].contains(ini), qPrintable(t));
            QVERIFY2(!lines[1].trimmed().isEmpty(), qPrintable(t));
        }
    }

    void measurementKindsFollowUserFolderFromSettings()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString ini = tmp.filePath(QStringLiteral("settings.ini"));
        ProgramSettings().UserMeasurementDirectory = QStringLiteral("/user/results/");
        ProgramSettings().Katalog_Pozycjonowanie = QStringLiteral("/elsewhere/");
        ProgramSettings().Katalog_MPS = QStringLiteral("/mps/");
        // The values are written to the file and then cleared in memory, so what the window shows
        // afterwards must have been read back from disk.
        QVERIFY(ZapiszUstawieniaRejestr(ini));
        ProgramSettings().UserMeasurementDirectory.clear();
        ProgramSettings().Katalog_Pozycjonowanie.clear();
        ProgramSettings().Katalog_MPS.clear();

        TMainForm f(hooks());
        f.SettingsPath = ini;
        f.DocumentsFolder = tmp.filePath(QStringLiteral("Documents"));
        f.FormCreate();
        QCOMPARE(f.UserMeasurementDirectory, QStringLiteral("/user/results/"));
        // The stored "/elsewhere/" loses to the user's folder, and so does the rotary folder,
        // which is not set here. The MPS folder keeps its own stored value.
        QCOMPARE(f.Katalog_Pozycjonowanie, QStringLiteral("/user/results/"));
        QCOMPARE(f.Katalog_Rotary, QStringLiteral("/user/results/"));
        QCOMPARE(f.Katalog_MPS, QStringLiteral("/mps/"));
    }

    // The machines kept on disk are offered by the positioning report as soon
    // as the window is created, keeping none from an earlier list.
    void reportOffersStoredMachinesAfterCreation_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one") << QStringList{QStringLiteral("Lathe")};
        QTest::newRow("three") << QStringList{QStringLiteral("Mill A"), QStringLiteral("Mill B"), QStringLiteral("Grinder")};
    }

    void reportOffersStoredMachinesAfterCreation()
    {
        QFETCH(QStringList, names);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Set before the list is saved, as it decides where the machine file lies; FormCreate must
        // then find the same folder.
        SetMachineDataFolder(tmp.path());
        {
            TMachineList zapis;
            for (const QString& n : names)
                zapis.Add()->FName = n;
            QVERIFY(zapis.SaveToFile());
        }
        // What an earlier window left in the list is not on disk.
        MachineList = std::make_unique<TMachineList>();
        MachineList->Add()->FName = QStringLiteral("Left over");

        TMainForm f(hooks());
        f.SettingsPath = tmp.filePath(QStringLiteral("settings.ini"));
        f.DocumentsFolder = tmp.filePath(QStringLiteral("Documents"));
        f.FormCreate();
        SetMachineDataFolder(QString());

        auto* combo = f.findChild<QComboBox*>(QStringLiteral("PozycjonowanieRaportMaszynaComboBox"));
        QVERIFY(combo);
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        QCOMPARE(offered, names);
        // An empty combo box has index -1; otherwise the first stored machine is chosen.
        QCOMPARE(combo->currentIndex(), names.isEmpty() ? -1 : 0);
        // Holds for the row without machines too: a list that was read and is empty is not a
        // failed one.
        QVERIFY(combo->isEnabled());
        // The list is global; dropping it keeps these machines out of the next row or test.
        MachineList.reset();
    }
};

// Supplies main with a QApplication, which the windows need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
