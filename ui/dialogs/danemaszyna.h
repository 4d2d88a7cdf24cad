#pragma once
// The machine-data dialog: the operator edits the identification record of
// the measurement on screen (machine, serial number, axis, operator, company,
// notes) and sees the conditions stamped at the end of the measurement.

#include "core/capturemode.h"
#include "core/machinedata.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zyl {

class TDaneMaszynaForm : public QDialog {
    Q_OBJECT

public:
    // Shows `dane` (which must outlive the window); "ApplyEdits" writes the
    // edited fields back into it, "Anuluj" leaves it as it was. The captions
    // come from the current language.
    explicit TDaneMaszynaForm(TDane_Maszyna& dane, QWidget* parent = nullptr);

    // Lines the notes memo may be given with Enter: 3 on the two diagonal
    // tests, else 4.
    static int MemoLineLimit(TCaptureMode mode);

    QLineEdit* TypMaszynyEdit = nullptr;
    QLineEdit* NumerSeryjnyEdit = nullptr;
    QLineEdit* OsEdit = nullptr;
    QLineEdit* OperatorEdit = nullptr;
    QLineEdit* FirmaEdit = nullptr;
    QPlainTextEdit* InformacjeMemo = nullptr;
    QLabel* DataPomiaruValueLabel = nullptr;
    QLabel* WilgotnoscValueLabel = nullptr;
    QLabel* CisnienieValueLabel = nullptr;
    QLabel* TemperaturaPowietrzaValueLabel = nullptr;
    QLabel* TemperaturaMaterialuValueLabel = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ZastosujButtonClick();
    void FillFromRecord();
    // Lines of the memo, a last empty line not counted.
    int MemoLineCount() const;

    TDane_Maszyna& m_record;
};

// The living dialog, if any (Is_Form tells whether it exists).
QPointer<TDaneMaszynaForm>& DaneMaszynaForm();

// Shows the dialog modally over `parent` for `dane`. True when it was shown,
// whether the operator applied or cancelled; false when it could not be
// created or shown, or when it is already open. Each call builds the window
// anew and frees it when it closes.
bool DaneMaszynaOn(TDane_Maszyna& dane, QWidget* parent = nullptr);
// The same for a step that needs the data (a save): true only when the
// operator applied them; Cancel, closing the window, a window that could not
// be shown or is already open give false, and `dane` stays as it was.
bool DaneMaszynaApplied(TDane_Maszyna& dane, QWidget* parent = nullptr);

} // namespace zyl
