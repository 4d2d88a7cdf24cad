#pragma once
// The File menu of the main window: Open, Save, Save as, Export, Print,
// Print preview and the recent-file items, each handed to the page on screen
// through its file kind (TPage::RodzajPliku, RodzajEksportu) and its reader,
// writer, export and print routines.
//
// The open and save dialogs keep their file name and folder from one use to
// the next, across pages (OpenDialog, SaveDialog). Save never overwrites: it
// writes the next free numbered name.

#include "app/page.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QAction;
class QObject;
class QWidget;

namespace zyl {

class TMainForm;
struct TDane_Maszyna;

// ---------------------------------------------------------------- the kinds

namespace RodzajePlikow {
extern const TRodzajPliku Pozycjonowanie;  // pages 3-5, linear axis: dt2
extern const TRodzajPliku Rotary;          // pages 3-5, rotary axis: dt11
extern const TRodzajPliku Predkosc;        // page 6: dt3
extern const TRodzajPliku Prostoliniowosc; // pages 7-9: dt4
extern const TRodzajPliku MapaPlaskosci;   // page 10, flatness: dt5
extern const TRodzajPliku Rownoleglosc;    // page 10, parallelism: dt8
extern const TRodzajPliku Prostopadlosc;   // page 10, squareness: dt6
extern const TRodzajPliku FFT;             // page 11: dt7
extern const TRodzajPliku MPS;             // page 14: dt9
extern const TRodzajPliku Dynamic;         // page 15: dt10
extern const TRodzajPliku DP;              // page 16: dt12
extern const TRodzajPliku DC;              // page 17: dt13
extern const TRodzajPliku DP3D;            // page 18: dt14, companion dt4
} // namespace RodzajePlikow

namespace RodzajeEksportu {
extern const TRodzajEksportu Pozycjonowanie;  // pages 3-5, linear and rotary axis alike
extern const TRodzajEksportu Predkosc;
extern const TRodzajEksportu Prostoliniowosc;
extern const TRodzajEksportu MapaPlaskosci;   // page 10, flatness
extern const TRodzajEksportu Rownoleglosc;    // page 10, parallelism (flatness filter and name)
extern const TRodzajEksportu Prostopadlosc;   // page 10, squareness (flatness filter and name)
extern const TRodzajEksportu FFT;
extern const TRodzajEksportu Dynamic;
extern const TRodzajEksportu DP;
extern const TRodzajEksportu DC;
extern const TRodzajEksportu DP3D;
} // namespace RodzajeEksportu

// Pages 3-5: the rotary kind while Is_Rotary_Pomiar is set, else the linear one.
const TRodzajPliku& RodzajPlikuPozycjonowania();
// Page 10 by typ_pomiaru_rownoleglosc: parallelism, squareness, else flatness.
const TRodzajPliku& RodzajPlikuMapyPlaskosci();
const TRodzajEksportu& RodzajEksportuMapyPlaskosci();

// ---------------------------------------------------------------- dialogs

// What a file dialog is asked to show.
struct TZapytaniePliku {
    QString Tytul;
    QStringList Filtry;      // entries "Text (*.dt2)"; the first is selected
    QString Katalog;         // initial folder; empty: the dialog's choice
    QString Nazwa;           // suggested or last file name, without folder
    QString Rozszerzenie;    // default suffix without its dot (save only)
    bool PotwierdzNadpisanie = false;  // save: ask before replacing a file
};

// The open and save dialogs; tests script them.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen path, or empty when the operator cancelled.
    virtual QString Otworz(const TZapytaniePliku& z) = 0;
    virtual QString Zapisz(const TZapytaniePliku& z) = 0;
};

// Qt's own (non-native) file dialog, modal over `parent`.
class TQtFileDialogs : public IFileDialogs {
public:
    explicit TQtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    QString Otworz(const TZapytaniePliku& z) override;
    QString Zapisz(const TZapytaniePliku& z) override;

private:
    QString pokaz(const TZapytaniePliku& z, bool zapis);
    QWidget* m_parent;
};

// A Delphi-style filter ("Text (*.a)|*.a|All files (*.*)|*.*") as Qt filter
// entries; "*.*" becomes "*".
QStringList FiltryQt(const QString& delphiFilter);

// The path of the companion file: a final ".dt14" (any case) becomes
// `rozszerzenie`; a path without that suffix gets it appended, so the
// companion never takes the file's own name.
QString SciezkaTowarzyszaca(const QString& path, const QString& zRozszerzenia,
                            const QString& rozszerzenie);

// ---------------------------------------------------------------- dispatch

class TFileDispatch {
public:
    // What a dialog remembers between uses.
    struct TStanDialogu {
        QString FileName;    // full path of the last file; empty at start
        QString InitialDir;  // folder the dialog opens in when FileName is empty
    };

    // `form` must outlive this object; nothing of it is used before the first
    // command.
    explicit TFileDispatch(TMainForm& form);
    ~TFileDispatch();
    TFileDispatch(const TFileDispatch&) = delete;
    TFileDispatch& operator=(const TFileDispatch&) = delete;

    TStanDialogu OpenDialog;
    TStanDialogu SaveDialog;

    // Dialog seam; null restores Qt's dialogs over the main window. Not owned.
    void setDialogi(IFileDialogs* dialogi);
    // Machine-data dialog seam; empty restores DaneMaszynaOn over the window.
    void setDaneMaszyny(std::function<void(TDane_Maszyna&)> dialog);

    // File/Open; `sender` is the menu item or the positioning report's add
    // button "PozycjonowanieRaportPrzegladanieDodajButton", whose file is
    // added to the runs on screen. False when nothing was read.
    bool OtworzMenuItemClick(QObject* sender = nullptr);
    // File/Open adding the file's runs to those on screen (the report's add button).
    bool OtworzDodajac();
    // File/Save when `sender` is the "ZapiszMenuItem" item; Save as for any
    // other sender and for the saved-checks' call with none. True when the
    // file was written.
    bool ZapiszMenuItemClick(QObject* sender = nullptr);
    // File/Export. True when the export was written.
    bool EksportMenuItemClick(QObject* sender = nullptr);
    // File/Print preview and File/Print.
    void PodgladWydrukuMenuItemClick(QObject* sender = nullptr);
    void DrukujMenuItemClick(QObject* sender = nullptr);
    // A recent-file item: the path is its status tip (or tool tip). Runs the
    // saved-check of the page on screen first. False when nothing was read.
    bool PlikOtworz(QAction* item);
    bool PlikOtworz(const QString& path);

    // Preview or print of one chart report (the MPS page's buttons): the
    // button is disabled while `raport(drukuj, title)` runs; a failed print
    // shows "ErrDrukWykr".
    static void WykresRaport(QWidget* przycisk, bool drukuj,
                             const std::function<bool(bool, const QString&)>& raport);

private:
    IFileDialogs& dialogi();
    void daneMaszyny();
    // Name key text + "_" + machine, serial number and axis made file-safe.
    QString proponowanaNazwa(QString (*nazwa)()) const;
    // Folder of the save dialog's last file, else the folder field.
    QString katalogZapisu(QString TMainStores::*katalog) const;
    bool czytaj(TPage& page, const QString& path, bool dodaj);
    bool otworz(bool dodaj);

    TMainForm& m_form;
    IFileDialogs* m_dialogi = nullptr;
    std::unique_ptr<TQtFileDialogs> m_qtDialogi;
    std::function<void(TDane_Maszyna&)> m_daneMaszyny;
};

} // namespace zyl
