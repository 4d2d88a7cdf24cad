/*
 * Turns a continuous run, its configuration and its machine data into a two-stream container and
 * back, and writes the text exports of the samples. The public functions for DP, DC and DP3D are
 * thin: they pick the store and configuration types and a phrase for the log, and shared templates
 * do the work. Saving builds the XML stream first, opens the store as the raw stream and gives
 * both to the container in that order. Loading reads the file into memory, splits it into the same
 * two parts, parses both into temporaries and only then replaces the caller's objects. Failures
 * end as a false result, except in the image writers, which let exceptions out.
 */
#include "measure/dynamic/dpfiles.h"

#include "core/container.h"
#include "core/filescale.h"
#include "core/lestream.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/xmlhelper.h"
#include "measure/dynamic/dplargeblocks.h"
#include "measure/dynamic/dptextlines.h"
#include "measure/log.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <exception>
#include <memory>
#include <utility>

namespace zyl {

namespace {

// Root element a loaded settings part must have; takeOver refuses the file when the helper returns
// a null element for it.
const QString kRoot = QStringLiteral("File");

// The XML stream: file information, machine data, then the configuration.
template <class Config>
std::unique_ptr<QBuffer> xmlStream(const Config& config, const TDane_Maszyna& machine,
                                   const QDateTime& savedAt)
{
    // The helper owns the document until EndSaveToStream, so every element has to be added before
    // that call. The returned buffer is independent of this function's locals and belongs to the
    // caller.
    TXMLFileHelper helper;
    QDomElement root = helper.BeginSaveToFile();
    QDomElement info = root.ownerDocument().createElement(QStringLiteral("FileInfo"));
    root.appendChild(info);
    TXMLHelper::AddIntegerAttribute(info, QStringLiteral("version"), 1);
    TXMLHelper::AddNewDateTimeValue(info, QStringLiteral("CreateDateTime"), savedAt);
    TXMLHelper::AddNewStringValue(info, QStringLiteral("SoftwareVersion"),
                                  QString::fromLatin1(kContinuousFileSoftwareVersion));
    // A continuous record has no code of its own: the machine record's code
    // belongs to the file read or written before (a DP3D companion's "3").
    TDane_Maszyna naglowek = machine;
    naglowek.Dane.clear();
    SaveMachineDataToXML(root, naglowek);
    config.SaveToXML(root);
    return helper.EndSaveToStream();
}

// Takes the save time as an argument and catches nothing, so a store too large for its Int32 count
// reaches the caller as an exception.
template <class Store, class Config>
QByteArray fileImage(const Store& data, const Config& config, const TDane_Maszyna& machine,
                     const QDateTime& savedAt)
{
    // The container gets bare pointers, so both streams are declared before it and outlive it. The
    // raw stream serves the samples straight from `data`, which must not change until SaveToBytes
    // has returned. The order of the two Add calls fixes the order in the file, and readImage
    // relies on it.
    auto xml = xmlStream(config, machine, savedAt);
    auto raw = data.OpenStream();
    TZYLMeasurementFile file;
    file.Add(xml.get());
    file.Add(raw.get());
    return file.SaveToBytes();
}

// Same assembly as fileImage, but stamped with the current time and written to disk. The try block
// also covers building the XML and opening the store, so an exception there is logged under
// `place` and becomes false.
template <class Store, class Config>
bool saveFile(const QString& path, const Store& data, const Config& config,
              const TDane_Maszyna& machine, const char* place)
{
    try {
        auto xml = xmlStream(config, machine, QDateTime::currentDateTime());
        auto raw = data.OpenStream();
        TZYLMeasurementFile file;
        file.Add(xml.get());
        file.Add(raw.get());
        return file.SaveToFile(path);
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), place, e);
        return false;
    }
}

// Reads both parts of a loaded container into temporaries and hands them
// over together.
template <class Store, class Config>
bool takeOver(QBuffer& xmlPart, QBuffer& rawPart, Store& data, Config& config,
              TDane_Maszyna& machine)
{
    // A container of one stream leaves the raw part unopened.
    if (!rawPart.isOpen())
        return RefuseFileRead(QString(), QStringLiteral("the file holds no samples"));
    TXMLFileHelper helper;
    // Parsed before the samples, so a foreign document is refused without reading a possibly long
    // raw part.
    const QDomElement root = helper.LoadFromStream(&xmlPart, kRoot);
    if (root.isNull())
        return RefuseFileRead(QString(), QStringLiteral("the file's settings part does not parse"));
    Store newData;
    newData.LoadFromStream(&rawPart);
    // The raw part must be used up exactly. For a DP store with n = 2 that is 4 + 2 x 8 = 20
    // bytes. A DP3D file opened as DP has the same kind of configuration, and this check is what
    // rejects it: the point count and points remain after the distances. The throw is caught in
    // readImage.
    if (!rawPart.atEnd())
        throw StreamError("bytes left after the samples");
    Config newConfig;
    newConfig.LoadFromXML(root);
    TDane_Maszyna newMachine = LoadMachineDataFromXML(root);

    // Everything that can refuse the file has run by now. Moving any of these assignments up would
    // let a later failure leave new samples beside an old configuration.
    data = std::move(newData);
    config = std::move(newConfig);
    machine = std::move(newMachine);
    return true;
}

// Takes the image by value so that callers can move it in and no second copy of a large file is
// needed. It does not call BeginFileRead; each public entry point does that once before coming
// here.
template <class Store, class Config>
bool readImage(QByteArray image, Store& data, Config& config, TDane_Maszyna& machine,
               const char* place)
{
    try {
        QBuffer xmlPart;
        QBuffer rawPart;
        TZYLMeasurementFile file;
        file.Add(&xmlPart);
        file.Add(&rawPart);
        if (!file.LoadFromBytes(std::move(image)))
            return false;
        return takeOver(xmlPart, rawPart, data, config, machine);
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), place, e);
        return RefuseFileRead(QString(), e);
    }
}

// The whole file, read into a block the kernel may back with huge pages;
// false when it cannot be read or is larger than a container may be.
bool readFileImage(const QString& path, QByteArray& image)
{
    QFile file(path);
    if (path.isEmpty())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return RefuseFileRead(path, file.errorString());
    // The size is checked before the allocation, so an oversized file costs no memory. An empty
    // file passes, skips the read loop and is left to the container to judge.
    const qint64 size = file.size();
    if (size < 0 || size > TZYLMeasurementFile::MaxFileSize)
        return RefuseFileRead(path, QStringLiteral("the file is larger than a measurement file can be"));
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    // The advice comes before the first write to the block: the array is uninitialized, and the
    // reads below are what first fill it.
    dpblocks::AdviseHugePages(bytes.data(), std::size_t(size));
    // A read may deliver fewer bytes than asked for, so the loop continues at `done`. Zero bytes
    // before `size` is reached, as when the file shrank meanwhile, counts as a failure, so no
    // uninitialized tail is ever passed on.
    for (qint64 done = 0; done < size;) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got <= 0)
            return RefuseFileRead(path, file.errorString());
        done += got;
    }
    image = std::move(bytes);
    return true;
}

// Runs readImage directly rather than through the public image readers, which would call
// BeginFileRead a second time. The second RefuseFileRead runs only when readImage returned false.
template <class Store, class Config>
bool loadFile(const QString& path, Store& data, Config& config, TDane_Maszyna& machine,
              const char* place)
{
    BeginFileRead();
    try {
        QByteArray image;
        if (!readFileImage(path, image))
            return false;
        // The parts' reasons get the file's name.
        return readImage(std::move(image), data, config, machine, place) || RefuseFileRead(path, QString());
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), place, e);
        return RefuseFileRead(path, e);
    }
}

} // namespace

// ---------------------------------------------------------------- images

QByteArray DPFileImage(const TDPRawData& data, const TDPConfig& config,
                       const TDane_Maszyna& machine, const QDateTime& savedAt)
{
    return fileImage(data, config, machine, savedAt);
}

QByteArray DCFileImage(const TDP3DRawData& data, const TDCConfig& config,
                       const TDane_Maszyna& machine, const QDateTime& savedAt)
{
    return fileImage(data, config, machine, savedAt);
}

QByteArray DP3DFileImage(const TDP3DRawData& data, const TDPConfig& config,
                         const TDane_Maszyna& machine, const QDateTime& savedAt)
{
    return fileImage(data, config, machine, savedAt);
}

bool DPReadFileImage(QByteArray image, TDPRawData& data, TDPConfig& config, TDane_Maszyna& machine)
{
    BeginFileRead();
    return readImage(std::move(image), data, config, machine, "reading a DP file");
}

bool DCReadFileImage(QByteArray image, TDP3DRawData& data, TDCConfig& config, TDane_Maszyna& machine)
{
    BeginFileRead();
    return readImage(std::move(image), data, config, machine, "reading a DC file");
}

bool DP3DReadFileImage(QByteArray image, TDP3DRawData& data, TDPConfig& config,
                       TDane_Maszyna& machine)
{
    BeginFileRead();
    return readImage(std::move(image), data, config, machine, "reading a DP3D file");
}

// ---------------------------------------------------------------- files

bool DPSaveFile(const QString& path, const TDPRawData& data, const TDPConfig& config,
                const TDane_Maszyna& machine)
{
    return saveFile(path, data, config, machine, "saving a DP file");
}

bool DPLoadFile(const QString& path, TDPRawData& data, TDPConfig& config, TDane_Maszyna& machine)
{
    return loadFile(path, data, config, machine, "loading a DP file");
}

bool DCSaveFile(const QString& path, const TDP3DRawData& data, const TDCConfig& config,
                const TDane_Maszyna& machine)
{
    return saveFile(path, data, config, machine, "saving a DC file");
}

bool DCLoadFile(const QString& path, TDP3DRawData& data, TDCConfig& config, TDane_Maszyna& machine)
{
    return loadFile(path, data, config, machine, "loading a DC file");
}

bool DP3DSaveFile(const QString& path, const TDP3DRawData& data, const TDPConfig& config,
                  const TDane_Maszyna& machine)
{
    return saveFile(path, data, config, machine, "saving a DP3D file");
}

bool DP3DLoadFile(const QString& path, TDP3DRawData& data, TDPConfig& config,
                  TDane_Maszyna& machine)
{
    return loadFile(path, data, config, machine, "loading a DP3D file");
}

TCykl DP3DStraightnessRuns(const TDPData& xs, const TDPData& ys)
{
    // The profiles are in micrometres, as a straightness file stores them,
    // and a straightness run is in millimetres: the run keeps the profiles'
    // own values to be written.
    TCykl runs;
    // The length of `xs` decides the number of points. Partners are matched by index alone: the X
    // of a `ys` point is ignored and surplus `ys` points are dropped. With three points in `xs`
    // and two in `ys`, the third gets 0.0 as its second deviation.
    TPunkt& run = runs.Add().Punkt;
    run.Reserve(xs.Count());
    for (int i = 0; i < xs.Count(); ++i)
        run.Add({xs[i].X, xs[i].Y, i < ys.Count() ? ys[i].Y : 0.0});
    // Has to follow the loop, since it converts the points already in the run; points added later
    // would stay in micrometres.
    PassFromFile(run, kStraightnessValues);
    return runs;
}

bool DP3DStraightnessFileSave(const QString& path, const TDPData& xs, const TDPData& ys,
                              const TDane_Maszyna& machine)
{
    TStraightnessFileInfo info;
    info.metoda = _prost_3d;
    info.withInterferometer = true;
    // Building the run is inside the try as well, so a failure there is also logged, noted as the
    // save's reason and returned as false.
    try {
        return ProstoliniowoscZapiszPlik(path, DP3DStraightnessRuns(xs, ys), machine, info);
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "saving the straightness file of a DP3D run", e);
        NoteSaveFailure(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------- text exports

bool DPExportToTXTFile(const QString& path, const TDPRawData& data, QChar separator)
{
    // Built once and shared by all lines; the lambda appends only the number, and the line ends
    // are left to WriteLines.
    const dptext::TNumberText text(separator);
    const std::vector<double>& v = data.values();
    return dptext::WriteLines(
        path, v.size(), [&](std::size_t i, QByteArray& out) { text.general(out, v[i]); },
        "exporting a DP run");
}

TDP3DExportNames DP3DExportFileNames(const QString& path)
{
    // The extension starts at the last '.' of the file name, unless that dot
    // starts the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Only a dot after the last slash may start an extension. "/data/run.txt" has its slash at 5
    // and dot at 9, giving "/data/run_Distance.txt". In "/a.b/run" the dot at 2 lies before the
    // slash at 4, so the suffix goes at the end. "/data/.run" fails too, as 6 is not above 5 + 1.
    // Without a slash or a dot the search yields -1, and the comparison still holds.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > slash + 1;
    const QString stem = hasExt ? path.left(dot) : path;
    const QString ext = hasExt ? path.mid(dot) : QString();
    return {stem + QStringLiteral("_Distance") + ext, stem + QStringLiteral("_3D") + ext};
}

bool DP3DExportToTXTFile(const QString& path, const TDP3DRawData& data, QChar separator)
{
    const TDP3DExportNames names = DP3DExportFileNames(path);
    // Both results are stored before they are combined; joining the calls with && would skip the
    // second file when the first fails. A false result can therefore still leave one new file on
    // disk.
    const bool distance = data.SaveDistanceToTxt(names.distance, separator);
    const bool transverse = data.Save3DToTxt(names.transverse, separator);
    return distance && transverse;
}

bool DCExportToTXTFile(const QString& path, const TDP3DRawData& data, QChar separator)
{
    const dptext::TNumberText text(separator);
    const std::vector<TDoublePoint>& p = data.XYRawData.points();
    return dptext::WriteLines(
        path, p.size(),
        [&](std::size_t i, QByteArray& out) {
            text.fixed(out, p[i].X, 2);
            // The field delimiter is fixed, whatever `separator` is. With a comma as separator,
            // the point (1.5, -0.25) becomes "1,50;-0,25".
            out.append(';');
            text.fixed(out, p[i].Y, 2);
        },
        "exporting a DC run");
}

} // namespace zyl
