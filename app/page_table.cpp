// The page table of the main window: one line per page, in page-number
// order: the page, how the error log names it, its class, the capture mode
// the layers below app/ work in while it is on screen, and how it is built.
// A page's number is its value in TPage::Id; code names the page, and this
// table is where the name meets the class, the log name and the builder
// (docs/architecture.md: "The pages and their table"). Straightness3D
// has a sheet of its own that no routine selects, and UnusedParallelism is
// an empty sheet: both stay TEmptyPage. The diagonal tests, the
// straightness analysis and squareness by diagonals are built on their first
// use: the start-up does without them. The service page is built at once:
// the connect and the start-up show their values in it before the menu.

#include "app/mainform.h"
#include "app/pages/continuous/dp3dpage.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/positioning/mpspage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioning/positioningtable.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/straightness/squarenessdiagonalpage.h"
#include "app/pages/straightness/straightnessanalysispage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/pages/straightness/straightnesstablepage.h"
#include "app/pages/dynamic/velocitypage.h"

namespace zyl {

namespace {

template <class P>
TPageLine line(TPage::Id id, const char* logName, TCaptureMode mode)
{
    return {id, logName, typeid(P), mode, [](TMainForm& f) -> TPage* { return new P(f); }};
}

// Built on its first use; `keys` are the menu keys that lead to it.
template <class P>
TPageLine later(TPage::Id id, const char* logName, TCaptureMode mode, std::vector<TMenuKlawisz> keys = {})
{
    TPageLine l = line<P>(id, logName, mode);
    l.later = true;
    l.menuKeys = std::move(keys);
    return l;
}

std::array<TPageLine, kPageCount> makeTable()
{
    using P = TPage;
    using M = TCaptureMode;
    using K = TMenuKlawisz;
    return {{
        line<TIntroPage>(P::Intro, "intro", M::intro),
        line<TMenuPage>(P::Menu, "menu", M::none),
        line<TLinearPage>(P::Linear, "linear display", M::linear),
        line<TPositioningPage>(P::Positioning, "positioning", M::positioning),
        line<TPositioningReportPage>(P::PositioningReport, "positioning report", M::positioningResults),
        line<TPositioningTablePage>(P::PositioningTable, "positioning table", M::positioningResults),
        line<TVelocityPage>(P::Velocity, "velocity", M::none),
        line<TStraightnessPage>(P::Straightness, "straightness", M::straightness),
        {P::Straightness3D, "straightness 3D chart", typeid(TEmptyPage), M::none,
         [](TMainForm& f) -> TPage* {
             return new TEmptyPage(f, P::Straightness3D, QStringLiteral("Prostoliniowosc3DMainTabSheet"),
                                   TConfigurationTopic::Straightness);
         }},
        line<TStraightnessTablePage>(P::StraightnessTable, "straightness table", M::straightnessResults),
        line<TFlatnessPage>(P::Flatness, "flatness", M::none),
        line<TFftPage>(P::Fft, "vibration (FFT)", M::none),
        line<TServicePage>(P::Service, "service", M::service),
        {P::UnusedParallelism, "empty sheet", typeid(TEmptyPage), M::none,
         [](TMainForm& f) -> TPage* {
             return new TEmptyPage(f, P::UnusedParallelism, QStringLiteral("RownolegloscMainTabSheet"));
         }},
        line<TMPSPage>(P::Mps, "multi-axis positioning", M::multiAxisPositioning),
        line<TDynamicPage>(P::Dynamic, "dynamic", M::dynamic),
        later<TDPPage>(P::DP, "continuous positioning", M::diagonal, {K::DP}),
        line<TDCPage>(P::DC, "circular test", M::none),
        later<TDP3DPage>(P::DP3D, "continuous positioning 3D", M::diagonal3D, {K::DP3D}),
        later<TStraightnessAnalysisPage>(P::StraightnessAnalysis, "straightness analysis", M::none),
        later<TSquarenessDiagonalPage>(P::SquarenessDiagonal, "squareness by diagonals", M::none,
                                       {K::SquarenessDiagonal}),
    }};
}

} // namespace

const std::array<TPageLine, kPageCount>& PageTable()
{
    static const std::array<TPageLine, kPageCount> table = [] {
        auto t = makeTable();
        for (std::size_t i = 0; i < t.size(); ++i)
            Q_ASSERT_X(t[i].id == TPage::Id(i), "PageTable", "a line out of page-number order");
        return t;
    }();
    return table;
}

TPage::Id PageIdOf(std::type_index kind)
{
    for (const TPageLine& l : PageTable())
        if (l.kind == kind)
            return l.id;
    return TPage::Id(-1);
}

QString PageLogName(int number)
{
    const QString numer = QStringLiteral("page %1").arg(number);
    if (number < 0 || number >= kPageCount)
        return numer;
    return numer + QStringLiteral(" (") + QString::fromLatin1(PageTable()[std::size_t(number)].logName)
           + QLatin1Char(')');
}

} // namespace zyl
