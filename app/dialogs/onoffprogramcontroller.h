#pragma once
// The logic of the compensation on/off dialog: the controller, type,
// measuring system, axis and ON/OFF the operator chose, the part program
// made from them (measure/compensation/onoffprogram.h) and saving it. Bad
// input is refused before a program is written. It holds no widget; main
// thread only.

#include "measure/compensation/onoffprogram.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class IFileDialogs;
class TMainForm;

struct TOnOffCompensationHooks {
    // The save dialog; null: Qt's over the window.
    IFileDialogs* dialogs = nullptr;
};

class TOnOffCompensationController : public QObject {
    Q_OBJECT
public:
    explicit TOnOffCompensationController(TMainForm& form, TOnOffCompensationHooks hooks = {},
                                          QObject* parent = nullptr);

    // Where the program text is read when it is saved (the operator may have
    // edited it); without one the text last generated.
    void setCodeSource(std::function<QStringList()> source) { m_codeSource = std::move(source); }

    // ------------------------------------------------ operator actions
    void ControllerTypeChosen(int index);
    void ControllerSubtypeChosen(int index);
    void MeasurementSystemChosen(int index);
    void AxisEdited(const QString& axis);
    void OnOffChosen(bool on);
    // Checks the choices; writes the program, or says what is wrong and
    // keeps the text.
    void GenerateButtonClick();
    void SaveButtonClick();

    // ------------------------------------------------ state read back
    const TOnOffCompensationOptions& options() const { return m_options; }
    const QStringList& lines() const { return m_lines; }

Q_SIGNALS:
    void codeShown(const QStringList& lines);

private:
    TMainForm& m_form;
    TOnOffCompensationHooks m_hooks;
    std::function<QStringList()> m_codeSource;
    TOnOffCompensationOptions m_options;
    QStringList m_lines;
};

} // namespace zyl
