#include "measure/positioning/resulttable.h"

#include "core/global.h"
#include "core/language.h"
#include "core/poskonfig.h"
#include "core/utils.h"
#include "measure/positioning/positioningtext.h"

#include <cmath>

namespace zyl {

namespace {

// Captions of the table in the current language, looked up once per table.
struct Napisy {
    QString wart = WyswietlString(QStringLiteral("InfoWart"), QStringLiteral("Value"));
    QString predMax = WyswietlString(QStringLiteral("InfoPredMax"), QStringLiteral("Max"));
    QString doklad = WyswietlString(QStringLiteral("InfoDoklad"), QStringLiteral("Accuracy"));
    QString wPrzod = WyswietlString(QStringLiteral("InfoWPrzod"), QStringLiteral("Forward"));
    QString wTyl = WyswietlString(QStringLiteral("InfoWTyl"), QStringLiteral("Reverse"));
    QString dwukier = WyswietlString(QStringLiteral("InfoDwukier"), QStringLiteral("Bidirectional"));
    QString powt = WyswietlString(QStringLiteral("InfoPowt"), QStringLiteral("Repeatability"));
    QString blabPow = WyswietlString(QStringLiteral("InfoBlabPow"), QStringLiteral("Reversal error"));
    QString sredni = WyswietlString(QStringLiteral("InfoSredni"), QStringLiteral("Mean"));
    QString max = WyswietlString(QStringLiteral("InfoMax"), QStringLiteral("Max"));
    QString odchPoz = WyswietlString(QStringLiteral("InfoOdchPoz"), QStringLiteral("Positional deviation"));
    QString luzZwrot = WyswietlString(QStringLiteral("InfoLuzZwrot"), QStringLiteral("Backlash"));
    QString calk = WyswietlString(QStringLiteral("InfoCalk"), QStringLiteral("Total"));
};

TWynik Polowa(const TWynik& w)
{
    return w ? TWynik(*w / 2.0) : std::nullopt;
}

// Appends the rows of one standard. A row marked two-way is left out for a
// one-way test; after DwukierunkowoDoKonca() every further row is too.
class Budowniczy {
public:
    Budowniczy(std::vector<TWierszWyniku>& wiersze, const TWynikiOpcje& opcje)
        : m_wiersze(wiersze), m_opcje(opcje)
    {
    }

    void Grupa(const QString& nazwa, bool dwukier = false)
    {
        if (Pomin(dwukier))
            return;
        TWierszWyniku w;
        w.rodzaj = TRodzajWiersza::Grupa;
        // NazwaToStr's three cells.
        w.nazwa = nazwa + u':';
        w.wartosc = QStringLiteral(" ");
        w.limit = QStringLiteral(" ");
        m_wiersze.push_back(std::move(w));
    }

    void Odstep(bool dwukier = false)
    {
        if (Pomin(dwukier))
            return;
        TWierszWyniku w;
        w.rodzaj = TRodzajWiersza::Odstep;
        w.nazwa = w.wartosc = w.limit = QStringLiteral(" ");
        m_wiersze.push_back(std::move(w));
    }

    void Wartosc(const QString& nazwa, const TWynik& wartosc, double limit, bool dwukier = false)
    {
        if (Pomin(dwukier))
            return;
        TWierszWyniku w;
        w.rodzaj = TRodzajWiersza::Wartosc;
        w.nazwa = nazwa;
        w.wartoscBazowa = wartosc && std::isfinite(*wartosc) ? wartosc : std::nullopt;
        w.wartosc = w.wartoscBazowa ? DystToStr(m_opcje.jednostka, *w.wartoscBazowa)
                                    : kBrakWartosci.toString();
        w.limit = LimitToStr(limit, m_opcje.rotary, m_opcje.jednostka);
        w.limitBazowy = limit > 0.0 ? LimitDoBazowej(limit, m_opcje.rotary) : 0.0;
        // A value equal to its limit passes; "equal" by the program's double
        // tolerance, so that rounding in the statistics cannot mark a value
        // the row shows as exactly the limit.
        w.przekroczony = w.wartoscBazowa && w.limitBazowy > 0.0
                         && TUtils::CompareDoubleValues(std::fabs(*w.wartoscBazowa), w.limitBazowy,
                                                        TDoubleRelationship::GreaterThanValue);
        m_wiersze.push_back(std::move(w));
    }

    void DwukierunkowoDoKonca()
    {
        if (m_opcje.jednokierunkowy)
            m_koniec = true;
    }

private:
    bool Pomin(bool dwukier) const { return m_koniec || (dwukier && m_opcje.jednokierunkowy); }

    std::vector<TWierszWyniku>& m_wiersze;
    const TWynikiOpcje& m_opcje;
    bool m_koniec = false;
};

const TISOParams& ZestawISO(const TMachineParams& g, TNorma norma)
{
    switch (norma) {
    case _ISO_1997: return g.FISO1997;
    case _Kestrova: return g.FKestrova;
    case _NMTBA: return g.FNTBA;
    case _JIS2: return g.FJIS1999;
    case _ASME: return g.FASME;
    case _GB: return g.FGB;
    default: return g.FISO2014;
    }
}

// ISO 230-2 (both editions), Kestrova, JIS 1999, ASME, GB.
void WierszeISO(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TLuzZwrotny& luz,
                TNorma norma, const TISOParams& lim)
{
    TWynik aP, aT, a, rP, rT, r;
    if (norma == _ISO_2014) {
        const TDokladnoscISO d = DokladnoscISO(s);
        const TPowtarzalnoscISO p = PowtarzalnoscISO(s);
        aP = d.AWPrzod, aT = d.AWTyl, a = d.A;
        rP = p.RWPrzod, rT = p.RWTyl, r = p.R;
    } else {
        const TDokladnosc d = Dokladnosc(s);
        const TPowtarzalnosc p = Powtarzalnosc(s);
        aP = d.AWPrzod, aT = d.AWTyl, a = d.A;
        rP = p.RWPrzod, rT = p.RWTyl, r = p.R;
    }
    const TOdchylkaPozycji e = norma == _ISO_2014 ? DokladnoscCyklISO(s) : DokladnoscCykl(s);

    b.Grupa(t.doklad);
    b.Wartosc(t.wPrzod, aP, lim.AccuracyForward);
    b.Wartosc(t.wTyl, aT, lim.AccuracyReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" A"), a, lim.AccuracyBidirectional, true);
    b.Odstep();
    b.Grupa(t.powt);
    b.Wartosc(t.wPrzod + QStringLiteral(" R"), rP, lim.RepeatabilityForward);
    b.Wartosc(t.wTyl + QStringLiteral(" R"), rT, lim.RepeatabilityReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" R"), r, lim.RepeatabilityBidirectional, true);
    b.Odstep(true);
    b.Grupa(t.blabPow, true);
    b.Wartosc(t.sredni + QStringLiteral(" B"), luz.Srednia, lim.ReverseMean, true);
    if (norma != _GB)
        b.Wartosc(t.max + QStringLiteral(" B"), luz.Max, lim.ReverseMax, true);
    b.Odstep();
    b.Grupa(t.odchPoz);
    b.Wartosc(t.wPrzod + QStringLiteral(" E"), e.EWPrzod, lim.PositioningErrorForward);
    b.Wartosc(t.wTyl + QStringLiteral(" E"), e.EWTyl, lim.PositioningErrorReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" E"), e.E, lim.PositioningErrorBidirectional, true);
    if (norma == _ISO_2014 || norma == _ISO_1997)
        b.Wartosc(t.dwukier + u' ' + t.sredni + QStringLiteral(" M"),
                  PositionalDeviationMeanBidirectionalISO(s), lim.PositioningErrorBidirectionalMean,
                  true);
}

void WierszeVDI(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TLuzZwrotny& luz,
                const TVDIParams& lim)
{
    const TDokladnosc d = Dokladnosc(s);
    const TPowtarzalnosc p = Powtarzalnosc(s);
    b.Grupa(t.doklad);
    b.Wartosc(t.wPrzod, d.AWPrzod, lim.Vdi_dok_p);
    b.Wartosc(t.wTyl, d.AWTyl, lim.Vdi_dok_t, true);
    b.Wartosc(QStringLiteral("Pa"), d.Pa, lim.Vdi_pa, true);
    b.Wartosc(QStringLiteral("P"), d.P, lim.Vdi_p, true);
    b.Odstep();
    b.Grupa(t.powt);
    b.Wartosc(t.wPrzod, p.RWPrzod, lim.Vdi_pow_p);
    b.DwukierunkowoDoKonca();
    b.Wartosc(t.wTyl, p.RWTyl, lim.Vdi_pow_t);
    b.Wartosc(QStringLiteral("Ps max"), p.PsMax, lim.Vdi_psMax);
    b.Wartosc(QStringLiteral("Ps mean"), p.PsMean, lim.Vdi_psMean);
    b.Wartosc(QStringLiteral("Ps + U"), p.PsU, lim.Vdi_psu);
    b.Odstep();
    b.Grupa(t.blabPow);
    b.Wartosc(t.sredni, luz.Srednia, lim.Vdi_lzs);
    b.Wartosc(t.max + QStringLiteral(" U"), luz.Max, lim.Vdi_lzm);
}

void WierszeNMTBA(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TLuzZwrotny& luz,
                  const TISOParams& lim)
{
    const TDokladnosc d = Dokladnosc(s);
    const TPowtarzalnosc p = Powtarzalnosc(s);
    b.Grupa(t.doklad);
    b.Wartosc(t.wPrzod, d.AWPrzod, lim.AccuracyForward);
    b.Wartosc(t.wTyl, d.AWTyl, lim.AccuracyReverse, true);
    b.Wartosc(t.dwukier, d.ADwukier, lim.AccuracyBidirectional, true);
    b.Odstep();
    // NMTBA states repeatability as three standard deviations: half of the
    // 6 s figures, and the halved value is the one held against the limit.
    b.Grupa(t.powt);
    b.Wartosc(t.wPrzod, Polowa(p.RWPrzod), lim.RepeatabilityForward);
    b.DwukierunkowoDoKonca();
    b.Wartosc(t.wTyl, Polowa(p.RWTyl), lim.RepeatabilityReverse);
    b.Wartosc(t.dwukier, Polowa(p.RDwukier), lim.RepeatabilityBidirectional);
    b.Odstep();
    b.Grupa(t.luzZwrot);
    b.Wartosc(t.sredni, luz.Srednia, lim.ReverseMean);
    b.Wartosc(t.max, luz.Max, lim.ReverseMax);
}

void WierszeBSI(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TLuzZwrotny& luz,
                const TBSIParams& lim)
{
    const TDokladnosc d = Dokladnosc(s);
    const TPowtarzalnosc p = Powtarzalnosc(s);
    b.Grupa(t.doklad);
    b.Wartosc(t.wPrzod, d.AWPrzod, lim.Bsi_pow_p);
    b.Wartosc(t.wTyl, d.AWTyl, lim.Bsi_pow_t, true);
    b.Wartosc(t.calk + QStringLiteral(" A"), d.A, lim.Bsi_pow_d, true);
    b.Wartosc(QStringLiteral("D"), d.Pa, lim.Bsi_d, true);
    b.Odstep();
    b.Grupa(t.powt);
    b.Wartosc(QStringLiteral("RU+"), p.RWPrzod, lim.Bsi_ru);
    b.DwukierunkowoDoKonca();
    b.Wartosc(QStringLiteral("RU-"), p.RWTyl, lim.Bsi_ru2);
    b.Wartosc(QStringLiteral("RB"), p.R, lim.Bsi_rb);
    b.Odstep();
    b.Grupa(t.blabPow);
    b.Wartosc(t.sredni + QStringLiteral(" B"), luz.Srednia, lim.Bsi_lzs);
    b.Wartosc(t.max, luz.Max, lim.Bsi_lzm);
}

void WierszePN(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TLuzZwrotny& luz,
               const TPNParams& lim)
{
    // Every PN figure needs both directions: a one-way test shows the header only.
    b.DwukierunkowoDoKonca();
    b.Grupa(t.doklad);
    b.Wartosc(QStringLiteral("Mar"), Dokladnosc(s).A, lim.Pn_mar);
    b.Odstep();
    b.Grupa(t.powt);
    b.Wartosc(QStringLiteral("Rpmax"), Powtarzalnosc(s).R, lim.Pn_rpmax);
    b.Odstep();
    b.Grupa(t.blabPow);
    b.Wartosc(QStringLiteral("Nmax"), luz.Max, lim.Pn_nmax);
}

void WierszeJIS(Budowniczy& b, const Napisy& t, const TStatystyka& s, const TCykl& cykl,
                const TLuzZwrotny& luz, const TJIS& lim)
{
    const TOdchylkaPozycji e = DokladnoscCykl(s);
    b.Grupa(t.doklad);
    b.Wartosc(t.wPrzod, e.EWPrzod, lim.JIS_Aca);
    b.Wartosc(t.wTyl, e.EWTyl, lim.JIS_ACR, true);
    b.Odstep();
    b.Grupa(t.powt);
    b.Wartosc(t.max, PowtarzalnoscCykl(cykl), lim.JIS_Rep);
    b.DwukierunkowoDoKonca();
    b.Odstep();
    b.Grupa(t.blabPow);
    b.Wartosc(t.max, luz.Max, lim.JIS_LM);
}

} // namespace

TNorma NormaZIndeksu(int index)
{
    if (index < int(_ISO_2014) || index > int(_GB))
        return _ISO_2014;
    return TNorma(index);
}

QString TWierszWyniku::Tekst() const
{
    return nazwa + u'|' + wartosc + u'|' + limit;
}

TWynikiOpcje TWynikiOpcje::ZeStanuProgramu(int normaIndex, const TMachine* maszyna)
{
    TWynikiOpcje o;
    o.norma = NormaZIndeksu(normaIndex);
    o.maszyna = maszyna;
    o.rotary = Is_Rotary_Pomiar.load();
    o.jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    o.jednostka = TypDystansUnit(_typ_odchylka);
    return o;
}

const TMachineParams& GrupaLimitow(const TMachine& maszyna, bool rotary)
{
    return rotary ? maszyna.FAngularPositioningParameters : maszyna.FPositioningParameters;
}

std::vector<TWierszWyniku> PozycjonowanieRaportWyswietlWyniki(const TCykl& cykl,
                                                              const TWynikiOpcje& opcje)
{
    std::vector<TWierszWyniku> wiersze;
    if (cykl.Count() == 0 || cykl[0].Punkt.Count() == 0)
        return wiersze;

    const TStatystyka s = ObliczStatystyke(cykl, _skl_glowna);
    const TNorma norma = NormaZIndeksu(int(opcje.norma));
    const TLuzZwrotny luz = LuzZwrotny(s, norma, opcje.luzCiagly);

    // Without a machine every limit is 0: "--", nothing marked.
    static const TMachineParams bezLimitow{QString()};
    const TMachineParams& g = opcje.maszyna ? GrupaLimitow(*opcje.maszyna, opcje.rotary) : bezLimitow;

    const Napisy t;
    const QString jednostka = DystUnitText(opcje.jednostka);
    TWierszWyniku naglowek;
    naglowek.rodzaj = TRodzajWiersza::Naglowek;
    naglowek.nazwa = QStringLiteral(" ");
    naglowek.wartosc = t.wart + QStringLiteral(" [") + jednostka + u']';
    naglowek.limit = t.predMax + QStringLiteral(" [") + jednostka + u']';
    wiersze.reserve(24);
    wiersze.push_back(std::move(naglowek));

    TWynikiOpcje o = opcje;
    o.norma = norma;
    Budowniczy b(wiersze, o);
    switch (norma) {
    case _VDI:
        WierszeVDI(b, t, s, luz, g.FVDI);
        break;
    case _VDI_2617:
        WierszeVDI(b, t, s, luz, g.FVDI2617);
        break;
    case _NMTBA:
        WierszeNMTBA(b, t, s, luz, g.FNTBA);
        break;
    case _BSI:
        WierszeBSI(b, t, s, luz, g.FBSI);
        break;
    case _PN81:
        WierszePN(b, t, s, luz, g.FPN);
        break;
    case _JIS:
        WierszeJIS(b, t, s, cykl, luz, g.FJIS);
        break;
    default:
        WierszeISO(b, t, s, luz, norma, ZestawISO(g, norma));
        break;
    }
    return wiersze;
}

QStringList WierszeTekst(const std::vector<TWierszWyniku>& wiersze)
{
    QStringList linie;
    linie.reserve(qsizetype(wiersze.size()));
    for (const TWierszWyniku& w : wiersze)
        linie.append(w.Tekst());
    return linie;
}

} // namespace zyl
