#pragma once
// The machine list of earlier versions, "machines.dat", and its one-time
// conversion into the tolerance-limit list (core/machinelimits.h).
//
// File layout (little-endian), for each machine 0 .. n-1: the name and the
// notes, each a signed 32-bit byte count followed by that many bytes of
// UTF-16LE, then 78 doubles in the order of TMachineParams below; the last 4
// bytes of the file hold n (signed 32-bit). At most 100 machines are used.

#include "core/keepaside.h"

#include <QtCore/QString>

#include <array>
#include <memory>

class QFile;

namespace zyl {

class TMachineList;

namespace DaneMaszynaBase_Unit {

// One machine of the old list (not the limit group of core/machinelimits.h).
struct TMachineParams {
    QString Machine_name;  // an empty name ends the used part of the table
    QString Notes;
    double Ntba_dok_p = 0, Ntba_dok_t = 0, Ntba_dok_d = 0, Ntba_pow_p = 0, Ntba_pow_t = 0,
           Ntba_pow_d = 0, Ntba_lzs = 0, Ntba_lzm = 0;
    double Iso_dok_p = 0, Iso_dok_t = 0, Iso_dok_d = 0, Iso_pow_p = 0, Iso_pow_t = 0,
           Iso_pow_d = 0, Iso_lzs = 0, Iso_lzm = 0;
    double Vdi_dok_p = 0, Vdi_dok_t = 0, Vdi_pa = 0, Vdi_p = 0, Vdi_pow_p = 0, Vdi_pow_t = 0,
           Vdi_ps = 0, Vdi_psu = 0, Vdi_lzs = 0, Vdi_lzm = 0;
    double Bsi_pow_p = 0, Bsi_pow_t = 0, Bsi_pow_d = 0, Bsi_d = 0, Bsi_ru = 0, Bsi_ru2 = 0,
           Bsi_rb = 0, Bsi_lzs = 0, Bsi_lzm = 0;
    double Pn_mar = 0, Pn_rpmax = 0, Pn_nmax = 0;
    double JIS_Aca = 0, JIS_ACR = 0, JIS_Rep = 0, JIS_LM = 0;
    double Iso_blad_poz_p = 0, Iso_blad_poz_t = 0, Iso_blad_poz_sr = 0;
    double JIS2_dok_p = 0, JIS2_dok_t = 0, JIS2_dok_d = 0, JIS2_pow_p = 0, JIS2_pow_t = 0,
           JIS2_pow_d = 0, JIS2_lzs = 0, JIS2_lzm = 0, JIS2_blad_poz_p = 0, JIS2_blad_poz_t = 0,
           JIS2_blad_poz_sr = 0;
    double ASME_dok_p = 0, ASME_dok_t = 0, ASME_dok_d = 0, ASME_pow_p = 0, ASME_pow_t = 0,
           ASME_pow_d = 0, ASME_lzs = 0, ASME_lzm = 0, ASME_blad_poz_p = 0, ASME_blad_poz_t = 0,
           ASME_blad_poz_sr = 0;
    double GB_dok_p = 0, GB_dok_t = 0, GB_dok_d = 0, GB_pow_p = 0, GB_pow_t = 0, GB_pow_d = 0,
           GB_lzs = 0, GB_lzm = 0, GB_blad_poz_p = 0, GB_blad_poz_t = 0, GB_blad_poz_sr = 0;

    static constexpr int LimitCount = 78;
    // The limits in file order (index 0 .. 77).
    double& Limit(int index);
    double Limit(int index) const;
};

} // namespace DaneMaszynaBase_Unit

class TDaneMaszynaDataModule {
public:
    static constexpr int MaxMachines = 100;
    static constexpr char FileName[] = "machines.dat";

    TDaneMaszynaDataModule() = default;

    std::array<DaneMaszynaBase_Unit::TMachineParams, MaxMachines> MachineDB{};

    // mode 0 reads: <MachineDataFolder()>/machines.dat, or machines.dat in
    // the working folder when the first is missing. Any other mode creates
    // the file in the data folder. Throws StreamError when it cannot open.
    std::unique_ptr<QFile> OpenFile(int mode) const;

    // Path the read would use; empty when there is no old list anywhere.
    QString ExistingFilePath() const;

    // Fills MachineDB from the old file. False when there is no old file
    // (the normal case on a new install; the table stays empty). Throws
    // StreamError when a file is there but cannot be opened or holds no
    // count. A file shorter than its count promises keeps what it held.
    bool ReadFromFile();

    // Writes the rows from 0 up to the first empty name into the data
    // folder. False on any failure; the old file then stays as it was.
    bool WriteToFile() const;

    // Empties the row's name and notes and sets its limits to 0.
    void ClearRow(int index);

    // The folder searched after the data folder; the process's working
    // folder when empty.
    QString FWorkingFolder;
};

// Appends one machine per used row (up to the first empty name) of `source`
// to `destination`, filling the linear-positioning group only. Does not save.
// Returns how many machines were appended.
int ConvertDBMachineToMachineList(const TDaneMaszynaDataModule& source, TMachineList& destination);

// What the start-up of the machine lists did.
struct TMachineListsStart {
    bool LimitFileFound = false;  // the tolerance-limit file existed
    bool OldListFound = false;    // an old list was read
    int Converted = 0;            // machines converted from the old list
    // The tolerance-limit file, when it was there but could not be read:
    // why, and where it was kept.
    TUnreadFile LimitFile;
    // The old list, when it was there but could not be read (never moved:
    // the program does not write it).
    TUnreadFile OldList;

    // An old list was there but unreadable.
    bool OldListError() const { return OldList.failed(); }

    // Whether the lists hold what the files hold: false when either file
    // could not be read, and the machine choice then stays off.
    bool Sound() const { return !LimitFile.failed() && !OldList.failed(); }
};

// The start-up order of the machine lists: the tolerance-limit file is
// loaded into `list`. A limit file that is there but cannot be read is moved
// aside (core/keepaside.h), so that the list saved later does not replace
// it; where it cannot be moved, the list refuses to save over it. While no
// limit file is there (none yet, or the unreadable one moved aside), the
// old list (when there is one) is read and converted into `list`. A missing
// or unreadable old list converts nothing. Nothing is saved here.
TMachineListsStart LoadMachineLists(TMachineList& list);

} // namespace zyl
