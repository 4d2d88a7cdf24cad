#include "measure/compensation/onoffprogram.h"

#include "measure/compensation/compensation.h"

namespace zyl {

namespace {

bool IsIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && (digit || c == u'_'))))
            return false;
    }
    return true;
}

} // namespace

QString OnOffCompensationInputError(const TOnOffCompensationOptions& o)
{
    if (o.controllerType != 0)
        return WyswietlString(QStringLiteral("ErrOnOffTypSterownika"), QStringLiteral("Only Siemens controllers are supported."));
    const int type = static_cast<int>(o.type);
    if (type < 0 || type > 2)
        return WyswietlString(QStringLiteral("ErrOnOffTyp"), QStringLiteral("The controller type must be 810, 828 or 840."));
    if (o.measurementSystem != 0 && o.measurementSystem != 1)
        return WyswietlString(QStringLiteral("ErrOnOffSystem"), QStringLiteral("The measuring system must be SYSTEM 0 or SYSTEM 1."));
    if (!IsIdentifier(o.axis))
        return WyswietlString(QStringLiteral("ErrOnOffOs"),
                              QStringLiteral("The axis name must start with a letter and hold only letters, digits "
                                             "and '_' (at most 31 characters), for example AX1."));
    return {};
}

QStringList GenerateSiemens(const TOnOffCompensationOptions& o)
{
    const QString error = OnOffCompensationInputError(o);
    if (!error.isEmpty())
        throw CompensationError(error);
    const QString index = QString::number(o.measurementSystem) + QLatin1Char(',') + o.axis;
    QStringList l;
    if (o.type != TOnOffSiemensType::_828)
        l << QStringLiteral("CHANDATA(1)");
    l << QStringLiteral("N32700 $MA_ENC_COMP_ENABLE[") + index + QStringLiteral("]=")
             + QLatin1Char(o.on ? '1' : '0');
    l << QStringLiteral("N32450 $MA_BACKLASH[") + index + QStringLiteral("]=0");
    if (o.type == TOnOffSiemensType::_840)
        l << QStringLiteral("NEWCONF");
    l << QStringLiteral("M17");
    return l;
}

} // namespace zyl
