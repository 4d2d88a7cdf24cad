// The MPS index file and its three axis files.

#include "measure/positioning/mpstest.h"
#include "measure/positioning/stepfiles.h"
#include "measure/log.h"

#include "core/filescale.h"
#include "core/inidoc.h"
#include "core/lestream.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/textlines.h"
#include "core/units.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <exception>
#include <vector>

namespace zyl {

namespace {

// An index names three paths; anything much longer is no index.
constexpr qint64 kMaxIndexBytes = 64 * 1024;

const RunLayout kAxisLayout{TCaptureMode::multiAxisPositioning, true};

// The name of a file without its extension: up to its last '.', unless that
// dot starts the name.
QString withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? fileName : fileName.left(dot);
}

// The main deviations of an axis file are micrometres (the transverse lists
// are in millimetres). A marker stays the marker whether its writer scaled
// it or not.
constexpr TFileScale kAxisFileScale = kThousandthsKeepingMarker;

// The axis file a line of the index names: the path itself when it is a
// file, otherwise (an index written on another system) the file of that name
// beside the index. Empty when there is no name to look for.
QString resolveAxisPath(const QString& line, const QFileInfo& index)
{
    if (line.isEmpty())
        return {};
    const QFileInfo asWritten(QFileInfo(line).isRelative() ? index.absoluteDir().filePath(line) : line);
    if (asWritten.isFile())
        return asWritten.filePath();
    const qsizetype sep = std::max(line.lastIndexOf(u'/'), line.lastIndexOf(u'\\'));
    const QString name = line.mid(sep + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    return index.absoluteDir().filePath(name);
}

// The lines of the index file, at most its first three; nullopt when the
// file cannot be read or holds fewer than three paths.
std::optional<std::array<QString, 3>> readIndex(const QString& indexFile)
{
    const auto refuse = [&indexFile](const QString& why) -> std::optional<std::array<QString, 3>> {
        RefuseFileRead(indexFile, why);
        return std::nullopt;
    };
    QFile f(indexFile);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(f.errorString());
    const QByteArray bytes = f.read(kMaxIndexBytes + 1);
    if (bytes.isEmpty() && f.atEnd())
        return refuse(QStringLiteral("the file is empty"));
    if (bytes.size() > kMaxIndexBytes) {
        qCWarning(zylMeasure) << "MPS index too long:" << indexFile;
        return refuse(QStringLiteral("the index is longer than an index of three files can be"));
    }
    // Its writer ends every line: a last path without its line end may
    // have lost characters and name another file.
    if (!EndsWithLineEnd(bytes))
        return refuse(CutLastLineReason());
    QStringList lines = DecodeWindows1250(bytes).split(u'\n');
    std::array<QString, 3> paths;
    if (lines.size() < 3)
        return refuse(QStringLiteral("the index names fewer than three axis files"));
    for (int n = 0; n < 3; ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            return refuse(QStringLiteral("the index names fewer than three axis files"));
        paths[std::size_t(n)] = line;
    }
    return paths;
}

} // namespace

std::array<QString, 3> MpsAxisPaths(const QString& indexFile)
{
    const QFileInfo fi(indexFile);
    const QString stem = QDir(fi.absolutePath()).filePath(withoutExtension(fi.fileName()));
    return {stem + QStringLiteral("_os1.dt2"), stem + QStringLiteral("_os2.dt2"),
            stem + QStringLiteral("_os3.dt2")};
}

QString MpsFreeIndexName(const QString& indexFile)
{
    auto taken = [](const QString& index) {
        auto exists = [](const QString& p) {
            const QFileInfo fi(p);
            return fi.exists() || fi.isSymLink();
        };
        if (exists(index))
            return true;
        for (const QString& p : MpsAxisPaths(index))
            if (exists(p))
                return true;
        return false;
    };
    const qsizetype slash = indexFile.lastIndexOf(u'/');
    const QString folder = indexFile.left(slash + 1);
    const QString fileName = indexFile.mid(slash + 1);
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..")
        return {};
    if (!taken(indexFile))
        return indexFile;
    const QString base = withoutExtension(fileName);
    const QString ext = fileName.mid(base.size());
    for (int i = 1; i <= 1000; ++i) {
        const QString candidate = folder + base + u'_' + QString::number(i) + ext;
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

bool MpsZapisz(const TCykl& x, const TCykl& y, const TCykl& z, const QString& indexFile,
               const TDane_Maszyna& daneMaszyna)
{
    try {
        const QFileInfo fi(indexFile);
        if (fi.fileName().isEmpty() || fi.isDir())
            return RefuseSave(indexFile, QStringLiteral("No file name"));
        const TCykl* axes[3] = {&x, &y, &z};
        // What the reader refuses: an axis without a measured first run.
        for (int a = 0; a < 3; ++a)
            if (axes[a]->Count() == 0 || (*axes[a])[0].Punkt.Count() == 0)
                return RefuseSave(indexFile,
                                  QStringLiteral("There is nothing to save: axis %1 holds no measured run.").arg(a + 1));
        const std::array<QString, 3> paths = MpsAxisPaths(indexFile);

        // The index is made first so that a path the code page cannot hold
        // fails before anything is written.
        QByteArray index;
        for (const QString& p : paths) {
            bool lossless = true;
            index += EncodeWindows1250(p, &lossless);
            index += "\r\n";
            if (!lossless)
                return RefuseSave(indexFile, QStringLiteral("The index cannot name %1 in its code page").arg(p));
        }

        TDane_Maszyna header = daneMaszyna;
        header.Dane = QStringLiteral("1");

        // The four files are one measurement: all are written and on the
        // disk before any replaces the file of its name, so a failure leaves
        // the measurement there as it was. The index goes in place last.
        std::array<TCykl, 3> inFile;
        std::vector<TSavePart> parts;
        for (std::size_t a = 0; a < 3; ++a) {
            inFile[a].Assign(*axes[a]);
            MainPassesToFile(inFile[a], kAxisFileScale);
            parts.push_back({paths[a], [&runs = inFile[a], &header](QIODevice& d) {
                                 WriteCycleStream(d, runs, header, QString(), kAxisLayout);
                                 return true;
                             }});
        }
        parts.push_back({indexFile, [&index](QIODevice& d) { return d.write(index) == index.size(); }});
        return SaveFilesWhole(parts).ok;
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "saving an MPS measurement", e);
        return false;
    }
}

std::optional<TMpsReadResult> MpsOdczytaj(const QString& indexFile)
{
    BeginFileRead();
    try {
        const auto lines = readIndex(indexFile);
        if (!lines)
            return std::nullopt;
        const QFileInfo index(indexFile);

        TStepFileState state = TStepFileState::current();
        state.mode = TCaptureMode::multiAxisPositioning;
        state.rotary = false; // the three axes are linear
        TMpsReadResult res;
        for (std::size_t a = 0; a < 3; ++a) {
            const QString path = resolveAxisPath((*lines)[a], index);
            if (path.isEmpty()) {
                RefuseFileRead(indexFile, QStringLiteral("the index names no axis file in line %1").arg(a + 1));
                return std::nullopt;
            }
            // The header switches the transverse lists on with its "1".
            TStepFileState st = state;
            st.straightness = false;
            TCykl runs;
            QString comment;
            if (!FileOfAcceptedKind(path, {TMeasurementFileKind::Positioning})
                || !OdczytDaneCykl(runs, path, &res.daneMaszyna, comment, st))
                return std::nullopt;
            if (runs.Count() == 0 || runs[0].Punkt.Count() == 0) {
                RefuseFileRead(path, QStringLiteral("the first run holds no point"));
                return std::nullopt;
            }
            MainPassesFromFile(runs, kAxisFileScale);
            if (!st.straightness) {
                // No transverse lists in the file: the reader filled them with
                // the main deviations, which are no transverse deviations.
                for (int r = 0; r < runs.Count(); ++r) {
                    runs[r].Punkt_X.Assign(runs[r].Punkt);
                    runs[r].Punkt_X.SetStoredForm({});
                    for (TP& p : runs[r].Punkt_X)
                        p.Xa = p.Xr = 0.0;
                    runs[r].Punkt_Y.Assign(runs[r].Punkt_X);
                }
            }
            res.axes[a] = std::move(runs);
            state.straightness = st.straightness;
        }
        const TPunkt& first = res.axes[2][0].Punkt;
        res.Punkty.Assign(first);
        res.punktStartowy = first[0].Dystans;
        res.transverse = state.straightness;
        state.apply();
        return res;
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "reading an MPS measurement", e);
        RefuseFileRead(indexFile, e);
        return std::nullopt;
    }
}

} // namespace zyl
