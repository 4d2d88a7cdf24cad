// The circular-test program: the Fanuc and Sinumerik texts line for line,
// the plane and centre addresses of each pair of axes, that the program
// closes (every straight move is taken back, each arc is a full circle of the
// radius), and the refusals.

#include "measure/paths/pathprogram.h"

#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

using namespace zyl;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TDCProgramInput circle(int cnc, const char* a1 = "X", const char* a2 = "Y")
{
    TDCProgramInput in;
    in.CNCType = cnc;
    in.Radius = 10;
    in.Feedrate = 800;
    in.Axis1Name = QString::fromLatin1(a1);
    in.Axis2Name = QString::fromLatin1(a2);
    in.FileNumber = 1000;
    return in;
}

} // namespace

TEST(DCProgram, FanucAndSinumerik)
{
    const QStringList fanuc = {
        "%",         "O1000",       "G91",       "G04 P2000", "G1 X-2 Y-2 F1600", "G04 P2000", "X2 Y2",
        "G17",       "G64",         "G04 P2000", "F800",      "G2 I7.071 J7.071", "G2 I7.071 J7.071",
        "G04 P2000", "G1 X-2 Y-2 F1600", "G04 P2000", "X2 Y2", "G04 P2000", "F800", "G3 I7.071 J7.071",
        "G3 I7.071 J7.071", "G04 P2000", "G1 X-2 Y-2 F1600", "G04 P2000", "X2 Y2", "M30", "%"};
    EXPECT_EQ(GenerateDCProgram(circle(_cnc_fanuc)), fanuc);

    // Numbered but the closing M30, the dwell in seconds.
    const QStringList s = GenerateDCProgram(circle(_cnc_sinumerik));
    ASSERT_EQ(s.size(), 25);
    EXPECT_EQ(s.mid(0, 3), (QStringList{"%MPF   1000", "N5 G91", "N10 G04 F2"}));
    EXPECT_EQ(s.mid(23), (QStringList{"N115 X2 Y2", "M30"}));
    const QStringList body = fanuc.mid(2, 23);
    for (int i = 0; i < 23; ++i) {
        QString want = body[i];
        want.replace(QLatin1String("P2000"), QLatin1String("F2"));
        EXPECT_EQ(s[i + 1], QStringLiteral("N%1 ").arg(5 * (i + 1)) + want);
    }
}

TEST(DCProgram, PlaneAndCentreOfEachPairOfAxes)
{
    struct Case {
        const char *a1, *a2, *plane, *centre;
    };
    const Case cases[] = {
        {"X", "Y", "G17", "I7.071 J7.071"}, {"Y", "X", "G17", "J7.071 I7.071"},
        {"Y", "Z", "G19", "J7.071 K7.071"}, {"Z", "X", "G18", "K7.071 I7.071"},
        {"X", "Z", "G18", "I7.071 K7.071"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << c.a2);
        const QStringList p = GenerateDCProgram(circle(_cnc_fanuc, c.a1, c.a2));
        EXPECT_TRUE(p.contains(QString::fromLatin1(c.plane)));
        EXPECT_EQ(p.count(QStringLiteral("G2 ") + QString::fromLatin1(c.centre)), 2);
        EXPECT_EQ(p.count(QStringLiteral("G3 ") + QString::fromLatin1(c.centre)), 2);
    }
}

TEST(DCProgram, TheMachineEndsWhereItBegan)
{
    for (int cnc : {_cnc_fanuc, _cnc_sinumerik}) {
        for (double radius : {10.0, 0.5, 123.4567}) {
            SCOPED_TRACE(testing::Message() << cnc << " " << radius);
            TDCProgramInput in = circle(cnc, "Z", "Y");
            in.Radius = radius;
            ASSERT_FALSE(CheckDCProgram(in));
            const QRegularExpression straight(QStringLiteral("(?:^|\\s)(?:G1 )?Z(-?\\d+) Y(-?\\d+)"));
            const QRegularExpression arc(QStringLiteral("G[23] K(-?[\\d.]+) J(-?[\\d.]+)$"));
            int z = 0, y = 0, arcs = 0;
            for (const QString& line : GenerateDCProgram(in)) {
                if (const auto m = straight.match(line); m.hasMatch()) {
                    z += m.captured(1).toInt();
                    y += m.captured(2).toInt();
                } else if (const auto a = arc.match(line); a.hasMatch()) {
                    // A full circle round a centre at the radius along the
                    // diagonal, away from the 2 mm run-out.
                    const double k = a.captured(1).toDouble();
                    const double j = a.captured(2).toDouble();
                    EXPECT_NEAR(std::hypot(k, j), radius, 0.0008);
                    EXPECT_GT(k, 0);
                    EXPECT_GT(j, 0);
                    ++arcs;
                }
            }
            EXPECT_EQ(z, 0);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(arcs, 4);
        }
    }
}

TEST(DCProgram, Refusals)
{
    struct Case {
        const char* name;
        std::function<void(TDCProgramInput&)> change;
        std::optional<TPathRefusal> refusal;
    };
    using F = TPathField;
    using W = TPathFault;
    const std::vector<Case> cases = {
        {"sound", [](TDCProgramInput&) {}, std::nullopt},
        {"same axes", [](TDCProgramInput& i) { i.Axis2Name = "X"; }, TPathRefusal{F::Axis2Name, W::Equal}},
        // The axes are asked about first, then the radius.
        {"same axes, no radius", [](TDCProgramInput& i) { i.Axis2Name = "X"; i.Radius = 0; },
         TPathRefusal{F::Axis2Name, W::Equal}},
        {"no radius", [](TDCProgramInput& i) { i.Radius = 0; }, TPathRefusal{F::Radius, W::Zero}},
        {"radius below a thousandth", [](TDCProgramInput& i) { i.Radius = 0.0004; }, TPathRefusal{F::Radius, W::Zero}},
        {"negative radius", [](TDCProgramInput& i) { i.Radius = -5; }, TPathRefusal{F::Radius, W::NotPositive}},
        {"no feed", [](TDCProgramInput& i) { i.Feedrate = 0; }, TPathRefusal{F::Feedrate, W::NotPositive}},
        {"file number 0", [](TDCProgramInput& i) { i.FileNumber = 0; }, TPathRefusal{F::FileNumber, W::OutOfRange}},
        {"empty axis", [](TDCProgramInput& i) { i.Axis1Name.clear(); }, TPathRefusal{F::Axis1Name, W::Empty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDCProgramInput in = circle(_cnc_fanuc);
        c.change(in);
        const std::optional<TPathRefusal> r = CheckDCProgram(in);
        ASSERT_EQ(r.has_value(), c.refusal.has_value());
        if (r) {
            EXPECT_EQ(int(r->Field), int(c.refusal->Field));
            EXPECT_EQ(int(r->Fault), int(c.refusal->Fault));
        }
    }
}
