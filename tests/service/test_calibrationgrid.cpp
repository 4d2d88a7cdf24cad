// Detector grids, their table frames and their files.
#include "service/calibrationcontroller.h"
#include "service/calibrationdata.h"
#include "service/calibrationtransfer.h"

#include "tests/support/logcapture.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <vector>

using namespace zyl;

namespace {

// Widens each element to int, so a frame compares with a plain list of numbers and a failed check
// prints numbers instead of characters.
std::vector<int> bytes(const TTableFrame& f)
{
    return {f.begin(), f.end()};
}

// A whole N x N file (pitch 500) whose measured points sit off the nominal
// grid by amounts that differ per node and per beam.
QByteArray sampleFile(int n = 3)
{
    // The saved text of an even grid is compared byte for byte with this function's result, so the
    // three decimals, the CRLF line ends and the closing semicolon of each row belong to the
    // format and are not decoration.
    QByteArray t = "500.000;" + QByteArray::number(n) + "\r\n***\r\n";
    // Distance from the centre to the outermost nodes: 500 for n = 3 and 750 for n = 4. The grid
    // is centred on zero at either parity.
    const double half = (n - 1) * 500.0 / 2;
    for (int beam = 0; beam < 2; ++beam) {
        for (int r = 0; r < n; ++r) {
            for (int j = 0; j < n; ++j) {
                // For n = 3 the last node (r = 2, j = 2) of the first beam gets x = 500 + 0.25 * 8
                // = 502 and y = -500 - 0.75 * 4 = -503; the second beam adds 1.5 and -2.25. All
                // offsets are multiples of a quarter, which three decimals and a float hold
                // exactly.
                const double x = -half + 500 * j + 0.25 * (r * n + j) + beam * 1.5;
                const double y = half - 500 * r - 0.75 * (r + j) - beam * 2.25;
                // QByteArray::number ignores the default locale, so the sample has decimal points
                // even while a test runs under a decimal-comma locale.
                t += QByteArray::number(x, 'f', 3) + ';' + QByteArray::number(y, 'f', 3) + ';';
            }
            t += "\r\n";
        }
        // The separator stands before each beam's block, and the header has already written the
        // first one. After the second block there is none.
        if (beam == 0)
            t += "***\r\n";
    }
    return t;
}

// Both the category prefix and the warning text must match, so an unrelated warning caught during
// the same capture does not count.
bool warned(const test::TLogCapture& log)
{
    for (const QString& w : log.warnings())
        if (w.startsWith(QStringLiteral("zyl.service.calibration:")) && w.contains(QLatin1String(kEvenPointsInRowWarning)))
            return true;
    return false;
}

} // namespace

TEST(CalibrationFrames, TableFramesByteForByte)
{
    // Deviations travel in tenths, cut toward zero, low byte first: 1.25 becomes 12 (0C 00) and
    // -0.5 becomes -5, which is FB FF in two's complement.
    EXPECT_EQ(bytes(*TCalibrationCommunicationManager::NodeFrame(3, 0, 1.25f, -0.5f)),
              (std::vector<int>{0xA9, 0x03, 0x00, 0x0C, 0x00, 0xFB, 0xFF, 0x80}));
    // The pitch goes out in tenths as well: 500.0 becomes 5000 = 0x1388, sent as 88 13. The 5
    // follows it, also low byte first.
    EXPECT_EQ(bytes(TCalibrationCommunicationManager::ParametersFrame(500.0, 5)),
              (std::vector<int>{0xA9, 0xFF, 0xFF, 0x88, 0x13, 0x05, 0x00, 0xC8}));
    EXPECT_EQ(bytes(TCalibrationCommunicationManager::EndFrame()),
              (std::vector<int>{0xA9, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6B}));
}

TEST(CalibrationFrames, DeviationsBeyondSixteenBitsAreNeverSent)
{
    struct Case {
        float err;
        bool sent;
        int word;
    };
    // The limits apply to the scaled word: 3276.7 gives 32767, the largest that fits, while 3276.8
    // would need 32768 and yields no frame. The negative side reaches one tenth further, to
    // -32768. The last two cases show the cut toward zero: -0.09 gives 0 and -2.55 gives -25, not
    // -26.
    const Case cases[] = {{3276.7f, true, 32767}, {-3276.8f, true, -32768}, {3276.8f, false, 0},
                          {-3277.0f, false, 0},   {-0.09f, true, 0},        {-2.55f, true, -25}};
    for (const Case& c : cases) {
        const auto f = TCalibrationCommunicationManager::NodeFrame(0, 0, c.err, 0.0f);
        ASSERT_EQ(f.has_value(), c.sent) << c.err;
        if (f) {
            // Bytes 3 and 4 hold the first deviation, low byte first. The cast to 16 bits brings
            // the sign back; without it 0xFFE7 would read as 65511 instead of -25.
            EXPECT_EQ(std::int16_t((*f)[3] | ((*f)[4] << 8)), c.word) << c.err;
        }
    }
}

TEST(CalibrationGrid, SizeAndGeometry)
{
    TCalibrationData d;
    d.setNumberOfPoints(25);
    EXPECT_EQ(d.NumberOfPointsInRow(), 5);
    // 24 has no whole square root (about 4.9), yet rows and columns both come out as 5, while the
    // number of points itself stays 24.
    d.setNumberOfPoints(24);
    EXPECT_EQ(d.NumberOfPointsInRow(), 5);
    EXPECT_EQ(d.NumberOfPointsInColumn(), 5);
    EXPECT_EQ(d.NumberOfPoints(), 24);

    d.setNumberOfPointsInRow(3);
    d.setPitch(500);
    // The first index is the row counted from the top, so Y falls as it grows; the second is the
    // column, along which X rises. The centre of the grid is the origin.
    EXPECT_EQ(d.nominal(0, 0), (TPoint3D{-500, 500, 0}));
    EXPECT_EQ(d.nominal(0, 2), (TPoint3D{500, 500, 0}));
    EXPECT_EQ(d.nominal(2, 0), (TPoint3D{-500, -500, 0}));
    EXPECT_EQ(d.nominal(2, 1), (TPoint3D{0, -500, 0}));

    d.createLists();
    // Filling puts a placeholder in each node, so that addPoint has a place to write to and
    // isEmptyNode can still tell the untouched ones.
    d.fillWithPoints(d.ErrorPointList());
    // addPoint counts rows from the bottom, unlike nominal and the lists: its row 0 of a 3 x 3
    // grid is list row 2.
    EXPECT_TRUE(d.addPoint(d.ErrorPointList(), {1, 2, 0}, 0, 1));
    EXPECT_EQ(d.ErrorPointList()[2][1], (TPoint3D{1, 2, 0}));
    EXPECT_TRUE(isEmptyNode(d.ErrorPointList()[0][1]));
    // A node that does not exist changes nothing.
    EXPECT_FALSE(d.addPoint(d.ErrorPointList(), {1, 2, 0}, 3, 0));
    EXPECT_FALSE(d.addPoint(d.ErrorPointList(), {1, 2, 0}, 0, 3));
}

TEST(CalibrationGrid, AnEvenGridLiesSymmetricAboutTheCentreWithNoNodeOnIt)
{
    TCalibrationData d;
    d.setNumberOfPointsInRow(4);
    d.setPitch(500);
    EXPECT_EQ(d.NumberOfPoints(), 16);
    // The same four values serve both axes. X takes them in order of the column, Y in reverse
    // order of the row, because row 0 is the top one.
    const float at[] = {-750, -250, 250, 750};
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(d.nominal(r, j), (TPoint3D{at[j], at[3 - r], 0})) << r << j;
            // Each node has its mirror image through the centre.
            const TPoint3D p = d.nominal(r, j), q = d.nominal(3 - r, 3 - j);
            EXPECT_EQ(p.X, -q.X) << r << j;
            EXPECT_EQ(p.Y, -q.Y) << r << j;
        }

    // Deviations and measured points go both ways over all 16 nodes.
    d.createLists();
    // The rows are built by appending, so the columns must be visited from left to right. Row r is
    // shifted by +r in X and column j by -j in Y, which makes a swap of the axes or of the indices
    // visible.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            const TPoint3D n = d.nominal(r, j);
            d.PointList()[r].push_back({n.X + float(r), n.Y - float(j), 0});
        }
    d.evaluateError();
    // Fatal on failure, because the lines below index the last row and column, and operator[] does
    // not check its range.
    ASSERT_TRUE(d.complete(true));
    EXPECT_EQ(d.ErrorPointList()[3][0], (TPoint3D{3, 0, 0}));
    EXPECT_EQ(d.ErrorPointList()[0][3], (TPoint3D{0, -3, 0}));
    // A copy taken before the way back. Compared with itself, the list would prove nothing about
    // nominal position plus deviation giving the measured point again.
    const TPointRows measured = d.PointList();
    d.evaluateRealValues();
    EXPECT_EQ(d.PointList(), measured);
    // The bottom row is row 0 of addPoint at either size.
    EXPECT_TRUE(d.addPoint(d.ErrorPointList(), {9, 9, 0}, 0, 3));
    EXPECT_EQ(d.ErrorPointList()[3][3], (TPoint3D{9, 9, 0}));
}

TEST(CalibrationGrid, DeviationsAreComputedOnceFromWhatWasMeasured)
{
    TCalibrationData d;
    d.setNumberOfPointsInRow(3);
    d.setPitch(500);
    d.createLists();
    // Bottom row: only two points measured.
    d.PointList()[2] = {{-499, -502, 0}, {3, -500, 0}};
    d.PointList()[0] = {{-500, 500, 0}, {0, 501, 0}, {498, 500, 0}};
    // The second call must change nothing. Were the deviations appended, the bottom row would have
    // four entries; were they taken from already corrected points, the values would move.
    d.evaluateError();
    d.evaluateError();
    ASSERT_EQ(d.ErrorPointList()[2].size(), 2u);
    // The nominal node is (-500, -500), so the measured (-499, -502) is off by 1 and -2.
    EXPECT_EQ(d.ErrorPointList()[2][0], (TPoint3D{1, -2, 0}));
    EXPECT_EQ(d.ErrorPointList()[2][1], (TPoint3D{3, 0, 0}));
    EXPECT_EQ(d.ErrorPointList()[0].size(), 3u);
    EXPECT_EQ(d.ErrorPointList()[0][2], (TPoint3D{-2, 0, 0}));
    // A row without measured points gets no deviations, rather than zeros that would look like a
    // perfect measurement.
    EXPECT_TRUE(d.ErrorPointList()[1].empty());

    d.evaluateRealValues();
    EXPECT_EQ(d.PointList()[2][0], (TPoint3D{-499, -502, 0}));
    EXPECT_EQ(d.PointList()[0][1], (TPoint3D{0, 501, 0}));
}

TEST(CalibrationGrid, SettingsOutOfRangeAreRefused)
{
    TCalibrationController c;
    struct NCase {
        int n;
        bool taken;
        bool even;  // taken with a warning
    };
    // Sizes from 3 to 127 are taken, even ones with a warning. The third column is false for 2 and
    // 128 although they are even, since a refused size has no warning to give.
    for (const NCase k : {NCase{1, false, false}, {2, false, false}, {3, true, false}, {4, true, true},
                          {126, true, true}, {127, true, false}, {128, false, false}, {129, false, false},
                          {0, false, false}, {-3, false, false}, {-4, false, false}})
    {
        EXPECT_EQ(pointsInRowAllowed(k.n), k.taken) << k.n;
        EXPECT_EQ(pointsInRowEven(k.n), k.even) << k.n;
        EXPECT_EQ(c.setPointsInRow(k.n), k.taken) << k.n;
        if (k.taken) {
            EXPECT_EQ(c.MeasurementBeamCalibrationData().NumberOfPointsInRow(), k.n);
            EXPECT_EQ(c.ReferenceBeamCalibrationData().NumberOfPointsInRow(), k.n);
        }
    }
    // 127 was the last size taken, so the refused ones after it, zero and negatives included, left
    // both beams as they were.
    EXPECT_EQ(c.MeasurementBeamCalibrationData().NumberOfPointsInRow(), 127);
    EXPECT_EQ(c.ReferenceBeamCalibrationData().NumberOfPointsInRow(), 127);

    struct PCase {
        double pitch;
        bool taken;
        double kept;
    };
    // The pitch is rounded to a whole number before the range is checked: 0.4 becomes 0 and is
    // refused, 6553.4 becomes 6553 and is taken, 6553.5 becomes 6554 and is refused. In tenths
    // 6553 still fits an unsigned 16-bit word (65530), 6554 does not. After a refusal the kept
    // value is that of the last pitch taken, so the order of the cases matters.
    for (const PCase k : {PCase{499.6, true, 500}, {0.4, false, 500}, {6553.4, true, 6553}, {6553.5, false, 6553},
                          {1.0, true, 1}, {-10, false, 1}})
    {
        EXPECT_EQ(c.setPitch(k.pitch), k.taken) << k.pitch;
        EXPECT_EQ(c.MeasurementBeamCalibrationData().Pitch(), k.kept) << k.pitch;
    }
}

class CalibrationFiles : public ::testing::Test {
protected:
    // The counter gives each call a new file name, so one sample never overwrites another within a
    // test. The file is closed, and so flushed, when f goes out of scope, before the caller opens
    // the path. A fatal assertion cannot be used here because the function returns a value.
    QString write(const QByteArray& text)
    {
        const QString p = dir.filePath(QStringLiteral("grid%1.txt").arg(++count));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return p;
    }
    QTemporaryDir dir;
    int count = 0;
};

TEST_F(CalibrationFiles, SaveAndLoadGiveTheSameGridsUnderADecimalCommaLocale)
{
    const QLocale before;
    // Set before both the loading and the saving: Polish writes a decimal comma, so a conversion
    // through the default locale would misread the sample or put commas in the saved file.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    TCalibrationController a;
    ASSERT_EQ(a.loadFromFile(write(sampleFile())), TCalibrationFileResult::Ok);
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_EQ(a.SaveToFile(saved), TCalibrationFileResult::Ok);

    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("500.000;3\r\n***\r\n")) << text.constData();
    EXPECT_FALSE(text.contains(','));

    TCalibrationController b;
    ASSERT_EQ(b.loadFromFile(saved), TCalibrationFileResult::Ok);
    QLocale::setDefault(before);
    // Pointers to the two getters let the same checks run on each beam.
    for (auto get : {&TCalibrationController::MeasurementBeamCalibrationData,
                     &TCalibrationController::ReferenceBeamCalibrationData})
    {
        const TCalibrationData x = (a.*get)(), y = (b.*get)();
        EXPECT_EQ(y.Pitch(), 500.0);
        EXPECT_EQ(y.NumberOfPointsInRow(), 3);
        EXPECT_EQ(x.PointList(), y.PointList());
        EXPECT_EQ(x.ErrorPointList(), y.ErrorPointList());
        ASSERT_EQ(y.ErrorPointList().size(), 3u);
        for (const auto& row : y.ErrorPointList())
            EXPECT_EQ(row.size(), 3u);
    }
    // The reference beam's own values, not the measurement beam's.
    EXPECT_NE(a.MeasurementBeamCalibrationData().PointList(), a.ReferenceBeamCalibrationData().PointList());
    // Node (2, 2) is number 2 * 3 + 2 = 8 of the first beam; node (0, 0) of the second has only
    // that beam's constant shift.
    EXPECT_FLOAT_EQ(b.MeasurementBeamCalibrationData().ErrorPointList()[2][2].X, 0.25f * 8);
    EXPECT_FLOAT_EQ(b.ReferenceBeamCalibrationData().ErrorPointList()[0][0].Y, -2.25f);
}

TEST_F(CalibrationFiles, BadFilesAreRefusedAndTheGridsStay)
{
    const QByteArray good = sampleFile();
    QByteArray shortRow = good;
    // replace changes every occurrence and the sample has two separators, so both blocks get a
    // line with a single pair.
    shortRow.replace("\r\n***\r\n", "\r\n***\r\n1.000;2.000;\r\n");  // an extra short line
    struct Case {
        const char* what;
        QByteArray text;
    };
    // replace works in place, hence the copies of the good text, each spoilt in one respect. For
    // the file that is a line short, the search starts before the final CRLF and finds the one
    // ending the row above; adding 2 keeps that line end, so exactly one whole row is gone.
    const Case cases[] = {
        {"empty", ""},
        {"N unlike the rows", QByteArray(good).replace("500.000;3", "500.000;4")},
        {"N too small", QByteArray(good).replace("500.000;3", "500.000;2")},
        {"N too large", QByteArray(good).replace("500.000;3", "500.000;129")},
        {"pitch zero", QByteArray(good).replace("500.000;3", "0.000;3")},
        {"pitch too large", QByteArray(good).replace("500.000;3", "7000;3")},
        {"comma decimal", QByteArray(good).replace("500.000;3", "500,000;3")},
        {"a line short", good.left(good.lastIndexOf("\r\n", good.size() - 3) + 2)},
        {"extra line", good + "1.000;2.000;3.000;4.000;5.000;6.000;\r\n"},
        {"a pair missing", QByteArray(good).replace("***\r\n-500.000;500.000;", "***\r\n")},
        {"unreadable value", QByteArray(good).replace("-500.000;", "-5x0.000;")},
        {"no separator", QByteArray(good).replace("***", "**")},
        {"row not ended", QByteArray(good).replace(";\r\n***", "\r\n***")},
        {"line inserted", shortRow},
    };
    TCalibrationController c;
    ASSERT_EQ(c.loadFromFile(write(good)), TCalibrationFileResult::Ok);
    // Held by value, so that a later load cannot change what the grids are compared with.
    const TCalibrationData before = c.MeasurementBeamCalibrationData();
    const TCalibrationData beforeRef = c.ReferenceBeamCalibrationData();
    for (const Case& k : cases) {
        // One controller goes through all the cases, so a grid damaged by a refused file would be
        // noticed at once. The second beam is checked too, as the fault may lie after the first
        // block.
        EXPECT_EQ(c.loadFromFile(write(k.text)), TCalibrationFileResult::Invalid) << k.what;
        EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList(), before.PointList()) << k.what;
        EXPECT_EQ(c.MeasurementBeamCalibrationData().ErrorPointList(), before.ErrorPointList()) << k.what;
        EXPECT_EQ(c.ReferenceBeamCalibrationData().PointList(), beforeRef.PointList()) << k.what;
        EXPECT_EQ(c.MeasurementBeamCalibrationData().Pitch(), 500.0) << k.what;
    }
    // A file that cannot be opened is told apart from one with wrong contents.
    EXPECT_EQ(c.loadFromFile(dir.filePath(QStringLiteral("absent.txt"))), TCalibrationFileResult::CannotRead);
}

TEST_F(CalibrationFiles, AnEvenGridLoadsWithAWarningAndSavesBack)
{
    TCalibrationController c;
    {
        // The capture lives only in this block, around the load, so the warning it finds comes
        // from loading the even grid.
        test::TLogCapture log;
        ASSERT_EQ(c.loadFromFile(write(sampleFile(4))), TCalibrationFileResult::Ok);
        EXPECT_TRUE(warned(log)) << log.warnings().join(u'\n').toStdString();
    }
    for (auto get : {&TCalibrationController::MeasurementBeamCalibrationData,
                     &TCalibrationController::ReferenceBeamCalibrationData})
    {
        const TCalibrationData d = (c.*get)();
        EXPECT_EQ(d.NumberOfPointsInRow(), 4);
        EXPECT_EQ(d.Pitch(), 500.0);
        EXPECT_TRUE(d.complete(true));
    }
    // Deviations against the even grid's nominal nodes (±250, ±750).
    const TCalibrationData m = c.MeasurementBeamCalibrationData();
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(m.ErrorPointList()[r][j].X, 0.25f * float(r * 4 + j)) << r << j;
            EXPECT_FLOAT_EQ(m.ErrorPointList()[r][j].Y, -0.75f * float(r + j)) << r << j;
        }
    // Node (3, 3) is number 15: 0.25 * 15 + 1.5 = 5.25.
    EXPECT_FLOAT_EQ(c.ReferenceBeamCalibrationData().ErrorPointList()[3][3].X, 0.25f * 15 + 1.5f);

    const QString saved = dir.filePath(QStringLiteral("even.txt"));
    ASSERT_EQ(c.SaveToFile(saved), TCalibrationFileResult::Ok);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte for byte the text that was loaded, so neither the evenness nor the trip through the
    // deviations altered a digit.
    EXPECT_EQ(f.readAll(), sampleFile(4));

    // An odd grid says nothing.
    test::TLogCapture quiet;
    ASSERT_EQ(c.loadFromFile(write(sampleFile(5))), TCalibrationFileResult::Ok);
    EXPECT_FALSE(warned(quiet));
}

TEST_F(CalibrationFiles, AGridWithoutAllItsNodesIsNotSaved)
{
    TCalibrationController c;
    // Size and pitch alone create no measured points, so there is nothing complete to save.
    ASSERT_TRUE(c.setPointsInRow(3));
    ASSERT_TRUE(c.setPitch(500));
    const QString p = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_EQ(c.SaveToFile(p), TCalibrationFileResult::IncompleteGrid);
    // The refusal must come before the file is opened for writing, or an empty one would be left
    // behind.
    EXPECT_FALSE(QFile::exists(p));
}
