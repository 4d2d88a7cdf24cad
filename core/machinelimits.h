#pragma once
// Tolerance limits per machine and their file "machinesErrorLimits.dat".
//
// Each machine holds three limit groups (linear positioning, continuous
// tests, rotary positioning), each with one limit set per accuracy standard.
// A limit of 0 or less means "no limit". Linear limits are in micrometres,
// rotary ones in arcseconds; nothing here converts them.
//
// The file is a measurement-file container holding one XML document:
//   <File MachineCount="n">
//     <Machine><Name/><Notes/>
//       <MachineParamsPositioning> <NTBA>..</NTBA> ... <JIS>..</JIS> </...>
//       <MachineParamsDP> ... </MachineParamsDP>
//       <MachineParamsAngularPositioning> ... </...>
//     </Machine> ...
//   </File>
// The "BSI" set holds two elements named "ReverseMax": the first is the
// reversal mean limit, the second the reversal max limit. Files of earlier
// versions are written that way, so the name stays and order decides.
//
// Main thread only.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtXml/QDomElement>

#include <memory>
#include <vector>

namespace zyl {

// Limits of the ISO 230-2 family (also NMTBA, JIS 1999, ASME, GB, Kestrova).
class TISOParams {
public:
    explicit TISOParams(const QString& name) : StandardName(name) {}

    QString StandardName;  // the set's element name
    double AccuracyForward = 0.0;
    double AccuracyReverse = 0.0;
    double AccuracyBidirectional = 0.0;
    double RepeatabilityForward = 0.0;
    double RepeatabilityReverse = 0.0;
    double RepeatabilityBidirectional = 0.0;
    double ReverseMean = 0.0;
    double ReverseMax = 0.0;
    double PositioningErrorForward = 0.0;
    double PositioningErrorReverse = 0.0;
    double PositioningErrorBidirectional = 0.0;
    double PositioningErrorBidirectionalMean = 0.0;

    // Finds its own element among the children of `group`; a missing
    // element reads as all limits 0.
    void LoadFromXML(const QDomElement& group);
    // JIS 1999, ASME and GB report no mean bidirectional deviation M: their
    // window's "Mean" edit is the bidirectional deviation E. Files written
    // before kept that edit under "PositioningErrorBidirectionalMean"; such a
    // value is the limit the operator typed and becomes E's.
    void TakeMeanAsBidirectional();
    void SaveToXML(QDomElement group) const;
};

// Limits of VDI 3441 and VDI 2617.
class TVDIParams {
public:
    explicit TVDIParams(const QString& name) : StandardName(name) {}

    QString StandardName;
    double Vdi_dok_p = 0.0;
    double Vdi_dok_t = 0.0;
    double Vdi_pa = 0.0;
    double Vdi_p = 0.0;
    double Vdi_pow_p = 0.0;
    double Vdi_pow_t = 0.0;
    double Vdi_psMax = 0.0;
    double Vdi_psMean = 0.0;
    double Vdi_psu = 0.0;
    double Vdi_lzs = 0.0;
    double Vdi_lzm = 0.0;

    void LoadFromXML(const QDomElement& group);
    void SaveToXML(QDomElement group) const;
};

// Limits of BSI (element "BSI").
class TBSIParams {
public:
    double Bsi_pow_p = 0.0;
    double Bsi_pow_t = 0.0;
    double Bsi_pow_d = 0.0;
    double Bsi_d = 0.0;
    double Bsi_ru = 0.0;
    double Bsi_ru2 = 0.0;
    double Bsi_rb = 0.0;
    double Bsi_lzs = 0.0;
    double Bsi_lzm = 0.0;

    void LoadFromXML(const QDomElement& group);
    void SaveToXML(QDomElement group) const;
};

// Limits of PN-81 (element "PN").
class TPNParams {
public:
    double Pn_mar = 0.0;
    double Pn_rpmax = 0.0;
    double Pn_nmax = 0.0;

    void LoadFromXML(const QDomElement& group);
    void SaveToXML(QDomElement group) const;
};

// Limits of JIS 1980 (element "JIS").
class TJIS {
public:
    double JIS_Aca = 0.0;
    double JIS_ACR = 0.0;
    double JIS_Rep = 0.0;
    double JIS_LM = 0.0;

    void LoadFromXML(const QDomElement& group);
    void SaveToXML(QDomElement group) const;
};

// One limit group: one set per standard. Not the record of the old machine
// list (core/oldmachines.h).
class TMachineParams {
public:
    explicit TMachineParams(const QString& groupName);

    QString FParametersName;
    TISOParams FNTBA{QStringLiteral("NTBA")};
    TISOParams FISO1997{QStringLiteral("ISO1997")};
    TISOParams FISO2014{QStringLiteral("ISO2014")};
    TISOParams FGB{QStringLiteral("GB")};
    TISOParams FASME{QStringLiteral("ASME")};
    TISOParams FJIS1999{QStringLiteral("JIS1999")};
    TISOParams FKestrova{QStringLiteral("Kestrova")};
    TVDIParams FVDI{QStringLiteral("VDI")};
    TVDIParams FVDI2617{QStringLiteral("VDI2617")};
    TBSIParams FBSI;
    TPNParams FPN;
    TJIS FJIS;

    TISOParams& NTBA() { return FNTBA; }
    TISOParams& ISO1997() { return FISO1997; }
    TISOParams& ISO2014() { return FISO2014; }
    TISOParams& GB() { return FGB; }
    TISOParams& ASME() { return FASME; }
    TISOParams& JIS1999() { return FJIS1999; }
    TISOParams& Kestrova() { return FKestrova; }
    TVDIParams& VDI() { return FVDI; }
    TVDIParams& VDI2617() { return FVDI2617; }
    TBSIParams& BSI() { return FBSI; }
    TPNParams& PN() { return FPN; }
    TJIS& JIS() { return FJIS; }
    const TISOParams& NTBA() const { return FNTBA; }
    const TISOParams& ISO1997() const { return FISO1997; }
    const TISOParams& ISO2014() const { return FISO2014; }
    const TISOParams& GB() const { return FGB; }
    const TISOParams& ASME() const { return FASME; }
    const TISOParams& JIS1999() const { return FJIS1999; }
    const TISOParams& Kestrova() const { return FKestrova; }
    const TVDIParams& VDI() const { return FVDI; }
    const TVDIParams& VDI2617() const { return FVDI2617; }
    const TBSIParams& BSI() const { return FBSI; }
    const TPNParams& PN() const { return FPN; }
    const TJIS& JIS() const { return FJIS; }

    // The group's element name: "MachineParams" + group name.
    QString ElementName() const { return QStringLiteral("MachineParams") + FParametersName; }
    // Finds the group element among the children of `machine`; a missing
    // one reads as all limits 0.
    void LoadFromXML(const QDomElement& machine);
    void SaveToXML(QDomElement machine) const;
};

class TMachine {
public:
    // Group kinds, as the limit-dialog's group choice numbers them.
    enum { Positioning = 0, DP = 1, AngularPositioning = 2 };

    TMachine();

    QString FName;
    QString FNotes;
    TMachineParams FPositioningParameters{QStringLiteral("Positioning")};
    TMachineParams FDPParameters{QStringLiteral("DP")};
    TMachineParams FAngularPositioningParameters{QStringLiteral("AngularPositioning")};

    const QString& Name() const { return FName; }
    void SetName(const QString& s) { FName = s; }
    const QString& Notes() const { return FNotes; }
    TMachineParams& PositioningParameters() { return FPositioningParameters; }
    TMachineParams& DPParameters() { return FDPParameters; }
    TMachineParams& AngularPositioningParameters() { return FAngularPositioningParameters; }
    const TMachineParams& PositioningParameters() const { return FPositioningParameters; }
    const TMachineParams& DPParameters() const { return FDPParameters; }
    const TMachineParams& AngularPositioningParameters() const { return FAngularPositioningParameters; }

    // Group by kind (0 positioning, 1 DP, 2 angular); any other kind gives
    // the positioning group.
    TMachineParams& Group(int kind);

    // Reads the machine from the index-th "Machine" child of `root`; false
    // (and nothing read) when there is no such child.
    bool LoadFromXML(const QDomElement& root, int index);
    // One "Machine" element.
    void LoadFromXML(const QDomElement& machine);
    // Appends a "Machine" element to `parent`.
    void SaveToXML(QDomElement parent) const;
};

// The folder of the tolerance-limit file and of the old machine list: the
// program's data folder unless a test or the caller set another one (an
// empty text restores the default).
QString MachineDataFolder();
void SetMachineDataFolder(const QString& folder);

class TMachineList {
public:
    static constexpr char FileName[] = "machinesErrorLimits.dat";

    TMachineList() = default;
    TMachineList(const TMachineList&) = delete;
    TMachineList& operator=(const TMachineList&) = delete;

    // The machines in display order (owned).
    std::vector<std::unique_ptr<TMachine>> FMachineList;
    std::vector<std::unique_ptr<TMachine>>& MachineDB() { return FMachineList; }
    const std::vector<std::unique_ptr<TMachine>>& MachineDB() const { return FMachineList; }

    int Count() const { return int(FMachineList.size()); }
    // Null for an index outside the list.
    TMachine* Machine(int index) const;
    // Appends a new machine (empty name and notes, every limit 0).
    TMachine* Add();
    // Removes and frees the machine; false for an index outside the list.
    bool Delete(int index);
    void Clear() { FMachineList.clear(); }

    // Clears the list and reads the file at PrepareFilePath(). A missing or
    // unreadable file leaves the list empty. "MachineCount" larger than the
    // machines in the file reads the machines that are there. Returns
    // whether a document was read.
    bool LoadFromFile();
    bool LoadFromFile(const QString& path);
    // Why the last load read nothing from a file that is there (not a
    // container, a checksum that does not match, no XML, another root, a
    // file the system does not let us read); empty after a load that read
    // the file or found none.
    const QString& LoadError() const { return m_loadError; }
    // Writes the whole list; false when the file could not be written (the
    // file that was there stays as it was). Creates the folder when missing.
    // A file this list failed to load is never written over while it is
    // there: the operator's machines may still be in it (TSaveReason
    // says so).
    bool SaveToFile() const;
    bool SaveToFile(const QString& path) const;

    // <MachineDataFolder()>/machinesErrorLimits.dat; empty when the data
    // folder is unknown.
    static QString PrepareFilePath();
    // Whether the tolerance-limit file exists (the old list is converted only
    // while it does not).
    static bool FileExists();

    // The machine names in list order.
    QStringList GetMachineNameList() const;

private:
    QString m_loadError;
    QString m_unreadPath;  // the file the last load could not read
};

// The program's list; created and freed by the main window.
extern std::unique_ptr<TMachineList> MachineList;

} // namespace zyl
