// What the head link's displays put on the service page. Every routine runs
// on the main thread with the values the decoder handed over.

#include "app/pages/service/servicecontroller.h"

#include "core/numberformat.h"

#include "app/mainform.h"
#include "link/headstate.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace zyl {

// ---------------------------------------------------------------- helpers

namespace {

// The digits of a version read by position: a shorter number is padded with
// zeros in front so every position is there; digits beyond the pattern are
// not shown.
QString cyfryWersji(std::int32_t wersja, int ile)
{
    // With five places 123 becomes "00123", and 1234567 is cut to "12345". Callers sort out zero
    // and negative numbers first, because a minus sign would take up one of the positions that are
    // read as digits.
    return QStringLiteral("%1").arg(wersja, ile, 10, QLatin1Char('0')).left(ile);
}

} // namespace

// Splits a five-digit number into groups of one, two and two digits: 12345 reads "1.23.45", and
// 123 is padded first and reads "0.01.23".
QString TServiceController::VersionText5(std::int32_t wersja)
{
    // Zero stays a single "0"; without this test the padding would turn it into "0.00.00".
    if (wersja == 0)
        return QStringLiteral("0");
    // A negative number is shown as it came, since cutting it by position would put the minus sign
    // in a version group.
    if (wersja < 0)
        return QString::number(wersja);
    const QString c = cyfryWersji(wersja, 5);
    return c.left(1) + QLatin1Char('.') + c.mid(1, 2) + QLatin1Char('.') + c.mid(3, 2);
}

// The four-digit pattern has groups of one, one and two digits: 1234 reads "1.2.34" and 123 reads
// "0.1.23". Zero and negative numbers take the same early exits as in VersionText5.
QString TServiceController::VersionText4(std::int32_t wersja)
{
    if (wersja == 0)
        return QStringLiteral("0");
    if (wersja < 0)
        return QString::number(wersja);
    const QString c = cyfryWersji(wersja, 4);
    return c.left(1) + QLatin1Char('.') + c.mid(1, 1) + QLatin1Char('.') + c.mid(2, 2);
}

// Reads the low 16 bits as a signed two's complement word: 65535 gives -1, 32768 gives -32768 and
// 32767 stays 32767. Bits above the word are dropped before the test, so 65537 gives 1.
int TServiceController::U2WordDecode(int v)
{
    const int w = v & 0xFFFF;
    return w >= 32768 ? w - 65536 : w;
}

// Derives a low and a high value for each of three axes, stored side by side at indexes 2k and
// 2k+1. The divisors come from g and the offsets from o. The result is all or nothing: one zero in
// g gives nullopt, so a caller must test it before reading the array.
std::optional<std::array<int, 6>> TServiceController::ObliczOptykaData(const std::array<int, 3>& g,
                                                                       const std::array<int, 3>& o)
{
    std::array<int, 6> d{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The test stands before both divisions by g[k]. Pairs already worked out for earlier axes
        // are dropped with the return.
        if (g[k] == 0)
            return std::nullopt;
        // The offset may arrive as a raw unsigned word, so it gets its sign back before the
        // arithmetic: 65535 counts as -1.
        const double ok = U2WordDecode(o[k]);
        // With g 2048 and o 0 this is -32767 * 1024 / 2048 = -16383.5, which lround takes away
        // from zero to -16384. The result is then folded into the signed 16-bit range.
        const int low = U2WordDecode(int(std::lround(-32767.0 * (ok + 1024.0) / g[k])));
        d[2 * k] = low;
        // The constant is 32767 * 2048, so the high value lies that span divided by g above the
        // low one. For g 2048 the span is 32767, and a low of -16384 gives a high of 16383. This
        // division is between integers and drops the fraction.
        d[2 * k + 1] = low + 67106816 / g[k];
    }
    return d;
}

// Readings below 2048 pass unchanged, and those from 2048 up are moved down by 4095: 2047 stays
// 2047, while 4000 becomes -95.
int TServiceController::OpticsReading(int v)
{
    return v >= 2048 ? v - 4095 : v;
}

// Shows the low 16 bits as four capital hex digits, padded with zeros: 255 gives "00FF" and -1
// gives "FFFF". Higher bits are masked off, so the text keeps its width for every int.
QString TServiceController::Hex4(int v)
{
    return QStringLiteral("%1").arg(quint16(v & 0xFFFF), 4, 16, QLatin1Char('0')).toUpper();
}

QString TServiceController::Fixed(double v, int decimals, int precision)
{
    // A read-out: the program's decimal separator, as every other number
    // the operator reads.
    return formatFixed(v, decimals, precision);
}

// ---------------------------------------------------------------- lists

void TServiceController::WyswietlRamkaTerminal(const QString& tekst)
{
    // The check box is read for each frame. A frame that comes while it is clear is dropped and
    // not kept for later, so ticking the box shows only what arrives from then on.
    if (isChecked(TServiceCheck::SerwisShowDataCheckBox))
        addLine(TServiceList::SerwisRamkaListBox, tekst, kServiceFrameListLines);
}

void TServiceController::WyswietlDaneTerminal(const QString& tekst)
{
    addLine(TServiceList::SerwisTerminalListBox, tekst, kServiceTerminalLines);
}

void TServiceController::ShowCRCError(std::int32_t licznik)
{
    setText(TServiceLabel::SnifferLiczbaBledowCRCValueLabel, QStringLiteral("CRC: %1").arg(licznik));
}

void TServiceController::WyswietlLicznik(std::int64_t licznik)
{
    // Counters go to a list of their own, but with the same line constant as the terminal text and
    // the levels, so a change of kServiceTerminalLines reaches all three.
    addLine(TServiceList::SerwisTerminalLicznikListBox, QString::number(licznik), kServiceTerminalLines);
}

void TServiceController::WyswietlPoziom(std::int32_t poziom, std::int32_t flaga)
{
    // The level is decimal and the flag is hex, so that single bits can be read: level 5 with flag
    // 255 gives "5 - 00FF".
    addLine(TServiceList::SerwisTerminalPoziomListBox, QString::number(poziom) + QStringLiteral(" - ") + Hex4(flaga),
            kServiceTerminalLines);
}

// ---------------------------------------------------------------- versions and numbers

void TServiceController::WyswietlWersjaSystemu(std::int32_t v)
{
    // The system and Skyvane numbers use the five-digit pattern, the ADC and AVR ones the
    // four-digit pattern. Swapping the two would move the dots without any error showing.
    setText(TServiceLabel::SerwisWersjaSystemValueLabel, VersionText5(v));
}

void TServiceController::WyswietlSkyvaneSystemNumber(std::int32_t v)
{
    setText(TServiceLabel::SerwisWersjaSkyvaneValueLabel, VersionText5(v));
}

void TServiceController::WyswietlWersjaADC(std::int32_t v)
{
    setText(TServiceLabel::SerwisWersjaADCValueLabel, VersionText4(v));
}

void TServiceController::WyswietlWersjaAVR(std::int32_t v)
{
    setText(TServiceLabel::SerwisWersjaAVRValueLabel, VersionText4(v));
}

void TServiceController::WyswietlWersjaBoard(std::int32_t v)
{
    // Board and DSP numbers have no groups: 1234 is shown as "1234".
    setText(TServiceLabel::SerwisWersjaBoardValueLabel, QString::number(v));
}

void TServiceController::WyswietlWersjaDSP(std::int32_t v)
{
    setText(TServiceLabel::SerwisWersjaDSPValueLabel, QString::number(v));
}

void TServiceController::WyswietlNumerSystemu(std::uint32_t nr)
{
    // The serial number goes into an edit and not a label, because
    // SerwisWersjaSNSystemZapiszButtonClick reads the number to write from this same field. A
    // double holds every 32-bit unsigned value exactly, so no digit is lost.
    setValue(TServiceEdit::SerwisWersjaSNSystemRealSpinEdit, double(nr));
}

void TServiceController::WyswietlNumerADC(std::uint32_t nr)
{
    setValue(TServiceEdit::SerwisWersjaSNADCRealSpinEdit, double(nr));
}

void TServiceController::WyswietlCzasPracySystemu(std::int32_t minuty)
{
    // Working time and start count both report the one Statistics answer, so either of them marks
    // it as received.
    answered(TAnswer::Statistics);
    // Whole hours only: the integer division shows 119 minutes as 1 h.
    setText(TServiceLabel::SerwisCzasPracySystemuLabel,
            QStringLiteral("Czas pracy: %1 h").arg(minuty / 60));
}

void TServiceController::WyswietlLiczbaUruchomienSystemu(std::int32_t ile)
{
    answered(TAnswer::Statistics);
    setText(TServiceLabel::SerwisLiczbaUruchomienSystemuLabel, QStringLiteral("Uruchomiono: %1 razy").arg(ile));
}

// ---------------------------------------------------------------- laser state and chart

void TServiceController::WyswietlStanLaser(const TLaserStateValues& v)
{
    // The whole set is kept in the controller, because the labels below hold only text made from
    // it.
    m_laser = v;
    // The order here is shared by the labels in etykiety and the series in m_chart. Moving one
    // entry means moving it in the label table too, and it changes which series gets the value.
    const int wartosci[5] = {v.Blad_Temperatura_Obudowy, v.Blad_Stabilizacji, v.Temperatura_Obudowa,
                             v.Temperatura_Laser, v.Sygnal_Referencyjny};
    static constexpr TServiceLabel etykiety[5] = {
        TServiceLabel::SerwisWykresAdc0ValueLabel, TServiceLabel::SerwisWykresAdc1ValueLabel,
        TServiceLabel::SerwisWykresAdc2ValueLabel, TServiceLabel::SerwisWykresAdc3ValueLabel,
        TServiceLabel::SerwisWykresAdc4ValueLabel};
    // Labels show the low word without a sign, so -1 reads 65535. The chart below gets the number
    // as it came.
    for (int k = 0; k < 5; ++k)
        setText(etykiety[k], QString::number(quint16(wartosci[k] & 0xFFFF)));
    setText(TServiceLabel::SerwisWykresParametrZValueLabel, QString::number(v.Z));
    setText(TServiceLabel::SerwisWykresParametrK1ValueLabel, QString::number(v.K1));
    setText(TServiceLabel::ZYLLabel, QString::number(v.ZYL));
    // A state the board should not report has no text: the label says so.
    const QString stan = LaserStateText(v.Stan);
    setText(TServiceLabel::SerwisWykresStanValueLabel, stan.isEmpty() ? QStringLiteral("? (%1)").arg(v.Stan) : stan);

    // Each report adds one point to each of the five series, which keeps their lengths in step;
    // the trimming below relies on that.
    for (int k = 0; k < 5; ++k)
        m_chart[std::size_t(k)].append(wartosci[k]);
    // The limit is read from the edit on each report. It is held at 1 or more, so a zero or
    // negative entry still leaves the newest point.
    const int najwiecej = std::max(1, r(TServiceEdit::SerwisWykresPunktyRealSpinEdit));
    // Only the first series is measured, and the oldest point leaves all of them together, so
    // equal indexes still belong to the same report. It is a loop because the operator may have
    // lowered the limit: 101 points with a limit of 40 take 61 rounds.
    while (m_chart[0].size() > najwiecej) {
        for (auto& s : m_chart)
            if (!s.isEmpty())
                s.removeFirst();
    }
    // Sent once, after adding and trimming, so a directly connected slot sees the finished window
    // and not a half-updated one.
    Q_EMIT chartChanged();
}

// ---------------------------------------------------------------- parameter edits

void TServiceController::WyswietlUstawieniaADC(const TAdcSettingsValues& v)
{
    // These are the edits the write buttons read, so a report replaces anything typed there but
    // not yet sent. Grzanie_Wstepne goes back with command 6, the other three together with
    // command 9.
    setValue(TServiceEdit::SerwisADCGrzanieWstepneRealSpinEdit, v.Grzanie_Wstepne);
    setValue(TServiceEdit::SerwisADCPoziomRealSpinEdit, v.Poziom);
    setValue(TServiceEdit::SerwisADCWidlyRealSpinEdit, v.Widly);
    setValue(TServiceEdit::SerwisADCCzasTrzymaniaRealSpinEdit, v.Czas_Trzymania);
}

void TServiceController::WyswietlUstawieniaADCTemperatura(const TAdcTemperatureSettingsValues& v)
{
    // The two pairs arrive together but are written separately: the Rejestr pair with ADC command
    // 2 and the Eprom pair with command 3.
    setValue(TServiceEdit::SerwisADCRejestrLaserRealSpinEdit, v.Rejestr_Laser);
    setValue(TServiceEdit::SerwisADCRejestrObudowaRealSpinEdit, v.Rejestr_Obudowa);
    setValue(TServiceEdit::SerwisADCEpromLaserRealSpinEdit, v.Eprom_Laser);
    setValue(TServiceEdit::SerwisADCEpromObudowaRealSpinEdit, v.Eprom_Obudowa);
}

void TServiceController::WyswietlUstawieniaZYLWiazka(int offset1, int offset2, int ampl1, int ampl2)
{
    answered(TAnswer::ZYLBeam);
    setValue(TServiceEdit::SerwisZYLOffset1RealSpinEdit, offset1);
    setValue(TServiceEdit::SerwisZYLOffset2RealSpinEdit, offset2);
    setValue(TServiceEdit::SerwisZYLAmpl1RealSpinEdit, ampl1);
    setValue(TServiceEdit::SerwisZYLAmpl2RealSpinEdit, ampl2);
}

void TServiceController::WyswietlUstawieniaPID(int p, int d)
{
    answered(TAnswer::PID);
    // The same two edits supply SerwisZapisParametryPIDButtonClick, which sends them in the same
    // order, p and then d.
    setValue(TServiceEdit::SerwisLaserPRealSpinEdit, p);
    setValue(TServiceEdit::SerwisLaserDRealSpinEdit, d);
}

void TServiceController::WyswietlFazaZYL(std::int32_t faza)
{
    answered(TAnswer::Phase);
    // The phase arrives in tenths, so 457 is shown as 45.7. SerwisZYLZapisFazaButtonClick
    // multiplies by ten on the way back, and the two factors must stay matched.
    setValue(TServiceEdit::SerwisZYLFazaRealSpinEdit, faza * 0.1);
}

// ---------------------------------------------------------------- XY and XYZ

void TServiceController::WyswietlXY_Serwis(const TXYServiceValues& v)
{
    m_xy = v;
    using L = TServiceLabel;
    // One row ties a value to its decimal and hex labels, so a further reading needs only a
    // further row.
    const std::pair<int, std::pair<L, L>> pola[] = {
        {v.X, {L::SerwisXYOdczytXDecLabel, L::SerwisXYOdczytXHexLabel}},
        {v.Y, {L::SerwisXYOdczytYDecLabel, L::SerwisXYOdczytYHexLabel}},
        {v.delta_X, {L::SerwisXYOdczytdeltaXDecLabel, L::SerwisXYOdczytdeltaXHexLabel}},
        {v.delta_Y, {L::SerwisXYOdczytdeltaYDecLabel, L::SerwisXYOdczytdeltaYHexLabel}},
        {v.Moc_X, {L::SerwisXYOdczytMocXDecLabel, L::SerwisXYOdczytMocXHexLabel}},
        {v.Moc_Y, {L::SerwisXYOdczytMocYDecLabel, L::SerwisXYOdczytMocYHexLabel}},
    };
    // The decimal text keeps the sign and the hex text shows the low word: -2 gives "-2" and
    // "FFFE".
    for (const auto& [w, l] : pola) {
        setText(l.first, QString::number(w));
        setText(l.second, Hex4(w));
    }
}

void TServiceController::WyswietlXYZ_Serwis(const TXYZServiceValues& g, const TXYZServiceValues& o)
{
    using L = TServiceLabel;
    const int head[3] = {g.G0, g.G1, g.G2};
    const int opt[3] = {o.G0, o.G1, o.G2};
    const L headDec[3] = {L::SerwisXYZOdczytG0DecLabel, L::SerwisXYZOdczytG1DecLabel, L::SerwisXYZOdczytG2DecLabel};
    const L headHex[3] = {L::SerwisXYZOdczytG0HexLabel, L::SerwisXYZOdczytG1HexLabel, L::SerwisXYZOdczytG2HexLabel};
    const L optDec[3] = {L::SerwisXYZOptykaOdczytG0DecLabel, L::SerwisXYZOptykaOdczytG1DecLabel,
                         L::SerwisXYZOptykaOdczytG2DecLabel};
    const L optHex[3] = {L::SerwisXYZOptykaOdczytG0HexLabel, L::SerwisXYZOptykaOdczytG1HexLabel,
                         L::SerwisXYZOptykaOdczytG2HexLabel};
    // The arrays above are indexed alike, so k picks the same channel from the head, from the
    // optics and from their labels.
    for (int k = 0; k < 3; ++k) {
        setText(headDec[k], QString::number(head[k]));
        setText(headHex[k], Hex4(head[k]));
        // Only the decimal text of the optics goes through OpticsReading; the hex text keeps the
        // raw word. A raw 4000 therefore shows as -95 beside "0FA0".
        setText(optDec[k], QString::number(OpticsReading(opt[k])));
        setText(optHex[k], Hex4(opt[k]));
    }
    setText(L::SerwisXYZOdczytObrotValueLabel, Fixed(g.Obrot, 1, 4));
    setText(L::SerwisXYZOdczytNachylenieValueLabel, Fixed(g.Nachylenie, 1, 4));
    setText(L::SerwisXYZOptykaOdczytObrotValueLabel, Fixed(o.Obrot, 1, 4));
    setText(L::SerwisXYZOptykaOdczytNachylenieValueLabel, Fixed(o.Nachylenie, 1, 4));
    // Only the low byte is shown, as two capital hex digits: 10 gives "0A".
    setText(L::SerwisXYZOptykaOdczytBateriaValueLabel,
            QStringLiteral("%1").arg(quint8(o.Bateria & 0xFF), 2, 16, QLatin1Char('0')).toUpper());
}

void TServiceController::WyswietlUstawieniaXYZ(int g0min, int g0max, int g1min, int g1max, int g2min, int g2max)
{
    using L = TServiceLabel;
    // The channels g0, g1 and g2 fill the X, Y and Z labels in that order.
    setText(L::SerwisDSPXYZMinXLabel, QString::number(g0min));
    setText(L::SerwisDSPXYZMaxXLabel, QString::number(g0max));
    setText(L::SerwisDSPXYZMinYLabel, QString::number(g1min));
    setText(L::SerwisDSPXYZMaxYLabel, QString::number(g1max));
    setText(L::SerwisDSPXYZMinZLabel, QString::number(g2min));
    setText(L::SerwisDSPXYZMaxZLabel, QString::number(g2max));
}

void TServiceController::WyswietlUstawieniaXY(double wspX, double wspY, int offsetX, int offsetY)
{
    using L = TServiceLabel;
    setText(L::SerwisXYParametryWspXValueLabel, Fixed(wspX, 1, 3));
    setText(L::SerwisXYParametryWspYValueLabel, Fixed(wspY, 1, 3));
    setText(L::SerwisXYParametryOffsetXValueLabel, QString::number(offsetX));
    setText(L::SerwisXYParametryOffsetYValueLabel, QString::number(offsetY));
    // Below 0.1 in magnitude a coefficient counts as not set.
    auto nieUstawiony = [](double w) { return !std::isfinite(w) || std::trunc(w * 10.0) == 0.0; };
    // One unset coefficient is enough to show the warning. 0.09 becomes 0.9 and is cut to 0, so it
    // counts as unset, while 0.12 is cut to 1 and counts as set. The separate finite test is
    // needed because a NaN never compares equal to zero and would pass as set.
    setLabelShown(L::Wsp3DUwagaLabel, nieUstawiony(wspX) || nieUstawiony(wspY));
}

// ---------------------------------------------------------------- settings tab

void TServiceController::WyswietlLambda(double lambda, double lambda2)
{
    setText(TServiceLabel::SerwisUstawieniaLambdaValueLabel, Fixed(lambda, 6, 9));
    setText(TServiceLabel::SerwisUstawieniaLambda2ValueLabel, Fixed(lambda2, 6, 9));
}

void TServiceController::SetServiceBeamStrength(const QString& value, const QString& zero, const QString& min,
                                                const QString& max)
{
    setText(TServiceLabel::SerwisBeamStrengthValueLabel, value);
    setText(TServiceLabel::SerwisBeamStrengthZeroLabel, zero);
    setText(TServiceLabel::SerwisBeamStrengthMinLabel, min);
    setText(TServiceLabel::SerwisBeamStrengthMaxLabel, max);
}

void TServiceController::SetServiceADCPBSCoeff(double v)
{
    // This edit is shared: SerwisADCPBSCoeffReadButtonClick puts 0.5 in it before asking, and
    // SerwisADCPBSCoeffWriteButtonClick takes the value to send from it.
    setValue(TServiceEdit::SerwisADCPBSCoeffOldRealSpinEdit, v);
}

void TServiceController::SetSerwisTemporaryLabel(const QString& tekst)
{
    setText(TServiceLabel::SerwisTemporaryLabel, tekst);
}

void TServiceController::WyswietlMeteoIndicator(bool widoczny)
{
    setLabelShown(TServiceLabel::SerwisMeteoReadLabel, widoczny);
}

} // namespace zyl
