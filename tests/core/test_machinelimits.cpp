#include "core/machinelimits.h"

#include "core/container.h"
#include "core/xmlhelper.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <unistd.h>
#include <vector>

using namespace zyl;

namespace {

// Every limit of a group, in a fixed order, with a label for messages.
struct LimitRef {
    QString label;
    double* value;
};

std::vector<LimitRef> allLimits(TMachineParams& g)
{
    std::vector<LimitRef> out;
    auto iso = [&out](TISOParams& s) {
        const QString n = s.StandardName;
        out.push_back({n + ".AccuracyForward", &s.AccuracyForward});
        out.push_back({n + ".AccuracyReverse", &s.AccuracyReverse});
        out.push_back({n + ".AccuracyBidirectional", &s.AccuracyBidirectional});
        out.push_back({n + ".RepeatabilityForward", &s.RepeatabilityForward});
        out.push_back({n + ".RepeatabilityReverse", &s.RepeatabilityReverse});
        out.push_back({n + ".RepeatabilityBidirectional", &s.RepeatabilityBidirectional});
        out.push_back({n + ".ReverseMean", &s.ReverseMean});
        out.push_back({n + ".ReverseMax", &s.ReverseMax});
        out.push_back({n + ".PositioningErrorForward", &s.PositioningErrorForward});
        out.push_back({n + ".PositioningErrorReverse", &s.PositioningErrorReverse});
        out.push_back({n + ".PositioningErrorBidirectional", &s.PositioningErrorBidirectional});
        out.push_back({n + ".PositioningErrorBidirectionalMean", &s.PositioningErrorBidirectionalMean});
    };
    auto vdi = [&out](TVDIParams& s) {
        const QString n = s.StandardName;
        out.push_back({n + ".Vdi_dok_p", &s.Vdi_dok_p});
        out.push_back({n + ".Vdi_dok_t", &s.Vdi_dok_t});
        out.push_back({n + ".Vdi_pa", &s.Vdi_pa});
        out.push_back({n + ".Vdi_p", &s.Vdi_p});
        out.push_back({n + ".Vdi_pow_p", &s.Vdi_pow_p});
        out.push_back({n + ".Vdi_pow_t", &s.Vdi_pow_t});
        out.push_back({n + ".Vdi_psMax", &s.Vdi_psMax});
        out.push_back({n + ".Vdi_psMean", &s.Vdi_psMean});
        out.push_back({n + ".Vdi_psu", &s.Vdi_psu});
        out.push_back({n + ".Vdi_lzs", &s.Vdi_lzs});
        out.push_back({n + ".Vdi_lzm", &s.Vdi_lzm});
    };
    iso(g.FNTBA);
    iso(g.FISO1997);
    iso(g.FISO2014);
    iso(g.FGB);
    iso(g.FASME);
    iso(g.FJIS1999);
    iso(g.FKestrova);
    vdi(g.FVDI);
    vdi(g.FVDI2617);
    TBSIParams& b = g.FBSI;
    for (auto [n, p] : {std::pair{"Bsi_pow_p", &b.Bsi_pow_p}, {"Bsi_pow_t", &b.Bsi_pow_t},
                        {"Bsi_pow_d", &b.Bsi_pow_d}, {"Bsi_d", &b.Bsi_d}, {"Bsi_ru", &b.Bsi_ru},
                        {"Bsi_ru2", &b.Bsi_ru2}, {"Bsi_rb", &b.Bsi_rb}, {"Bsi_lzs", &b.Bsi_lzs},
                        {"Bsi_lzm", &b.Bsi_lzm}})
        out.push_back({QStringLiteral("BSI.") + QLatin1String(n), p});
    out.push_back({"PN.Pn_mar", &g.FPN.Pn_mar});
    out.push_back({"PN.Pn_rpmax", &g.FPN.Pn_rpmax});
    out.push_back({"PN.Pn_nmax", &g.FPN.Pn_nmax});
    out.push_back({"JIS.JIS_Aca", &g.FJIS.JIS_Aca});
    out.push_back({"JIS.JIS_ACR", &g.FJIS.JIS_ACR});
    out.push_back({"JIS.JIS_Rep", &g.FJIS.JIS_Rep});
    out.push_back({"JIS.JIS_LM", &g.FJIS.JIS_LM});
    return out;
}

// A container file holding `xml` as its one stream (UTF-16LE with BOM, as
// the program writes it).
void writeContainer(const QString& path, const QString& xml)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : xml) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TZYLMeasurementFile f;
    f.Add(&stream);
    ASSERT_TRUE(f.SaveToFile(path));
}

// <name><e0>base+0</e0><e1>base+1</e1>...</name>
QString setXml(const QString& name, const QStringList& elements, double base)
{
    QString s = "<" + name + ">";
    for (int i = 0; i < elements.size(); ++i)
        s += "<" + elements[i] + ">" + QString::number(base + i, 'g', 17) + "</" + elements[i] + ">";
    return s + "</" + name + ">";
}

const QStringList kIsoElements = {
    "AccuracyForward", "AccuracyReverse", "AccuracyBidirectional", "RepeatabilityForward",
    "RepeatabilityReverse", "RepeatabilityBidirectional", "ReverseMean", "ReverseMax",
    "PositioningErrorForward", "PositioningErrorReverse", "PositioningErrorBidirectional",
    "PositioningErrorBidirectionalMean"};
const QStringList kVdiElements = {"AccuracyForward", "AccuracyReverse", "Pa", "P",
                                  "RepeatabilityForward", "RepeatabilityReverse", "ReverseMean",
                                  "ReverseMax", "psMean", "psMax", "psu"};
const QStringList kBsiElements = {"AccuracyForward", "AccuracyReverse", "AccuracyBidirectional",
                                  "D", "RU", "RU2", "RB", "ReverseMax", "ReverseMax"};

class MachineLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetMachineDataFolder(dir.path());
    }
    void TearDown() override { SetMachineDataFolder(QString()); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(MachineLimitsTest, PathComesFromTheDataFolder)
{
    EXPECT_EQ(TMachineList::PrepareFilePath(), dir.filePath("machinesErrorLimits.dat"));
    SetMachineDataFolder(QString());
    // Test mode of QStandardPaths keeps the default away from the user's files.
    const QString def = TMachineList::PrepareFilePath();
    EXPECT_TRUE(def.endsWith("/ZYL_Software/machinesErrorLimits.dat")) << def.toStdString();
    EXPECT_TRUE(def.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

TEST_F(MachineLimitsTest, NewObjectsHoldNoLimits)
{
    TMachine m;
    EXPECT_TRUE(m.FName.isEmpty());
    EXPECT_TRUE(m.FNotes.isEmpty());
    EXPECT_EQ(m.FPositioningParameters.ElementName(), "MachineParamsPositioning");
    EXPECT_EQ(m.FDPParameters.ElementName(), "MachineParamsDP");
    EXPECT_EQ(m.FAngularPositioningParameters.ElementName(), "MachineParamsAngularPositioning");
    for (TMachineParams* g : {&m.FPositioningParameters, &m.FDPParameters,
                              &m.FAngularPositioningParameters}) {
        const auto limits = allLimits(*g);
        EXPECT_EQ(limits.size(), 122u);
        for (const auto& l : limits)
            EXPECT_EQ(*l.value, 0.0) << l.label.toStdString();
    }
}

TEST_F(MachineLimitsTest, SaveAndLoadKeepEveryLimitNameAndOrder)
{
    const QStringList names = {QStringLiteral("Frezarka \"A\" <&> Zażółć"), QString(),
                               QStringLiteral("  spaced  \t\u20ac\U0001F600"), QStringLiteral("   "),
                               QStringLiteral("\t")};
    const QStringList notes = {QStringLiteral("line 1\nline 2\n"), QStringLiteral("'only' & notes"),
                               QString(), QStringLiteral("\r\n\r\n"), QStringLiteral(" \t\n ")};
    TMachineList list;
    int n = 0;
    for (int i = 0; i < names.size(); ++i) {
        TMachine* m = list.Add();
        m->FName = names[i];
        m->FNotes = notes[i];
        for (int g = 0; g < 3; ++g)
            for (const auto& l : allLimits(m->Group(g))) {
                // Every limit of the file distinct; at most 15 digits, which
                // is what the file keeps.
                *l.value = (1125.0 * ++n + 1.0) / 1000.0;
            }
    }
    // JIS 1999, ASME and GB hold their bidirectional limit in
    // PositioningErrorBidirectional; a mean read for them becomes that limit
    // (AnOldMeanOfTheSetsWithoutMIsTheirBidirectionalLimit), so none is kept.
    for (int i = 0; i < list.Count(); ++i)
        for (int g = 0; g < 3; ++g)
            for (TISOParams* s : {&list.Machine(i)->Group(g).FGB, &list.Machine(i)->Group(g).FASME,
                                  &list.Machine(i)->Group(g).FJIS1999})
                s->PositioningErrorBidirectionalMean = 0.0;
    list.Machine(0)->FPositioningParameters.FISO2014.AccuracyForward = -2.5;  // negative: no limit
    list.Machine(2)->FAngularPositioningParameters.FPN.Pn_nmax = 123456789.123456;

    ASSERT_TRUE(list.SaveToFile());
    ASSERT_TRUE(TMachineList::FileExists());

    TMachineList back;
    back.Add()->FName = "stale";  // loading replaces whatever was there
    ASSERT_TRUE(back.LoadFromFile());
    ASSERT_EQ(back.Count(), names.size());
    EXPECT_EQ(back.GetMachineNameList(), names);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(back.Machine(i)->FNotes, notes[i]);
        for (int g = 0; g < 3; ++g) {
            const auto want = allLimits(list.Machine(i)->Group(g));
            const auto got = allLimits(back.Machine(i)->Group(g));
            for (std::size_t k = 0; k < want.size(); ++k)
                EXPECT_EQ(*got[k].value, *want[k].value)
                    << "machine " << i << " group " << g << " " << want[k].label.toStdString();
        }
    }
}

TEST_F(MachineLimitsTest, StoredLayoutKeepsElementNamesAndBothBsiReversals)
{
    TMachineList list;
    TMachine* m = list.Add();
    m->FName = "M";
    m->FDPParameters.FBSI.Bsi_lzs = 7.25;
    m->FDPParameters.FBSI.Bsi_lzm = 9.5;
    m->FDPParameters.FVDI.Vdi_psMean = 3.5;
    m->FDPParameters.FVDI.Vdi_psMax = 4.5;
    ASSERT_TRUE(list.SaveToFile());

    TXMLFileHelper h;
    const QDomElement root = h.LoadFromFile(TMachineList::PrepareFilePath());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.attribute("MachineCount"), "1");
    const QDomElement machine = root.firstChildElement();
    ASSERT_EQ(machine.tagName(), "Machine");

    QStringList groups;
    for (QDomElement e = machine.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        groups << e.tagName();
    EXPECT_EQ(groups, (QStringList{"Name", "Notes", "MachineParamsPositioning", "MachineParamsDP",
                                   "MachineParamsAngularPositioning"}));

    const QDomElement dp = machine.firstChildElement("MachineParamsDP");
    QStringList sets;
    for (QDomElement e = dp.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        sets << e.tagName();
    EXPECT_EQ(sets, (QStringList{"NTBA", "ISO1997", "ISO2014", "GB", "ASME", "JIS1999", "Kestrova",
                                 "VDI", "VDI2617", "BSI", "PN", "JIS"}));

    auto children = [](const QDomElement& set) {
        QStringList names, texts;
        for (QDomElement e = set.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            names << e.tagName();
            texts << e.text();
        }
        return std::pair{names, texts};
    };
    const auto [bsiNames, bsiTexts] = children(dp.firstChildElement("BSI"));
    EXPECT_EQ(bsiNames, kBsiElements);
    EXPECT_EQ(bsiTexts.mid(7), (QStringList{"7.25", "9.5"}));  // mean first, then max
    const auto [vdiNames, vdiTexts] = children(dp.firstChildElement("VDI"));
    EXPECT_EQ(vdiNames, kVdiElements);
    EXPECT_EQ(vdiTexts.mid(8, 2), (QStringList{"3.5", "4.5"}));
    EXPECT_EQ(children(dp.firstChildElement("ISO2014")).first, kIsoElements);
    EXPECT_EQ(children(dp.firstChildElement("PN")).first, (QStringList{"mar", "rpmax", "nmax"}));
    EXPECT_EQ(children(dp.firstChildElement("JIS")).first,
              (QStringList{"AccuracyForward", "AccuracyReverse", "Repeatability", "LM"}));
}

// A document written by hand from the format: each element lands in its
// field, the two BSI "ReverseMax" in their order, missing parts read 0.
TEST_F(MachineLimitsTest, ReadsAHandWrittenDocument)
{
    // Positioning: every set except "GB"; DP group missing; angular: only PN,
    // with broken values.
    QString pos;
    const QStringList isoSets = {"NTBA", "ISO1997", "ISO2014", "ASME", "JIS1999", "Kestrova"};
    for (int i = 0; i < isoSets.size(); ++i)
        pos += setXml(isoSets[i], kIsoElements, 100.0 * (i + 1));
    pos += setXml("VDI", kVdiElements, 1000);
    pos += setXml("VDI2617", kVdiElements, 2000);
    pos += setXml("BSI", kBsiElements, 3000);
    pos += setXml("PN", {"mar", "rpmax", "nmax"}, 4000);
    pos += setXml("JIS", {"AccuracyForward", "AccuracyReverse", "Repeatability", "LM"}, 5000);
    const QString angular =
        "<PN><mar>abc</mar><rpmax></rpmax><nmax>NAN</nmax></PN>"
        "<JIS><AccuracyForward>1,5</AccuracyForward><AccuracyReverse>+-5</AccuracyReverse>"
        "<Repeatability>+5</Repeatability><LM> 2.5 </LM></JIS>";
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-16\"?>"
                        "<File MachineCount=\"1\"><Machine><Name>Tokarka</Name>"
                        "<MachineParamsPositioning>" + pos + "</MachineParamsPositioning>"
                        "<MachineParamsAngularPositioning>" + angular +
                        "</MachineParamsAngularPositioning></Machine></File>";
    writeContainer(TMachineList::PrepareFilePath(), xml);

    TMachineList list;
    ASSERT_TRUE(list.LoadFromFile());
    ASSERT_EQ(list.Count(), 1);
    TMachine& m = *list.Machine(0);
    EXPECT_EQ(m.FName, "Tokarka");
    EXPECT_EQ(m.FNotes, "");  // missing text element

    TMachineParams& p = m.FPositioningParameters;
    const std::vector<TISOParams*> isos = {&p.FNTBA, &p.FISO1997, &p.FISO2014,
                                           &p.FASME, &p.FJIS1999, &p.FKestrova};
    for (int i = 0; i < int(isos.size()); ++i) {
        const double b = 100.0 * (i + 1);
        const TISOParams& s = *isos[std::size_t(i)];
        SCOPED_TRACE(s.StandardName.toStdString());
        EXPECT_EQ(s.AccuracyForward, b + 0);
        EXPECT_EQ(s.AccuracyReverse, b + 1);
        EXPECT_EQ(s.AccuracyBidirectional, b + 2);
        EXPECT_EQ(s.RepeatabilityForward, b + 3);
        EXPECT_EQ(s.RepeatabilityReverse, b + 4);
        EXPECT_EQ(s.RepeatabilityBidirectional, b + 5);
        EXPECT_EQ(s.ReverseMean, b + 6);
        EXPECT_EQ(s.ReverseMax, b + 7);
        EXPECT_EQ(s.PositioningErrorForward, b + 8);
        EXPECT_EQ(s.PositioningErrorReverse, b + 9);
        // JIS 1999 and ASME report no M: a mean stored for them was typed
        // into their "Mean" edit and is the bidirectional limit.
        const bool meanIsE = &s == &p.FASME || &s == &p.FJIS1999;
        EXPECT_EQ(s.PositioningErrorBidirectional, meanIsE ? b + 11 : b + 10);
        EXPECT_EQ(s.PositioningErrorBidirectionalMean, meanIsE ? 0.0 : b + 11);
    }
    for (const auto& l : allLimits(p)) {
        if (l.label.startsWith("GB.")) {
            EXPECT_EQ(*l.value, 0.0) << l.label.toStdString();
        }
    }

    for (auto [s, b] : {std::pair{&p.FVDI, 1000.0}, {&p.FVDI2617, 2000.0}}) {
        SCOPED_TRACE(s->StandardName.toStdString());
        EXPECT_EQ(s->Vdi_dok_p, b + 0);
        EXPECT_EQ(s->Vdi_dok_t, b + 1);
        EXPECT_EQ(s->Vdi_pa, b + 2);
        EXPECT_EQ(s->Vdi_p, b + 3);
        EXPECT_EQ(s->Vdi_pow_p, b + 4);
        EXPECT_EQ(s->Vdi_pow_t, b + 5);
        EXPECT_EQ(s->Vdi_lzs, b + 6);
        EXPECT_EQ(s->Vdi_lzm, b + 7);
        EXPECT_EQ(s->Vdi_psMean, b + 8);
        EXPECT_EQ(s->Vdi_psMax, b + 9);
        EXPECT_EQ(s->Vdi_psu, b + 10);
    }
    const TBSIParams& bsi = p.FBSI;
    EXPECT_EQ(bsi.Bsi_pow_p, 3000);
    EXPECT_EQ(bsi.Bsi_pow_t, 3001);
    EXPECT_EQ(bsi.Bsi_pow_d, 3002);
    EXPECT_EQ(bsi.Bsi_d, 3003);
    EXPECT_EQ(bsi.Bsi_ru, 3004);
    EXPECT_EQ(bsi.Bsi_ru2, 3005);
    EXPECT_EQ(bsi.Bsi_rb, 3006);
    EXPECT_EQ(bsi.Bsi_lzs, 3007);  // first "ReverseMax"
    EXPECT_EQ(bsi.Bsi_lzm, 3008);  // second "ReverseMax"
    EXPECT_EQ(p.FPN.Pn_mar, 4000);
    EXPECT_EQ(p.FPN.Pn_rpmax, 4001);
    EXPECT_EQ(p.FPN.Pn_nmax, 4002);
    EXPECT_EQ(p.FJIS.JIS_Aca, 5000);
    EXPECT_EQ(p.FJIS.JIS_ACR, 5001);
    EXPECT_EQ(p.FJIS.JIS_Rep, 5002);
    EXPECT_EQ(p.FJIS.JIS_LM, 5003);

    for (const auto& l : allLimits(m.FDPParameters))
        EXPECT_EQ(*l.value, 0.0) << "DP." << l.label.toStdString();
    // Unparsable, empty, non-finite and ',' texts: no limit; blanks around a
    // number are fine.
    const TMachineParams& a = m.FAngularPositioningParameters;
    EXPECT_EQ(a.FPN.Pn_mar, 0.0);
    EXPECT_EQ(a.FPN.Pn_rpmax, 0.0);
    EXPECT_EQ(a.FPN.Pn_nmax, 0.0);
    EXPECT_EQ(a.FJIS.JIS_Aca, 0.0);
    EXPECT_EQ(a.FJIS.JIS_ACR, 0.0);  // "+-5": two signs are no number
    EXPECT_EQ(a.FJIS.JIS_Rep, 5.0);
    EXPECT_EQ(a.FJIS.JIS_LM, 2.5);
}

// Files saved before kept the "Mean" edit of JIS 1999, ASME and GB under
// "PositioningErrorBidirectionalMean": that value is the bidirectional limit
// the report holds E to; the ISO sets keep their M apart.
TEST_F(MachineLimitsTest, AnOldMeanOfTheSetsWithoutMIsTheirBidirectionalLimit)
{
    auto set = [](const QString& name, const QString& e, const QString& m) -> QString {
        return "<" + name + "><PositioningErrorBidirectional>" + e + "</PositioningErrorBidirectional>"
               "<PositioningErrorBidirectionalMean>" + m + "</PositioningErrorBidirectionalMean></" + name + ">";
    };
    // GB typed in the old window, ASME converted from the old list (no mean),
    // JIS 1999 both, ISO 1997 both.
    const QString groups = set("GB", "0", "4.5") + set("ASME", "10", "0") + set("JIS1999", "10", "2.5")
                           + set("ISO1997", "10", "2.5");
    writeContainer(TMachineList::PrepareFilePath(),
                   "<?xml version=\"1.0\" encoding=\"utf-16\"?><File MachineCount=\"1\"><Machine>"
                   "<MachineParamsPositioning>" + groups + "</MachineParamsPositioning>"
                   "<MachineParamsDP>" + groups + "</MachineParamsDP>"
                   "<MachineParamsAngularPositioning>" + groups + "</MachineParamsAngularPositioning>"
                   "</Machine></File>");
    TMachineList list;
    ASSERT_TRUE(list.LoadFromFile());
    ASSERT_EQ(list.Count(), 1);
    for (int g : {TMachine::Positioning, TMachine::DP, TMachine::AngularPositioning}) {
        const TMachineParams& p = list.Machine(0)->Group(g);
        EXPECT_EQ(p.FGB.PositioningErrorBidirectional, 4.5);
        EXPECT_EQ(p.FASME.PositioningErrorBidirectional, 10.0);
        EXPECT_EQ(p.FJIS1999.PositioningErrorBidirectional, 2.5);
        for (const TISOParams* s : {&p.FGB, &p.FASME, &p.FJIS1999})
            EXPECT_EQ(s->PositioningErrorBidirectionalMean, 0.0);
        EXPECT_EQ(p.FISO1997.PositioningErrorBidirectional, 10.0);
        EXPECT_EQ(p.FISO1997.PositioningErrorBidirectionalMean, 2.5);
    }
    // Written again and read back, the limits stay.
    ASSERT_TRUE(list.SaveToFile());
    TMachineList again;
    ASSERT_TRUE(again.LoadFromFile());
    EXPECT_EQ(again.Machine(0)->FPositioningParameters.FGB.PositioningErrorBidirectional, 4.5);
    EXPECT_EQ(again.Machine(0)->FPositioningParameters.FJIS1999.PositioningErrorBidirectional, 2.5);
}

TEST_F(MachineLimitsTest, BsiWithASingleReversalElement)
{
    writeContainer(TMachineList::PrepareFilePath(),
                   "<File MachineCount=\"1\"><Machine><MachineParamsPositioning><BSI>"
                   "<ReverseMax>6.5</ReverseMax><RB>2</RB></BSI>"
                   "</MachineParamsPositioning></Machine></File>");
    TMachineList list;
    ASSERT_TRUE(list.LoadFromFile());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Machine(0)->FPositioningParameters.FBSI.Bsi_lzs, 6.5);
    EXPECT_EQ(list.Machine(0)->FPositioningParameters.FBSI.Bsi_lzm, 0.0);
    EXPECT_EQ(list.Machine(0)->FPositioningParameters.FBSI.Bsi_rb, 2.0);
}

TEST_F(MachineLimitsTest, MachineCountOnlyLimitsWhatIsRead)
{
    const QString machines = "<Machine><Name>A</Name></Machine>"
                             "<Other/>"
                             "<Machine><Name>B</Name></Machine>";
    struct Case {
        QString attribute;
        QStringList names;
    };
    const Case cases[] = {
        {"MachineCount=\"5\"", {"A", "B"}},  // more than present: those present
        {"MachineCount=\"2\"", {"A", "B"}},
        {"MachineCount=\"1\"", {"A"}},
        {"MachineCount=\"0\"", {}},
        {"", {}},                              // missing: empty list
        {"MachineCount=\"-3\"", {}},
        {"MachineCount=\"two\"", {"A", "B"}},  // broken: what is there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute.toStdString());
        writeContainer(TMachineList::PrepareFilePath(),
                       "<File " + c.attribute + ">" + machines + "</File>");
        TMachineList list;
        EXPECT_TRUE(list.LoadFromFile());
        EXPECT_EQ(list.GetMachineNameList(), c.names);
    }
}

TEST_F(MachineLimitsTest, UnreadableFilesGiveAnEmptyList)
{
    const QString path = TMachineList::PrepareFilePath();
    TMachineList list;
    list.Add();
    EXPECT_FALSE(list.LoadFromFile());  // no file
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(TMachineList::FileExists());

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<File MachineCount=\"1\"><Machine/></File>");  // plain XML, no container
    }
    list.Add();
    EXPECT_FALSE(list.LoadFromFile());
    EXPECT_EQ(list.Count(), 0);

    writeContainer(path, "not xml at all");
    EXPECT_FALSE(list.LoadFromFile());
    EXPECT_EQ(list.Count(), 0);

    writeContainer(path, "<Other MachineCount=\"1\"><Machine/></Other>");
    EXPECT_FALSE(list.LoadFromFile());
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(MachineLimitsTest, SaveCreatesTheFolder)
{
    SetMachineDataFolder(dir.filePath("a/b"));
    TMachineList list;
    list.Add()->FName = "X";
    ASSERT_TRUE(list.SaveToFile());
    TMachineList back;
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_EQ(back.GetMachineNameList(), QStringList{"X"});
}

TEST_F(MachineLimitsTest, FailedSaveIsReportedAndKeepsTheFile)
{
    // The folder cannot be created: a plain file stands where it should be
    // (works for root too, unlike a read-only folder).
    {
        QFile blocker(dir.filePath("blocked"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SetMachineDataFolder(dir.filePath("blocked/data"));
    TMachineList list;
    list.Add()->FName = "X";
    EXPECT_FALSE(list.SaveToFile());

    // The target is a folder: the save fails and nothing there changes.
    SetMachineDataFolder(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("machinesErrorLimits.dat"));
    EXPECT_FALSE(list.SaveToFile());
    EXPECT_TRUE(QFileInfo(TMachineList::PrepareFilePath()).isDir());

    // No data folder at all.
    EXPECT_FALSE(list.SaveToFile(QString()));
}

TEST_F(MachineLimitsTest, TextsThatXmlCannotHoldDoNotSpoilTheFile)
{
    TMachineList list;
    TMachine* a = list.Add();
    a->FName = QStringLiteral("bad\x01na\x1Fme") + QChar(0xD800) + "!";
    a->FNotes = "tab\there\r\nCRLF";
    a->FPositioningParameters.FJIS.JIS_LM = 4.0;
    list.Add()->FName = "second";
    ASSERT_TRUE(list.SaveToFile());

    TMachineList back;
    ASSERT_TRUE(back.LoadFromFile());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Machine(0)->FName, "badname!");
    EXPECT_EQ(back.Machine(0)->FNotes, "tab\there\r\nCRLF");
    EXPECT_EQ(back.Machine(0)->FPositioningParameters.FJIS.JIS_LM, 4.0);
    EXPECT_EQ(back.Machine(1)->FName, "second");
}

TEST_F(MachineLimitsTest, AddDeleteAndIndexing)
{
    TMachineList list;
    EXPECT_EQ(list.Machine(0), nullptr);
    EXPECT_FALSE(list.Delete(0));
    for (const char* n : {"a", "b", "c"})
        list.Add()->FName = n;
    EXPECT_TRUE(list.Delete(1));
    EXPECT_FALSE(list.Delete(2));
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_EQ(list.GetMachineNameList(), (QStringList{"a", "c"}));
    EXPECT_EQ(list.Machine(-1), nullptr);
    EXPECT_EQ(list.Machine(1)->FName, "c");
    TMachine m;
    EXPECT_EQ(&m.Group(TMachine::Positioning), &m.FPositioningParameters);
    EXPECT_EQ(&m.Group(TMachine::DP), &m.FDPParameters);
    EXPECT_EQ(&m.Group(TMachine::AngularPositioning), &m.FAngularPositioningParameters);
}

// Every kind of damage is refused with its reason, and the list never
// writes over the file it could not read while that file is there: the
// operator's machines may still be in it.
TEST_F(MachineLimitsTest, ADamagedFileSaysWhyAndIsNotWrittenOver)
{
    const QString path = TMachineList::PrepareFilePath();
    TMachineList saved;
    saved.Add()->FName = "Mill";
    saved.Add()->FName = "Lathe";
    ASSERT_TRUE(saved.SaveToFile());
    QByteArray good;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        good = f.readAll();
    }
    QByteArray flipped = good;
    flipped[good.size() / 3] = char(flipped[good.size() / 3] ^ 0x20);

    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> cases = {
        {"one byte flipped", [&] { QFile f(path); f.open(QIODevice::WriteOnly); f.write(flipped); }, "checksum"},
        {"cut in half", [&] { QFile f(path); f.open(QIODevice::WriteOnly); f.write(good.left(good.size() / 2)); },
         "does not end as a tolerance-limit file does"},
        {"zero bytes", [&] { QFile f(path); f.open(QIODevice::WriteOnly); }, "the file is empty"},
        {"another root element", [&] { writeContainer(path, "<Other MachineCount=\"1\"><Machine/></Other>"); },
         "root element is \"Other\""},
        {"no XML", [&] { writeContainer(path, "not xml at all"); }, "no XML"},
    };
    for (const auto& [name, damage, reason] : cases) {
        SCOPED_TRACE(name);
        damage();
        QByteArray bytes;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        TMachineList list;
        EXPECT_FALSE(list.LoadFromFile());
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(list.LoadError().contains(QLatin1String(reason))) << list.LoadError().toStdString();

        list.Add()->FName = "typed after";
        EXPECT_FALSE(list.SaveToFile());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == bytes);
        f.close();

        // Once it is out of the way (moved aside), the list saves.
        ASSERT_TRUE(QFile::rename(path, dir.filePath("aside.dat")));
        EXPECT_TRUE(list.SaveToFile());
        ASSERT_TRUE(QFile::remove(dir.filePath("aside.dat")));
    }

    // A sound file and a missing one give no reason, and saving is free.
    ASSERT_TRUE(saved.SaveToFile());
    TMachineList list;
    EXPECT_TRUE(list.LoadFromFile());
    EXPECT_TRUE(list.LoadError().isEmpty());
    EXPECT_TRUE(list.SaveToFile());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(list.LoadFromFile());
    EXPECT_TRUE(list.LoadError().isEmpty());

    // A file the system does not let us read (not for root, who reads all).
    if (geteuid() != 0) {
        ASSERT_TRUE(saved.SaveToFile());
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
        EXPECT_FALSE(list.LoadFromFile());
        EXPECT_FALSE(list.LoadError().isEmpty());
        EXPECT_FALSE(list.SaveToFile());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
