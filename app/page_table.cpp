// The page table of the main window: one line per page, in page-number
// order: the page and the capture mode the layers below it work in while it
// is on screen. Page 8 has a sheet of its own that no routine selects, and
// page 13 is an empty sheet: both stay TEmptyPage. The diagonal tests, the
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

std::array<TPageEntry, kPageCount> CreatePages(TMainForm& f)
{
    using T = TConfigurationTopic;
    auto empty = [&f](int n, const char* sheet, T topic = T::Connection) -> TPage* {
        return new TEmptyPage(f, n, QString::fromLatin1(sheet), topic);
    };
    auto later = [](TCaptureMode mode, auto make, std::vector<TMenuKlawisz> keys = {}) {
        return TPageEntry{nullptr, mode, [make](TMainForm& form) -> TPage* { return make(form); }, std::move(keys)};
    };
    using K = TMenuKlawisz;
    return {{
        {new TIntroPage(f), TCaptureMode::intro},                                //  0 intro text
        {new TMenuPage(f), TCaptureMode::none},                                  //  1 main menu
        {new TLinearPage(f), TCaptureMode::linear},                             //  2 live linear display
        {new TPositioningPage(f), TCaptureMode::positioning},                 //  3 positioning
        {new TPositioningReportPage(f), TCaptureMode::positioningResults},    //  4 positioning report
        {new TPositioningTablePage(f), TCaptureMode::positioningResults},    //  5 positioning table
        {new TVelocityPage(f), TCaptureMode::none},                              //  6 velocity
        {new TStraightnessPage(f), TCaptureMode::straightness},                   //  7 straightness
        {empty(8, "Prostoliniowosc3DMainTabSheet", T::Straightness), TCaptureMode::none},         //  8 straightness 3D chart
        {new TStraightnessTablePage(f), TCaptureMode::straightnessResults},  //  9 straightness table
        {new TFlatnessPage(f), TCaptureMode::none},                                // 10 flatness map
        {new TFftPage(f), TCaptureMode::none},                                   // 11 vibration spectrum
        {new TServicePage(f), TCaptureMode::service},                            // 12 service mode
        {empty(13, "RownolegloscMainTabSheet"), TCaptureMode::none},             // 13 empty sheet
        {new TMPSPage(f), TCaptureMode::multiAxisPositioning},                   // 14 MPS
        {new TDynamicPage(f), TCaptureMode::dynamic},                             // 15 dynamic recording
        later(TCaptureMode::diagonal, [](TMainForm& m) { return new TDPPage(m); }, {K::DP}),          // 16 DP
        {new TDCPage(f), TCaptureMode::none},                                    // 17 DC
        later(TCaptureMode::diagonal3D, [](TMainForm& m) { return new TDP3DPage(m); }, {K::DP3D}),      // 18 DP3D
        later(TCaptureMode::none, [](TMainForm& m) { return new TStraightnessAnalysisPage(m); }), // 19 straightness analysis
        later(TCaptureMode::none, [](TMainForm& m) { return new TSquarenessDiagonalPage(m); }, {K::SquarenessDiagonal}),   // 20 squareness by diagonals
    }};
}

} // namespace zyl
