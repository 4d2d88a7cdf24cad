#pragma once
// Which series the positioning report chart shows: ten check boxes over the
// main chart's visibility flags. Apply copies the boxes into the flags,
// Cancel leaves them as they were. The flags of the X and Y charts of the
// three-axis report are not part of it.
//
// Main thread only.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace zyl {

// The main report chart's visibility flags (fields of the main window).
struct TPositioningReportVisibility {
    bool PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active = false;
    bool PozycjonowanieRaportSredniaDoTyluLineSeries_Active = false;
    bool PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active = false;
    bool PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active = false;
    bool PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active = false;
    bool PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active = false;
    bool PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active = false;
    bool PozycjonowanieRaportPomiaryDoTyluPointSeries_Active = false;
    bool PozycjonowanieRaportSredniaVDILineSeries_Active = false;
    bool PozycjonowanieRaportLuzZwrotnyLineSeries_Active = false;

    bool operator==(const TPositioningReportVisibility&) const = default;
};

// A band title for the band factor k: every "3" becomes "2", then every "2"
// the decimal text of k, so the title shows the factor in use also after an
// earlier change ("Mean ± 3 sigma" with k = 2: "Mean ± 2 sigma").
QString ChangeSigmaScaler(const QString& tytul, int k);

class TWykresPozycjonowanieRaportParametryForm : public QDialog {
    Q_OBJECT
public:
    explicit TWykresPozycjonowanieRaportParametryForm(QWidget* parent = nullptr);

    // Boxes from the flags, and back.
    void Wczytaj(const TPositioningReportVisibility& f);
    void Save(TPositioningReportVisibility& f) const;
    // Every check box of the window on or off.
    void CheckAll(bool on);
    // The band group names the band of the chosen standard (k standard
    // deviations: 2 for ISO 230-2:2014, 3 for the others).
    void SetBandFactor(int k);
    // Wczytaj, run the window, Save on Apply. True when applied.
    bool UstawWartosc(TPositioningReportVisibility& f);

    QGroupBox* SredniaGroupBox = nullptr;
    QCheckBox* SredniaDoPrzoduCheckBox = nullptr;
    QCheckBox* SredniaDoTyluCheckBox = nullptr;
    QCheckBox* SredniaDwukierunkowaCheckBox = nullptr;
    QGroupBox* Srednia3SigmaGroupBox = nullptr;
    QCheckBox* Srednia3SigmaDoPrzoduCheckBox = nullptr;
    QCheckBox* Srednia3SigmaDoTyluCheckBox = nullptr;
    QCheckBox* Srednia3SigmaDwukierunkowaCheckBox = nullptr;
    QGroupBox* PomiaryGroupBox = nullptr;
    QCheckBox* PomiaryDoPrzoduCheckBox = nullptr;
    QCheckBox* PomiaryDoTyluCheckBox = nullptr;
    QGroupBox* InneGroupBox = nullptr;
    QCheckBox* InneVDICheckBox = nullptr;
    QCheckBox* InneLuzZwrotnyCheckBox = nullptr;
    QPushButton* WlaczWszystkieButton = nullptr;
    QPushButton* WylaczWszystkieButton = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;
};

// Runs the dialog over the flags, its band group named for band factor
// `czynnikPasma`. True once the window was shown, whether the operator
// applied or cancelled; false only when it could not run (the flags are then
// untouched).
bool WykresPozycjonowanieRaportParametryOn(TPositioningReportVisibility& flagi, int czynnikPasma = 3);
// The living window, if any.
QPointer<TWykresPozycjonowanieRaportParametryForm>& WykresPozycjonowanieRaportParametryForm();

} // namespace zyl
