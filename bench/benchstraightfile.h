#pragma once
// Opening a straightness file as the page does, once a pass: the file read
// and its runs taken into the stores. False, the benchmark skipped, when
// the file does not read.

#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QString>
#include <benchmark/benchmark.h>

inline bool ReadAndTakeStraightnessFile(benchmark::State& state, const QString& file)
{
    zyl::TCykl Cykl, Prost, Nr;
    zyl::TStraightnessStores stores{Cykl, Prost, Nr};
    for (auto _ : state) {
        zyl::TStraightnessFileContent c;
        if (!zyl::ProstoliniowoscOdczytPlik(file, 30.0, c)) {
            state.SkipWithError("could not read the file");
            return false;
        }
        benchmark::DoNotOptimize(zyl::ProstoliniowoscPrzyjmijPlik(stores, c));
    }
    return true;
}
