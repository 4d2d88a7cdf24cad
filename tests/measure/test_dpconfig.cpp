/*
 * Checks how a dynamic-measurement configuration, a mode plus three axes, moves between memory and
 * XML, and how the movement sign follows from it. The helpers build XML text, parse it and load it
 * into a configuration that may already hold values, so a test can tell a value that was reset
 * from one that was left alone. Both the current layout, with a mode element and numbered axis
 * elements, and the older two-point layout are loaded. Saving is checked on the element tree and
 * through a serialised round trip. A short test at the end does the same for the radius
 * configuration.
 */
#include "measure/dynamic/dpconfig.h"

#include "core/xmlhelper.h"

#include <QtXml/QDomDocument>
#include <gtest/gtest.h>

#include <initializer_list>

using namespace zyl;

// GoogleTest finds this through argument-dependent lookup, so it has to stay in QString's own
// namespace, the global one. Inside the unnamed namespace below it would not be found, and failed
// comparisons would not print the readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The root element of a document parsed from `xml`.
struct ParsedDoc {
    // The document is kept beside root because root is only a handle into its tree.
    QDomDocument doc;
    QDomElement root;
    explicit ParsedDoc(const QString& xml)
    {
        QString error;
        // An ASSERT cannot be used in a constructor, since it returns from the function. Malformed
        // XML is therefore recorded as a failure and the test runs on.
        EXPECT_TRUE(doc.setContent(xml, &error)) << error.toStdString();
        root = doc.documentElement();
    }
};

// Loads over a copy of start, so the caller's configuration stays unchanged. Passing a filled one
// shows what a load clears.
TDPConfig loaded(const QString& xml, TDPConfig start = {})
{
    ParsedDoc d(xml);
    start.LoadFromXML(d.root);
    return start;
}

QString axisXml(int n, const char* name, const char* start, const char* end)
{
    // The single arg(n) call replaces both occurrences of %1, which keeps the opening and closing
    // tags alike. The second call then fills %2 to %4 in one pass, so a percent sign in one value
    // is not taken for a place marker.
    return QStringLiteral("<DPAxisConfigAxis%1><Name>%2</Name><StartPoint>%3</StartPoint>"
                          "<EndPoint>%4</EndPoint></DPAxisConfigAxis%1>")
        .arg(n)
        .arg(QLatin1String(name), QLatin1String(start), QLatin1String(end));
}

// A current-form configuration of the given mode text.
TDPConfig withMode(const char* mode, const char* start = "100", const char* end = "-250.5")
{
    // The arg call binds to the first literal only, before the axes are appended. With the default
    // points axis 1 runs down, and no axis has a zero start or end, so a later zero must come from
    // a reset.
    return loaded(QStringLiteral("<File><DPConfig><DPMode>%1</DPMode>").arg(QLatin1String(mode)) +
                  axisXml(1, "Z", start, end) + axisXml(2, "Y", "1.5", "2.5") +
                  axisXml(3, "X", "-3", "7.25") + QStringLiteral("</DPConfig></File>"));
}

// The names of the element children of `e`, in order.
QStringList childNames(const QDomElement& e)
{
    QStringList out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName();
    return out;
}

TEST(DPConfig, FreshConfigurationIsAOneAxisTestWithFixedIds)
{
    const TDPConfig c;
    EXPECT_EQ(c.Mode(), _dpm_linear_1D);
    EXPECT_EQ(c.Axis1().Id(), QStringLiteral("Axis1"));
    EXPECT_EQ(c.Axis2().Id(), QStringLiteral("Axis2"));
    EXPECT_EQ(c.Axis3().Id(), QStringLiteral("Axis3"));
    for (const TDPAxisConfig* a : {&c.Axis1(), &c.Axis2(), &c.Axis3()}) {
        EXPECT_TRUE(a->Name.isEmpty());
        EXPECT_EQ(a->StartPoint, 0.0);
        EXPECT_EQ(a->EndPoint, 0.0);
    }
}

TEST(DPConfig, MovementSignOfOneAxisTests)
{
    // The last two rows show that the tolerance is relative: a drop of 1e-7 at 1e6 is one part in
    // 1e13 and counts as no movement, while 1e-5 is one part in 1e11 and counts as backwards. At
    // magnitude 1 a drop of 1e-9 already counts.
    struct Case {
        double start, end;
        int sign;
    } const cases[] = {
        {0.0, 100.0, 1},
        {100.0, 0.0, -1},
        {5.0, 5.0, 1},                  // no movement counts as forwards
        {-10.0, -20.0, -1},
        {1.0, 1.0 - 5e-13, 1},          // within the comparison tolerance
        {1.0, 1.0 - 1e-9, -1},
        {1e6, 1e6 - 1e-7, 1},           // tolerance scales with the magnitude
        {1e6, 1e6 - 1e-5, -1},
    };
    for (const Case& k : cases) {
        TDPConfig c;
        c.Axis1().StartPoint = k.start;
        c.Axis1().EndPoint = k.end;
        EXPECT_EQ(c.GetMovementSign(), k.sign) << k.start << " -> " << k.end;
    }
}

TEST(DPConfig, DiagonalsMoveForwardsEvenWhenAxisOneRunsDown)
{
    for (const char* mode : {"1", "2"}) {
        const TDPConfig c = withMode(mode, "100", "-250.5");
        // A mode that could not be read would load as one-axis, so this makes sure a diagonal is
        // really being tested.
        ASSERT_NE(c.Mode(), _dpm_linear_1D);
        EXPECT_EQ(c.GetMovementSign(), 1) << mode;
    }
    // The same end points in one-axis mode give -1, so the mode alone makes the difference above.
    EXPECT_EQ(withMode("0", "100", "-250.5").GetMovementSign(), -1);
}

TEST(DPConfig, SavedElementsAreNamedAndOrdered)
{
    const TDPConfig c = withMode("2");
    TXMLFileHelper h;
    QDomElement root = h.BeginSaveToFile();
    c.SaveToXML(root);
    const QDomElement e = root.firstChildElement(QStringLiteral("DPConfig"));
    ASSERT_FALSE(e.isNull());
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(childNames(e), (QStringList{"DPMode", "DPAxisConfigAxis1", "DPAxisConfigAxis2",
                                          "DPAxisConfigAxis3"}));
    EXPECT_EQ(e.firstChildElement("DPMode").text(), QStringLiteral("2"));
    const QDomElement a1 = e.firstChildElement("DPAxisConfigAxis1");
    EXPECT_EQ(childNames(a1), (QStringList{"Name", "StartPoint", "EndPoint"}));
    EXPECT_EQ(a1.firstChildElement("Name").text(), QStringLiteral("Z"));
    EXPECT_EQ(a1.firstChildElement("StartPoint").text(), QStringLiteral("100"));
    EXPECT_EQ(a1.firstChildElement("EndPoint").text(), QStringLiteral("-250.5"));
    EXPECT_EQ(e.firstChildElement("DPAxisConfigAxis3").firstChildElement("EndPoint").text(),
              QStringLiteral("7.25"));
}

TEST(DPConfig, RoundTripThroughSerialisedXml)
{
    for (const char* mode : {"0", "1", "2"}) {
        // The start point has 14 significant digits and is compared exactly below, so saving with
        // six digits, as -12.3457, would fail.
        const TDPConfig c = withMode(mode, "-12.345678901234", "987.125");
        TXMLFileHelper h;
        QDomElement root = h.BeginSaveToFile();
        c.SaveToXML(root);
        auto buffer = h.EndSaveToStream();
        TXMLFileHelper r;
        const QDomElement back = r.LoadFromStream(buffer.get(), QStringLiteral("File"));
        ASSERT_FALSE(back.isNull());
        TDPConfig other;
        other.LoadFromXML(back);
        EXPECT_EQ(other, c) << mode;
        EXPECT_EQ(other.Axis1().StartPoint, -12.345678901234);
        EXPECT_EQ(other.Axis2().Name, QStringLiteral("Y"));
        EXPECT_EQ(other.Axis2().Id(), QStringLiteral("Axis2"));
    }
}

// Without a mode element the two points go to axis 1, which gets the fixed name X, and the mode is
// one-axis.
TEST(DPConfig, OlderFormReadsFirstAndSecondPoint)
{
    const TDPConfig c = loaded(QStringLiteral(
        "<File><DPConfig><FirstPoint>12.5</FirstPoint><SecondPoint>-40</SecondPoint></DPConfig></File>"));
    EXPECT_EQ(c.Mode(), _dpm_linear_1D);
    EXPECT_EQ(c.Axis1().Name, QStringLiteral("X"));
    EXPECT_EQ(c.Axis1().StartPoint, 12.5);
    EXPECT_EQ(c.Axis1().EndPoint, -40.0);
    EXPECT_EQ(c.GetMovementSign(), -1);
}

TEST(DPConfig, OlderFormAndMissingElementsReadAsZero)
{
    // An empty mode element counts as the older form too. In the last text the start point of 5 is
    // therefore ignored, and axis 1 reads 0 because there is no FirstPoint.
    for (const char* xml : {"<File/>", "<File><DPConfig/></File>",
                            "<File><DPConfig><DPMode></DPMode></DPConfig></File>",
                            "<File><DPConfig><DPMode/><DPAxisConfigAxis1><StartPoint>5</StartPoint>"
                            "</DPAxisConfigAxis1></DPConfig></File>"}) {
        const TDPConfig c = loaded(QString::fromLatin1(xml), withMode("2"));
        EXPECT_EQ(c.Mode(), _dpm_linear_1D) << xml;
        EXPECT_EQ(c.Axis1().Name, QStringLiteral("X")) << xml;
        EXPECT_EQ(c.Axis1().StartPoint, 0.0) << xml;
        EXPECT_EQ(c.Axis1().EndPoint, 0.0) << xml;
    }
}

TEST(DPConfig, OlderFormClearsAxesTwoAndThreeOfTheFileBefore)
{
    // Axes 2 and 3 start out filled, so the empty values below can only come from the load. Their
    // ids must survive the clearing.
    const TDPConfig before = withMode("2");
    ASSERT_EQ(before.Axis2().Name, QStringLiteral("Y"));
    const TDPConfig c = loaded(
        QStringLiteral("<File><DPConfig><FirstPoint>1</FirstPoint><SecondPoint>2</SecondPoint>"
                       "</DPConfig></File>"),
        before);
    for (const TDPAxisConfig* a : {&c.Axis2(), &c.Axis3()}) {
        EXPECT_TRUE(a->Name.isEmpty());
        EXPECT_EQ(a->StartPoint, 0.0);
        EXPECT_EQ(a->EndPoint, 0.0);
    }
    EXPECT_EQ(c.Axis2().Id(), QStringLiteral("Axis2"));
    EXPECT_EQ(c.Axis3().Id(), QStringLiteral("Axis3"));
}

// Text that is present but names no known mode differs from an empty mode element: it falls back
// to one-axis, yet the numbered axes are still read.
TEST(DPConfig, UnreadableModeIsOneAxisWithAxesReadNormally)
{
    for (const char* mode : {"abc", "7", "-1"}) {
        const TDPConfig c = withMode(mode);
        EXPECT_EQ(c.Mode(), _dpm_linear_1D) << mode;
        EXPECT_EQ(c.Axis1().Name, QStringLiteral("Z")) << mode;
        EXPECT_EQ(c.Axis1().EndPoint, -250.5) << mode;
        EXPECT_EQ(c.Axis3().StartPoint, -3.0) << mode;
    }
}

TEST(DPConfig, CurrentFormMissingAxisReadsAsEmpty)
{
    // The starting configuration has axis 2 named Y and axis 3 ending at 7.25. Both must be reset
    // although the XML mentions neither.
    const TDPConfig c = loaded(QStringLiteral("<File><DPConfig><DPMode>1</DPMode>") +
                                   axisXml(1, "A", "1", "2") + QStringLiteral("</DPConfig></File>"),
                               withMode("2"));
    EXPECT_EQ(c.Mode(), _dpm_linear_2D);
    EXPECT_EQ(c.Axis1().Name, QStringLiteral("A"));
    EXPECT_TRUE(c.Axis2().Name.isEmpty());
    EXPECT_EQ(c.Axis3().EndPoint, 0.0);
}

TEST(DPConfig, AssignCopiesModeAndAxes)
{
    const TDPConfig source = withMode("1");
    TDPConfig c;
    c.Assign(source);
    EXPECT_EQ(c, source);
    EXPECT_EQ(c.Mode(), _dpm_linear_2D);

    // Assigning an axis copies its id as well, so Axis3 becomes Axis1. The length is the distance
    // without sign: from 100 to -250.5 is 350.5.
    TDPAxisConfig a(QStringLiteral("Axis3"));
    a.Assign(source.Axis1());
    EXPECT_EQ(a.Id(), QStringLiteral("Axis1"));
    EXPECT_EQ(a.Name, QStringLiteral("Z"));
    EXPECT_DOUBLE_EQ(a.GetLength(), 350.5);
}

TEST(DCConfig, RadiusRoundTripAndMissingRadius)
{
    TDCConfig c;
    c.Radius = 150.25;
    TXMLFileHelper h;
    QDomElement root = h.BeginSaveToFile();
    c.SaveToXML(root);
    EXPECT_EQ(root.firstChildElement("DCConfig").firstChildElement("Radius").text(),
              QStringLiteral("150.25"));
    TDCConfig back;
    back.LoadFromXML(root);
    EXPECT_EQ(back.Radius, 150.25);

    // back still holds 150.25 from the load before, so reading 0 shows that a missing radius
    // resets the field.
    ParsedDoc empty(QStringLiteral("<File><DCConfig/></File>"));
    back.LoadFromXML(empty.root);
    EXPECT_EQ(back.Radius, 0.0);
}

} // namespace
