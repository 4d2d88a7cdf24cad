#pragma once
// Page 0: the intro text shown while the head starts.

#include "app/page.h"

class QLabel;

namespace zyl {

class TIntroPage : public TPage {
    Q_OBJECT
public:
    explicit TIntroPage(TMainForm& form);

    QLabel* WstepLabel = nullptr;
    QLabel* WstepLabel2 = nullptr;

    void Shown() override;
    bool ShowsStatusBar() const override { return false; }
};

} // namespace zyl
