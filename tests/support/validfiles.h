#pragma once
// A small file that reads, for each kind of measurement file a page opens:
// "positioning", "velocity", "straightness", "flatness", "vibration", "dynamic",
// and "rotary", "squareness", "parallelism" (the same content under another
// kind's name).

#include "core/machinedata.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QString>

namespace zyl::testsupport {

inline TDane_Maszyna validFileMachine()
{
    TDane_Maszyna d;
    d.Wersja = QString::fromLatin1(kMachineDataTagV3);
    d.Nazwa = QStringLiteral("Mill 7");
    d.Nr_Seryjny = QStringLiteral("SN 1");
    d.Os = QStringLiteral("X");
    return d;
}

inline TCykl validFileRuns(int count, int points, double step, double scale)
{
    TCykl c;
    for (int r = 0; r < count; ++r) {
        TPunkt& p = c.Add().Punkt;
        for (int i = 0; i < points; ++i)
            p.Add({step * i, scale * (i % 3 + r), -scale * (i % 2)});
    }
    return c;
}

// False for a kind not listed above, as for a failed write.
inline bool writeValidFile(const QString& kind, const QString& path)
{
    const TDane_Maszyna machine = validFileMachine();
    if (kind == u"positioning" || kind == u"rotary") {
        TDane_Maszyna d = machine;
        d.Dane = QStringLiteral("0");
        return ZapisDaneCykl(validFileRuns(2, 4, 100.0, 1.0), path, QString(), d,
                             RunLayout{TCaptureMode::positioning, false});
    }
    if (kind == u"velocity")
        return VelocitySaveFile(path, validFileRuns(1, 50, 1.0, 10.0), machine);
    if (kind == u"straightness") {
        TStraightnessFileInfo info;
        return ProstoliniowoscZapiszPlik(path, validFileRuns(2, 6, 100.0, 0.001), machine, info, -1);
    }
    if (kind == u"flatness" || kind == u"squareness" || kind == u"parallelism")
        return ZapisDaneCykl(validFileRuns(6, 3, 50.0, 1.0), path,
                             QStringLiteral("methode: 1; axis number (h/v): 3 / 3; AOC: 50.85"), machine,
                             RunLayout{TCaptureMode::none, false});
    if (kind == u"vibration")
        return ZapisDanePunkt(validFileRuns(1, 1000, 0.001, 0.5)[0].Punkt, path, machine);
    if (kind == u"dynamic") {
        TDane_Maszyna d = machine;
        return DynamicSaveFile(path, validFileRuns(1, 200, 0.001, 0.5), d, 1000, false);
    }
    return false;
}

} // namespace zyl::testsupport
