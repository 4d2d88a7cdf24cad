// The page table of the main window: one line per page, in page-number
// order. A page that is built replaces its TEmptyPage line here.

#include "app/mainform.h"
#include "app/pages/emptypage.h"
#include "app/pages/intropage.h"
#include "app/pages/linearpage.h"
#include "app/pages/menupage.h"
#include "app/pages/positioningpage.h"
#include "app/pages/positioningreportpage.h"
#include "app/pages/positioningtable.h"
#include "app/pages/servicepage.h"

namespace zyl {

std::array<TPage*, kPageCount> CreatePages(TMainForm& f)
{
    auto empty = [&f](int n, const char* sheet) -> TPage* {
        return new TEmptyPage(f, n, QString::fromLatin1(sheet));
    };
    return {
        new TIntroPage(f),                               //  0 intro text
        new TMenuPage(f),                                //  1 main menu
        new TLiniowaPage(f),                             //  2 live linear display
        new TPozycjonowaniePage(f),                      //  3 positioning
        new TPozycjonowanieRaportPage(f),                //  4 positioning report
        new TPozycjonowanieTabelaPage(f),                //  5 positioning table
        empty(6, "PredkoscMainTabSheet"),                //  6 velocity
        empty(7, "ProstoliniowoscMainTabSheet"),         //  7 straightness
        empty(8, "Prostoliniowosc3DMainTabSheet"),       //  8 straightness 3D chart
        empty(9, "ProstoliniowoscTabelaMainTabSheet"),   //  9 straightness table
        empty(10, "MapaPlaskosciMainTabSheet"),          // 10 flatness map
        empty(11, "FFTMainTabSheet"),                    // 11 vibration spectrum
        new TServicePage(f),                             // 12 service mode
        empty(13, "RownolegloscMainTabSheet"),           // 13 empty sheet
        empty(14, "MPSMainTabSheet"),                    // 14 MPS
        empty(15, "DynamicMainTabSheet"),                // 15 dynamic recording
        empty(16, "DPMainTabSheet"),                     // 16 DP
        empty(17, "CircularityMainTabSheet"),            // 17 DC
        empty(18, "DP3DMainTabSheet"),                   // 18 DP3D
        empty(19, "StraightnessAnalysisTabSheet"),       // 19 straightness analysis
        empty(20, "SquarenessDiagonalTabSheet"),         // 20 squareness by diagonals
    };
}

} // namespace zyl
