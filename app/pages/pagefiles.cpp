/*
 * Holds what measurement pages share after reading or writing a data file, and the common menu
 * items they switch on by name.
 */
#include "app/pages/pagefiles.h"

#include "app/mainform.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/savefile.h"

namespace zyl {

// The answer is passed through unchanged, so a caller can return or test it directly. The step
// matters on failure alone, where it picks the message.
bool FinishDataFile(TMainForm& f, bool ok, TRecentFileList& list, const QString& path, TDataFileStep step)
{
    if (ok) {
        f.DodajPlikDoListy(list, path);
        f.Is_Zapisane = true;
    } else if (step == TDataFileStep::Read) {
        ShowReadError();
    } else {
        ShowError(WithSaveReason(WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error writing the data file"))));
    }
    return ok;
}

void ShowMeasurementMenuItems(TMainForm& f, bool idle, bool data, bool print)
{
    // Items are found by their text name, so these strings must match the menu's object names.
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PlikMenuItem", true);
    on("OtworzMenuItem", idle);
    on("ZapiszMenuItem", data);
    on("ZapiszJakoMenuItem", data);
    on("EksportMenuItem", data);
    on("PodgladWydrukuMenuItem", print);
    on("DrukujMenuItem", print);
    on("KoniecMenuItem", true);
    on("EdycjaMenuItem", true);
    on("DaneMaszynyMenuItem", idle);
    on("KonfiguracjaMenuItem", idle);
    on("PomocMenuItem", true);
    on("OProgramieMenuItem", idle);
}

} // namespace zyl
