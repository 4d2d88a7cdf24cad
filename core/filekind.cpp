#include "core/filekind.h"
#include "core/log.h"

#include "core/language.h"
#include "core/machinedata.h"
#include "core/readrefusal.h"
#include "core/textformat.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <iterator>

namespace zyl {

namespace {

struct TKindEntry {
    TMeasurementFileKind kind;
    const char* extension;
    const char* key;          // the kind's dialog title key
    const char* defaultText;  // its text without a language file
};

constexpr TKindEntry kKinds[] = {
    {TMeasurementFileKind::Positioning, "dt2", "FilePozDane", "Positioning data (*.%s)|*.%s"},
    {TMeasurementFileKind::Velocity, "dt3", "FilePredDane", "Velocity data (*.%s)|*.%s"},
    {TMeasurementFileKind::Straightness, "dt4", "FileProstDane", "Straightness data (*.%s)|*.%s"},
    {TMeasurementFileKind::Flatness, "dt5", "FileMapPlaskDane", "Flatness data (*.%s)|*.%s"},
    {TMeasurementFileKind::Squareness, "dt6", "FileProstopadDane", "Squareness data (*.%s)|*.%s"},
    {TMeasurementFileKind::Vibration, "dt7", "FileFFTDane", "Vibration data (*.%s)|*.%s"},
    {TMeasurementFileKind::Parallelism, "dt8", "FileRownoleglDane", "Parallelism data (*.%s)|*.%s"},
    {TMeasurementFileKind::MPS, "dt9", "FileMPSDane", "MPS data (*.%s)|*.%s"},
    {TMeasurementFileKind::Dynamic, "dt10", "FileDynamicDane", "Dynamic data (*.%s)|*.%s"},
    {TMeasurementFileKind::Rotary, "dt11", "FileRotaryDane", "Rotary positioning data (*.%s)|*.%s"},
    {TMeasurementFileKind::DP, "dt12", "FileDPDane", "DP data (*.%s)|*.%s"},
    {TMeasurementFileKind::DC, "dt13", "FileDCDane", "Circular test data (*.%s)|*.%s"},
    {TMeasurementFileKind::DP3D, "dt14", "FileDP3DDane", "DP3D data (*.%s)|*.%s"},
};

const TKindEntry* entryOf(TMeasurementFileKind kind)
{
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [kind](const TKindEntry& e) { return e.kind == kind; });
    return it == std::end(kKinds) ? nullptr : &*it;
}

bool holds(const auto& kinds, TMeasurementFileKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool matches(const QString& code, const char* pattern)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
    return re.match(code).hasMatch();
}

} // namespace

TMeasurementFileKindsOfCode MeasurementFileKindsOfCode(const QString& code)
{
    using K = TMeasurementFileKind;
    TMeasurementFileKindsOfCode kinds;
    const auto add = [](std::vector<K>& to, std::initializer_list<K> ks) {
        for (K k : ks)
            if (!holds(to, k))
                to.push_back(k);
    };
    // Positioning: "0", or "1" with the transverse lists; a rotary file adds
    // its angle unit digit, one of a version that kept no unit has none.
    if (matches(code, "[01]")) {
        add(kinds.named, {K::Positioning});
        add(kinds.older, {K::Rotary});
    }
    if (matches(code, "[01][012]"))
        add(kinds.named, {K::Rotary});
    // Straightness: angular and pitch/yaw with their correction digits, the
    // coefficient optional in older files; the Wollaston and 3D codes are
    // also those of a parallelism or squareness pair.
    if (matches(code, "1[0-3][01](;[^;]*;)?") || matches(code, "4[0-2][0-3][01](;[^;]*;)?"))
        add(kinds.named, {K::Straightness});
    if (matches(code, "[235]"))
        add(kinds.named, {K::Straightness, K::Parallelism, K::Squareness});
    // A map keeps its optics: "F", type, sign.
    if (matches(code, "F[0-3][01]"))
        add(kinds.named, {K::Flatness});
    // A dynamic record's sample rate, one more when taken over USB; every
    // rate is a multiple of 50.
    if (matches(code, "[1-9][0-9]+")) {
        bool ok = false;
        const qlonglong d = code.toLongLong(&ok);
        if (ok && (d % 10 == 1 ? d - 1 : d) % 50 == 0)
            add(kinds.named, {K::Dynamic});
    }
    // Maps, pairs, velocity and vibration records written before they kept
    // a code of their own carry whatever code the machine record held from
    // the file read or the run made before them.
    if (!kinds.named.empty())
        for (K k : {K::Flatness, K::Parallelism, K::Squareness, K::Velocity, K::Vibration})
            if (!holds(kinds.named, k))
                add(kinds.older, {k});
    return kinds;
}

std::optional<QString> MeasurementFileCode(const QString& path)
{
    // Only a plain file: opening a pipe would wait for its writer.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        int version = 0;
        const TDane_Maszyna header = WczytajDaneMaszyny(file, version);
        if (version == 1)
            return std::nullopt;
        return header.Dane;
    } catch (const std::exception& e) {
        // Not a header: the name decides, the reader says what is wrong.
        qCDebug(zylCoreFiles).noquote() << "no header code in" << path << ":" << e.what();
        return std::nullopt;
    }
}

TMeasurementFileKind MeasurementFileKindOfCode(TMeasurementFileKind byName, const std::optional<QString>& code,
                                               std::initializer_list<TMeasurementFileKind> accepted)
{
    using K = TMeasurementFileKind;
    if (!code)
        return byName;
    const TMeasurementFileKindsOfCode byCode = MeasurementFileKindsOfCode(*code);
    // A code no writer gives, or one the name's kind may carry, leaves the
    // name to decide.
    if (byCode.named.empty() || holds(byCode.named, byName) || holds(byCode.older, byName))
        return byName;
    for (K k : accepted)
        if (holds(byCode.named, k))
            return k;
    // An older file of an accepted kind may carry it too: the code cannot
    // tell, the name decides.
    for (K k : accepted)
        if (holds(byCode.older, k))
            return byName;
    return byCode.named.front();
}

TMeasurementFileKind MeasurementFileKindOfExtension(const QString& extension)
{
    for (const TKindEntry& e : kKinds)
        if (extension.compare(QLatin1String(e.extension), Qt::CaseInsensitive) == 0)
            return e.kind;
    return TMeasurementFileKind::Unknown;
}

TMeasurementFileKind MeasurementFileKindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return TMeasurementFileKind::Unknown;
    return MeasurementFileKindOfExtension(name.mid(dot + 1));
}

QString MeasurementFileExtension(TMeasurementFileKind kind)
{
    const TKindEntry* e = entryOf(kind);
    return e ? QString::fromLatin1(e->extension) : QString();
}

QString MeasurementFileKindText(TMeasurementFileKind kind)
{
    const TKindEntry* e = entryOf(kind);
    if (!e)
        return {};
    // The filter's first entry: the title with its pattern, "Flatness data (*.dt5)".
    const QString ext = QString::fromLatin1(e->extension);
    QString text = WyswietlString(QString::fromLatin1(e->key), QString::fromLatin1(e->defaultText));
    text = text.section(u'|', 0, 0);
    text.replace(QLatin1String("%s"), ext);
    return text.trimmed();
}

bool FileOfAcceptedKind(const QString& path, std::initializer_list<TMeasurementFileKind> accepted)
{
    if (accepted.size() == 0)
        return true;
    const TMeasurementFileKind kind = MeasurementFileKindOfCode(MeasurementFileKindOf(path), MeasurementFileCode(path), accepted);
    if (kind == TMeasurementFileKind::Unknown || holds(accepted, kind))
        return true;
    QStringList opened;
    for (TMeasurementFileKind k : accepted)
        opened << MeasurementFileKindText(k);
    qCInfo(zylCoreFiles).noquote() << "a file of another kind refused:" << path << "is"
                                   << MeasurementFileExtension(kind) << "where" << opened.join(u',') << "are read";
    return RefuseFileRead(path, FormatTextV(L("ErrPlikInnegoRodzaju", "The file holds %s; this page opens %s."),
                                            MeasurementFileKindText(kind), opened.join(QStringLiteral(", "))));
}

} // namespace zyl
