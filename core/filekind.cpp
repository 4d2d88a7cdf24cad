#include "core/filekind.h"
#include "core/log.h"

#include "core/language.h"
#include "core/readrefusal.h"
#include "core/textformat.h"

#include <QtCore/QFileInfo>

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

} // namespace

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
    const TMeasurementFileKind kind = MeasurementFileKindOf(path);
    if (kind == TMeasurementFileKind::Unknown || accepted.size() == 0
        || std::find(accepted.begin(), accepted.end(), kind) != accepted.end())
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
