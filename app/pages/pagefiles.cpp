#include "app/pages/pagefiles.h"

#include "app/mainform.h"
#include "core/language.h"
#include "core/messenger.h"

namespace zyl {

bool FinishDataFile(TMainForm& f, bool ok, TRecentFileList& list, const QString& path, TDataFileStep step)
{
    if (ok) {
        f.DodajPlikDoListy(list, path);
        f.Is_Zapisane = true;
    } else if (step == TDataFileStep::Read) {
        ShowError(WyswietlString(QStringLiteral("ErrBladOdczPlikDane"), QStringLiteral("Error reading the data file")));
    } else {
        ShowError(WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error writing the data file")));
    }
    return ok;
}

} // namespace zyl
