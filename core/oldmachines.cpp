/*
 * Reads and writes the old machine list and moves its machines into the tolerance-limit list.
 * LoadMachineLists drives the start-up: it loads the limit file and, if none is in place
 * afterwards, has ReadFromFile fill MachineDB and ConvertDBMachineToMachineList append the used
 * rows, each copied by convertRow. Reading and writing both reach the limits through Limit(), so
 * the table behind it fixes their order in the file. The used rows end at the first empty name, in
 * writing as in conversion.
 */
#include "core/oldmachines.h"
#include "core/savefile.h"
#include "core/log.h"

#include "core/lestream.h"
#include "core/machinelimits.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <algorithm>

namespace zyl {

namespace DaneMaszynaBase_Unit {

namespace {

using M = TMachineParams;

// The limits in their file order.
constexpr double M::*kLimits[M::LimitCount] = {
    &M::Ntba_dok_p, &M::Ntba_dok_t, &M::Ntba_dok_d, &M::Ntba_pow_p, &M::Ntba_pow_t,
    &M::Ntba_pow_d, &M::Ntba_lzs, &M::Ntba_lzm,
    &M::Iso_dok_p, &M::Iso_dok_t, &M::Iso_dok_d, &M::Iso_pow_p, &M::Iso_pow_t,
    &M::Iso_pow_d, &M::Iso_lzs, &M::Iso_lzm,
    &M::Vdi_dok_p, &M::Vdi_dok_t, &M::Vdi_pa, &M::Vdi_p, &M::Vdi_pow_p, &M::Vdi_pow_t,
    &M::Vdi_ps, &M::Vdi_psu, &M::Vdi_lzs, &M::Vdi_lzm,
    &M::Bsi_pow_p, &M::Bsi_pow_t, &M::Bsi_pow_d, &M::Bsi_d, &M::Bsi_ru, &M::Bsi_ru2,
    &M::Bsi_rb, &M::Bsi_lzs, &M::Bsi_lzm,
    &M::Pn_mar, &M::Pn_rpmax, &M::Pn_nmax,
    &M::JIS_Aca, &M::JIS_ACR, &M::JIS_Rep, &M::JIS_LM,
    &M::Iso_blad_poz_p, &M::Iso_blad_poz_t, &M::Iso_blad_poz_sr,
    &M::JIS2_dok_p, &M::JIS2_dok_t, &M::JIS2_dok_d, &M::JIS2_pow_p, &M::JIS2_pow_t,
    &M::JIS2_pow_d, &M::JIS2_lzs, &M::JIS2_lzm, &M::JIS2_blad_poz_p, &M::JIS2_blad_poz_t,
    &M::JIS2_blad_poz_sr,
    &M::ASME_dok_p, &M::ASME_dok_t, &M::ASME_dok_d, &M::ASME_pow_p, &M::ASME_pow_t,
    &M::ASME_pow_d, &M::ASME_lzs, &M::ASME_lzm, &M::ASME_blad_poz_p, &M::ASME_blad_poz_t,
    &M::ASME_blad_poz_sr,
    &M::GB_dok_p, &M::GB_dok_t, &M::GB_dok_d, &M::GB_pow_p, &M::GB_pow_t, &M::GB_pow_d,
    &M::GB_lzs, &M::GB_lzm, &M::GB_blad_poz_p, &M::GB_blad_poz_t, &M::GB_blad_poz_sr,
};

} // namespace

// Applies the member pointer at this place of kLimits to the object: 0 is Ntba_dok_p, 42 is
// Iso_blad_poz_p, 77 is GB_blad_poz_sr. The index is not checked, so callers must stay within 0 ..
// LimitCount - 1. Reordering the table changes which field each stored double lands in.
double& TMachineParams::Limit(int index)
{
    return this->*kLimits[index];
}

double TMachineParams::Limit(int index) const
{
    return this->*kLimits[index];
}

} // namespace DaneMaszynaBase_Unit

namespace {

using OldRow = DaneMaszynaBase_Unit::TMachineParams;

// A text of the old file: byte count, then UTF-16LE; an odd count gives
// count div 2 characters. A count of 0 or less reads nothing.
QString readOldString(LEReader& r)
{
    return r.readUtf16(r.readI32());
}

QString workingFolder(const QString& set)
{
    return set.isEmpty() ? QDir::currentPath() : set;
}

// An empty result means there is no data folder; callers must test for it before using the path.
QString dataFilePath()
{
    const QString folder = MachineDataFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(TDaneMaszynaDataModule::FileName));
}

// All values are plain doubles, so the compiler does not notice swapped arguments: each call must
// keep the order p, t, d for accuracy, the same for repeatability, then lzs and lzm.
void copyIsoLike(TISOParams& d, double dok_p, double dok_t, double dok_d, double pow_p,
                 double pow_t, double pow_d, double lzs, double lzm)
{
    d.AccuracyForward = dok_p;
    d.AccuracyReverse = dok_t;
    d.AccuracyBidirectional = dok_d;
    d.RepeatabilityForward = pow_p;
    d.RepeatabilityReverse = pow_t;
    d.RepeatabilityBidirectional = pow_d;
    d.ReverseMean = lzs;
    d.ReverseMax = lzm;
}

// Kept apart from copyIsoLike because the old row has no such errors for the Ntba group.
void copyPositional(TISOParams& d, double p, double t, double sr)
{
    d.PositioningErrorForward = p;
    d.PositioningErrorReverse = t;
    d.PositioningErrorBidirectional = sr;
}

void convertRow(const OldRow& o, TMachine& m)
{
    m.FName = o.Machine_name;
    m.FNotes = o.Notes;
    // This TMachineParams is the limit group of the new list; the old row's type of the same name
    // lives in DaneMaszynaBase_Unit and is called OldRow here.
    TMachineParams& g = m.FPositioningParameters;

    copyIsoLike(g.FNTBA, o.Ntba_dok_p, o.Ntba_dok_t, o.Ntba_dok_d, o.Ntba_pow_p, o.Ntba_pow_t,
                o.Ntba_pow_d, o.Ntba_lzs, o.Ntba_lzm);

    // The old row holds a single ISO set, so both editions start with the same limits.
    for (TISOParams* iso : {&g.FISO1997, &g.FISO2014}) {
        copyIsoLike(*iso, o.Iso_dok_p, o.Iso_dok_t, o.Iso_dok_d, o.Iso_pow_p, o.Iso_pow_t,
                    o.Iso_pow_d, o.Iso_lzs, o.Iso_lzm);
        copyPositional(*iso, o.Iso_blad_poz_p, o.Iso_blad_poz_t, o.Iso_blad_poz_sr);
    }

    // The JIS2_ fields belong to FJIS1999; the JIS_ fields without the digit go to FJIS at the
    // end.
    copyIsoLike(g.FJIS1999, o.JIS2_dok_p, o.JIS2_dok_t, o.JIS2_dok_d, o.JIS2_pow_p, o.JIS2_pow_t,
                o.JIS2_pow_d, o.JIS2_lzs, o.JIS2_lzm);
    copyPositional(g.FJIS1999, o.JIS2_blad_poz_p, o.JIS2_blad_poz_t, o.JIS2_blad_poz_sr);

    copyIsoLike(g.FASME, o.ASME_dok_p, o.ASME_dok_t, o.ASME_dok_d, o.ASME_pow_p, o.ASME_pow_t,
                o.ASME_pow_d, o.ASME_lzs, o.ASME_lzm);
    copyPositional(g.FASME, o.ASME_blad_poz_p, o.ASME_blad_poz_t, o.ASME_blad_poz_sr);

    copyIsoLike(g.FGB, o.GB_dok_p, o.GB_dok_t, o.GB_dok_d, o.GB_pow_p, o.GB_pow_t, o.GB_pow_d,
                o.GB_lzs, o.GB_lzm);
    copyPositional(g.FGB, o.GB_blad_poz_p, o.GB_blad_poz_t, o.GB_blad_poz_sr);

    TVDIParams& v = g.FVDI;
    v.Vdi_dok_p = o.Vdi_dok_p;
    v.Vdi_dok_t = o.Vdi_dok_t;
    v.Vdi_pa = o.Vdi_pa;
    v.Vdi_p = o.Vdi_p;
    v.Vdi_pow_p = o.Vdi_pow_p;
    v.Vdi_pow_t = o.Vdi_pow_t;
    v.Vdi_psMean = o.Vdi_ps;
    v.Vdi_psu = o.Vdi_psu;
    v.Vdi_lzs = o.Vdi_lzs;
    v.Vdi_lzm = o.Vdi_lzm;

    TBSIParams& b = g.FBSI;
    b.Bsi_pow_p = o.Bsi_pow_p;
    b.Bsi_pow_t = o.Bsi_pow_t;
    b.Bsi_pow_d = o.Bsi_pow_d;
    b.Bsi_d = o.Bsi_d;
    b.Bsi_ru = o.Bsi_ru;
    b.Bsi_ru2 = o.Bsi_ru2;
    b.Bsi_rb = o.Bsi_rb;
    b.Bsi_lzs = o.Bsi_lzs;
    b.Bsi_lzm = o.Bsi_lzm;

    g.FPN.Pn_mar = o.Pn_mar;
    g.FPN.Pn_rpmax = o.Pn_rpmax;
    g.FPN.Pn_nmax = o.Pn_nmax;

    g.FJIS.JIS_Aca = o.JIS_Aca;
    g.FJIS.JIS_ACR = o.JIS_ACR;
    g.FJIS.JIS_Rep = o.JIS_Rep;
    g.FJIS.JIS_LM = o.JIS_LM;
}

} // namespace

// Looks at the disk on each call, the data folder first. isFile() passes over a folder that
// happens to bear the file's name.
QString TDaneMaszynaDataModule::ExistingFilePath() const
{
    const QString primary = dataFilePath();
    if (!primary.isEmpty() && QFileInfo(primary).isFile())
        return primary;
    const QString fallback =
        QDir(workingFolder(FWorkingFolder)).filePath(QString::fromLatin1(FileName));
    if (QFileInfo(fallback).isFile())
        return fallback;
    return {};
}

std::unique_ptr<QFile> TDaneMaszynaDataModule::OpenFile(int mode) const
{
    QString path;
    if (mode == 0) {
        path = ExistingFilePath();
        if (path.isEmpty())
            throw StreamError("machines.dat not found");
    } else {
        path = dataFilePath();
        if (path.isEmpty())
            throw StreamError("no application-data folder");
    }
    auto file = std::make_unique<QFile>(path);
    // Any mode but 0 empties an existing file as soon as it is opened. WriteToFile does not come
    // this way; it saves through SaveFileWhole.
    if (!file->open(mode == 0 ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        throw StreamError(file->errorString().toStdString());
    return file;
}

bool TDaneMaszynaDataModule::ReadFromFile()
{
    // Asked first because OpenFile would throw for a missing file, which is an ordinary case here.
    if (ExistingFilePath().isEmpty())
        return false;
    const std::unique_ptr<QFile> file = OpenFile(0);
    const qint64 size = file->size();
    if (size < 4)
        throw StreamError("the file is too short to hold its count of machines");
    // Whole file in memory: it is small, and the machines may then be read
    // only from the bytes before the count.
    const QByteArray all = file->readAll();
    if (all.size() != size)
        throw StreamError(file->errorString().isEmpty() ? std::string("the file could not be read")
                                                         : file->errorString().toStdString());
    // The count stands at the end, so it has to be fetched before the first row can be read.
    const int32_t n = qFromLittleEndian<qint32>(all.constData() + size - 4);

    // Cutting the count off keeps a short file from having those 4 bytes read as part of a
    // machine.
    QByteArray body = all.left(size - 4);
    QBuffer buf(&body);
    buf.open(QIODevice::ReadOnly);
    LEReader r(buf);
    // Bounds the loop to the table: a count of -5 reads no rows, 250 reads 100.
    const int rows = std::min<int32_t>(std::max<int32_t>(n, 0), MaxMachines);
    try {
        for (int k = 0; k < rows; ++k) {
            // Rows are overwritten from 0 on and those beyond the count are not cleared, so a
            // module that was filled before keeps its later rows.
            OldRow& row = MachineDB[std::size_t(k)];
            row.Machine_name = readOldString(r);
            row.Notes = readOldString(r);
            // A row takes 78 x 8 = 624 bytes of limits after its two texts, so at least 632 bytes
            // with both texts empty.
            for (int i = 0; i < OldRow::LimitCount; ++i)
                row.Limit(i) = r.readF64();
        }
    } catch (const StreamError&) {
        // A file shorter than its count: what was read stays, the rest keeps
        // its empty values.
    }
    return true;
}

bool TDaneMaszynaDataModule::WriteToFile() const
{
    const QString path = dataFilePath();
    // mkpath also succeeds when the folder already exists.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return SaveFileWhole(path, [this](QIODevice& file) {
        LEWriter w(file);
        int32_t n = 0;
        for (const OldRow& row : MachineDB) {
            // Rows behind a gap are not written, and the count leaves them out too.
            if (row.Machine_name.isEmpty())
                break;
            w.writeString(row.Machine_name);
            w.writeString(row.Notes);
            for (int i = 0; i < OldRow::LimitCount; ++i)
                w.writeF64(row.Limit(i));
            ++n;
        }
        // Written last, where ReadFromFile looks for it, and by then the number of rows is known.
        w.writeI32(n);
        return true;
    }).ok;
}

// An index outside the table is ignored. Clearing a row in the middle also ends the used part
// there: with ten machines, clearing row 3 leaves rows 0 .. 2 for saving and conversion, as later
// rows do not move up.
void TDaneMaszynaDataModule::ClearRow(int index)
{
    if (index < 0 || index >= MaxMachines)
        return;
    MachineDB[std::size_t(index)] = OldRow{};
}

// Appends to what the destination already holds; nothing is cleared or matched by name.
int ConvertDBMachineToMachineList(const TDaneMaszynaDataModule& source, TMachineList& destination)
{
    int converted = 0;
    for (const OldRow& row : source.MachineDB) {
        if (row.Machine_name.isEmpty())
            break;
        convertRow(row, *destination.Add());
        ++converted;
    }
    return converted;
}

TMachineListsStart LoadMachineLists(TMachineList& list)
{
    TMachineListsStart result;
    // Taken before loading, since an unreadable file may be moved away below and would then seem
    // never to have existed.
    result.LimitFileFound = TMachineList::FileExists();
    const QString limitPath = TMachineList::PrepareFilePath();
    // A failed load without an error text is not reported as unreadable.
    if (!list.LoadFromFile(limitPath) && !list.LoadError().isEmpty()) {
        result.LimitFile.path = limitPath;
        result.LimitFile.reason = list.LoadError();
        KeepUnreadableAside(result.LimitFile);
    }
    // Asked afresh instead of using LimitFileFound: an unreadable file that was moved aside is
    // gone now, and the old list may step in. One that could not be moved is still there and stops
    // the conversion.
    if (TMachineList::FileExists())
        return result;

    // 100 rows: kept off the stack.
    auto old = std::make_unique<TDaneMaszynaDataModule>();
    try {
        result.OldListFound = old->ReadFromFile();
    } catch (const std::exception& e) {
        // Whatever the reading throws as std::exception ends up in the result, so the start-up
        // goes on with nothing converted.
        logCaught(zylCoreFiles(), "reading the old machine list", e);
        result.OldList.path = old->ExistingFilePath();
        // Never empty: an empty reason would read as a list that was read.
        const QString why = QString::fromUtf8(e.what());
        result.OldList.reason = why.isEmpty() ? QStringLiteral("the file could not be read") : why;
        return result;
    }
    // OldListFound may be true with Converted at 0, when the first row has no name.
    if (result.OldListFound)
        result.Converted = ConvertDBMachineToMachineList(*old, list);
    return result;
}

} // namespace zyl
