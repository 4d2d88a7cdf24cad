#include "measure/paths/pathdialects.h"

namespace zyl {

namespace {

const QString kPressStart = QStringLiteral("Press START in software!!!");
const QString kBlank = QStringLiteral(" ");
const QString kEightBlanks = QStringLiteral("        ");
const QString kParenOpen = kEightBlanks + u'(';
const QString kParenClose = QStringLiteral(")");
const QString kSemicolon = kEightBlanks + QStringLiteral("; ");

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

// ---------------------------------------------------------------- Fanuc

void TFanucCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("%") << QStringLiteral("O") + FFileName << QStringLiteral("G49")
            << QStringLiteral("G01 G40") << QStringLiteral("G94 F") + QString::number(FFeedrate)
            << QStringLiteral("G53 G90") << (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true))
            << QStringLiteral("G91") << QStringLiteral("G04 P50")
            << (FAddComments ? QString(QStringLiteral("M0 (") + kPressStart + u')') : QStringLiteral("M0"))
            << QStringLiteral("G04 P") + Dwell(1000);
}

void TFanucCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2") << QStringLiteral("%");
}

void TFanucCNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << FAxisName + v(value) + OffAxisMove(kBlank, value);
    FData << QStringLiteral("G04 P") + Dwell(1000) + CommentText(kParenOpen, comment, kParenClose);
}

void TFanucCNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G04 P") + Dwell(1000) + CommentText(kParenOpen, comment, kParenClose);
}

// ---------------------------------------------------------------- Sinumerik

void TSinumerikCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("%MPF   ") + FFileName << QStringLiteral("G94 G71")
            << QStringLiteral("F") + QString::number(FFeedrate) << QStringLiteral("G90 G01")
            << QStringLiteral("SUPA ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true))
            << QStringLiteral("G91")
            << (FAddComments ? QString(QStringLiteral("M0; ") + kPressStart) : QStringLiteral("M0"))
            << QStringLiteral("G04 F") + Dwell(1);
}

void TSinumerikCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2");
}

void TSinumerikCNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << QStringLiteral("SUPA ") + FAxisName + v(value) + OffAxisMove(kBlank, value);
    FData << QStringLiteral("G04 F") + Dwell(1) + CommentText(kSemicolon, comment, QString());
}

void TSinumerikCNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << QStringLiteral("SUPA ") + A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G04 F") + Dwell(1) + CommentText(kSemicolon, comment, QString());
}

void TSinumerikCNCPathGenerator::PostProcessing()
{
    const QString gap = QStringLiteral("    ");
    int number = 5;
    auto numberLine = [&](QString& line) {
        line = u'N' + QString::number(number) + gap + line;
        number += 5;
    };
    for (qsizetype i = 1; i < FHeader.size(); ++i)
        numberLine(FHeader[i]);
    for (QString& line : FData)
        numberLine(line);
}

// ---------------------------------------------------------------- Heidenhain

void THeidenhainCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("BEGIN PGM ") + FFileName + QStringLiteral(" MM")
            << QStringLiteral("L ") + (Is2D() ? StartPosition2D(kBlank) : StartPosition1D(true))
                   + QStringLiteral(" F") + QString::number(FFeedrate) + QStringLiteral(" M91 M31")
            << (FAddComments ? QString(QStringLiteral("STOP M0; ") + kPressStart) : QStringLiteral("STOP M0;"))
            << QStringLiteral("CYCL DEF 9.0 TIME DELAY") << QStringLiteral("CYCL DEF 9.1 T.DELAY") + Dwell(1);
}

void THeidenhainCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("END PGM ") + FFileName + QStringLiteral(" MM");
}

void THeidenhainCNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << QStringLiteral("L I") + FAxisName + v(value) + OffAxisMove(QStringLiteral(" I"), value);
    FData << QStringLiteral("CYCL DEF 9.0 TIME DELAY");
    FData << QStringLiteral("CYCL DEF 9.1 T.DELAY") + Dwell(1) + CommentText(kSemicolon, comment, QString());
}

void THeidenhainCNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << QStringLiteral("L I") + A1() + v(value1) + QStringLiteral(" I") + A2() + v(value2);
    FData << QStringLiteral("CYCL DEF 9.0 TIME DELAY");
    FData << QStringLiteral("CYCL DEF 9.1 T.DELAY") + Dwell(1) + CommentText(kSemicolon, comment, QString());
}

// ---------------------------------------------------------------- OSAI

void TOSAICNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("(UAO,") + FFileName + u')' << QStringLiteral("G01 G40")
            << QStringLiteral("G94 F") + QString::number(FFeedrate) << QStringLiteral("G90")
            << (Is2D() ? StartPosition2D(QString()) : StartPosition1D(true)) << QStringLiteral("G91")
            << QStringLiteral("DWT = ") + Dwell(1)
            << (FAddComments ? QString(QStringLiteral("M0 (") + kPressStart + u')') : QStringLiteral("M0"))
            << QStringLiteral("G04");
}

void TOSAICNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M30");
}

void TOSAICNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << FAxisName + v(value) + OffAxisMove(kBlank, value);
    FData << QStringLiteral("G04") + CommentText(kParenOpen, comment, kParenClose);
}

void TOSAICNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G04") + CommentText(kParenOpen, comment, kParenClose);
}

// ---------------------------------------------------------------- Mefi

void TMefiCNCPathGenerator::CreateHeader()
{
    FHeader << QStringLiteral("N PROGRAM") << QStringLiteral("N INIT")
            << QStringLiteral("N G90 G1 ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(false))
                   + QStringLiteral(" F") + QString::number(FFeedrate)
            << QStringLiteral("N G91")
            << (FAddComments ? QString(QStringLiteral("N M00 \"") + kPressStart) : QStringLiteral("N M00"))
            << QStringLiteral("N G4 F") + Dwell(1);
}

void TMefiCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("N DONE") << QStringLiteral("N ENDPROGRAM");
}

void TMefiCNCPathGenerator::AddLine(const QString& comment, double value)
{
    const QString quote = kEightBlanks + QStringLiteral("\" ");
    FData << FAxisName + v(value) + OffAxisMove(kBlank, value);
    FData << QStringLiteral("G4 F") + Dwell(1) + CommentText(quote, comment, QString());
}

void TMefiCNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    const QString quote = kEightBlanks + QStringLiteral("\" ");
    FData << A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G4 F") + Dwell(1) + CommentText(quote, comment, QString());
}

void TMefiCNCPathGenerator::PostProcessing()
{
    for (QString& line : FData)
        line.prepend(QStringLiteral("N "));
}

// ---------------------------------------------------------------- Mazak Matrix 2

void TMazakMatrix2CNCPathGenerator::CreateHeader()
{
    FHeader << u'<' + FFileName + QStringLiteral(">()") << QStringLiteral("G01") << QStringLiteral("G94")
            << QStringLiteral("F") + QString::number(FFeedrate) << QStringLiteral("G90")
            << QStringLiteral("G01 ") + (Is2D() ? StartPosition2D(QString()) : StartPosition1D(false))
            << QStringLiteral("G91") << QStringLiteral("G04 P 50")
            << (FAddComments ? QString(QStringLiteral("M00 (") + kPressStart + u')') : QStringLiteral("M00"))
            << QStringLiteral("G04 P ") + Dwell(1000);
}

void TMazakMatrix2CNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M02");
}

void TMazakMatrix2CNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << QStringLiteral("G01 ") + FAxisName + v(value);
    FData << QStringLiteral("G04 P ") + Dwell(1000) + CommentText(kParenOpen, comment, kParenClose);
}

void TMazakMatrix2CNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << QStringLiteral("G01 ") + A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G04 P ") + Dwell(1000) + CommentText(kParenOpen, comment, kParenClose);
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
            << (FAddComments ? QString(QStringLiteral("M0 (") + kPressStart + u')') : QStringLiteral("M0"))
            << QStringLiteral("G04 K") + Dwell(100);
}

void TFagorCNCPathGenerator::CreateFooter()
{
    FFooter << QStringLiteral("M2") << QStringLiteral("%");
}

void TFagorCNCPathGenerator::AddLine(const QString& comment, double value)
{
    FData << FAxisName + v(value) + OffAxisMove(kBlank, value);
    FData << QStringLiteral("G04 K") + Dwell(100) + CommentText(kParenOpen, comment, kParenClose);
}

void TFagorCNCPathGenerator::AddLine2D(const QString& comment, double value1, double value2)
{
    FData << A1() + v(value1) + u' ' + A2() + v(value2);
    FData << QStringLiteral("G04 K") + Dwell(100) + CommentText(kParenOpen, comment, kParenClose);
}

} // namespace zyl
