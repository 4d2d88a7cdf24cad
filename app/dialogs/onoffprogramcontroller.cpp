#include "app/dialogs/onoffprogramcontroller.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/savefile.h"
#include "core/textlines.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace zyl {

namespace {

void showError(const QString& text)
{
    messenger().ask(TMsgKind::Error, L("ErrInfo", "Error"), text, TMsgButtons::Ok);
}

} // namespace

TOnOffCompensationController::TOnOffCompensationController(TMainForm& form, TOnOffCompensationHooks hooks,
                                                           QObject* parent)
    : QObject(parent), m_form(form), m_hooks(hooks)
{
    setObjectName(QStringLiteral("OnOffCompensationController"));
}

void TOnOffCompensationController::ControllerTypeChosen(int index) { m_options.controllerType = index; }

void TOnOffCompensationController::ControllerSubtypeChosen(int index) { m_options.type = TOnOffSiemensType(index); }

void TOnOffCompensationController::MeasurementSystemChosen(int index) { m_options.measurementSystem = index; }

void TOnOffCompensationController::AxisEdited(const QString& axis) { m_options.axis = axis; }

void TOnOffCompensationController::OnOffChosen(bool on) { m_options.on = on; }

void TOnOffCompensationController::GenerateButtonClick()
{
    const QString error = OnOffCompensationInputError(m_options);
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    m_lines = GenerateSiemens(m_options);
    Q_EMIT codeShown(m_lines);
}

void TOnOffCompensationController::SaveButtonClick()
{
    const QString dane = L("FileGcodesDane", "G-code programs (*.%s)|*.%s");
    TFileRequest z;
    const qsizetype nawias = dane.indexOf(QLatin1Char('('));
    z.DialogTitle = (nawias < 0 ? dane : dane.left(nawias)).trimmed();
    // The .arc and the .mpf filter, each a whole "text|pattern" pair.
    z.FilterList = QtFilters(FormatTextV(dane + QLatin1Char('|') + dane, QStringLiteral("arc"), QStringLiteral("arc"),
                                         QStringLiteral("mpf"), QStringLiteral("mpf"))
                             + L("FileAll", "|All files (*.*)|*.*"));
    z.StartFolder = m_form.Katalog_Pozycjonowanie;
    z.Nazwa = L("FileGcodes", "Gcode") + QLatin1Char('_');
    z.FileExtension = QStringLiteral("txt");
    z.ConfirmOverwrite = true;

    const QString path = SaveThroughDialogs(m_hooks.dialogs, qobject_cast<QWidget*>(parent()), z);
    if (path.isEmpty())
        return;
    // A program not generated yet is saved as it stands, empty: the
    // operator asked for this file.
    const TSaveResult saved = SaveFileWhole(path, CrLfFileBytes(m_codeSource ? m_codeSource() : m_lines));
    if (!saved)
        showError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file."), saved.reason));
}

} // namespace zyl
