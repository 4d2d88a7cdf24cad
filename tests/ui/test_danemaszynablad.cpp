/*
 * Checks the window for the tolerance limits of machines: its captions, how each edit maps to one
 * stored limit, and how machines are added, named, switched, deleted and saved. A machine keeps
 * separate limits for linear, DP and angular positioning, and ControlToDB and DBToControl move the
 * shown values to and from one of these groups. The tests work on the global MachineList, which
 * init() replaces and cleanup() drops. Some build the form directly and call WyswietlMaszyny to
 * fill it. Those that go through DaneMaszynaBladOn arm whenShown first, since that call blocks
 * until the window closes, and they then check the saved file, the list or the recorded messages.
 */
#include "tests/support/waits.h"
#include "ui/dialogs/danemaszynablad.h"

#include "core/global.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringEncoder>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include "tests/support/shipped_language.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <functional>
#include <memory>

using namespace zyl;

using Field = std::function<double&(zyl::TMachineParams&)>;
// Lets the accessor be a column of test data. It has to stand outside any namespace.
Q_DECLARE_METATYPE(Field)

namespace {

// Joins two member pointers into one accessor, so F(&M::FVDI, &V::Vdi_pa) reaches g.FVDI.Vdi_pa.
// The test can apply it to any group of any machine, to seed a limit and later to read it back.
// The return type is spelled out because the lambda would otherwise return a copy, which can't
// bind to double&.
template <class Set>
Field F(Set TMachineParams::*set, double Set::*member)
{
    return [set, member](TMachineParams& g) -> double& { return (g.*set).*member; };
}

// Replaces the edit's text by typing, as the operator does.
void typeInto(TOldRealSpinEdit* e, const QString& text)
{
    // Selecting and deleting first leaves nothing of the old number to mix with the new one. Real
    // key events are used because SetValue would skip the edit's handling of typed input.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Types a name into row `row` of the grid and commits it with Enter.
bool typeName(TExtStringGrid* grid, int row, const QString& name)
{
    // Selecting the row comes first, since that makes its machine the shown one. Row 0 is the
    // header, so machine i is in row i + 1.
    grid->SetRow(row);
    grid->edit(grid->model()->index(row, 0));
    const auto editors = grid->viewport()->findChildren<QLineEdit*>();
    // The open editor is a child of the viewport. None means the cell refused editing, and more
    // than one would leave it unclear which gets the name.
    if (editors.size() != 1)
        return false;
    QLineEdit* ed = editors.first();
    ed->selectAll();
    ed->insert(name);  // QTest types ASCII only
    QTest::keyClick(ed, Qt::Key_Return);
    // The delegate commits on Enter through a queued call.
    QCoreApplication::processEvents();
    // Reads the name back from the grid, so a name that was not committed gives false.
    return grid->Cells(0, row) == name;
}

} // namespace

// The slots share one data folder and one recording messenger. Each starts with a new empty list
// and no file, so their order does not matter.
class TestDaneMaszynaBlad : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_lang;
    // One folder for the whole run. Tests that need a broken or unreadable place make their own
    // and point the data folder there.
    QTemporaryDir m_data;
    QStringList m_languageErrors;
    TScriptedMessenger m_messenger;

    // Runs `step` on the modal window once it shows (inside its own loop).
    void whenShown(std::function<void(TDaneMaszynaBladForm*)> step)
    {
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [timer, step] {
            TDaneMaszynaBladForm* f = DaneMaszynaBladForm().data();
            if (!f || !f->isVisible())
                return;
            // Stopped before the step, which may process events: another timeout would run the
            // step twice. Deletion is deferred because the timer is still emitting.
            timer->stop();
            timer->deleteLater();
            // Most steps close the window, which may destroy it. That is why the form is looked up
            // again afterwards instead of using f.
            step(f);
            // A failed check inside the step must not leave the loop running.
            if (TDaneMaszynaBladForm* still = DaneMaszynaBladForm().data(); still && still->isVisible())
                still->reject();
        });
        timer->start();
    }

    // Puts a machine straight into the list without the window. The list owns it, so the pointer
    // is good only while the machine stays in the list.
    static TMachine* addMachine(const QString& name)
    {
        TMachine* m = MachineList->Add();
        m->FName = name;
        return m;
    }

    // Reads the file into a separate list, so the checks see what was written to disk and not what
    // is still in memory.
    static std::unique_ptr<TMachineList> reloaded()
    {
        auto l = std::make_unique<TMachineList>();
        l->LoadFromFile();
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The shipped English file, so the test also proves that every
        // caption key of this window finds its component.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        SetLanguageErrorReporter([this](const QString&, const QString& t) { m_languageErrors << t; });
        Jezyk_ID = QStringLiteral("en");
        // The tests type numbers such as 12.5 and compare texts such as 1.235, so the separator
        // must not depend on the system's locale.
        setDecimalSeparator(u'.');
        // Messages are recorded in asked, where the tests read their kind, text and caption.
        setMessenger(&m_messenger);
    }

    void cleanupTestCase()
    {
        // The messenger is a member of this object, so the global pointer to it has to be cleared
        // before the object goes.
        setMessenger(nullptr);
        SetLanguageFolders({});
        SetLanguageErrorReporter({});
        SetMachineDataFolder(QString());
        QVERIFY(m_languageErrors.isEmpty());
    }

    void init()
    {
        QVERIFY(m_data.isValid());
        SetMachineDataFolder(m_data.path());
        // The folder is set just before this, because the file path depends on it. Without the
        // removal a file saved by an earlier test would remain.
        QFile::remove(TMachineList::PrepareFilePath());
        MachineList = std::make_unique<TMachineList>();
        m_messenger.asked.clear();
    }

    void cleanup()
    {
        // No form may outlive its test, since each one works on this list. The next line confirms
        // that the global window is gone.
        MachineList.reset();
        QVERIFY(DaneMaszynaBladForm().isNull());
    }

    void captionsAndEditsOfEveryPage()
    {
        TDaneMaszynaBladForm f(*MachineList);
        QCOMPARE(f.windowTitle(), QStringLiteral("Machine tolerance limits"));
        QCOMPARE(f.DodajButton->text(), QStringLiteral("Add"));
        QCOMPARE(f.UsunButton->text(), QStringLiteral("Delete"));
        QCOMPARE(f.ZamknijButton->text(), QStringLiteral("&Close"));
        QCOMPARE(f.TypPozycjonowaniaComboBox->itemText(2), QStringLiteral("Angular positioning"));

        QStringList tabs, tabNames;
        for (int i = 0; i < f.PageControl->count(); ++i) {
            tabs << f.PageControl->tabText(i);
            tabNames << f.PageControl->widget(i)->objectName();
        }
        // The order matters as well as the names: the page index given to DaneMaszynaBladOn counts
        // along this list, so 4 is Kestrova, 6 is BSI and 11 is GB.
        QCOMPARE(tabs, (QStringList{"ISO:2014", "ISO:1997", "VDI", "VDI 2617", "Kestrova", "NMTBA",
                                    "BSI", "PN", "JIS 1980", "JIS 1999", "ASME", "GB"}));
        QCOMPARE(tabNames, (QStringList{"ISO2014TabSheet", "ISO1997TabSheet", "VDITabSheet",
                                        "VDI2617TabSheet", "KestrovaTabSheet", "NMTBATabSheet",
                                        "BSITabSheet", "PNTabSheet", "JISTabSheet", "JIS2", "ASME",
                                        "GB"}));

        // Every group box and caption found its English text.
        const QSet<QString> groups = {"Accuracy", "Repeatability", "Reversal error", "Backlash",
                                      "Positional deviation"};
        // A group box whose key found no text would keep a title outside this set, and the message
        // then names the box.
        for (QGroupBox* g : f.findChildren<QGroupBox*>())
            QVERIFY2(groups.contains(g->title()), qPrintable(g->objectName() + " " + g->title()));

        // The three counts belong together. LimitEdits() has 113 entries, the window holds 113
        // such edits, and the 113 names all differ, so no edit is missing from the list or listed
        // twice. A new limit changes all of them, and the unit labels too.
        const QList<TOldRealSpinEdit*> edits = f.LimitEdits();
        QCOMPARE(edits.size(), 113);
        QCOMPARE(f.findChildren<TOldRealSpinEdit*>().size(), 113);
        QSet<QString> names;
        for (TOldRealSpinEdit* e : edits) {
            QVERIFY(e->objectName().endsWith("DBEdit"));
            names.insert(e->objectName());
        }
        QCOMPARE(names.size(), 113);
        // Looks for captions left in Polish. Most show it by a Polish letter, and the four words
        // listed are spelled without one. Unit labels and labels without a buddy are skipped.
        for (QLabel* l : f.findChildren<QLabel*>()) {
            if (l->objectName().endsWith("UnitLabel") || !l->buddy())
                continue;
            const QString t = l->text();
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]")))
                         && t != "Dwukierunkowa" && t != "Maksymalny" && t != "Maksymalna"
                         && t != "Notatki",
                     qPrintable(l->objectName() + " " + t));
        }
        QCOMPARE(f.UnitLabels().size(), 113);
    }

    // Each edit shows and stores its own limit; the "Średni" positional edit
    // is the bidirectional deviation E on every page.
    void editsShowAndStoreTheirLimit_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Field>("field");
        using I = TISOParams;
        using V = TVDIParams;
        using B = TBSIParams;
        using M = TMachineParams;
        // The object name serves as both the row's tag and the value looked up, so a failure names
        // the edit. The parameter type turns each accessor into exactly the column's type.
        auto row = [](const char* edit, Field f) { QTest::newRow(edit) << QString::fromLatin1(edit) << f; };
        row("ISO2014DokladnoscWPrzodDBEdit", F(&M::FISO2014, &I::AccuracyForward));
        row("ISO2014PowtarzalnoscWDwukierunkowaDBEdit", F(&M::FISO2014, &I::RepeatabilityBidirectional));
        row("ISO2014BladPozycjonowaniaSredniDBEdit", F(&M::FISO2014, &I::PositioningErrorBidirectional));
        row("ISO2014BladPozycjonowaniaSredniMDBEdit", F(&M::FISO2014, &I::PositioningErrorBidirectionalMean));
        row("ISOBladPowrotuMaksymalnyDBEdit", F(&M::FISO1997, &I::ReverseMax));
        row("ISOBladPozycjonowaniaSredniDBEdit", F(&M::FISO1997, &I::PositioningErrorBidirectional));
        row("KestrovaBladPozycjonowaniaSredniDBEdit", F(&M::FKestrova, &I::PositioningErrorBidirectional));
        row("JIS2BladPozycjonowaniaSredniDBEdit", F(&M::FJIS1999, &I::PositioningErrorBidirectional));
        row("ASMEBladPozycjonowaniaSredniDBEdit", F(&M::FASME, &I::PositioningErrorBidirectional));
        row("GBBladPozycjonowaniaSredniDBEdit", F(&M::FGB, &I::PositioningErrorBidirectional));
        row("GBBladPozycjonowaniaWTylDBEdit", F(&M::FGB, &I::PositioningErrorReverse));
        row("NMTBAPowtarzalnoscDwukierunkowaDBEdit", F(&M::FNTBA, &I::RepeatabilityBidirectional));
        row("NMTBALuzZwrotnySredniDBEdit", F(&M::FNTBA, &I::ReverseMean));
        row("VDIDokladnoscPaDBEdit", F(&M::FVDI, &V::Vdi_pa));
        row("VDIPowtarzalnoscPsDBEdit", F(&M::FVDI, &V::Vdi_psMean));
        row("VDI2617PowtarzalnoscPsMaxDBEdit", F(&M::FVDI2617, &V::Vdi_psMax));
        row("VDI2617PowtarzalnoscPsUDBEdit", F(&M::FVDI2617, &V::Vdi_psu));
        row("VDIBladPowrotuSredniDBEdit", F(&M::FVDI, &V::Vdi_lzs));
        row("BSIDokladnoscCalkowitaDBEdit", F(&M::FBSI, &B::Bsi_pow_d));
        row("BSIPowtarzalnoscRUMinusDBEdit", F(&M::FBSI, &B::Bsi_ru2));
        row("BSIBladPowrotuSredniDBEdit", F(&M::FBSI, &B::Bsi_lzs));
        row("BSIBladPowrotuMaksymalnyDBEdit", F(&M::FBSI, &B::Bsi_lzm));
        row("PNDokladnoscMarDBEdit", F(&M::FPN, &TPNParams::Pn_mar));
        row("PNLuzZwrotnyMaksymalnyDBEdit", F(&M::FPN, &TPNParams::Pn_nmax));
        row("JISDokladnoscWTylDBEdit", F(&M::FJIS, &TJIS::JIS_ACR));
        row("JISPowtarzalnoscMaksymalnaDBEdit", F(&M::FJIS, &TJIS::JIS_Rep));
        row("JISLuzZwrotnyMaksymalnyDBEdit", F(&M::FJIS, &TJIS::JIS_LM));
    }

    void editsShowAndStoreTheirLimit()
    {
        QFETCH(QString, edit);
        QFETCH(Field, field);
        TMachine* m = addMachine("A");
        // Different numbers in the two groups show when the window reads or writes the wrong one.
        // Both fit in three decimals, so display does not round them.
        field(m->FPositioningParameters) = 7.125;
        field(m->FAngularPositioningParameters) = 3.5;
        TDaneMaszynaBladForm f(*MachineList);
        // Lists the machines and shows the first one's limits. Until then the edits hold nothing
        // from the list.
        f.WyswietlMaszyny();
        TOldRealSpinEdit* e = f.LimitEdit(edit);
        QVERIFY(e);
        // Exactly this edit shows the limit.
        for (TOldRealSpinEdit* other : f.LimitEdits())
            QCOMPARE(other->Value(), other == e ? 7.125 : 0.0);

        typeInto(e, "9.25");
        // Stores into the positioning group only, so the angular limit must still be 3.5
        // afterwards. Loading the angular group then has to replace the typed 9.25.
        f.ControlToDB(0, TMachine::Positioning);
        QCOMPARE(field(m->FPositioningParameters), 9.25);
        QCOMPARE(field(m->FAngularPositioningParameters), 3.5);
        f.DBToControl(0, TMachine::AngularPositioning);
        QCOMPARE(e->Value(), 3.5);
    }

    // A limit is never below 0 nor past the largest the window takes: what
    // is typed beyond is stored as the limit the edit shows on leaving, never
    // as another number ("-5" is no 5).
    void limitsOutsideTheRangeAreBroughtIn_data()
    {
        // typed is what the keys send, text what the edit must show meanwhile, and stored what
        // ends up in the machine. With 999999999 the text stays as typed while the stored limit is
        // 100000.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");   // while typing
        QTest::addColumn<double>("stored");
        QTest::newRow("negative") << "-5" << "-5" << 0.0;
        QTest::newRow("too large") << "999999999" << "999999999" << 100000.0;
        QTest::newRow("exponent") << "1e9" << "1e9" << 100000.0;
        QTest::newRow("inside") << "12.5" << "12.5" << 12.5;
    }

    void limitsOutsideTheRangeAreBroughtIn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(double, stored);
        TMachine* m = addMachine("A");
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        TOldRealSpinEdit* e = f.LimitEdit("ISO2014DokladnoscWPrzodDBEdit");
        QVERIFY(e);
        typeInto(e, typed);
        // The text must not be corrected during typing. Bringing it into the range belongs to the
        // moment the value is taken.
        QCOMPARE(e->text(), text);
        f.ControlToDB(0, TMachine::Positioning);
        QCOMPARE(m->FPositioningParameters.FISO2014.AccuracyForward, stored);
        // The test types into one edit only, so this loop shows that the same range, 0 to 100000,
        // holds for the others.
        for (TOldRealSpinEdit* other : f.LimitEdits()) {
            QCOMPARE(other->MinValue(), 0.0);
            QCOMPARE(other->MaxValue(), 100000.0);
        }
    }

    // A stored limit the range does not reach (an older file's 250000 µm)
    // shows as the range's end, and what shows is what stays in force;
    // limits inside the range keep their stored digits.
    void aStoredLimitOutsideTheRangeIsTheOneShown()
    {
        TMachine* m = addMachine("A");
        m->FPositioningParameters.FISO2014.AccuracyForward = 250000.0;
        // Has more decimals than an edit shows. It is inside the range and never touched, so
        // storing must not round it.
        m->FPositioningParameters.FISO2014.AccuracyReverse = 12.34567;
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        f.DBToControl(0, TMachine::Positioning);
        TOldRealSpinEdit* e = f.LimitEdit("ISO2014DokladnoscWPrzodDBEdit");
        QVERIFY(e);
        // Takes the number from the visible text, not from Value(), because the promise is about
        // what the operator sees. A comma is accepted as the separator too.
        const double shown = e->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        QCOMPARE(shown, 100000.0);
        f.ControlToDB(0, TMachine::Positioning);
        QCOMPARE(m->FPositioningParameters.FISO2014.AccuracyForward, shown);
        QCOMPARE(m->FPositioningParameters.FISO2014.AccuracyReverse, 12.34567);
    }

    // The 113 edits reach 113 different limits.
    void everyEditHasALimitOfItsOwn()
    {
        addMachine("A");
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        const QList<TOldRealSpinEdit*> edits = f.LimitEdits();
        // Gives the edits the numbers 1 to 113. If two edits shared a limit, the later store would
        // win and both would read back the same number.
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->SetValue(i + 1);
        // Storing to DP and then loading the untouched positioning group sets every edit to 0. The
        // numbers seen after the second load must therefore come from the machine and not from the
        // edits.
        f.ControlToDB(0, TMachine::DP);
        f.DBToControl(0, TMachine::Positioning);
        for (TOldRealSpinEdit* e : edits)
            QCOMPARE(e->Value(), 0.0);
        f.DBToControl(0, TMachine::DP);
        for (int i = 0; i < edits.size(); ++i)
            QCOMPARE(edits[i]->Value(), double(i + 1));
    }

    void pageIndexIsClamped_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::newRow("first") << 0 << "ISO2014TabSheet";
        QTest::newRow("BSI") << 6 << "BSITabSheet";
        QTest::newRow("GB") << 11 << "GB";
        // There are twelve pages, 0 to 11, so 20 ends on the last one and -3 on the first.
        QTest::newRow("past the end") << 20 << "GB";
        QTest::newRow("negative") << -3 << "ISO2014TabSheet";
    }

    void pageIndexIsClamped()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        addMachine("A");
        QString shown;
        whenShown([&shown](TDaneMaszynaBladForm* f) {
            // The page name is copied while the window is open, since the window is gone when
            // DaneMaszynaBladOn returns.
            shown = f->PageControl->currentWidget()->objectName();
            f->ZamknijButton->click();
        });
        QVERIFY(DaneMaszynaBladOn(index));
        QCOMPARE(shown, page);
    }

    // A new install has no machines: the window opens, the first machine is
    // added, named, given limits and notes (Enter makes a new line and does
    // not close the window), and the list is saved on closing.
    void emptyListOpensAndTheFirstMachineIsAdded()
    {
        bool checked = false;
        whenShown([&checked](TDaneMaszynaBladForm* f) {
            // A step that never ran would let the test pass without a single check, so the flag is
            // verified after the call.
            checked = true;
            QVERIFY(f->DodajButton->isEnabled());
            QVERIFY(!f->UsunButton->isEnabled());
            // The header counts as a row, so one row means no machines. The limit edits are
            // disabled because there is no machine to store into.
            QCOMPARE(f->BladDBGrid->RowCount(), 1);
            QCOMPARE(f->BladDBGrid->Cells(0, 0), QStringLiteral("Machine name"));
            QCOMPARE(f->MachineIndex, -1);
            QVERIFY(!f->LimitEdits().first()->isEnabled());

            QTest::mouseClick(f->DodajButton, Qt::LeftButton);
            QCOMPARE(f->BladDBGrid->RowCount(), 2);
            QCOMPARE(MachineList->Count(), 1);
            QCOMPARE(f->MachineIndex, 0);
            QVERIFY(f->LimitEdits().first()->isEnabled());
            // One machine is the least the window keeps once there is any, so Delete stays off
            // until there are two.
            QVERIFY(!f->UsunButton->isEnabled());

            QVERIFY(typeName(f->BladDBGrid, 1, QStringLiteral("Frezarka Ł-5")));
            typeInto(f->LimitEdit("ISO2014DokladnoscWPrzodDBEdit"), "12.5");
            typeInto(f->LimitEdit("BSIBladPowrotuMaksymalnyDBEdit"), "4");

            QTest::keyClicks(f->NotatkiMemo, "hall 2");
            QTest::keyClick(f->NotatkiMemo, Qt::Key_Return);
            QVERIFY(f->isVisible());
            QTest::keyClicks(f->NotatkiMemo, "bay 4");
            // Enter in a limit edit does not close the window either.
            QTest::keyClick(f->LimitEdit("PNDokladnoscMarDBEdit"), Qt::Key_Return);
            QVERIFY(f->isVisible());

            QTest::mouseClick(f->ZamknijButton, Qt::LeftButton);
        });
        QVERIFY(DaneMaszynaBladOn(0));
        QVERIFY(checked);
        QVERIFY(m_messenger.asked.isEmpty());

        // Loaded from the file, so name, notes and limits are all proven to survive saving.
        // Bsi_lzs was never typed and must still be 0, which shows that its neighbour Bsi_lzm did
        // not spill into it.
        const auto back = reloaded();
        QCOMPARE(back->Count(), 1);
        const TMachine* m = back->Machine(0);
        QCOMPARE(m->FName, QStringLiteral("Frezarka Ł-5"));
        QCOMPARE(m->FNotes, QStringLiteral("hall 2\nbay 4"));
        QCOMPARE(m->FPositioningParameters.FISO2014.AccuracyForward, 12.5);
        QCOMPARE(m->FPositioningParameters.FBSI.Bsi_lzm, 4.0);
        QCOMPARE(m->FPositioningParameters.FBSI.Bsi_lzs, 0.0);
    }

    // Add starts the new machine's name: what the operator types next is
    // the name, and the limits shown are the new machine's. Add on a last
    // machine still without a name goes back to that name.
    void addStartsTheNewMachinesName_data()
    {
        QTest::addColumn<QStringList>("machines");
        QTest::newRow("empty list") << QStringList{};
        QTest::newRow("after two machines") << QStringList{"A", "B"};
    }
    void addStartsTheNewMachinesName()
    {
        QFETCH(QStringList, machines);
        for (const QString& n : machines)
            addMachine(n);
        // The grid row the new machine gets: 1 for the empty list and 3 after A and B, since row 0
        // is the header. Its index in the list is row - 1.
        const int row = int(machines.size()) + 1;
        // Types into whatever has the focus instead of looking for the name editor, because the
        // point is that Add puts the focus there by itself. With no focus it does nothing, and the
        // comparison after it fails.
        auto typed = [](const QString& text) {
            QWidget* w = QApplication::focusWidget();
            if (!w)
                return;
            QTest::keyClicks(w, text);
            QTest::keyClick(w, Qt::Key_Return);
        };
        bool checked = false;
        whenShown([&](TDaneMaszynaBladForm* f) {
            // The machine shown keeps what was typed for it.
            if (!machines.isEmpty())
                typeInto(f->LimitEdit("PNDokladnoscMarDBEdit"), "3");
            QTest::mouseClick(f->DodajButton, Qt::LeftButton);
            QCOMPARE(f->BladDBGrid->RowCount(), row + 1);
            QCOMPARE(f->MachineIndex, row - 1);
            // The 3 typed for the machine shown before must not carry over. It is looked for in
            // that machine at the end of the test.
            QCOMPARE(f->LimitEdit("PNDokladnoscMarDBEdit")->Value(), 0.0);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget(), kTestWaitMs);
            typed(QStringLiteral("Lathe"));
            // The editor commits through a queued call, so the cell is polled and not read once.
            QTRY_COMPARE_WITH_TIMEOUT(f->BladDBGrid->Cells(0, row), QStringLiteral("Lathe"), kTestWaitMs);
            QCOMPARE(MachineList->Machine(row - 1)->FName, QStringLiteral("Lathe"));

            // A second new machine left without a name: Add returns to it.
            QTest::mouseClick(f->DodajButton, Qt::LeftButton);
            // The first click makes a second machine and this one finds it unnamed. The grid
            // therefore grows by one row, to row + 2, and the index stays on the new machine.
            QTest::mouseClick(f->DodajButton, Qt::LeftButton);
            QCOMPARE(f->BladDBGrid->RowCount(), row + 2);
            QCOMPARE(f->MachineIndex, row);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget(), kTestWaitMs);
            typed(QStringLiteral("Mill"));
            QTRY_COMPARE_WITH_TIMEOUT(f->BladDBGrid->Cells(0, row + 1), QStringLiteral("Mill"), kTestWaitMs);
            // Set at the end of the step, because a failed check returns from the lambda alone.
            // Reaching this line means the earlier checks passed.
            checked = true;
            f->ZamknijButton->click();
        });
        QVERIFY(DaneMaszynaBladOn(0));
        QVERIFY(checked);
        QStringList want = machines;
        want << QStringLiteral("Lathe") << QStringLiteral("Mill");
        // The list itself is compared, in order, so an extra unnamed machine would show here as an
        // empty name.
        QCOMPARE(MachineList->GetMachineNameList(), want);
        if (!machines.isEmpty())
            QCOMPARE(MachineList->Machine(0)->FPositioningParameters.FPN.Pn_mar, 3.0);
    }

    void switchingGroupsKeepsEachGroupsValues()
    {
        TMachine* m = addMachine("A");
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        for (QLabel* u : f.UnitLabels())
            QCOMPARE(u->text(), QStringLiteral("\u03BCm"));

        // The same edit serves all three groups. Changing the combo box has to store the number
        // under the old group before it loads the new one.
        TOldRealSpinEdit* e = f.LimitEdit("VDIDokladnoscPDBEdit");
        typeInto(e, "2.5");
        // Index 2 is angular positioning, where limits are in arc seconds. Indexes 0 and 1 both
        // use micrometres.
        f.TypPozycjonowaniaComboBox->setCurrentIndex(2);
        for (QLabel* u : f.UnitLabels())
            QCOMPARE(u->text(), QStringLiteral("asec"));
        // The angular limit was never set, so 0 shows that the 2.5 typed for index 0 was not taken
        // along.
        QCOMPARE(e->Value(), 0.0);
        typeInto(e, "30");
        // Goes from angular to DP, which stores 30 as the angular limit. The order 0, 2, 1, 0, 2
        // visits two of the groups twice, so stored values are also read back.
        f.TypPozycjonowaniaComboBox->setCurrentIndex(1);
        QCOMPARE(f.UnitLabels().first()->text(), QStringLiteral("\u03BCm"));
        typeInto(e, "1.5");
        f.TypPozycjonowaniaComboBox->setCurrentIndex(0);
        QCOMPARE(e->Value(), 2.5);
        f.TypPozycjonowaniaComboBox->setCurrentIndex(2);
        QCOMPARE(e->Value(), 30.0);
        // Read from the machine itself, so each number is shown to have reached its own group: 2.5
        // for positioning, 1.5 for DP and 30 for angular.
        QCOMPARE(m->FPositioningParameters.FVDI.Vdi_p, 2.5);
        QCOMPARE(m->FDPParameters.FVDI.Vdi_p, 1.5);
        QCOMPARE(m->FAngularPositioningParameters.FVDI.Vdi_p, 30.0);
        f.reject();
    }

    void selectingARowStoresTheShownMachine()
    {
        TMachine* a = addMachine("A");
        TMachine* b = addMachine("B");
        a->FPositioningParameters.FJIS.JIS_LM = 1.23456;  // more decimals than the edit shows
        // A text edit holds line breaks as a plain \n. Notes written back without a change by the
        // operator would lose the \r, and the later check would notice.
        b->FNotes = "line 1\r\nline 2";
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        // 1.23456 is shown rounded to three decimals. Storing the shown text back would turn the
        // limit into 1.235.
        QCOMPARE(f.LimitEdit("JISLuzZwrotnyMaksymalnyDBEdit")->text(), QStringLiteral("1.235"));

        typeInto(f.LimitEdit("PNDokladnoscMarDBEdit"), "8");
        // Row 2 is machine B, with index 1. The change of row must store A's edits before B's
        // limits replace them.
        f.BladDBGrid->SetRow(2);
        QCOMPARE(f.MachineIndex, 1);
        QCOMPARE(a->FPositioningParameters.FPN.Pn_mar, 8.0);
        QCOMPARE(f.LimitEdit("PNDokladnoscMarDBEdit")->Value(), 0.0);
        // Untouched edits and notes keep what was stored.
        QCOMPARE(a->FPositioningParameters.FJIS.JIS_LM, 1.23456);
        // Leaving B stores it in turn, which is where its untouched notes could be damaged.
        f.BladDBGrid->SetRow(1);
        QCOMPARE(b->FNotes, QStringLiteral("line 1\r\nline 2"));
        QCOMPARE(f.LimitEdit("PNDokladnoscMarDBEdit")->Value(), 8.0);
        // Closing stores the shown machine once more, so the long decimals are checked again after
        // it.
        f.accept();
        QCOMPARE(a->FPositioningParameters.FJIS.JIS_LM, 1.23456);
    }

    // Deleting drops what the edits showed for the removed machine; the last
    // machine cannot be deleted.
    void deleteDropsTheShownValues()
    {
        TMachine* a = addMachine("A");
        addMachine("B");
        // Gives A a known value in the same limit that is typed for B below, so a mix-up of the
        // two would be visible.
        a->FPositioningParameters.FGB.AccuracyForward = 5.0;
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        QVERIFY(f.UsunButton->isEnabled());

        f.BladDBGrid->SetRow(2);
        typeInto(f.LimitEdit("GBDokladnoscWPrzodDBEdit"), "77");
        // The 77 is still only in the edit at this point. It must be dropped with B and not be
        // stored into A, which takes over as the shown machine.
        QTest::mouseClick(f.UsunButton, Qt::LeftButton);
        QCOMPARE(MachineList->GetMachineNameList(), QStringList{"A"});
        QCOMPARE(f.MachineIndex, 0);
        QCOMPARE(f.BladDBGrid->RowCount(), 2);
        QCOMPARE(f.LimitEdit("GBDokladnoscWPrzodDBEdit")->Value(), 5.0);
        QVERIFY(!f.UsunButton->isEnabled());
        f.UsunButtonClick();  // even when called: the last machine stays
        QCOMPARE(MachineList->Count(), 1);
        f.accept();
        // Accepting stores the edits into A. A 77 left over in the edit would reach it here.
        QCOMPARE(a->FPositioningParameters.FGB.AccuracyForward, 5.0);
    }

    void addNeedsANamedLastMachineAndRoom()
    {
        addMachine("A");
        TDaneMaszynaBladForm f(*MachineList);
        f.WyswietlMaszyny();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        // Calls the handler directly, so the rule is checked in the handler itself and does not
        // rest on the button being disabled.
        f.DodajButtonClick();
        QCOMPARE(MachineList->Count(), 2);
        QVERIFY(f.UsunButton->isEnabled());
        // The list stays at two machines: a further one is added only when the last has a name.
        f.DodajButtonClick();  // the new machine has no name yet
        QCOMPARE(MachineList->Count(), 2);
        QCOMPARE(f.BladDBGrid->RowCount(), 3);
        QVERIFY(typeName(f.BladDBGrid, 2, "B"));
        QCOMPARE(MachineList->Machine(1)->FName, QStringLiteral("B"));
        f.DodajButtonClick();
        QCOMPARE(MachineList->Count(), 3);
        // f is still in scope when the list is emptied below, so it is closed before its machines
        // go.
        f.reject();

        MachineList->Clear();
        // 99 machines and the header make 100 rows, the most the window allows. The next Add must
        // change neither the list nor the grid.
        for (int i = 0; i < 99; ++i)
            addMachine(QString::number(i));
        TDaneMaszynaBladForm full(*MachineList);
        full.WyswietlMaszyny();
        QCOMPARE(full.BladDBGrid->RowCount(), 100);
        full.DodajButtonClick();
        QCOMPARE(MachineList->Count(), 99);
        QCOMPARE(full.BladDBGrid->RowCount(), 100);
    }

    void escapeStoresAndSaves()
    {
        addMachine("A");
        whenShown([](TDaneMaszynaBladForm* f) {
            // Kestrova is page 4, the one opened below, so the edit is on the visible page.
            typeInto(f->LimitEdit("KestrovaDokladnoscWTylDBEdit"), "6");
            // Escape is not a way to discard changes in this window. The limit is stored and the
            // list saved, just as with Close.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QVERIFY(DaneMaszynaBladOn(4));
        QCOMPARE(reloaded()->Machine(0)->FPositioningParameters.FKestrova.AccuracyReverse, 6.0);
    }

    void failedSaveIsReported()
    {
        QTemporaryDir dir;
        {
            // A plain file with the name of the parent folder. The folder blocked/data can't be
            // created beneath it, so saving fails on every platform. The inner scope closes the
            // file first.
            QFile blocker(dir.filePath("blocked"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        SetMachineDataFolder(dir.filePath("blocked/data"));
        addMachine("A");
        whenShown([](TDaneMaszynaBladForm* f) { f->ZamknijButton->click(); });
        // The window did open and close here, so false reports the failed save.
        QVERIFY(!DaneMaszynaBladOn(0));
        QCOMPARE(m_messenger.asked.size(), 1);
        QCOMPARE(m_messenger.asked[0].kind, TMsgKind::Error);
        // The reason follows on a line of its own.
        const QStringList lines = m_messenger.asked[0].text.split(u'\n');
        // Exactly two lines: the general message and then the reason. A reason with a line break
        // of its own would fail here.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Error while saving the data file."));
        QVERIFY2(lines[1].contains(QStringLiteral("could not be created")), qPrintable(lines[1]));
        QCOMPARE(m_messenger.asked[0].caption, WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error")));
    }

    // A list that could not read its file (it stayed where it was) opens
    // empty; what the operator does there is never written over that file:
    // Close says why, and the file keeps every byte.
    void aFileTheListCouldNotReadIsNotWrittenOver()
    {
        // A folder of its own keeps the damaged file away from the other tests.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SetMachineDataFolder(dir.path());
        const QByteArray damaged("\x01\x02 half of a limits file");
        {
            QFile f(TMachineList::PrepareFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        // The failed load is what marks the list. It stays empty and keeps the reason in
        // LoadError(), which the message shown on closing must repeat.
        QVERIFY(!MachineList->LoadFromFile());
        QVERIFY(!MachineList->LoadError().isEmpty());
        bool shown = false;
        whenShown([&shown](TDaneMaszynaBladForm* f) {
            shown = true;
            QCOMPARE(f->BladDBGrid->RowCount(), 1);
            // A named machine is added so that there is something to save. An unchanged empty list
            // would not put the file at risk.
            QTest::mouseClick(f->DodajButton, Qt::LeftButton);
            QVERIFY(typeName(f->BladDBGrid, 1, QStringLiteral("New")));
            f->ZamknijButton->click();
        });
        QVERIFY(!DaneMaszynaBladOn(0));
        QVERIFY(shown);
        QCOMPARE(m_messenger.asked.size(), 1);
        const QString text = m_messenger.asked[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Error while saving the data file.\n")), qPrintable(text));
        QVERIFY2(text.contains(MachineList->LoadError()), qPrintable(text));
        QFile f(TMachineList::PrepareFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares the whole content, so even a rewrite that kept the start of the file would
        // fail.
        QCOMPARE(f.readAll(), damaged);
        // The local folder is deleted on return, so the data folder is pointed back at the one
        // shared by the run.
        SetMachineDataFolder(m_data.path());
    }

    void noListNoWindow()
    {
        // Without a list the call has to return false at once. No whenShown is armed, so a window
        // that did open would have nothing to close it.
        MachineList.reset();
        QVERIFY(!DaneMaszynaBladOn(0));
        QVERIFY(!TMachineList::FileExists());
    }
};

QTEST_MAIN(TestDaneMaszynaBlad)
#include "test_danemaszynablad.moc"
