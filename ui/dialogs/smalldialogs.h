#pragma once
// Small windows the measurement routines open for one answer, and the
// progress window.
//
// Each window is built by its opening function when none exists, localised
// on creation (the progress window is not) and freed when it closes, so every
// use starts from a fresh window. The opening functions catch everything and
// return their failure value. Main thread only, except KomunikatOff, which a
// worker thread may call: it is then passed to the main thread.
//
// Progress window nesting: a KomunikatOn while the window is open keeps the
// window and shows the new range; the matching KomunikatOff brings back the
// outer range and position, and only the outermost KomunikatOff closes it.

#include "core/progress.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zyl {

class TALProgressBar;
class TOldRealSpinEdit;
class TRealSpinEdit;

// What the dialogs need of the main window and of the link layer; the main
// window installs it. The defaults stand for "no main window yet".
class ISmallDialogsHost {
public:
    virtual ~ISmallDialogsHost() = default;
    // Disabled while the progress window shows (may be null).
    virtual QWidget* OwnerWindow() { return nullptr; }
    // Is_Rotary_Present: the progress window then gets a caption.
    virtual bool IsRotaryPresent() { return false; }
    // PozKorygujWyswietlanie of the positioning page (mirror about the start).
    virtual double PozKorygujWyswietlanie(double v) { return v; }
    // TMainForm.Dlugosc_Podstawka, base length in mm (default: the settings store).
    virtual double& Dlugosc_Podstawka();
    // Automatic acceptance checked in the main menu (default: the settings store).
    virtual bool AutomaticAccept();
    // TMainForm.Predkosc_Posuwu, feed rate in mm/min.
    virtual double Predkosc_Posuwu() { return 0.0; }
};

// Never null: a default host until one is installed (nullptr restores it).
ISmallDialogsHost& smallDialogsHost();
void setSmallDialogsHost(ISmallDialogsHost* host);

// ---------------------------------------------------------------- target value

class TPodajZadanaForm : public QDialog {
    Q_OBJECT
public:
    explicit TPodajZadanaForm(QWidget* parent = nullptr);
    // Shows the target `wartosc` (base units) and runs the window; the
    // corrected target, or `wartosc` on Cancel.
    double UstawWartosc(double wartosc);

    QLabel* PodajWartoscLabel = nullptr;
    QLabel* JednostkaLabel = nullptr;
    TRealSpinEdit* WartoscRealSpinEdit = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;

private:
    int m_unit = 0;  // TDystans_Unit
};

// The corrected target for `wartosc`; `wartosc` on Cancel or a failure.
double PodajZadanaOn(double wartosc);
QPointer<TPodajZadanaForm>& PodajZadanaForm();

// ---------------------------------------------------------------- progress

class TKomunikatForm : public QDialog {
    Q_OBJECT
public:
    explicit TKomunikatForm(QWidget* parent = nullptr);
    ~TKomunikatForm() override;

    TALProgressBar* KomunikatALProgressBar = nullptr;
    QProgressBar* ProgressBar = nullptr;  // marquee

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public Q_SLOTS:
    void reject() override;

private:
    QPointer<QWidget> m_disabled;  // the main window this window disabled
};

// Range of the bar for `zakres` items: long loads step once per 100 items.
int RangeMessage(int zakres);

void KomunikatOn(int zakres, bool isMarquee);
// One step further; nothing when the window is not open.
void Dodaj();
void KomunikatOff();
// How many KomunikatOn are still open (0: the window is closed).
int LevelMessage();
QPointer<TKomunikatForm>& KomunikatForm();

// The progress window as the data model's sink (open's flag = isMarquee).
class TMessageProgressSink final : public IProgressSink {
public:
    void open(int count, bool isMarquee) override { KomunikatOn(count, isMarquee); }
    void step() override { Dodaj(); }
    void processEvents() override;
    void close() override { KomunikatOff(); }
};
// The shell's sink; install it with setProgressSink(&messageProgressSink()).
TMessageProgressSink& messageProgressSink();

// ---------------------------------------------------------------- run source

enum TWstawCykl : int { _cykl_none = 0, _cykl_pomiar = 1, _cykl_plik = 2 };

class TWstawCyklForm : public QDialog {
    Q_OBJECT
public:
    explicit TWstawCyklForm(QWidget* parent = nullptr);

    QLabel* PodajWartoscLabel = nullptr;
    QPushButton* PomiarButton = nullptr;
    QPushButton* PlikButton = nullptr;
    QPushButton* AnulujButton = nullptr;
    TWstawCykl Cykl_Wstaw_Z = _cykl_none;
};

// The answer; _cykl_none on Cancel, on the close box and on a failure.
TWstawCykl WstawCyklOn();
QPointer<TWstawCyklForm>& WstawCyklForm();

// ---------------------------------------------------------------- base length

class TDlugoscPodstawkaForm : public QDialog {
    Q_OBJECT
public:
    explicit TDlugoscPodstawkaForm(QWidget* parent = nullptr);

    QLabel* DlugoscPodstawkiLabel = nullptr;
    QLabel* JednostkaLabel = nullptr;
    TOldRealSpinEdit* WartoscRealSpinEdit = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;
    int Unit() const { return m_unit; }

private:
    int m_unit = 0;  // TDystans_Unit
};

// Edits the host's Dlugosc_Podstawka (copied to
// old_dlugosc_podstawki_wczytaj_plik; on OK also the straightness step,
// StraightnessDistanceCoordinate.Interval); true when the window ran, also
// after Cancel; false on a failure (values untouched).
bool DlugoscPodstawkaOn();
QPointer<TDlugoscPodstawkaForm>& DlugoscPodstawkaForm();
// Makes `mm` the base length the program works with: the host's
// Dlugosc_Podstawka and the straightness step together, so that the status
// bar and the run's points agree.
void UstawDlugoscPodstawki(double mm);

// ---------------------------------------------------------------- trim range

class TPrzytnijForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrzytnijForm(QWidget* parent = nullptr);
    // Runs the window on [poczatek, koniec]; the edits take whole numbers
    // of that range.
    void WyswietlOkno(int& poczatek, int& koniec);

    QLabel* OdLabel = nullptr;
    QLabel* DoLabel = nullptr;
    TOldRealSpinEdit* OdEdit = nullptr;
    TOldRealSpinEdit* DoEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AnulujButton = nullptr;
};

// Narrows [poczatek, koniec]: a new pair is taken only when it lies inside
// the old one and is not reversed. True when the window ran (also after
// Cancel); false with both values 0 when an edit could not be read.
bool PrzytnijWynikiOn(int& poczatek, int& koniec);
QPointer<TPrzytnijForm>& PrzytnijForm();

// The positioning start's warning hook: shows nothing, returns false.
bool PositioningWarningOn();

} // namespace zyl
