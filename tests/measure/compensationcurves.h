#pragma once
// Small curves and inputs shared by the controller-format tests.

#include "measure/compensation/compensation.h"
#include "measure/compensation/resampling.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace compcurves {

// Points as (target, forward mean, reverse mean).
inline zyl::TPunkt Curve(std::initializer_list<std::array<double, 3>> points)
{
    zyl::TPunkt c;
    for (const auto& p : points)
        c.Add(zyl::TP{p[0], p[1], p[2]});
    return c;
}

// Points whose forward and reverse means are both `means`, targets from
// `first` every `spacing`.
inline zyl::TPunkt Even(double first, double spacing, const std::vector<double>& means)
{
    zyl::TPunkt c;
    int i = 0;
    for (double m : means)
        c.Add(zyl::TP{first + spacing * i++, m, m});
    return c;
}

inline zyl::TCompensationInput Input(const zyl::TPunkt& srednia, bool rotary = false)
{
    zyl::TCompensationInput in;
    in.Srednia.Assign(srednia);
    in.rotary = rotary;
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("S1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    return in;
}

inline std::vector<std::string> Lines(const QStringList& l)
{
    std::vector<std::string> out;
    for (const QString& s : l)
        out.push_back(s.toStdString());
    return out;
}

inline std::vector<std::string> Lines(const zyl::TCompensationText& t) { return Lines(t.lines); }

// Fails with the first line that differs and the whole text got.
inline void ExpectLines(const QStringList& got, const QStringList& want, const char* name)
{
    if (got == want)
        return;
    qsizetype i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    ADD_FAILURE() << name << ": line " << i << " differs\n got:  "
                  << (i < got.size() ? got[i].toStdString() : std::string("(none)")) << "\n want: "
                  << (i < want.size() ? want[i].toStdString() : std::string("(none)")) << "\n got text:\n"
                  << got.join(QLatin1Char('\n')).toStdString();
}

// `n` blanks.
inline std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A re-sampling grid from `start` to `end` laid by a point count, or by a step.
inline zyl::TResamplingGrid ByCount(double start, double end, double count)
{
    zyl::TResamplingGrid g;
    g.start = start;
    g.end = end;
    g.pointCount = count;
    return g;
}

inline zyl::TResamplingGrid ByStep(double start, double end, double step)
{
    zyl::TResamplingGrid g = ByCount(start, end, 10);
    g.byStep = true;
    g.step = step;
    return g;
}

} // namespace compcurves
