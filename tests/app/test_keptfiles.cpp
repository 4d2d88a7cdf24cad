// The files the main window reads when it is created and writes when it
// closes: one that is there but cannot be read is told once, naming the file
// and the reason, is kept aside byte for byte, and is never written over;
// the operator and company of the machine data are kept between runs.

#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/controls/extstringgrid.h"
#include "ui/dialogs/danemaszynablad.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <initializer_list>
#include <memory>

#include <unistd.h>

using namespace zyl;
using testsupport::quietHooks;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The damage a file may come to, applied to its good bytes.
enum class TDamage { ByteFlipped, CutInHalf, CutInALine, ZeroBytes, FirstBytes, WriteOnly };

QByteArray damaged(const QByteArray& good, TDamage d)
{
    QByteArray b = good;
    switch (d) {
    case TDamage::ByteFlipped: b[b.size() / 3] = char(b[b.size() / 3] ^ 0x40); break;
    case TDamage::CutInHalf: b = good.left((good.size() / 2) | 1); break;  // odd: UTF-16 cut in a character
    case TDamage::CutInALine: b = good.left(good.size() - 6); break;  // UTF-16: the last line's end and a letter
    case TDamage::ZeroBytes: b.clear(); break;
    case TDamage::FirstBytes: b[1] = char(0x7E); break;  // the byte-order mark's second byte
    case TDamage::WriteOnly: break;
    }
    return b;
}

// Runs `step` on the first visible window of type W once it shows (inside
// its modal loop); a window still up afterwards is rejected.
template <class W>
void whenShown(QObject* owner, std::function<void(W*)> step)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, step] {
        W* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<W*>(t); c && c->isVisible())
                w = c;
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        step(w);
        if (w->isVisible())
            w->reject();
    });
    timer->start();
}

} // namespace

Q_DECLARE_METATYPE(TDamage)

class TestKeptFiles : public QObject {
    Q_OBJECT

    TScriptedMessenger msg;
    std::unique_ptr<QTemporaryDir> tmp;

    QStringList errorsNaming(const QString& path) const
    {
        QStringList r;
        for (const auto& a : msg.asked)
            if (a.kind == TMsgKind::Error && a.text.contains(QDir::toNativeSeparators(path)))
                r << a.text;
        return r;
    }

    // What is wrong with the start's word on `path`; empty when it is one
    // error whose second line gives `reason` and whose third names `kept`.
    QString notToldOnce(const QString& path, const QString& reason, const QString& kept) const
    {
        const QStringList told = errorsNaming(path);
        if (told.size() != 1)
            return QStringLiteral("%1 errors name the file").arg(told.size());
        const QStringList lines = told[0].split(u'\n');
        if (lines.size() != 3 || !lines[1].contains(reason) || !lines[2].contains(kept))
            return told[0];
        return {};
    }

    static bool skipWriteOnly(TDamage d) { return d == TDamage::WriteOnly && geteuid() == 0; }

    struct TDamageRow {
        const char* name;
        TDamage damage;
        const char* reason;  // in the second line of what the start tells
    };
    // The rows given, and a write-only file, which every reader must refuse.
    static void damageTable(std::initializer_list<TDamageRow> rows)
    {
        QTest::addColumn<TDamage>("damage");
        QTest::addColumn<QString>("reason");
        for (const TDamageRow& r : rows)
            QTest::newRow(r.name) << r.damage << QString::fromUtf8(r.reason);
        QTest::newRow("write-only") << TDamage::WriteOnly << QStringLiteral("ermission");
    }

    // Damages the good file at `path`; `bad` is what it holds then.
    [[nodiscard]] static bool spoil(const QString& path, TDamage damage, QByteArray& bad)
    {
        bad = damaged(bytesOf(path), damage);
        return put(path, bad) && (damage != TDamage::WriteOnly || QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    // A file kept aside write-only is made readable to be compared.
    [[nodiscard]] static bool readable(const QString& kept, TDamage damage)
    {
        return damage != TDamage::WriteOnly
               || QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The main window created as the start creates it, its files in `tmp`.
    void create(TMainForm& f, const QString& settings) const
    {
        f.SettingsPath = settings;
        f.DocumentsFolder = tmp->filePath(QStringLiteral("Documents"));
        f.FormCreate();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }

    // Each test's machine data folder, its settings file in it too.
    void init()
    {
        msg.asked.clear();
        setMessenger(&msg);
        Is_Symulacja = false;
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        SetMachineDataFolder(tmp->path());
    }

    void cleanup()
    {
        setMessenger(nullptr);
        SetMachineDataFolder(QString());
        MachineList.reset();
        tmp.reset();
    }

    void damagedSettingsAreToldOnceAndKept_data()
    {
        damageTable({{"first bytes", TDamage::FirstBytes, "NUL"},
                     {"cut in a character", TDamage::CutInHalf, "not valid UTF-16"},
                     {"cut inside its last line", TDamage::CutInALine, "cut inside it"}});
    }

    void damagedSettingsAreToldOnceAndKept()
    {
        QFETCH(TDamage, damage);
        QFETCH(QString, reason);
        if (skipWriteOnly(damage))
            QSKIP("root reads a write-only file");
        const QString ini = tmp->filePath(QStringLiteral("ZYL_Software.ini"));
        {
            TIniDocument doc;
            doc.WriteString(QStringLiteral("Options"), QStringLiteral("Display_Height"), QStringLiteral("900"));
            doc.WriteString(QStringLiteral("Files"), RecentFileKey(TRecentKind::DP, 0), QStringLiteral("/runs/a.dtdp"));
            QVERIFY(doc.SaveToFile(ini));
        }
        QByteArray bad;
        QVERIFY(spoil(ini, damage, bad));
        const QString kept = tmp->filePath(QStringLiteral("ZYL_Software-unreadable.ini"));

        {
            TMainForm f(quietHooks());
            create(f, ini);
            const QString wrong = notToldOnce(ini, reason, kept);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QVERIFY(f.Lista_Pliki_DP.Files().isEmpty());
            QCOMPARE(ProgramSettings().Display_Height, 600);

            f.Lista_Pliki_DP.Add(QStringLiteral("/runs/b.dtdp"));
            msg.asked.clear();
            f.FormClose();
            QVERIFY(msg.asked.isEmpty());
        }
        // The operator's file, every byte; the run's settings in a new one.
        QVERIFY(readable(kept, damage));
        QCOMPARE(bytesOf(kept), bad);
        TIniDocument written;
        QCOMPARE(written.LoadCheckedFromFile(ini), TIniLoadResult::Loaded);
        QCOMPARE(written.ReadString(QStringLiteral("Files"), RecentFileKey(TRecentKind::DP, 0)),
                 QStringLiteral("/runs/b.dtdp"));
    }

    void damagedLimitsAreToldOnceAndKept_data()
    {
        damageTable({{"one byte flipped", TDamage::ByteFlipped, "checksum"},
                     {"cut in half", TDamage::CutInHalf, "does not end as a tolerance-limit file does"},
                     {"zero bytes", TDamage::ZeroBytes, "the file is empty"}});
    }

    // Through the window: the start tells, the report's machine choice is
    // off, Edit > Machine tolerance limits opens on an empty list, and its
    // Close saves a new file beside the one kept.
    void damagedLimitsAreToldOnceAndKept()
    {
        QFETCH(TDamage, damage);
        QFETCH(QString, reason);
        if (skipWriteOnly(damage))
            QSKIP("root reads a write-only file");
        const QString limits = TMachineList::PrepareFilePath();
        {
            TMachineList list;
            list.Add()->FName = QStringLiteral("Mill");
            list.Add()->FName = QStringLiteral("Lathe");
            QVERIFY(list.SaveToFile());
        }
        QByteArray bad;
        QVERIFY(spoil(limits, damage, bad));
        const QString kept = tmp->filePath(QStringLiteral("machinesErrorLimits-unreadable.dat"));

        TMainForm f(quietHooks());
        create(f, tmp->filePath(QStringLiteral("ZYL_Software.ini")));
        const QString wrong = notToldOnce(limits, reason, kept);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(msg.asked.size(), 1);
        QVERIFY(f.MachineListFailed());
        auto* combo = f.findChild<QComboBox*>(QStringLiteral("PozycjonowanieRaportMaszynaComboBox"));
        QVERIFY(combo);
        QVERIFY(!combo->isEnabled());

        int rows = -1;
        whenShown<TDaneMaszynaBladForm>(this, [&rows](TDaneMaszynaBladForm* w) {
            rows = w->BladDBGrid->RowCount();
            w->ZamknijButton->click();
        });
        // What Edit > Machine tolerance limits runs (the item is enabled by
        // the measurement pages, which need a head).
        QVERIFY(f.polecenia());
        msg.asked.clear();
        f.polecenia()->DopuszczalneBledyMaszynMenuItemClick();
        QCOMPARE(rows, 1);  // the header only
        QVERIFY(msg.asked.isEmpty());
        // Saved as a new file; the list is what is on disk: choosable again.
        QVERIFY(TMachineList::FileExists());
        QVERIFY(!f.MachineListFailed());
        QVERIFY(combo->isEnabled());
        QVERIFY(readable(kept, damage));
        QCOMPARE(bytesOf(kept), bad);
    }

    // The old list that cannot be read is named with its reason, once; the
    // machine choice stays off (there is nothing to choose from).
    void anUnreadableOldListIsTold()
    {
        const QString old = tmp->filePath(QStringLiteral("machines.dat"));
        QVERIFY(put(old, QByteArray("ab")));

        TMainForm f(quietHooks());
        create(f, tmp->filePath(QStringLiteral("ZYL_Software.ini")));
        const QStringList told = errorsNaming(old);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("too short")), qPrintable(told[0]));
        QVERIFY(f.MachineListFailed());
        auto* combo = f.findChild<QComboBox*>(QStringLiteral("PozycjonowanieRaportMaszynaComboBox"));
        QVERIFY(combo);
        QVERIFY(!combo->isEnabled());
        QCOMPARE(bytesOf(old), QByteArray("ab"));
    }

    // "Operator_name" and "Firm_name" are what Edit > Machine data shows at
    // start, and what the operator types there is in the file after Exit.
    void operatorAndCompanyAreKept()
    {
        const QString ini = tmp->filePath(QStringLiteral("ZYL_Software.ini"));
        {
            TIniDocument doc;
            doc.WriteString(QStringLiteral("Options"), QStringLiteral("Operator_name"), QStringLiteral("J. Nowak"));
            doc.WriteString(QStringLiteral("Options"), QStringLiteral("Firm_name"), QStringLiteral("ACME"));
            QVERIFY(doc.SaveToFile(ini));
        }

        {
            TMainForm f(quietHooks());
            f.SettingsPath = ini;
            f.DocumentsFolder = tmp->filePath(QStringLiteral("Documents"));
            InstallProgramLinks(f);
            auto uninstall = qScopeGuard([] { UninstallProgramLinks(); });
            f.FormCreate();

            QString shownOperator, shownCompany;
            whenShown<TDaneMaszynaForm>(this, [&](TDaneMaszynaForm* w) {
                shownOperator = w->OperatorEdit->text();
                shownCompany = w->FirmaEdit->text();
                w->OperatorEdit->clear();
                QTest::keyClicks(w->OperatorEdit, QStringLiteral("Anna K"));
                w->FirmaEdit->clear();
                QTest::keyClicks(w->FirmaEdit, QStringLiteral("Works 2"));
                w->ZastosujButton->click();
            });
            // What Edit > Machine data runs.
            QVERIFY(f.polecenia());
            f.polecenia()->DaneMaszynyMenuItemClick();
            QCOMPARE(shownOperator, QStringLiteral("J. Nowak"));
            QCOMPARE(shownCompany, QStringLiteral("ACME"));
            QCOMPARE(f.Dane_Maszyna.Operator, QStringLiteral("Anna K"));

            msg.asked.clear();
            f.FormClose();
            QVERIFY(msg.asked.isEmpty());
        }
        TIniDocument back;
        QCOMPARE(back.LoadCheckedFromFile(ini), TIniLoadResult::Loaded);
        QCOMPARE(back.ReadString(QStringLiteral("Options"), QStringLiteral("Operator_name")), QStringLiteral("Anna K"));
        QCOMPARE(back.ReadString(QStringLiteral("Options"), QStringLiteral("Firm_name")), QStringLiteral("Works 2"));
    }
};

QTEST_MAIN(TestKeptFiles)
#include "test_keptfiles.moc"
