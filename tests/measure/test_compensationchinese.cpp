// HuoXing No. 1 and Delta-china tables. The expected lines are worked out by
// hand from small curves (positions and deviations in mm).

#include "measure/compensation/chinese.h"
#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

#include <QtCore/QXmlStreamReader>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

using compcurves::Curve;
using compcurves::ExpectLines;

TCompensationInput Input(const TPunkt& curve)
{
    TCompensationInput in = compcurves::Input(curve);
    in.Dane_Maszyna.Nazwa = QStringLiteral("Lathe");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("7");
    in.Dane_Maszyna.Os = QStringLiteral("Z");
    in.measurementName = QStringLiteral("run 7.dt1");
    return in;
}

using Options = std::function<void(TCompensationOptions&)>;

struct Case {
    const char* name;
    TPunkt curve;
    Options set;
    QStringList want;
};

// ---- HuoXing No. 1 ----------------------------------------------------------

const TPunkt kHuoXing = Curve({{0, 0, 0}, {100, 0.003, 0.001}, {200, -0.0024, 0.0046}});

QString CheckPoint(const char* nominal, const char* forward, const char* backward)
{
    return QStringLiteral("    <CheckPoint Nominal=\"%1\" PositivePhysical=\"%2\" NegativePhysical=\"%3\"/>")
        .arg(QLatin1String(nominal), QLatin1String(forward), QLatin1String(backward));
}

QStringList HuoXingText(const char* axis, const QStringList& points)
{
    QStringList l = {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                     QStringLiteral("<Compensation Count=\"%1\">").arg(points.size()),
                     QStringLiteral("  <Axis Name=\"%1\">").arg(QLatin1String(axis))};
    l << points << QStringLiteral("  </Axis>") << QStringLiteral("</Compensation>");
    return l;
}

TEST(CompHuoXing, CheckPointsByOption)
{
    struct Row {
        const char* name;
        TPunkt curve;
        Options set;
        const char* axis;
        QStringList points;
    };
    const std::vector<Row> rows = {
        {"the Part's point at 100 mm", kHuoXing, [](TCompensationOptions&) {}, "X",
         {CheckPoint("0.000", "0.000", "0.000"), CheckPoint("100.000", "100.003", "100.001"),
          CheckPoint("200.000", "199.998", "200.005")}},
        {"sign", kHuoXing, [](TCompensationOptions& o) { o.negative = true; }, "X",
         {CheckPoint("0.000", "0.000", "0.000"), CheckPoint("100.000", "99.997", "99.999"),
          CheckPoint("200.000", "200.002", "199.995")}},
        // The physical position is nominal + deviation in mm on the 5 µm grid;
        // dividing the deviation by the machine unit would give 100.001.
        {"machine unit 5", kHuoXing, [](TCompensationOptions& o) { o.machineUnit = 5; }, "X",
         {CheckPoint("0.000", "0.000", "0.000"), CheckPoint("100.000", "100.005", "100.000"),
          CheckPoint("200.000", "200.000", "200.005")}},
        {"reversed, axis B", kHuoXing,
         [](TCompensationOptions& o) {
             o.reverse = true;
             o.axis = 4;
         },
         "B",
         {CheckPoint("200.000", "200.000", "200.000"), CheckPoint("100.000", "100.005", "99.996"),
          CheckPoint("0.000", "0.002", "-0.005")}},
        {"base point in the middle", kHuoXing, [](TCompensationOptions& o) { o.basePoint = 1; }, "X",
         {CheckPoint("0.000", "-0.003", "-0.001"), CheckPoint("100.000", "100.000", "100.000"),
          CheckPoint("200.000", "199.995", "200.004")}},
        {"absolute value does not apply", kHuoXing, [](TCompensationOptions& o) { o.absoluteValue = true; },
         "X",
         {CheckPoint("0.000", "0.000", "0.000"), CheckPoint("100.000", "100.003", "100.001"),
          CheckPoint("200.000", "199.998", "200.005")}},
        {"one point", Curve({{12.5, 0.004, 0.001}}), [](TCompensationOptions& o) { o.axis = 1; }, "Y",
         {CheckPoint("12.500", "12.500", "12.500")}},
    };
    for (const Row& r : rows) {
        TCompensationOptions o;
        o.format = TFormat_Danych::_HuoXingNo1;
        r.set(o);
        const TCompensationText t = TabelaKompensacjiHuoXingNo1(Input(r.curve), o);
        ExpectLines(t.lines, HuoXingText(r.axis, r.points), r.name);
        EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_Lathe_7_Z")) << r.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt")) << r.name;
        EXPECT_TRUE(t.utf8Bom) << r.name;
    }
}

TEST(CompHuoXing, TextIsWellFormedXmlOfItsCheckPoints)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_HuoXingNo1;
    o.axis = 2;
    const TCompensationText t = TabelaKompensacjiHuoXingNo1(Input(kHuoXing), o);
    // As saved: UTF-8 behind a byte-order mark, CR LF.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += t.lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    QXmlStreamReader xml(bytes);
    int count = -1;
    QString axis, encoding;
    std::vector<std::array<double, 3>> points;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument)
            encoding = xml.documentEncoding().toString();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"Compensation")
            count = a.value(QLatin1String("Count")).toInt();
        else if (xml.name() == u"Axis")
            axis = a.value(QLatin1String("Name")).toString();
        else if (xml.name() == u"CheckPoint")
            points.push_back({a.value(QLatin1String("Nominal")).toDouble(), a.value(QLatin1String("PositivePhysical")).toDouble(),
                              a.value(QLatin1String("NegativePhysical")).toDouble()});
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(encoding, QStringLiteral("utf-8"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(axis, QStringLiteral("Z"));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[1][0], 100.0);
    EXPECT_DOUBLE_EQ(points[1][1], 100.003);
    EXPECT_DOUBLE_EQ(points[1][2], 100.001);
    EXPECT_DOUBLE_EQ(points[2][1], 199.998);
}

TEST(CompHuoXing, RefusesWhatItCannotWrite)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_HuoXingNo1;
    EXPECT_THROW(TabelaKompensacjiHuoXingNo1(Input(TPunkt{}), o), CompensationError);
    o.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiHuoXingNo1(Input(kHuoXing), o), CompensationError);
    o.basePoint = 0;
    o.axis = -1;
    EXPECT_THROW(TabelaKompensacjiHuoXingNo1(Input(kHuoXing), o), CompensationError);
}

// ---- Delta-china ------------------------------------------------------------

// Backlash Xa - Xr is -3, -2 and -3 µm, so the backlash line reads
// +8/3 µm = 0.0027 mm.
const TPunkt kDelta = Curve({{0, 0, 0.003}, {50, 0.004, 0.006}, {100, 0.010, 0.013}});

QStringList DeltaHead(bool incremental, const char* reference, const char* start, const char* end,
                      const char* interval, const char* backlash)
{
    const QString mm = QStringLiteral(" 毫米");
    return {QStringLiteral("File: run 7.dt1"),
            QString(),
            QStringLiteral("图表类型 正反方向分项图表"),
            incremental ? QStringLiteral("补偿类型 增量值") : QStringLiteral("补偿类型 绝对值"),
            QStringLiteral("补偿分辨率 0.001 毫米"),
            QStringLiteral("正负符号转换(+/-) 误差值"),
            QStringLiteral("参考点位置 ") + QLatin1String(reference) + mm,
            QStringLiteral("补偿起点 ") + QLatin1String(start) + mm,
            QStringLiteral("补偿终点 ") + QLatin1String(end) + mm,
            QStringLiteral("补偿间隔 ") + QLatin1String(interval) + mm,
            QStringLiteral("反向间隙 ") + QLatin1String(backlash) + mm,
            QString(),
            QStringLiteral(" 编号. #                轴线位置      正向机进方向      反向机进方向"),
            QStringLiteral("                      (毫米)  (0.001 毫米)  (0.001 毫米)"),
            QString()};
}

struct DeltaRow {
    const char* name;
    TPunkt curve;
    Options set;
    bool incremental;
    QStringList head;
    QStringList rows;
};

TEST(CompDeltaChina, TablesByOption)
{
    const QStringList ascending = DeltaHead(false, "0.0000", "0.0000", "100.0000", "50.0000", "0.0027");
    const QStringList ascendingInc = DeltaHead(true, "0.0000", "0.0000", "100.0000", "50.0000", "0.0027");
    const std::vector<DeltaRow> rows = {
        {"absolute", kDelta, [](TCompensationOptions&) {}, false, ascending,
         {"     1              0.0000           0           0", "     2             50.0000           4           3",
          "     3            100.0000          10          10"}},
        {"increment: the Part's 0, 4, 6", kDelta, [](TCompensationOptions&) {}, true, ascendingInc,
         {"     1              0.0000           0           0", "     2             50.0000           4           3",
          "     3            100.0000           6           7"}},
        {"sign", kDelta, [](TCompensationOptions& o) { o.negative = true; }, false, ascending,
         {"     1              0.0000           0           0", "     2             50.0000          -4          -3",
          "     3            100.0000         -10         -10"}},
        {"absolute value", kDelta, [](TCompensationOptions& o) { o.absoluteValue = true; }, false, ascending,
         {"     1              0.0000           0           0", "     2             50.0000       50004       50003",
          "     3            100.0000      100010      100010"}},
        {"increment with absolute value", kDelta, [](TCompensationOptions& o) { o.absoluteValue = true; }, true,
         ascendingInc,
         {"     1              0.0000           0           0", "     2             50.0000       50004       50003",
          "     3            100.0000      100006      100007"}},
        {"reversed: start and end still low to high", kDelta, [](TCompensationOptions& o) { o.reverse = true; },
         false, DeltaHead(false, "100.0000", "0.000", "100.0000", "50.0000", "0.0027"),
         {"     1            100.0000           0           0", "     2             50.0000          -6          -7",
          "     3              0.0000         -10         -10"}},
        {"base point in the middle", kDelta, [](TCompensationOptions& o) { o.basePoint = 1; }, false,
         DeltaHead(false, "50.0000", "0.0000", "100.0000", "50.0000", "0.0027"),
         {"     1              0.0000          -4          -3", "     2             50.0000           0           0",
          "     3            100.0000           6           7"}},
        // Measured from 500 down to 0: the start (the last target) with three
        // decimals, the end with four.
        {"descending targets", Curve({{500, 0.002, 0.001}, {250, 0.004, 0.003}, {0, 0.001, 0.0}}),
         [](TCompensationOptions&) {}, false, DeltaHead(false, "500.0000", "0.000", "500.0000", "250.0000", "-0.0010"),
         {"     1            500.0000           0           0", "     2            250.0000           2           2",
          "     3              0.0000          -1          -1"}},
    };
    for (const DeltaRow& r : rows) {
        TCompensationOptions o;
        o.format = r.incremental ? TFormat_Danych::_deltaChinaIncrement : TFormat_Danych::_deltaChinaAbsolute;
        r.set(o);
        const TCompensationText t = r.incremental ? TabelaKompensacjiDeltaChinaIncremental(Input(r.curve), o)
                                                  : TabelaKompensacjiDeltaChinaAbsolute(Input(r.curve), o);
        ExpectLines(t.lines, r.head + r.rows, r.name);
        EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_Lathe_7_Z")) << r.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt")) << r.name;
        EXPECT_TRUE(t.utf8Bom) << r.name;
        EXPECT_EQ(WriteCompensationTable(Input(r.curve), o).lines, t.lines) << r.name;
    }
}

// Forward deviations rising by 0.7 µm a target: the increments carry their
// rests and add up to the rounded total; the absolute table rounds each on
// its own.
TEST(CompDeltaChina, IncrementsCarryTheirRoundingRests)
{
    TPunkt c;
    for (int i = 0; i < 5; ++i)
        c.Add(TP{10.0 * i, 0.0007 * i, 0.0});
    TCompensationOptions o;
    auto forwardColumn = [&](const QStringList& lines) {
        std::vector<int> v;
        for (qsizetype i = 15; i < lines.size(); ++i)
            v.push_back(lines[i].mid(26, 12).trimmed().toInt());
        return v;
    };
    o.format = TFormat_Danych::_deltaChinaIncrement;
    EXPECT_EQ(forwardColumn(TabelaKompensacjiDeltaChinaIncremental(Input(c), o).lines),
              (std::vector<int>{0, 1, 0, 1, 1}));
    o.format = TFormat_Danych::_deltaChinaAbsolute;
    EXPECT_EQ(forwardColumn(TabelaKompensacjiDeltaChinaAbsolute(Input(c), o).lines),
              (std::vector<int>{0, 1, 1, 2, 3}));
}

TEST(CompDeltaChina, MachineUnitIsNotOfferedSoItDoesNotApply)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_deltaChinaAbsolute;
    const QStringList one = TabelaKompensacjiDeltaChinaAbsolute(Input(kDelta), o).lines;
    o.machineUnit = 5;
    EXPECT_EQ(TabelaKompensacjiDeltaChinaAbsolute(Input(kDelta), o).lines, one);
}

TEST(CompDeltaChina, RefusesWhatItCannotWrite)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_deltaChinaAbsolute;
    EXPECT_THROW(TabelaKompensacjiDeltaChinaAbsolute(Input(Curve({{0, 0.001, 0.0}})), o), CompensationError);
    EXPECT_THROW(TabelaKompensacjiDeltaChinaIncremental(Input(TPunkt{}), o), CompensationError);
    o.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiDeltaChinaIncremental(Input(kDelta), o), CompensationError);
}

} // namespace
