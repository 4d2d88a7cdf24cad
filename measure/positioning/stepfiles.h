#pragma once
// Files of the step measurements, and the positioning page's Open, Save and
// text Export.
//
// Every file is little-endian, has no magic number and starts with the
// machine-data header (core/machinedata.h).
//   cycle file (.dt2, .dt11, .dt4, .dt5, .dt6, .dt8, MPS axis files, the
//     straightness companion of a DP3D file):
//       header, TCykl stream (runs carry Punkt_X / Punkt_Y exactly when the
//       run layout is transverse), then an optional 256-byte comment block:
//       a length byte L, L bytes of Windows-1250 text, padding to its end.
//       Readers take the length byte and at most 100 bytes of text; the
//       padding has no meaning (our writers fill it with zeros, a peer may
//       leave blanks or older text there) and is not read, nor is anything
//       after the block. L = 0 is an empty comment; a zero byte within the
//       text is refused. A file that ends after its runs has no comment; one
//       that ends inside the block was cut short and is refused. The
//       flatness lines, whose writer always writes their layout there, are
//       read with TCommentBlock::Required: such a file that ends with its
//       runs was cut where the block begins. (A straightness file's block
//       holds a blank only: without it nothing of the file is missing.)
//   point file (.dt7, .dt10): header, one TPunkt stream.
//   velocity file (.dt3): header, one TVelValue stream.
//   older flatness layout (read only): a 646-byte version-1 header block,
//       a method byte, two int32 line counts (h, v), the TCykl stream.
//
// No writer stores a cycle file without runs, nor an empty point or velocity
// list, so the readers refuse such files (a file of zeros reads as one): a
// writer given such content refuses it with its reason (TSaveReason) and
// writes nothing. The
// point, velocity and older flatness layouts end with their list: bytes after
// it refuse the file. A cycle file may carry its comment block there.
//
// The free routines return true on success and false on any failure; none
// shows a message. A failed read leaves the list, the machine data and the
// program state exactly as they were: the file is read into temporaries and
// taken over only once it was read completely. Writes go through QSaveFile,
// so a failed write leaves the file that was there.
//
// Main thread only.

#include "core/datamodel.h"
#include "core/filescale.h"
#include "core/machinedata.h"
#include "core/recentfiles.h"
#include "core/units.h"

#include <QtCore/QChar>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace zyl {

// Size of the comment block; the most a reader takes of it is 1 + 100.
inline constexpr int kCommentBlockSize = 256;
inline constexpr int kCommentReadLength = 100;
// The stored deviations of a positioning file are thousandths of the base
// unit; its not-measured marker 1e15 reads as 1e12 by that same scale.
inline constexpr TFileScale kPositioningFileScale = kThousandths;

// The program state a cycle file is read under and which reading it sets.
struct TStepFileState {
    TCaptureMode mode = TCaptureMode::none; // kind of the page on screen
    bool straightness = false;   // Pozycjonowanie_Pozycjonowanie_Prostoliniowosc
    bool rotary = false;         // Is_Rotary_Pomiar
    TDystans_Unit katUnit = _asec; // Kat_Unit

    static TStepFileState current();
    // Writes the two values a reader sets (straightness, katUnit) back into
    // the program state.
    void apply() const;
    RunLayout layout() const { return {mode, straightness}; }
};

// ---------------------------------------------------------------- stream forms
// Throw StreamError (or another std::exception) on failure.

void WriteCycleStream(QIODevice& dev, const TCykl& runs, const TDane_Maszyna& header,
                      const QString& comment, const RunLayout& layout);

enum class TCommentBlock {
    Optional,   // the kind's writer writes it only for a comment
    Required,   // the kind's writer always writes it
};

struct TCycleFileContent {
    TCykl runs;
    TDane_Maszyna header;
    QString comment;
};
// Reads a cycle file; `state` is updated from the header's Dane exactly as
// the file demands (see OdczytDaneCykl) and decides the run layout.
TCycleFileContent ReadCycleStream(QIODevice& dev, TStepFileState& state,
                                  TCommentBlock block = TCommentBlock::Optional);

// The comment block of a non-empty comment (Windows-1250, at most 255 bytes
// of text); empty for an empty comment.
QByteArray CommentBlock(const QString& comment);

// ---------------------------------------------------------------- cycle file
// Writes the header `daneMaszyna` (the machine data of the measurement on
// screen), the runs under `layout` and, when `comment` is not empty, the
// comment block.
bool ZapisDaneCykl(const TCykl& runs, const QString& fileName, const QString& comment,
                   const TDane_Maszyna& daneMaszyna, const RunLayout& layout);
// The same under the program state's run layout.
bool ZapisDaneCykl(const TCykl& runs, const QString& fileName, const QString& comment,
                   const TDane_Maszyna& daneMaszyna);

// Reads a cycle file. On success `runs` holds exactly the file's runs,
// `comment` its comment (empty without a block), `state` is updated (the
// straightness flag from Dane: "" or "0" off, "1" on, anything else left;
// for a rotary axis the angle unit from Dane's second character: '0' asec,
// '1' µrad, anything else or none degrees) and, when `rejestracja` is given,
// the header is registered into it (DaneMaszynaDodaj). On failure nothing of
// that changes.
bool OdczytDaneCykl(TCykl& runs, const QString& fileName, TDane_Maszyna* rejestracja,
                    QString& comment, TStepFileState& state,
                    TCommentBlock block = TCommentBlock::Optional);
// The same under the program state, which is updated only on success.
bool OdczytDaneCykl(TCykl& runs, const QString& fileName, TDane_Maszyna* rejestracja,
                    QString& comment);

// Reads the older flatness layout; always registers its machine data. On
// the positioning page, its report or table the straightness flag follows the converted Dane ("0").
bool OdczytDaneCykl_MapaPlaskosci(TCykl& runs, const QString& fileName, int& metoda, int& h,
                                  int& v, TDane_Maszyna& rejestracja, TStepFileState& state);
bool OdczytDaneCykl_MapaPlaskosci(TCykl& runs, const QString& fileName, int& metoda, int& h,
                                  int& v, TDane_Maszyna& rejestracja);

// ---------------------------------------------------------------- point and velocity files
bool ZapisDanePunkt(const TPunkt& list, const QString& fileName, const TDane_Maszyna& daneMaszyna);
// Registers the header into `rejestracja` when given.
bool OdczytDanePunkt(TPunkt& list, const QString& fileName, TDane_Maszyna* rejestracja);

bool ZapisDanePredkosc(const TVelValue& values, const QString& fileName,
                       const TDane_Maszyna& daneMaszyna);
// Always registers the header.
bool OdczytDanePredkosc(TVelValue& values, const QString& fileName, TDane_Maszyna& rejestracja);

// ---------------------------------------------------------------- positioning page
// The stores of the main window that the positioning page's file commands
// read and write.
struct TPositioningFileStores {
    TCykl& Cykl;
    TPunkt& Punkty;
    TDane_Maszyna& Dane_Maszyna;
    bool& Is_Zapisane;
    std::int32_t& Cykl_Wyswietlany;
    bool& IsReversedErrorSign;       // Cykl holds negated deviations (report option)
    bool& ReportChartYMinAuto;   // report chart scales its error axis from the data
    bool& ReportChartYMaxAuto;
    TRecentFileList& Lista_Pliki_Pozycjonowanie;
    TRecentFileList& Lista_Pliki_Rotary;
};

enum class TPositioningReadOutcome {
    WasReplaced,   // the file's runs replaced the measurement on screen
    WasAdded,       // the file's runs were appended
    WasRejected,    // appending refused: the first runs differ in length, or the layouts (message shown)
    Blad,         // the file could not be read (message shown)
};

struct TPositioningReadResult {
    TPositioningReadOutcome wynik = TPositioningReadOutcome::Blad;
    // Runs taken: what the 1D/3D selector is to show (true: "3D").
    bool selector3D = false;
    // Runs replaced: the new start point (Dystans_Punkt_Startowy), the first target.
    std::optional<double> punktStartowy;

    bool przyjeto() const
    {
        return wynik == TPositioningReadOutcome::WasReplaced || wynik == TPositioningReadOutcome::WasAdded;
    }
};

// Opens a .dt2 / .dt11 file (File Open, recent files, command line); with
// `dodajCykle` the runs are appended to the measurement on screen. Messages
// go through IMessenger ("ErrBladOdczPlikDane", "ErrLiczPunktCyklRoz").
// Runs appended to runs on screen keep the measurement's layout and angle
// unit: a file with transverse lists is refused for a measurement without
// them and the reverse (its reason shown). Only a file whose runs are taken
// changes the stores and `state`; the
// report chart's auto flags are set in every case. The caller then shows the
// selector, sets the start point and shows the report page's first run.
TPositioningReadResult PozycjonowanieOdczytDanych(TPositioningFileStores& stores,
                                                      const QString& fileName, bool dodajCykle,
                                                      TStepFileState& state);
// The same under the program state, updated only when runs are taken.
TPositioningReadResult PozycjonowanieOdczytDanych(TPositioningFileStores& stores,
                                                      const QString& fileName, bool dodajCykle);

struct TPositioningSaveOptions {
    // Decimal separator of the text export.
    QChar separator = QLatin1Char('.');
    // The page's 1D/3D selector shows 3D.
    bool selector3D = false;
    // Builds the levelled transverse runs of the report's statistics
    // preparation from the runs; when empty, the runs' own Punkt_X and
    // Punkt_Y are used as they are.
    std::function<void(const TCykl& runs, TCykl& levelled)> prepareStatistics;
};

// File Save (tekst false) writes the positioning data file; File Export
// (tekst true) the text table in Windows-1250. Failures show
// "ErrBladZapPlikDane". True on success. The caller then shows the report
// page's first run.
bool PozycjonowanieZapisDanych(TPositioningFileStores& stores, const QString& fileName,
                               bool tekst, const TPositioningSaveOptions& opcje,
                               const TStepFileState& state);
bool PozycjonowanieZapisDanych(TPositioningFileStores& stores, const QString& fileName,
                               bool tekst, const TPositioningSaveOptions& opcje);

// The lines of the text export (without line ends). `levelled`, when given,
// adds the two transverse tables.
QStringList PositioningExportLines(const TCykl& runs, const TDane_Maszyna& dane,
                                       const TCykl* levelled, bool rotary, QChar separator);

} // namespace zyl
