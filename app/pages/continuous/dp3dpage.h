#pragma once
// Page 18: the continuous positioning test with the transverse deviations of
// the 3D head (DP3D): the DP page (app/pages/continuous/dppage.h) with the XY
// straightness and speed tabs, three charts in its report and the
// straightness file (.dt4) written beside its measurement file.

#include "app/pages/continuous/dppage.h"

namespace zyl {

class TDP3DPage : public TDPPage {
    Q_OBJECT
public:
    explicit TDP3DPage(TMainForm& form) : TDPPage(form, TDPKind::DP3D) {}
};

} // namespace zyl
