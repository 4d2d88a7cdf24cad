// The link context: a test's own context hides the one around it, ends its
// threads when the test leaves and gives the outer one back untouched.

#include "link/linkcontext.h"

#include "tests/support/faketransport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zyl;
using testsupport::TFakeTransport;

// Sets a transport, connection type, clock and tty name in an outer context, then checks the same
// accessors inside a nested scope and again after it. The inner transport and type differ from the
// outer ones, so a leak outwards fails too.
TEST(LinkContext, AScopeStartsEmptyEndsItsThreadsAndGivesTheOuterContextBack)
{
    TLinkContextScope outer;
    auto outerLink = std::make_shared<TFakeTransport>();
    TFakeClock outerClock(7000);
    setHeadTransport(outerLink);
    Typ_Polaczenie = _polacz_bt;
    setLinkClock(&outerClock);
    setHeadTty(QStringLiteral("/dev/ttyOUTER"));
    TLinkContext* const outerContext = &linkContext();

    // Declared outside the block: this shared pointer keeps the sender object alive after the
    // inner scope is gone, so running() can still be asked.
    std::shared_ptr<TWysylanieRamkaThread> sender;
    {
        TLinkContextScope inner;
        EXPECT_EQ(&linkContext(), &inner.context());
        // Nothing of the outer link shows through.
        EXPECT_EQ(headTransport(), nullptr);
        EXPECT_EQ(Typ_Polaczenie.load(), _brak_polaczenia);
        // Compared by address: whichever clock the inner scope has, it must not be outerClock.
        EXPECT_NE(&linkClock(), &outerClock);
        EXPECT_TRUE(headTty().isEmpty());
        EXPECT_EQ(WysylanieRamkaThread(), nullptr);

        setHeadTransport(std::make_shared<TFakeTransport>());
        Typ_Polaczenie = _polacz_usb;
        ASSERT_TRUE(WysylanieRamkaOn());
        ASSERT_TRUE(OdczytRamkaOn());
        sender = WysylanieRamkaThread();
        // A null sender would be dereferenced below, so the test stops here.
        ASSERT_TRUE(sender);
        EXPECT_TRUE(sender->running());
        EXPECT_TRUE(FrameReaderRunning());
    }
    EXPECT_FALSE(sender->running()) << "the scope's threads end with it";

    EXPECT_EQ(&linkContext(), outerContext);
    EXPECT_EQ(headTransport(), outerLink);
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_bt);
    EXPECT_EQ(&linkClock(), &outerClock);
    EXPECT_EQ(headTty(), QStringLiteral("/dev/ttyOUTER"));
    // No thread was started in the outer context, so none may show up here.
    EXPECT_EQ(WysylanieRamkaThread(), nullptr);
    EXPECT_FALSE(FrameReaderRunning());
}
