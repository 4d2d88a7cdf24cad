/*
 * Turns the per-machine tolerance limits into an XML document and back, and keeps the list of
 * machines in memory. A load runs from the list through each machine and its three groups down to
 * the limit sets, and a save walks the same path, so both directions meet the same element names.
 * Most sets are driven by tables that pair an element name with a member; the reversal limits of
 * the BSI set are handled by order instead. The list also remembers a file it failed to read, and
 * a later save to that path is refused while the file is there. Loading replaces what the list
 * held, so pointers to its machines end with it.
 */
#include "core/machinelimits.h"

#include "core/log.h"
#include "core/savefile.h"
#include "core/utils.h"
#include "core/xmlhelper.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyl {

std::unique_ptr<TMachineList> MachineList;

namespace {

// Folder set through SetMachineDataFolder; while it is empty, MachineDataFolder falls back to the
// program's data folder.
QString g_dataFolder;

// A limit is a finite number; "NAN" or "INF" in a file would make every
// comparison with it meaningless, so such a text reads as "no limit".
double readLimit(const QDomElement& set, const QString& name)
{
    const double v = TXMLHelper::ReadDoubleValue(set, name);
    return std::isfinite(v) ? v : 0.0;
}

// For an element already found, where a lookup by name could not tell two elements of the same
// name apart.
double readLimit(const QDomElement& value)
{
    const double v = TXMLHelper::ReadDoubleValue(value);
    return std::isfinite(v) ? v : 0.0;
}


// Pairs an element name with a pointer to the member that holds its value. One table serves both
// loading and saving, so a limit added to it is read and written without further code.
template <class Set>
struct Field {
    const char* element;
    double Set::*member;
};

// The texts are part of the file format: after a change to one, the value in an existing file is
// no longer found under its name. The order of the rows is only the order in which the elements
// are written.
const Field<TISOParams> kIsoFields[] = {
    {"AccuracyForward", &TISOParams::AccuracyForward},
    {"AccuracyReverse", &TISOParams::AccuracyReverse},
    {"AccuracyBidirectional", &TISOParams::AccuracyBidirectional},
    {"RepeatabilityForward", &TISOParams::RepeatabilityForward},
    {"RepeatabilityReverse", &TISOParams::RepeatabilityReverse},
    {"RepeatabilityBidirectional", &TISOParams::RepeatabilityBidirectional},
    {"ReverseMean", &TISOParams::ReverseMean},
    {"ReverseMax", &TISOParams::ReverseMax},
    {"PositioningErrorForward", &TISOParams::PositioningErrorForward},
    {"PositioningErrorReverse", &TISOParams::PositioningErrorReverse},
    {"PositioningErrorBidirectional", &TISOParams::PositioningErrorBidirectional},
    {"PositioningErrorBidirectionalMean", &TISOParams::PositioningErrorBidirectionalMean},
};

// Used by both the VDI and the VDI2617 set. The element names follow those of the ISO table where
// they can, so they differ from the members: "ReverseMean" carries Vdi_lzs and "ReverseMax"
// carries Vdi_lzm.
const Field<TVDIParams> kVdiFields[] = {
    {"AccuracyForward", &TVDIParams::Vdi_dok_p},
    {"AccuracyReverse", &TVDIParams::Vdi_dok_t},
    {"Pa", &TVDIParams::Vdi_pa},
    {"P", &TVDIParams::Vdi_p},
    {"RepeatabilityForward", &TVDIParams::Vdi_pow_p},
    {"RepeatabilityReverse", &TVDIParams::Vdi_pow_t},
    {"ReverseMean", &TVDIParams::Vdi_lzs},
    {"ReverseMax", &TVDIParams::Vdi_lzm},
    {"psMean", &TVDIParams::Vdi_psMean},
    {"psMax", &TVDIParams::Vdi_psMax},
    {"psu", &TVDIParams::Vdi_psu},
};

// The two reversal limits share the name "ReverseMax"; they are handled
// apart (see TBSIParams::LoadFromXML).
const Field<TBSIParams> kBsiFields[] = {
    {"AccuracyForward", &TBSIParams::Bsi_pow_p},
    {"AccuracyReverse", &TBSIParams::Bsi_pow_t},
    {"AccuracyBidirectional", &TBSIParams::Bsi_pow_d},
    {"D", &TBSIParams::Bsi_d},
    {"RU", &TBSIParams::Bsi_ru},
    {"RU2", &TBSIParams::Bsi_ru2},
    {"RB", &TBSIParams::Bsi_rb},
};
constexpr char kBsiReverse[] = "ReverseMax";

const Field<TPNParams> kPnFields[] = {
    {"mar", &TPNParams::Pn_mar},
    {"rpmax", &TPNParams::Pn_rpmax},
    {"nmax", &TPNParams::Pn_nmax},
};

const Field<TJIS> kJisFields[] = {
    {"AccuracyForward", &TJIS::JIS_Aca},
    {"AccuracyReverse", &TJIS::JIS_ACR},
    {"Repeatability", &TJIS::JIS_Rep},
    {"LM", &TJIS::JIS_LM},
};

// Assigns every field of the table even when the set's element is missing, so loading into a set
// already in use leaves no earlier limit behind. N is deduced from the array, so the loop follows
// the table's length.
template <class Set, std::size_t N>
void loadFields(Set& set, const Field<Set> (&fields)[N], const QDomElement& group,
                const QString& elementName)
{
    const QDomElement e = group.firstChildElement(elementName);
    for (const auto& f : fields)
        set.*(f.member) = e.isNull() ? 0.0 : readLimit(e, QString::fromLatin1(f.element));
}

// Returns the new element so that a caller can append what its table cannot express, as the BSI
// set does.
template <class Set, std::size_t N>
QDomElement saveFields(const Set& set, const Field<Set> (&fields)[N], QDomElement group,
                       const QString& elementName)
{
    QDomElement e = group.ownerDocument().createElement(elementName);
    // A QDomElement is a handle to a shared node, so the fields added to e below still land in the
    // tree.
    group.appendChild(e);
    for (const auto& f : fields)
        TXMLHelper::AddNewDoubleValue(e, QString::fromLatin1(f.element), set.*(f.member));
    return e;
}

} // namespace

// ---------------------------------------------------------------- limit sets

void TISOParams::LoadFromXML(const QDomElement& group)
{
    loadFields(*this, kIsoFields, group, StandardName);
}

void TISOParams::SaveToXML(QDomElement group) const
{
    saveFields(*this, kIsoFields, group, StandardName);
}

void TISOParams::TakeMeanAsBidirectional()
{
    // Only a positive mean counts as a limit and then wins over the bidirectional value: a mean of
    // 5 beside a bidirectional 3 gives 5, while a mean of 0 leaves the 3.
    if (PositioningErrorBidirectionalMean > 0.0)
        PositioningErrorBidirectional = PositioningErrorBidirectionalMean;
    // Cleared in either case, so the next save writes 0 here and a bidirectional limit edited
    // later is not replaced at the following load. It also makes a second call harmless.
    PositioningErrorBidirectionalMean = 0.0;
}

void TVDIParams::LoadFromXML(const QDomElement& group)
{
    loadFields(*this, kVdiFields, group, StandardName);
}

void TVDIParams::SaveToXML(QDomElement group) const
{
    saveFields(*this, kVdiFields, group, StandardName);
}

void TBSIParams::LoadFromXML(const QDomElement& group)
{
    const QString name = QStringLiteral("BSI");
    loadFields(*this, kBsiFields, group, name);
    // First "ReverseMax" is the mean, the next one the max.
    const QDomElement e = group.firstChildElement(name);
    const QString rev = QString::fromLatin1(kBsiReverse);
    // Each step passes a null element on, so a set with no "ReverseMax" gives two zeros and a set
    // with one gives only the mean. With the values 4 and then 7, Bsi_lzs becomes 4 and Bsi_lzm 7.
    const QDomElement first = e.isNull() ? QDomElement() : e.firstChildElement(rev);
    const QDomElement second = first.isNull() ? QDomElement() : first.nextSiblingElement(rev);
    Bsi_lzs = first.isNull() ? 0.0 : readLimit(first);
    Bsi_lzm = second.isNull() ? 0.0 : readLimit(second);
}

void TBSIParams::SaveToXML(QDomElement group) const
{
    QDomElement e = saveFields(*this, kBsiFields, group, QStringLiteral("BSI"));
    const QString rev = QString::fromLatin1(kBsiReverse);
    // The mean must be written before the max: the loader tells them apart by order alone, and
    // swapping these lines would exchange the two limits.
    TXMLHelper::AddNewDoubleValue(e, rev, Bsi_lzs);
    TXMLHelper::AddNewDoubleValue(e, rev, Bsi_lzm);
}

void TPNParams::LoadFromXML(const QDomElement& group)
{
    loadFields(*this, kPnFields, group, QStringLiteral("PN"));
}

void TPNParams::SaveToXML(QDomElement group) const
{
    saveFields(*this, kPnFields, group, QStringLiteral("PN"));
}

void TJIS::LoadFromXML(const QDomElement& group)
{
    loadFields(*this, kJisFields, group, QStringLiteral("JIS"));
}

void TJIS::SaveToXML(QDomElement group) const
{
    saveFields(*this, kJisFields, group, QStringLiteral("JIS"));
}

// ---------------------------------------------------------------- groups

TMachineParams::TMachineParams(const QString& groupName)
    : FParametersName(groupName)
{
}

void TMachineParams::LoadFromXML(const QDomElement& machine)
{
    // A missing group element is a null element: every set then reads 0.
    const QDomElement g = machine.firstChildElement(ElementName());
    FNTBA.LoadFromXML(g);
    FISO1997.LoadFromXML(g);
    FISO2014.LoadFromXML(g);
    FGB.LoadFromXML(g);
    FASME.LoadFromXML(g);
    FJIS1999.LoadFromXML(g);
    FKestrova.LoadFromXML(g);
    FVDI.LoadFromXML(g);
    FVDI2617.LoadFromXML(g);
    FBSI.LoadFromXML(g);
    FPN.LoadFromXML(g);
    FJIS.LoadFromXML(g);
    // Has to follow the loading of these three sets, since it works on the values just read. The
    // other ISO-type sets keep their mean as a limit of its own.
    for (TISOParams* s : {&FGB, &FASME, &FJIS1999})
        s->TakeMeanAsBidirectional();
}

void TMachineParams::SaveToXML(QDomElement machine) const
{
    QDomElement g = machine.ownerDocument().createElement(ElementName());
    machine.appendChild(g);
    FNTBA.SaveToXML(g);
    FISO1997.SaveToXML(g);
    FISO2014.SaveToXML(g);
    FGB.SaveToXML(g);
    FASME.SaveToXML(g);
    FJIS1999.SaveToXML(g);
    FKestrova.SaveToXML(g);
    FVDI.SaveToXML(g);
    FVDI2617.SaveToXML(g);
    FBSI.SaveToXML(g);
    FPN.SaveToXML(g);
    FJIS.SaveToXML(g);
}

// ---------------------------------------------------------------- machine

TMachine::TMachine() = default;

// The reference points into this machine, so changes made through it are changes to the machine,
// and it must not outlive it.
TMachineParams& TMachine::Group(int kind)
{
    switch (kind) {
    case DP:
        return FDPParameters;
    case AngularPositioning:
        return FAngularPositioningParameters;
    default:
        return FPositioningParameters;
    }
}

bool TMachine::LoadFromXML(const QDomElement& root, int index)
{
    if (index < 0)
        return false;
    const QString tag = QStringLiteral("Machine");
    QDomElement m = root.firstChildElement(tag);
    // Counts only "Machine" elements and skips siblings of other names. Index 0 takes no step and
    // index 2 takes two; the loop stops early once the siblings run out.
    for (int i = 0; i < index && !m.isNull(); ++i)
        m = m.nextSiblingElement(tag);
    if (m.isNull())
        return false;
    LoadFromXML(m);
    return true;
}

void TMachine::LoadFromXML(const QDomElement& m)
{
    FName = TXMLHelper::ReadStringValue(m, QStringLiteral("Name"));
    FNotes = TXMLHelper::ReadStringValue(m, QStringLiteral("Notes"));
    FPositioningParameters.LoadFromXML(m);
    FDPParameters.LoadFromXML(m);
    FAngularPositioningParameters.LoadFromXML(m);
}

void TMachine::SaveToXML(QDomElement parent) const
{
    QDomElement m = parent.ownerDocument().createElement(QStringLiteral("Machine"));
    parent.appendChild(m);
    TXMLHelper::AddNewStringValue(m, QStringLiteral("Name"), FName);
    TXMLHelper::AddNewStringValue(m, QStringLiteral("Notes"), FNotes);
    FPositioningParameters.SaveToXML(m);
    FDPParameters.SaveToXML(m);
    FAngularPositioningParameters.SaveToXML(m);
}

// ---------------------------------------------------------------- list

QString MachineDataFolder()
{
    // Worked out at each call, so a folder set later applies from the next load or save that
    // builds its path from here.
    return g_dataFolder.isEmpty() ? TAppDataHelper::programDataFolder() : g_dataFolder;
}

void SetMachineDataFolder(const QString& folder)
{
    g_dataFolder = folder;
}

TMachine* TMachineList::Machine(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    // The list keeps ownership. Because each machine is allocated on its own, the pointer stays
    // valid while others are added or deleted, until this machine is deleted or the list is
    // cleared or loaded again.
    return FMachineList[std::size_t(index)].get();
}

TMachine* TMachineList::Add()
{
    FMachineList.push_back(std::make_unique<TMachine>());
    return FMachineList.back().get();
}

bool TMachineList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return false;
    // Later machines move down by one, so an index kept from before may now name another machine.
    FMachineList.erase(FMachineList.begin() + index);
    return true;
}

QString TMachineList::PrepareFilePath()
{
    const QString folder = MachineDataFolder();
    // The empty path is passed on as a sign: FileExists, LoadFromFile and SaveToFile all answer it
    // with false.
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(FileName));
}

bool TMachineList::FileExists()
{
    const QString path = PrepareFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TMachineList::LoadFromFile()
{
    return LoadFromFile(PrepareFilePath());
}

bool TMachineList::LoadFromFile(const QString& path)
{
    // The old state goes before any early return, so a missing file also leaves an empty list with
    // no error and no path barred from saving.
    Clear();
    m_loadError.clear();
    m_unreadPath.clear();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    TXMLFileHelper helper;
    const QDomElement root = helper.LoadFromFile(path, QStringLiteral("a tolerance-limit file"));
    if (root.isNull()) {
        // A text is always put in, so LoadError() is never empty after a failed read.
        m_loadError = helper.LoadError().isEmpty() ? QStringLiteral("the file could not be read") : helper.LoadError();
        // Stored as an absolute path so that SaveToFile recognises the file however its path is
        // spelled, relative or absolute.
        m_unreadPath = QFileInfo(path).absoluteFilePath();
        qCWarning(zylCoreFiles).noquote() << path << "not read:" << m_loadError;
        return false;
    }

    int present = 0;
    for (QDomElement m = root.firstChildElement(QStringLiteral("Machine")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("Machine")))
        ++present;
    // The count only limits what is read: more than the file holds would
    // leave empty machines behind, and a broken attribute must not lose the
    // machines that are there.
    int count = present;
    try {
        count = TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("MachineCount"));
    } catch (const XMLConvertError&) {
        count = present;
    }
    // With three machines in the file, a count of 5 becomes 3, a count of 2 reads the first two,
    // and -1 reads none.
    count = std::clamp(count, 0, present);
    QDomElement m = root.firstChildElement(QStringLiteral("Machine"));
    for (int i = 0; i < count; ++i, m = m.nextSiblingElement(QStringLiteral("Machine")))
        Add()->LoadFromXML(m);
    return true;
}

bool TMachineList::SaveToFile() const
{
    return SaveToFile(PrepareFilePath());
}

bool TMachineList::SaveToFile(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // The refusal covers only this one path and ends when the file is gone or another load resets
    // the mark. Without it, the list left empty by the failed load could replace the file's
    // contents.
    if (!m_unreadPath.isEmpty() && QFileInfo(path).absoluteFilePath() == m_unreadPath && QFileInfo::exists(path))
        return RefuseSave(path, QStringLiteral("the file there could not be read (%1); it is not written over")
                                    .arg(m_loadError));
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a real failure ends here.
    if (!QDir().mkpath(folder))
        return RefuseSave(path, QStringLiteral("the folder %1 could not be created").arg(QDir::toNativeSeparators(folder)));
    TXMLFileHelper helper;
    QDomElement root = helper.BeginSaveToFile();
    // Must match the number of elements appended below, because the loader reads no more machines
    // than this count.
    TXMLHelper::AddIntegerAttribute(root, QStringLiteral("MachineCount"), Count());
    for (const auto& m : FMachineList)
        m->SaveToXML(root);
    return helper.EndSaveToFile(path);
}

// Position i is the machine that Machine(i) returns; empty and repeated names are kept so that the
// two stay in step.
QStringList TMachineList::GetMachineNameList() const
{
    QStringList names;
    names.reserve(Count());
    for (const auto& m : FMachineList)
        names.append(m->FName);
    return names;
}

} // namespace zyl
