#pragma once
// The MPS three-axis test without its page: the three axis stores, the
// picture of the measured volume with its read-out coordinates and the
// squareness angles, and the index file with its three axis files.
//
// Axis 1, 2, 3 are the machine's X, Y and Z (stores CyklX, CyklY, CyklZ).
// Main thread only; nothing here shows a message.

#include "core/datamodel.h"
#include "core/geometry_types.h"
#include "core/machinedata.h"
#include "measure/geometry/mpsfaces.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zyl {

// The three axis stores of the main window.
struct TMpsStores {
    TCykl& CyklX;
    TCykl& CyklY;
    TCykl& CyklZ;
    TCykl& os(int nr) { return nr == 0 ? CyklX : nr == 1 ? CyklY : CyklZ; }
};

// Clears the store of axis nr_osi (0, 1, 2); a negative value clears all
// three; any other value does nothing.
void PomiarMPSKasuj(TMpsStores s, int nr_osi);

// 0, 1, 2: that axis holds a run with at least one main point. Negative: for
// some run index present in all three stores, the three runs at that index
// each hold a main point. Other values: false.
bool Is_PomiarMPS_OK(const TCykl& x, const TCykl& y, const TCykl& z, int nr_osi);

// TIntPoint3d (core/geometry_types.h) is an index triple: point of axis 1,
// of axis 2, of axis 3.

// Parses a mark text "i,j,k" (three decimal integers). Fails (nullopt) on
// anything else, including a negative index.
std::optional<TIntPoint3d> TextToWsp(const QString& text);

// Chart coordinates of the face points of one direction (forward or
// reverse), keyed by index triple. Only points on the six faces are kept, so
// memory grows with the face area, never with nX * nY * nZ.
class TMpsFaceCoordinates {
public:
    void clear();
    void put(const TIntPoint3d& idx, const MpsPoint3& p);
    // The coordinates of a face point; nullopt for an index that is no face
    // point (outside the grid or inside the volume).
    std::optional<MpsPoint3> at(const TIntPoint3d& idx) const;
    std::size_t size() const;
    // Room for n points without rehashing.
    void reserve(std::size_t n);

private:
    std::unordered_map<std::uint64_t, MpsPoint3> m_points;
};

// One redraw's data. Series in chart order: 0 and 1 forward (first and
// second face), 2 and 3 reverse (first and second face).
// The first-face series hold the faces through the first point of the fixed
// axis, the second-face series those through its last point.
struct TMpsPicture {
    std::array<std::vector<MpsFaceVertex>, 4> series;
    TMpsFaceCoordinates forward;  // wspolrzedneMPS1
    TMpsFaceCoordinates reverse;  // wspolrzedneMPS2, empty for one-way runs
    bool bidirectional = false;   // decided from the runs
    std::array<TDaneOs, 3> means; // the per-target means of axes 1, 2 and 3
    MpsAngles angles;
};

// The display scales: positions are drawn as they are; a deviation moves a
// point by 0.1 position units per deviation unit.
inline constexpr double kMpsPositionScale = 1.0;
inline constexpr double kMpsDeviationScale = 0.1;

// How many times the picture enlarges a deviation against the positions, in
// the display units of the program settings (100 for mm and um).
double MpsDeviationMagnification();

// The travel measured on one axis: its lowest and highest mean target, in
// millimetres as the runs hold them.
struct TMpsTravel {
    double from = 0.0;
    double to = 0.0;
};
// Per axis 1, 2, 3; an axis without targets reads 0 ... 0.
std::array<TMpsTravel, 3> MpsTravel(const TMpsPicture& picture);

// Most grid points the six faces may hold together (about 1,000 targets on
// every axis); a picture beyond it would not fit in memory.
inline constexpr std::size_t kMpsMaxFacePoints = 6'000'000;

// The six faces and the angles of the three axis stores (each holding a
// measured run). Positions and deviations are converted to the display units
// of the program settings. The runs are two-way when any run of the three
// stores holds a reverse value. Throws std::length_error when the faces
// would hold more than kMpsMaxFacePoints grid points.
TMpsPicture MpsBuildPicture(const TCykl& x, const TCykl& y, const TCykl& z);

// ---------------------------------------------------------------- files

// The axis file paths of an index file: its folder, its name without the
// extension, "_os1." / "_os2." / "_os3." and "dt2".
std::array<QString, 3> MpsAxisPaths(const QString& indexFile);

// The name a save may use without overwriting anything of an older
// measurement: indexFile itself when neither it nor any of its axis files
// exists, else the first free <name>_1<.ext> ... <name>_1000<.ext> beside it
// (numbered as TUtils::GetIncrementedFileName numbers). Empty when none is
// free or indexFile names no file.
QString MpsFreeIndexName(const QString& indexFile);

// Writes the three axis files (deviations in micrometres, header `Dane` "1",
// transverse lists) and then the index file, each through QSaveFile. No axis
// file replaces the file of its name until all three are written, and the
// index comes last, so a failure never leaves an index that names missing
// files or a mix of two measurements. False on any failure, also for a path
// the Windows-1250 index cannot hold.
bool MpsZapisz(const TCykl& x, const TCykl& y, const TCykl& z, const QString& indexFile,
               const TDane_Maszyna& daneMaszyna);

// Everything one complete read gives.
struct TMpsReadResult {
    std::array<TCykl, 3> axes;  // deviations in millimetres
    TDane_Maszyna daneMaszyna;  // of axis 3
    TPunkt Punkty;              // axis 3's first run's main list
    double punktStartowy = 0.0; // its first target
    // The last axis file's Dane said "1": what the positioning page's 1D/3D
    // choice shows after the read (the straightness flag follows it too).
    bool transverse = false;
};

// Reads an index file and its three axis files into temporaries; nullopt when
// anything fails. A path of the index that does not exist (an index written
// on another system) falls back to its file name beside the index file.
// The index is Windows-1250 text, one path per line. On success the
// positioning straightness flag is on (the axis files' `Dane` is "1"); on
// failure the program state is as it was.
std::optional<TMpsReadResult> MpsOdczytaj(const QString& indexFile);

} // namespace zyl
