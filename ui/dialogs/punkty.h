#pragma once
// The target-point list window ("Punkty Pozycjonowania"): the operator types
// targets into a table, generates them from a start point, a distance or end
// point and a step or number of points, and loads and saves point files. The
// window works on a copy of the main window's list; only "ApplyEdits" hands the
// copy back, puts the first two targets into the positioning page's start
// edits and runs that page's start-point handler.
//
// Positions are kept in the base unit (mm, arcseconds on a rotary axis) and
// shown and entered in the display unit of positions.

#include "core/datamodel.h"
#include "core/units.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace zyl {

class TExtStringGrid;
class TOldRealSpinEdit;

// What the window needs of the main window; the main window installs it.
class IPointsDialogHost {
public:
    virtual ~IPointsDialogHost() = default;
    // The measurement's target list (TMainForm.Punkty).
    virtual TPunkt& Punkty() = 0;
    // The point file used last (TMainForm.Katalog_Punkty_Pozycjonowania).
    virtual QString& Katalog_Punkty_Pozycjonowania() = 0;
    // Decimals of the positioning display; the window's position edits use them.
    virtual int PositioningDecimals() const = 0;
    // Draws the picture `nazwa` of the picture library into `obraz`.
    virtual void WyswietlMetafile(QLabel* obraz, const QString& nazwa) = 0;
    // The window the dialog belongs to (may be null).
    virtual QWidget* OwnerWindow() = 0;
};

IPointsDialogHost* pointsDialogHost();
void setPointsDialogHost(IPointsDialogHost* host);

// The positioning page's start-point edits, installed by that page.
class IPositioningStartPoint {
public:
    virtual ~IPositioningStartPoint() = default;
    // Values (display unit) for PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit
    // and PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit.
    virtual void SetStartPoints(double start, double drugi) = 0;
    // The same from base units (mm, arcseconds) in `unit`, the page's display
    // unit: a page that keeps them gives them back exactly while its edits
    // are untouched.
    virtual void SetStartPointsInBase(double start, double drugi, int unit);
    // The page's handler of a changed start point: takes the start position
    // from its edit (PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange).
    virtual void PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange() = 0;
};

IPositioningStartPoint* positioningStartPoint();
void setPositioningStartPoint(IPositioningStartPoint* hook);

// What the open and save dialogs are asked for; filter in Qt's notation.
struct TPointsFileRequest {
    bool zapis = false; // save dialog, else open dialog
    QString tytul;
    QString filtr;
    QString katalog;
    QString nazwa;      // proposed file name (save)
    QString rozszerzenie; // default extension without the dot (save)
};
// Returns the chosen path, or an empty text when the operator cancelled.
using TPointsFileChooser = std::function<QString(QWidget* parent, const TPointsFileRequest&)>;

class TPunktyForm : public QDialog {
    Q_OBJECT

public:
    // Works on a copy of host.Punkty(); `host` must outlive the window.
    explicit TPunktyForm(IPointsDialogHost& host, QWidget* parent = nullptr);
    ~TPunktyForm() override;

    // The working copy.
    TPunkt Punkty;

    // Replaces the file dialogs (tests); an empty function restores them.
    void SetFileChooser(TPointsFileChooser wybor);

    // Refills the grid from Punkty and selects the new-point row.
    void WyswietlPunkty();
    // `text` cut to the decimals of the start-point edit after `sep`.
    QString PoprawPrecyzje(const QString& text, QChar sep) const;

    TExtStringGrid* TabelaPunktowStringGrid = nullptr;
    QPushButton* TabelaPunktowUsunButton = nullptr;
    QPushButton* TabelaPunktowUsunWszystkieButton = nullptr;
    TOldRealSpinEdit* ParametryPunktStartowyRealSpinEdit = nullptr;
    TOldRealSpinEdit* ParametryDystansRealSpinEdit = nullptr;
    TOldRealSpinEdit* ParametryPunktKoncowyRealSpinEdit = nullptr;
    TOldRealSpinEdit* ParametryOdstepRealSpinEdit = nullptr;
    TOldRealSpinEdit* ParametryLiczbaPunktowRealSpinEdit = nullptr;
    QRadioButton* ParametryDystansRadioButton = nullptr;
    QRadioButton* ParametryPunktKoncowyRadioButton = nullptr;
    QRadioButton* ParametryOdstepRadioButton = nullptr;
    QRadioButton* ParametryLiczbaPunktowRadioButton = nullptr;
    QPushButton* ParametryObliczButton = nullptr;
    QPushButton* ParametryWczytajButton = nullptr;
    QPushButton* ParametryZapiszButton = nullptr;
    QLabel* PozycjonowanieImage = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void TabelaPunktowUsunButtonClick();
    void TabelaPunktowUsunWszystkieButtonClick();
    void ParametryObliczButtonClick();
    void ParametryWczytajButtonClick();
    void ParametryZapiszButtonClick();
    void ZastosujButtonClick();
    void SetRadio();
    // Start, end, distance, step and count of the list in the generator's edits.
    void ShowListInParameters();
    void SetButtons();
    void SetColumns();
    void ShowMethodPicture();
    // A cell changed by the operator; handled once the editor has closed.
    void CellChanged(int row, const QString& text);
    void ApplyCellChanges();
    QString ChooseFile(const TPointsFileRequest& z);

    IPointsDialogHost& m_host;
    TDystans_Unit m_unit = _mm;
    TPointsFileChooser m_fileChooser;
    bool m_filling = false;
    QList<QPair<int, QString>> m_changes; // edited cells not yet applied
};

// The living window, if any (Is_Form tells whether it exists).
QPointer<TPunktyForm>& PunktyForm();

// Builds the window for the installed host and shows it modally. True when it
// was shown (applied or cancelled); false when there is no host, the window is
// already open or anything failed (the window is then freed).
bool PunktyOn();

// `text` cut after `sep` to the decimals of the open window's start-point
// edit; unchanged when no window is open.
QString PoprawPrecyzje(const QString& text, QChar sep);

} // namespace zyl
