#include "core/global.h"
#include "core/numberformat.h"
#include "tests/support/globalstate.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <array>
#include <atomic>

using namespace zyl;

// Every kind of program-wide value comes back as it was before the first
// change, however often and in whatever order it was changed.
TEST(GlobalStateFixture, PutsBackAtomicsGuardedPlainValuesAndSettingsAsTheyFirstWere)
{
    std::atomic<int> atom{1};
    Guarded<std::array<double, 2>> guarded{{1.0, 2.0}};
    QString plain = QStringLiteral("before");
    const QChar separator = decimalSeparator();
    const QChar other = separator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    {
        testsupport::TGlobalState globals;
        globals.set(atom, 2);
        globals.set(atom, 3);  // saved once: the value before the first change
        globals.keep(guarded).set({5.0, 6.0});
        globals.set(plain, QStringLiteral("during"));
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(other);
        EXPECT_EQ(atom.load(), 3);
        EXPECT_EQ(guarded.get()[0], 5.0);
        EXPECT_EQ(plain, QStringLiteral("during"));

        globals.restore();
        EXPECT_EQ(atom.load(), 1);
        EXPECT_EQ(plain, QStringLiteral("before"));
        EXPECT_EQ(decimalSeparator(), separator);

        // Saved afresh after a restore, put back again when the fixture goes.
        globals.set(atom, 7);
        globals.set(plain, QStringLiteral("again"));
    }
    EXPECT_EQ(atom.load(), 1);
    EXPECT_EQ(guarded.get(), (std::array<double, 2>{1.0, 2.0}));
    EXPECT_EQ(plain, QStringLiteral("before"));
    EXPECT_EQ(decimalSeparator(), separator);
}
