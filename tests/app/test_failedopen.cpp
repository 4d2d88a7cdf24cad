// File > Open of a file that does not read, on every page with a file of its
// own: the message, with the file and the reason its reader found on a line
// of their own, and the page exactly as it was before: the window title, the
// page and what it shows, the menu items, the measurement on screen.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/shell/menuview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/globalstate.h"
#include "tests/support/openscene.h"
#include "tests/support/shipped_language.h"
#include "tests/support/validfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <functional>
#include <random>

using namespace zyl;

namespace {

// One page: how the operator reaches it and a file of its kind that opens.
// A page whose open ends in its browse view whatever came of it shows that
// view after a file that does not read, with what it held before.
struct PageCase {
    const char* name;
    TMenuKlawisz key;
    const char* extension;
    std::function<void(TMainForm&)> browseView = {};
};

QList<PageCase> pageCases()
{
    return {
        {"positioning", TMenuKlawisz::Pozycjonowanie, "dt2"},
        {"velocity", TMenuKlawisz::Predkosc, "dt3",
         [](TMainForm& f) { f.pageOf<TVelocityPage>()->controller().PredkoscPrzegladanie(); }},
        {"straightness", TMenuKlawisz::Prostoliniowosc, "dt4"},
        {"flatness", TMenuKlawisz::MapaPlaskosci, "dt5"},
        {"vibration", TMenuKlawisz::FFT, "dt7",
         [](TMainForm& f) { f.pageOf<TFftPage>()->controller().FFTPrzegladanie(); }},
        {"dynamic", TMenuKlawisz::Dynamic, "dt10",
         [](TMainForm& f) { f.pageOf<TDynamicPage>()->controller().DynamicPrzegladanie(); }},
    };
}

// The files that do not read: random bytes, a file of the page's kind whose
// first four bytes are damaged or whose end is cut off (in the comment block
// of a flatness or straightness file, which names its kind of lines), and
// zeros (an empty old header, no runs).
QList<std::pair<QString, QByteArray>> badFiles(const QByteArray& valid)
{
    std::mt19937 gen(11);
    QByteArray random(6000, '\0');
    for (char& c : random)
        c = char(gen() & 0xFF);
    QByteArray damaged = valid;
    damaged.replace(0, 4, QByteArray("????"));
    return {{QStringLiteral("random bytes"), random},
            {QStringLiteral("first four bytes damaged"), damaged},
            {QStringLiteral("the last 200 bytes cut off"), valid.chopped(200)},
            {QStringLiteral("text"), QByteArray("not a measurement\r\n")},
            {QStringLiteral("650 zero bytes"), QByteArray(650, '\0')},
            {QStringLiteral("4096 zero bytes"), QByteArray(4096, '\0')}};
}

using Fixture = testsupport::TOpenScene;

} // namespace

class TestFailedOpen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void aFileThatDoesNotReadLeavesThePageAsItWas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("withMeasurement");
        const QList<PageCase> cases = pageCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::newRow((std::string(cases[i].name) + ", measurement on screen").c_str()) << i << true;
            QTest::newRow((std::string(cases[i].name) + ", fresh page").c_str()) << i << false;
        }
    }

    void aFileThatDoesNotReadLeavesThePageAsItWas()
    {
        QFETCH(int, index);
        QFETCH(bool, withMeasurement);
        const PageCase c = pageCases().at(index);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString valid = dir.filePath(QStringLiteral("good.") + QString::fromLatin1(c.extension));
        QVERIFY(testsupport::writeValidFile(QLatin1String(c.name), valid));
        QFile vf(valid);
        QVERIFY(vf.open(QIODevice::ReadOnly));
        const QByteArray validBytes = vf.readAll();
        vf.close();

        const auto enter = [&c](Fixture& f) {
            f.enter(c.key);
            QVERIFY(activePageMeasurementIndex.load() != TPage::Menu);
        };
        // The page a file that does not read leaves: as it was, or its
        // browse view of what it held.
        QStringList expected;
        if (c.browseView && !withMeasurement) {
            Fixture twin;
            enter(twin);
            c.browseView(*twin.form);
            expected = testsupport::windowSnapshot(*twin.form);
        }
        Fixture f;
        enter(f);
        if (withMeasurement)
            QVERIFY(f.open(valid));
        QVERIFY(f.msg.asked.isEmpty());

        for (const auto& [name, bytes] : badFiles(validBytes)) {
            const QString bad = dir.filePath(QStringLiteral("bad.") + QString::fromLatin1(c.extension));
            {
                QFile b(bad);
                QVERIFY(b.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QCOMPARE(b.write(bytes), bytes.size());
            }
            const QStringList before = expected.isEmpty() ? testsupport::windowSnapshot(*f.form) : expected;
            const QString openName = f.form->Pliki().OpenDialog.FileName;
            f.msg.asked.clear();

            QVERIFY2(!f.open(bad), qPrintable(name));
            // The reason the reader found, on a line of its own after the file.
            QString reason;
            const QString fault = testsupport::refusedFileMessageFault(f.msg, bad, &reason);
            QVERIFY2(fault.isEmpty(), qPrintable(name + QStringLiteral(": ") + fault));
            QVERIFY2(reason.size() > 3, qPrintable(name + QStringLiteral(": ") + reason));
            const QString change = testsupport::snapshotChange(before, testsupport::windowSnapshot(*f.form));
            QVERIFY2(change.isEmpty(), qPrintable(name + QStringLiteral(": ") + change));
            QCOMPARE(f.form->Pliki().OpenDialog.FileName, openName);
        }
    }
};

QTEST_MAIN(TestFailedOpen)
#include "test_failedopen.moc"
