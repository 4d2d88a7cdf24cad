#pragma once
// Page 0: the intro text shown while the head starts.

#include "app/page.h"

class QLabel;

namespace zyl {

class TIntroPage : public TPage {
    Q_OBJECT
public:
    explicit TIntroPage(TMainForm& form);

    void Shown() override;
    bool ShowsStatusBar() const override { return false; }

private:
    QLabel* WstepLabel = nullptr;
    QLabel* WstepLabel2 = nullptr;
};

} // namespace zyl
