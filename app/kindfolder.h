#pragma once
// The folder a kind's file dialogs start in.

#include "app/mainstores.h"

#include <QtCore/QString>

namespace zyl {

// The kind's folder field of `s` (none for a kind without one), or the
// measurement folder while that is empty.
inline QString KindFolder(const TMainStores& s, QString TMainStores::*katalog)
{
    const QString k = katalog ? s.*katalog : QString();
    return k.isEmpty() ? s.UserMeasurementDirectory : k;
}

} // namespace zyl
