// Saving a path program: types and names per control, what a save changes
// in the program, the bytes of the file and a failed write.

#include "measure/paths/pathfile.h"
#include "measure/paths/pathprogram.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace zyl;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(PathFile, TypesAndProposedNames)
{
    struct Case {
        int cnc;
        QStringList extensions;
        const char* name;
    };
    const Case cases[] = {
        {_cnc_fanuc, {"nc"}, "Gcode_"},      {_cnc_sinumerik, {"arc", "mpf"}, "CODE"},
        {_cnc_heidenhein, {"h"}, "CODE"},    {_cnc_osai, {"nc"}, "CODE"},
        {_cnc_mefi, {"ncp"}, "CODE"},        {_cnc_mazak_matrix_2, {"EIA"}, "CODE"},
        {_cnc_fagor, {"PIT"}, "P000042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnc);
        EXPECT_EQ(PathFileExtensions(c.cnc), c.extensions);
        EXPECT_EQ(DefaultPathFileName(c.cnc, 42, QStringLiteral("Gcode")), QString::fromLatin1(c.name));
    }
}

TEST(PathFile, WhatASaveChanges)
{
    TPathProgramInput in;
    in.StartPoint = 0;
    in.EndPoint = 2;
    in.Step = 1;
    in.StopTime = 1;

    // Heidenhain: both frame lines name the file, whatever it is called.
    in.CNCType = _cnc_heidenhein;
    for (const char* file : {"/tmp/PROBE.h", "/tmp/CODE.h", "/tmp/a.b.h"}) {
        SCOPED_TRACE(file);
        TPathProgram p = GeneratePathProgram(in);
        const QString base = QFileInfo(QString::fromLatin1(file)).completeBaseName();
        PreparePathProgramForSave(in.CNCType, QString::fromLatin1(file), p.Header, p.Footer);
        EXPECT_EQ(p.Header.first(), "BEGIN PGM " + base + " MM");
        EXPECT_EQ(p.Footer.last(), "END PGM " + base + " MM");
    }
    // A hand-edited program without its frame keeps its lines.
    QStringList edited = {"L X0.000", "M30"};
    PreparePathProgramForSave(_cnc_heidenhein, QStringLiteral("/tmp/PROBE.h"), edited, edited);
    EXPECT_EQ(edited, (QStringList{"L X0.000", "M30"}));

    // Sinumerik: .mpf drops the "%MPF" line, .arc keeps it.
    in.CNCType = _cnc_sinumerik;
    for (const char* file : {"/tmp/P.mpf", "/tmp/P.MPF", "/tmp/P.arc", "/tmp/P.txt"}) {
        SCOPED_TRACE(file);
        TPathProgram p = GeneratePathProgram(in);
        const QStringList before = p.Header;
        PreparePathProgramForSave(in.CNCType, QString::fromLatin1(file), p.Header, p.Footer);
        const bool mpf = QFileInfo(QString::fromLatin1(file)).suffix().toLower() == "mpf";
        EXPECT_EQ(p.Header, mpf ? before.mid(1) : before);
    }
    // The circular-test program is one block.
    TDCProgramInput dc;
    dc.CNCType = _cnc_sinumerik;
    dc.Radius = 5;
    QStringList one = GenerateDCProgram(dc);
    PreparePathProgramForSave(_cnc_sinumerik, QStringLiteral("/tmp/C.mpf"), one, one);
    EXPECT_EQ(one.first(), QStringLiteral("N5 G91"));
    EXPECT_EQ(one.last(), QStringLiteral("M30"));
    // Other controls save the program as it stands.
    in.CNCType = _cnc_fanuc;
    TPathProgram f = GeneratePathProgram(in);
    const TPathProgram g = f;
    PreparePathProgramForSave(in.CNCType, QStringLiteral("/tmp/P.mpf"), f.Header, f.Footer);
    EXPECT_EQ(f.Header, g.Header);
    EXPECT_EQ(f.Footer, g.Footer);
}

TEST(PathFile, CodePageWithCrLf)
{
    struct Case {
        const char* name;
        QStringList lines;
        QByteArray bytes;
    };
    // Only the operator can type beyond ASCII (a comment, an axis name):
    // what the code page holds takes its byte, anything else makes the file
    // UTF-8; no character is lost to "?".
    const Case cases[] = {
        {"generated", {"%", "X1.000", ""}, "%\r\nX1.000\r\n\r\n"},
        {"nothing", {}, ""},
        {"Polish comment", {QString::fromUtf8("G04 P3000        (oś Ä €)")}, "G04 P3000        (o\x9C \xC4 \x80)\r\n"},
        {"beyond the code page", {"%", QString::fromUtf8("(轴 oś)")}, "%\r\n(\xE8\xBD\xB4 o\xC5\x9B)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathFileBytes(c.lines), c.bytes);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("O1000.nc"));
    ASSERT_TRUE(WritePathFile(path, {"%", "O1000", "M2", "%"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%\r\nO1000\r\nM2\r\n%\r\n"));
    f.close();

    // A folder that is not there, or a folder where the file should be:
    // no file, and the reason given.
    for (const QString& bad : {dir.filePath(QStringLiteral("missing/O1.nc")), dir.path()}) {
        QString error;
        EXPECT_FALSE(WritePathFile(bad, {"%"}, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/O1.nc"))));
}
