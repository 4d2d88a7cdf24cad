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

    // The intro text, and under it the connect routine's try caption.
    void PokazWstep(const QString& tekst);
    QString Wstep() const;
    void ShowAttempt(const QString& tekst);
    QString Proba() const;

private:
    QLabel* WstepLabel = nullptr;
    QLabel* WstepLabel2 = nullptr;
};

} // namespace zyl
