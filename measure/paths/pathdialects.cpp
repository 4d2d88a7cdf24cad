#include "measure/paths/pathdialects.h"

namespace zyl {

namespace {

const QString kPressStart = QStringLiteral("Press START in software!!!");
const QString kBlank = QStringLiteral(" ");
const QString kParenOpen = QStringLiteral("        (");
const QString kParenClose = QStringLiteral(")");
const QString kSemicolon = QStringLiteral("        ; ");
const QString kQuote = QStringLiteral("        \" ");
const QString kBlankI = QStringLiteral(" I");
const QString kTimeDelay = QStringLiteral("CYCL DEF 9.0 TIME DELAY");

// The program stop the header ends with: the long form with comments.
QString programStop(bool comments, const QString& shortForm, const QString& lead, const QString& tail = QString())
{
    return comments ? QString(lead + kPressStart + tail) : shortForm;
}

} // namespace

std::unique_ptr<TBaseCNCPathGenerator> MakeCNCPathGenerator(int CNCType)
{
    switch (CNCType) {
    case _cnc_fanuc:
        return std::make_unique<TFanucCNCPathGenerator>();
    case _cnc_sinumerik:
        return std::make_unique<TSinumerikCNCPathGenerator>();
    case _cnc_heidenhein:
        return std::make_unique<THeidenhainCNCPathGenerator>();
    case _cnc_osai:
        return std::make_unique<TOSAICNCPathGenerator>();
    case _cnc_mefi:
        return std::make_unique<TMefiCNCPathGenerator>();
    case _cnc_mazak_matrix_2:
        return std::make_unique<TMazakMatrix2CNCPathGenerator>();
    case _cnc_fagor:
        return std::make_unique<TFagorCNCPathGenerator>();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- plain moves

void TPlainMoveCNCPathGenerator::AddLine(const TPathComment& comment, double value)
{
    TPathLine l;
    l << FAxisName;
    AppendValue(l, value);
    AppendOffAxisMove(l, kBlank, value);
    FData << l.str();
    FData << DwellLine(kParenOpen, comment, kParenClose);
}

void TPlainMoveCNCPathGenerator::AddLine2D(const TPathComment& comment, double value1, double value2)
{
    TPathLine l;
    AppendMove2D(l, value1, kBlank, value2);
    FData << l.str();
    FData << DwellLine(kParenOpen, comment, kParenClose);
}

// ---------------------------------------------------------------- Fanuc

void TFanucCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("%") << QStringLiteral("O") + FFileName << QStringLiteral("G49")
            << QStringLiteral("G01 G40") << QStringLiteral("G94 F") + QString::number(FFeedrate)
            << QStringLiteral("G53 G90") << (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true))
            << QStringLiteral("G91") << QStringLiteral("G04 P50")
            << programStop(FAddComments, QStringLiteral("M0"), QStringLiteral("M0 ("), kParenClose) << FDwellCommand;
}

QString TFanucCNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G04 P") + Dwell(1000);
}

void TFanucCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2") << QStringLiteral("%");
}

// ---------------------------------------------------------------- Sinumerik

void TSinumerikCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("%MPF   ") + FFileName << QStringLiteral("G94 G71")
            << QStringLiteral("F") + QString::number(FFeedrate) << QStringLiteral("G90 G01")
            << QStringLiteral("SUPA ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true))
            << QStringLiteral("G91") << programStop(FAddComments, QStringLiteral("M0"), QStringLiteral("M0; "))
            << FDwellCommand;
}

QString TSinumerikCNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G04 F") + Dwell(1);
}

void TSinumerikCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2");
}

void TSinumerikCNCPathGenerator::AddLine(const TPathComment& comment, double value)
{
    TPathLine move = blockLine();
    move << QLatin1String("SUPA ") << FAxisName;
    AppendValue(move, value);
    AppendOffAxisMove(move, kBlank, value);
    FData << move.str();
    TPathLine dwell = blockLine();
    AppendDwell(dwell, kSemicolon, comment, QStringView());
    FData << dwell.str();
}

void TSinumerikCNCPathGenerator::AddLine2D(const TPathComment& comment, double value1, double value2)
{
    TPathLine move = blockLine();
    move << QLatin1String("SUPA ");
    AppendMove2D(move, value1, kBlank, value2);
    FData << move.str();
    TPathLine dwell = blockLine();
    AppendDwell(dwell, kSemicolon, comment, QStringView());
    FData << dwell.str();
}

TPathLine TSinumerikCNCPathGenerator::blockLine() const
{
    // The numbering runs on from the header (whose first line has none):
    // header line i is N(5 i), so the next data line is N(5 (header + data)).
    TPathLine l;
    l << u'N';
    l.number(5LL * (FHeader.size() + FData.size()));
    l << QLatin1String("    ");
    return l;
}

void TSinumerikCNCPathGenerator::PostProcessing()
{
    // The data lines were numbered as they were written.
    for (qsizetype i = 1; i < FHeader.size(); ++i) {
        TPathLine l;
        l << u'N';
        l.number(5LL * i);
        l << QLatin1String("    ") << FHeader[i];
        FHeader[i] = l.str();
    }
}

// ---------------------------------------------------------------- Heidenhain

void THeidenhainCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("BEGIN PGM ") + FFileName + QStringLiteral(" MM")
            << QStringLiteral("L ") + (Is2D() ? StartPosition2D(kBlank) : StartPosition1D(true))
                   + QStringLiteral(" F") + QString::number(FFeedrate) + QStringLiteral(" M91 M31")
            << programStop(FAddComments, QStringLiteral("STOP M0;"), QStringLiteral("STOP M0; ")) << kTimeDelay
            << FDwellCommand;
}

QString THeidenhainCNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("CYCL DEF 9.1 T.DELAY") + Dwell(1);
}

void THeidenhainCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("END PGM ") + FFileName + QStringLiteral(" MM");
}

void THeidenhainCNCPathGenerator::AddLine(const TPathComment& comment, double value)
{
    TPathLine l;
    l << QLatin1String("L I") << FAxisName;
    AppendValue(l, value);
    AppendOffAxisMove(l, kBlankI, value);
    FData << l.str();
    FData << kTimeDelay;
    FData << DwellLine(kSemicolon, comment, QStringView());
}

void THeidenhainCNCPathGenerator::AddLine2D(const TPathComment& comment, double value1, double value2)
{
    TPathLine l;
    l << QLatin1String("L I");
    AppendMove2D(l, value1, kBlankI, value2);
    FData << l.str();
    FData << kTimeDelay;
    FData << DwellLine(kSemicolon, comment, QStringView());
}

// ---------------------------------------------------------------- OSAI

void TOSAICNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("(UAO,") + FFileName + u')' << QStringLiteral("G01 G40")
            << QStringLiteral("G94 F") + QString::number(FFeedrate) << QStringLiteral("G90")
            << (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true)) << QStringLiteral("G91")
            << QStringLiteral("DWT = ") + Dwell(1)
            << programStop(FAddComments, QStringLiteral("M0"), QStringLiteral("M0 ("), kParenClose) << FDwellCommand;
}

QString TOSAICNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G04");
}

void TOSAICNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M30");
}

// ---------------------------------------------------------------- Mefi

void TMefiCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("N PROGRAM") << QStringLiteral("N INIT")
            << QStringLiteral("N G90 G1 ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(false))
                   + QStringLiteral(" F") + QString::number(FFeedrate)
            << QStringLiteral("N G91") << programStop(FAddComments, QStringLiteral("N M00"), QStringLiteral("N M00 \""));
    m_dwell = QStringLiteral("N ") + FDwellCommand;
    FHeader << m_dwell;
}

QString TMefiCNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G4 F") + Dwell(1);
}

void TMefiCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("N DONE") << QStringLiteral("N ENDPROGRAM");
}

void TMefiCNCPathGenerator::AddLine(const TPathComment& comment, double value)
{
    TPathLine move;
    move << QLatin1String("N ") << FAxisName;
    AppendValue(move, value);
    AppendOffAxisMove(move, kBlank, value);
    FData << move.str();
    if (!FAddComments || comment.isEmpty()) {
        FData << m_dwell;
        return;
    }
    TPathLine dwell;
    dwell << QLatin1String("N ");
    AppendDwell(dwell, kQuote, comment, QStringView());
    FData << dwell.str();
}

void TMefiCNCPathGenerator::AddLine2D(const TPathComment& comment, double value1, double value2)
{
    TPathLine move;
    move << QLatin1String("N ");
    AppendMove2D(move, value1, kBlank, value2);
    FData << move.str();
    TPathLine dwell;
    dwell << QLatin1String("N ");
    AppendDwell(dwell, kQuote, comment, QStringView());
    FData << dwell.str();
}

void TMefiCNCPathGenerator::PostProcessing()
{
    // The data lines were written with their "N " already.
}

// ---------------------------------------------------------------- Mazak Matrix 2

void TMazakMatrix2CNCPathGenerator::CreateHeader()
{
    FHeader << u'<' + FFileName + QStringLiteral(">()") << QStringLiteral("G01") << QStringLiteral("G94")
            << QStringLiteral("F") + QString::number(FFeedrate) << QStringLiteral("G90")
            << QStringLiteral("G01 ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(false))
            << QStringLiteral("G91") << QStringLiteral("G04 P 50")
            << programStop(FAddComments, QStringLiteral("M00"), QStringLiteral("M00 ("), kParenClose) << FDwellCommand;
}

QString TMazakMatrix2CNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G04 P ") + Dwell(1000);
}

void TMazakMatrix2CNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M02");
}

void TMazakMatrix2CNCPathGenerator::AddLine(const TPathComment& comment, double value)
{
    // No companion moves in this dialect.
    TPathLine l;
    l << QLatin1String("G01 ") << FAxisName;
    AppendValue(l, value);
    FData << l.str();
    FData << DwellLine(kParenOpen, comment, kParenClose);
}

void TMazakMatrix2CNCPathGenerator::AddLine2D(const TPathComment& comment, double value1, double value2)
{
    TPathLine l;
    l << QLatin1String("G01 ");
    AppendMove2D(l, value1, kBlank, value2);
    FData << l.str();
    FData << DwellLine(kParenOpen, comment, kParenClose);
}

// ---------------------------------------------------------------- Fagor

QString TFagorCNCPathGenerator::fillNameToMaxSize(const QString& name)
{
    return name.size() >= 6 ? name : QString(6 - name.size(), u'0') + name;
}

void TFagorCNCPathGenerator::CreateHeader()
{
    FHeader << u'%' + fillNameToMaxSize(FFileName) << QStringLiteral("G49") << QStringLiteral("G01 G40")
            << QStringLiteral("G94 F") + QString::number(FFeedrate) << QStringLiteral("G53 G90")
            << (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true)) << QStringLiteral("G91")
            << QStringLiteral("G04 K5")
            << programStop(FAddComments, QStringLiteral("M0"), QStringLiteral("M0 ("), kParenClose) << FDwellCommand;
}

QString TFagorCNCPathGenerator::DwellCommand() const
{
    return QStringLiteral("G04 K") + Dwell(100);
}

void TFagorCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2") << QStringLiteral("%");
}

} // namespace zyl
