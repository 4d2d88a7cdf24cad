// The velocity file's machine data: a velocity record has no code of its
// own in the code field, so the code the machine record kept from the file
// before never goes into it.

#include "measure/dynamic/velocityfiles.h"

#include "core/machinedata.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace zyl;

TEST(VelocityFiles, TheCodeOfAnotherFileStaysOutOfTheMachineData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TCykl runs;
    TPunkt& p = runs.Add().Punkt;
    for (int i = 0; i < 5; ++i)
        p.Add({12.5 * i, 0.0, 0.0});
    TDane_Maszyna machine;
    machine.Wersja = QString::fromLatin1(kMachineDataTagV3);
    machine.Nazwa = QStringLiteral("Lathe");
    machine.Os = QStringLiteral("Z");
    for (const char* code : {"F11", "3", "111;30.00;", "01"}) {
        SCOPED_TRACE(code);
        machine.Dane = QString::fromLatin1(code);
        const QString path = dir.filePath(QStringLiteral("v.dt3"));
        ASSERT_TRUE(VelocitySaveFile(path, runs, machine));
        TCykl read;
        TDane_Maszyna header;
        ASSERT_TRUE(VelocityLoadFile(path, read, header));
        EXPECT_TRUE(header.Dane.isEmpty()) << header.Dane.toStdString();
        EXPECT_EQ(header.Nazwa, machine.Nazwa);
        EXPECT_EQ(header.Os, machine.Os);
        ASSERT_EQ(read.Count(), 1);
        EXPECT_EQ(read[0].Punkt.Count(), 5);
    }
}
