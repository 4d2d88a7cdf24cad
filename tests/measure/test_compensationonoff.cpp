// The part program that switches an axis's encoder compensation on or off.

#include "measure/compensation/compensation.h"
#include "measure/compensation/onoffprogram.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zyl;

namespace {

TEST(CompOnOffProgram, LinesByTypeSystemAxisAndSwitch)
{
    struct Row {
        const char* name;
        TOnOffSiemensType type;
        int system;
        const char* axis;
        bool on;
        QStringList want;
    };
    const std::vector<Row> rows = {
        {"840, SYSTEM 0, AX1, ON", TOnOffSiemensType::_840, 0, "AX1", true,
         {"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=1", "N32450 $MA_BACKLASH[0,AX1]=0", "NEWCONF", "M17"}},
        {"840, SYSTEM 1, AX12, OFF", TOnOffSiemensType::_840, 1, "AX12", false,
         {"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[1,AX12]=0", "N32450 $MA_BACKLASH[1,AX12]=0", "NEWCONF",
          "M17"}},
        {"828: no channel line, no NEWCONF", TOnOffSiemensType::_828, 0, "AX3", true,
         {"N32700 $MA_ENC_COMP_ENABLE[0,AX3]=1", "N32450 $MA_BACKLASH[0,AX3]=0", "M17"}},
        {"810: channel line, no NEWCONF", TOnOffSiemensType::_810, 1, "AX20", false,
         {"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[1,AX20]=0", "N32450 $MA_BACKLASH[1,AX20]=0", "M17"}},
        {"a typed machine axis name", TOnOffSiemensType::_840, 0, "X1_B", true,
         {"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,X1_B]=1", "N32450 $MA_BACKLASH[0,X1_B]=0", "NEWCONF",
          "M17"}},
    };
    for (const Row& r : rows) {
        TOnOffCompensationOptions o;
        o.type = r.type;
        o.measurementSystem = r.system;
        o.axis = QLatin1String(r.axis);
        o.on = r.on;
        EXPECT_TRUE(OnOffCompensationInputError(o).isEmpty()) << r.name;
        EXPECT_EQ(GenerateSiemens(o), r.want) << r.name << ": " << GenerateSiemens(o).join('|').toStdString();
    }
}

TEST(CompOnOffProgram, DefaultsAreTheDialogsDesignValues)
{
    // 840, SYSTEM 0, AX1, OFF.
    EXPECT_EQ(GenerateSiemens(TOnOffCompensationOptions{}),
              (QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0", "N32450 $MA_BACKLASH[0,AX1]=0",
                           "NEWCONF", "M17"}));
}

TEST(CompOnOffProgram, RefusesInputThatWouldBreakTheProgram)
{
    std::vector<std::pair<const char*, TOnOffCompensationOptions>> bad;
    auto with = [&](const char* name, auto change) {
        TOnOffCompensationOptions o;
        change(o);
        bad.emplace_back(name, o);
    };
    with("empty axis", [](TOnOffCompensationOptions& o) { o.axis.clear(); });
    with("axis closing the index", [](TOnOffCompensationOptions& o) { o.axis = QStringLiteral("AX1]=1\nM30"); });
    with("axis with a blank", [](TOnOffCompensationOptions& o) { o.axis = QStringLiteral(" AX1"); });
    with("axis starting with a digit", [](TOnOffCompensationOptions& o) { o.axis = QStringLiteral("1AX"); });
    with("axis of 32 characters", [](TOnOffCompensationOptions& o) { o.axis = QString(32, u'A'); });
    with("axis with a non-ASCII letter", [](TOnOffCompensationOptions& o) { o.axis = QStringLiteral("A\u00C4"); });
    with("measuring system 2", [](TOnOffCompensationOptions& o) { o.measurementSystem = 2; });
    with("measuring system -1", [](TOnOffCompensationOptions& o) { o.measurementSystem = -1; });
    with("controller type 3", [](TOnOffCompensationOptions& o) { o.type = TOnOffSiemensType(3); });
    with("a controller family other than Siemens", [](TOnOffCompensationOptions& o) { o.controllerType = 1; });
    for (const auto& [name, o] : bad) {
        EXPECT_FALSE(OnOffCompensationInputError(o).isEmpty()) << name;
        EXPECT_THROW(GenerateSiemens(o), CompensationError) << name;
    }
    TOnOffCompensationOptions longest;
    longest.axis = QString(31, u'A');
    EXPECT_TRUE(OnOffCompensationInputError(longest).isEmpty());
}

} // namespace
