#include "app/pages/pagereport.h"

#include "app/log.h"
#include "core/language.h"
#include "core/log.h"
#include "core/messenger.h"
#include "core/savefile.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

#include <exception>

namespace zyl {

bool RunPageReport(bool drukuj, QPushButton* przycisk, const char* co, const std::function<bool()>& report)
{
    // The preview dialog runs its own event loop: the button may be deleted meanwhile.
    QPointer<QPushButton> p = przycisk;
    if (p)
        p->setEnabled(false);
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    bool ok = false;
    try {
        ok = report();
    } catch (const std::exception& e) {
        logCaught(zylApp(), co, e);
    }
    if (p)
        p->setEnabled(true);
    if (!ok && drukuj)
        ShowError(WithSaveReason(
            WyswietlString(QStringLiteral("ErrDrukWykr"), QStringLiteral("Error while printing the chart."))));
    return ok;
}

TReportOutcome NothingToPrint()
{
    // Captioned as the report questions are: "ErrInfo" reads "Error".
    messenger().ask(TMsgKind::Information, QStringLiteral("ZYL Software"),
                    WyswietlString(QStringLiteral("InfoNicDoWydruku"),
                                   QStringLiteral("There is nothing to print yet: measure or open a file first.")),
                    TMsgButtons::Ok);
    return TReportOutcome::Cancelled;
}

TReportOutcome RunReportEntry(const QList<QPushButton*>& przyciski, const char* bladKlucz, const char* bladDomyslny,
                              const std::function<TReportOutcome()>& report)
{
    // The preview runs its own event loop: a button may go away meanwhile.
    QList<QPointer<QPushButton>> wylaczone;
    for (QPushButton* b : przyciski)
        if (b && b->isEnabled()) {
            b->setEnabled(false);
            wylaczone << b;
        }
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    const TReportOutcome wynik = report();
    for (const QPointer<QPushButton>& b : wylaczone)
        if (b)
            b->setEnabled(true);
    if (wynik == TReportOutcome::Failed) {
        messenger().ask(TMsgKind::Error, WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error")),
                        WithSaveReason(L(bladKlucz, bladDomyslny)), TMsgButtons::Ok);
    }
    return wynik;
}

} // namespace zyl
