#pragma once
// The main window as the point window (TPunktyForm) sees it: the target list
// and folder it edits, the display's decimals, and the pictures it asked for.

#include "ui/dialogs/punkty.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl::testsupport {

struct TPointsHost : IPointsDialogHost {
    TPunkt punkty;
    QString katalog;
    int precyzja = 3;
    QStringList obrazy;

    TPunkt& Punkty() override { return punkty; }
    QString& Katalog_Punkty_Pozycjonowania() override { return katalog; }
    int PositioningDecimals() const override { return precyzja; }
    void WyswietlMetafile(QLabel*, const QString& nazwa) override { obrazy << nazwa; }
    QWidget* OwnerWindow() override { return nullptr; }
};

} // namespace zyl::testsupport
