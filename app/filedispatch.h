#pragma once
// The File menu of the main window: Open, Save, Save as, Export, Print,
// Print preview and the recent-file items, each handed to the page on screen
// through its file kind (TPage::FileKind, ExportKind) and its reader,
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

namespace FileKinds {
extern const TFileKind Pozycjonowanie;  // pages 3-5, linear axis: dt2
extern const TFileKind Rotary;          // pages 3-5, rotary axis: dt11
extern const TFileKind Predkosc;        // page 6: dt3
extern const TFileKind Prostoliniowosc; // pages 7-9: dt4
extern const TFileKind MapaPlaskosci;   // page 10, flatness: dt5
extern const TFileKind Rownoleglosc;    // page 10, parallelism: dt8
extern const TFileKind Prostopadlosc;   // page 10, squareness: dt6
extern const TFileKind FFT;             // page 11: dt7
extern const TFileKind MPS;             // page 14: dt9
extern const TFileKind Dynamic;         // page 15: dt10
extern const TFileKind DP;              // page 16: dt12
extern const TFileKind DC;              // page 17: dt13
extern const TFileKind DP3D;            // page 18: dt14, companion dt4
} // namespace FileKinds

namespace ExportKinds {
extern const TExportKind Pozycjonowanie;  // pages 3-5, linear and rotary axis alike
extern const TExportKind Predkosc;
extern const TExportKind Prostoliniowosc;
extern const TExportKind MapaPlaskosci;   // page 10, flatness
extern const TExportKind Rownoleglosc;    // page 10, parallelism (flatness filter and name)
extern const TExportKind Prostopadlosc;   // page 10, squareness (flatness filter and name)
extern const TExportKind FFT;
extern const TExportKind Dynamic;
extern const TExportKind DP;
extern const TExportKind DC;
extern const TExportKind DP3D;
} // namespace ExportKinds

// Pages 3-5: the rotary kind while Is_Rotary_Pomiar is set, else the linear one.
const TFileKind& PositioningFileKind();
// Page 10 by typ_pomiaru_rownoleglosc: parallelism, squareness, else flatness.
const TFileKind& FlatnessMapFileKind();
const TExportKind& FlatnessMapExportKind();

// ---------------------------------------------------------------- dialogs

// What a file dialog is asked to show.
struct TFileRequest {
    QString DialogTitle;
    QStringList FilterList;      // entries "Text (*.dt2)"; the first is selected
    QString StartFolder;         // initial folder; empty: the dialog's choice
    QString Nazwa;           // suggested or last file name, without folder
    QString FileExtension;    // default suffix without its dot (save only)
    bool ConfirmOverwrite = false;  // save: ask before replacing a file
};

// The open and save dialogs; tests script them.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen path, or empty when the operator cancelled.
    virtual QString AskOpenPath(const TFileRequest& z) = 0;
    virtual QString Save(const TFileRequest& z) = 0;
};

// Qt's own (non-native) file dialog, modal over `parent`.
class TQtFileDialogs : public IFileDialogs {
public:
    explicit TQtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    QString AskOpenPath(const TFileRequest& z) override;
    QString Save(const TFileRequest& z) override;

private:
    QString showDialog(const TFileRequest& z, bool zapis);
    QWidget* m_parent;
};

// The save dialog: through `dialogs` where given (tests script them), else
// Qt's own over `parent`. Empty when the operator cancelled.
QString SaveThroughDialogs(IFileDialogs* dialogs, QWidget* parent, const TFileRequest& z);

// A Delphi-style filter ("Text (*.a)|*.a|All files (*.*)|*.*") as Qt filter
// entries; "*.*" becomes "*".
QStringList QtFilters(const QString& delphiFilter);

// The path of the companion file: a final ".dt14" (any case) becomes
// `rozszerzenie`; a path without that suffix gets it appended, so the
// companion never takes the file's own name.
QString CompanionPath(const QString& path, const QString& zRozszerzenia,
                            const QString& rozszerzenie);

// Whether `page` opens the file at `path`: a file of another kind than the
// page's (core/filekind.h) is refused, its reason recorded for the message;
// a page without a file kind of its own decides itself.
bool PageOpensFileKind(const TPage& page, const QString& path);

// ---------------------------------------------------------------- dispatch

class TFileDispatch {
public:
    // What a dialog remembers between uses.
    struct TDialogState {
        QString FileName;    // full path of the last file; empty at start
        QString InitialDir;  // folder the dialog opens in when FileName is empty
    };

    // `form` must outlive this object; nothing of it is used before the first
    // command.
    explicit TFileDispatch(TMainForm& form);
    ~TFileDispatch();
    TFileDispatch(const TFileDispatch&) = delete;
    TFileDispatch& operator=(const TFileDispatch&) = delete;

    TDialogState OpenDialog;
    TDialogState SaveDialog;

    // Dialog seam; null restores Qt's dialogs over the main window. Not owned.
    void setDialogs(IFileDialogs* dialogi);
    // Machine-data dialog seam; empty restores the window's own dialog. The
    // first form applies every time; the second answers whether the operator
    // applied (false: Cancel, which ends a save).
    void setMachineData(std::function<void(TDane_Maszyna&)> dialog);
    void setMachineDataAnswer(std::function<bool(TDane_Maszyna&)> dialog);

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

    // The folder of the measurement on screen: that of the file opened, else
    // where its kind is saved, else the user's measurement folder. Where a
    // document made from it (a report saved as PDF) is proposed.
    QString MeasurementFolder() const;

    // Preview or print of one chart report (the MPS page's buttons): the
    // button is disabled while `raport(drukuj, title)` runs; a failed print
    // shows "ErrDrukWykr".
    static void WykresRaport(QWidget* przycisk, bool drukuj,
                             const std::function<bool(bool, const QString&)>& raport);

private:
    IFileDialogs& dialogi();
    // True when the operator applied the machine data.
    bool machineData();
    // Name key text, machine, serial number and axis made file-safe, joined
    // by "_" without the parts not given.
    QString proposedName(QString (*nazwa)()) const;
    // Folder of the save dialog's last file, else the folder field.
    QString saveFolder(QString TMainStores::*katalog) const;
    bool readDataFile(TPage& page, const QString& path, bool dodaj);
    bool otworz(bool dodaj);

    TMainForm& m_form;
    IFileDialogs* m_dialogs = nullptr;
    std::unique_ptr<TQtFileDialogs> m_qtDialogs;
    std::function<bool(TDane_Maszyna&)> m_machineData;
};

} // namespace zyl
