#pragma once
// One page of the main window. Every dispatch on "the page on screen" is a
// virtual call on the page at activePageMeasurementIndex; a page overrides
// only what it has.

#include "core/enums.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace zyl {

class TMainForm;
class TPageRun;
class TRecentFileList;
struct TMainStores;

// A page's kind of measurement file for File/Open and File/Save. The texts
// are functions so each message key stays a literal at its lookup; the
// standard kinds are in app/filedispatch.h.
struct TFileKind {
    // Text of the title key: a format text taking the extension (without its
    // dot), e.g. "Positioning data (*.%s)|*.%s"; formatted, the filter entry.
    QString (*DialogTitle)() = nullptr;
    // Text of the name key: the first part of the suggested file name.
    QString (*Nazwa)() = nullptr;
    const char* FileExtension = "";        // "dt2"
    QString TMainStores::*StartFolder = nullptr;  // folder field of the kind's dialogs
    bool WithoutAllFiles = false;               // the filter offers the kind only
    // Extension of a companion file written after the file itself, or null.
    const char* CompanionExtension = nullptr;
    // The name Save writes under when the chosen one or a file written beside
    // it is taken; null: TUtils::GetIncrementedFileName (the file alone).
    QString (*FreeName)(const QString& path) = nullptr;
};

// A page's text export for File/Export (always "txt").
struct TExportKind {
    QString (*DialogTitle)() = nullptr;   // title key text; the dialog title is its part before "("
    QString (*Filter)() = nullptr;   // title key text the filter is formatted from
    QString (*Nazwa)() = nullptr;   // name key text of the suggested name
    QString TMainStores::*StartFolder = nullptr;
};

// Where the configuration window opens while a page is on screen.
enum class TConfigurationTopic { Connection, Positioning, Straightness, Flatness };

// What the configuration window's Apply changed that makes a page start over.
struct TConfigurationChange {
    bool positioningMethod = false;  // Pozycjonowanie_Metoda
    bool straightness = false;       // Prostoliniowosc_Metoda or Prostoliniowosc_Liczba_Cykl
    bool flatnessMethod = false;     // Mapa_Plaskosci_Metoda
};

class TPage : public QWidget {
    Q_OBJECT
public:
    // The pages of the main window. A value is the page's number: its index
    // in the page stack and activePageMeasurementIndex, and what settings,
    // files and head messages store, so a value never changes. Each page has
    // one line in the page table (app/page_table.cpp).
    enum Id : int {
        Intro = 0,
        Menu = 1,
        Linear = 2,
        Positioning = 3,
        PositioningReport = 4,
        PositioningTable = 5,
        Velocity = 6,
        Straightness = 7,
        Straightness3D = 8,            // no routine selects it
        StraightnessTable = 9,
        Flatness = 10,                 // also parallelism and squareness
        Fft = 11,
        Service = 12,
        UnusedParallelism = 13,        // an empty sheet no routine selects
        Mps = 14,
        Dynamic = 15,
        DP = 16,
        DC = 17,
        DP3D = 18,
        StraightnessAnalysis = 19,
        SquarenessDiagonal = 20,
    };
    Q_ENUM(Id)

    // `sheetName` is the page's tab sheet name (the widget's objectName).
    TPage(TMainForm& form, Id number, const QString& sheetName);
    ~TPage() override;

    Id number() const { return m_number; }
    TMainForm& form() const { return m_form; }

    // Every page of the table exists (connect to other pages' controls here).
    virtual void AfterPagesCreated() {}
    // The page was selected (after activePageMeasurementIndex is set, before
    // the menu and status texts are refreshed).
    virtual void Shown() {}
    // Whether the linear status bar shows under this page.
    virtual bool ShowsStatusBar() const { return true; }
    // The page's run, when it measures: the page's ends below and leaving
    // the page (TMainForm::ChangeMeasurementPage) go through it, so no page
    // wires them by hand.
    virtual TPageRun* Run() { return nullptr; }
    // Restart after a signal error: a run still on ends (as at Stop, with
    // what it holds); otherwise the page starts over (RestartPage).
    void Restart();
    // Saved-check before the program closes or the data are replaced: false
    // keeps the program open. Pages without data have none.
    virtual bool SavedCheck() { return true; }
    // Menu items of this page (the shell has already reset the shared ones).
    // Pages without a menu hide every item.
    virtual void UstawMenu();
    // Recent-file list of the page's file kind; null when the page has none.
    virtual TRecentFileList* RecentList() { return nullptr; }
    // Opens a measurement file of the page's kind (a recent-file item, a file
    // named at start-up); false when it was refused (its message shown).
    virtual bool OpenDataFile(const QString& path) { Q_UNUSED(path); return false; }
    // Unit captions and digit limits changed.
    virtual void UstawJednostki() {}
    // Status texts of the page.
    virtual void WyswietlanieStatus() {}
    // Hot keys outside the service key: Space accepts a point by hand,
    // Enter starts; the window decides whether the key goes on.
    virtual void SpaceKey() {}
    virtual void Enter() {}
    // The live display's sign changed (true: "+"): a page with a sign pair
    // of its own shows it, without a click. Pages without one do nothing.
    virtual void PokazZnak(bool plus) { Q_UNUSED(plus); }
    // The signal-level range the head reports or the service page sets: a
    // page with signal-level bars gives them this minimum and maximum. Pages
    // without one do nothing.
    virtual void ShowSignalLevelRange(int min, int max) { Q_UNUSED(min); Q_UNUSED(max); }
    // The head's message kind after the signal thread's status check: a run
    // the check cut off ends; otherwise the page shows it (HeadMessage).
    void PokazKomunikatGlowicy(TTyp_Komunikat typ);
    // The configuration window's page for this one (its topic).
    virtual TConfigurationTopic ConfigurationTopic() const { return TConfigurationTopic::Connection; }
    // After the configuration window's Apply: the page shows the new
    // settings, starting over where `change` asks it to.
    virtual void ConfigurationApplied(const TConfigurationChange& change) { Q_UNUSED(change); }
    // Before the configuration window applies `change`: false when the
    // operator kept the page's unsaved data that the change would drop
    // (nothing is applied then).
    virtual bool ConfigurationMayApply(const TConfigurationChange& change)
    {
        Q_UNUSED(change);
        return true;
    }

    // ------------------------------------------------ File menu
    // The page's measurement file kind; null: Open only runs the saved-check,
    // Save does nothing.
    virtual const TFileKind* FileKind() const { return nullptr; }
    // The page's text export; null: Export does nothing.
    virtual const TExportKind* ExportKind() const { return nullptr; }
    // Reads a file of the page's kind; `dodaj` adds its runs to those on
    // screen. Reports its own failures (false); an exception that escapes is
    // reported by the caller. Without an override, a plain open goes to
    // OpenDataFile.
    virtual bool OdczytDanych(const QString& path, bool dodaj)
    {
        if (dodaj)
            return false;
        return OpenDataFile(path);
    }
    // Writes the measurement file at `path` (the caller has made sure nothing
    // is overwritten); reports its own failures (false).
    virtual bool SaveDataFile(const QString& path) { Q_UNUSED(path); return false; }
    // The name of the data file in force changed after the page drew it (a
    // failed save gives the previous name back): redraw where it shows.
    virtual void ShowFileName() {}
    // Writes the companion file of FileKind()->CompanionExtension.
    virtual bool CompanionSave(const QString& path) { Q_UNUSED(path); return false; }
    // Writes the text export at `path`.
    virtual bool ExportData(const QString& path) { Q_UNUSED(path); return false; }
    // Whether File/Print and File/Print preview reach a report of this page.
    virtual bool HasPrint() const { return false; }
    virtual void PrintPreview() {}
    virtual void PrintPage() {}

protected:
    // The page starts over after a signal error (no run of it is on); pages
    // without one do nothing.
    virtual void RestartPage() {}
    // The status check's message kind: a page with a measuring message says
    // an overheated head in it. Pages without one leave it to the status bar.
    virtual void HeadMessage(TTyp_Komunikat typ) { Q_UNUSED(typ); }

private:
    TMainForm& m_form;
    Id m_number;
};

} // namespace zyl
