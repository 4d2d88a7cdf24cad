/*
 * Turns the runs of a positioning test into the rows of a result table, each figure beside its
 * tolerance limit and marked when it is over. PozycjonowanieRaportWyswietlWyniki computes the
 * statistics and reversal figures once, writes the header row and hands over to one Wiersze
 * function per family of standards. Those functions decide which figures appear, in which order
 * and against which limit; Budowniczy formats the cells, sets the mark and drops two-way rows for
 * a one-way test. Row order is therefore call order. Values and limits are compared in base units,
 * so the display unit affects only the texts.
 */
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
    // Heads the limit column. The caption max below names a figure's row and has its own key, so
    // the two can be translated differently.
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

// Halves a figure and passes "no result" through, so a missing value still shows as "--" and not
// as 0: 0.008 gives 0.004, nullopt stays nullopt.
TOutcome Polowa(const TOutcome& w)
{
    return w ? TOutcome(*w / 2.0) : std::nullopt;
}

// Appends the rows of one standard. A row marked two-way is left out for a
// one-way test; after DwukierunkowoDoKonca() every further row is too.
class Budowniczy {
public:
    // Both arguments are kept by reference, so the row vector and the options must outlive the
    // builder.
    Budowniczy(std::vector<TResultRow>& wiersze, const TResultOptions& opcje)
        : m_wiersze(wiersze), m_options(opcje)
    {
    }

    void GroupRow(const QString& nazwa, bool dwukier = false)
    {
        if (Pomin(dwukier))
            return;
        TResultRow w;
        w.rodzaj = TResultRowKind::GroupRow;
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
        TResultRow w;
        w.rodzaj = TResultRowKind::Odstep;
        w.nazwa = w.wartosc = w.limit = QStringLiteral(" ");
        m_wiersze.push_back(std::move(w));
    }

    // Adds one figure with its limit. The value arrives in base units but the limit in the
    // machine's stored unit (micrometres or arcseconds), so the two cannot be compared until
    // LimitToBase has converted the limit.
    void Wartosc(const QString& nazwa, const TOutcome& wartosc, double limit, bool dwukier = false)
    {
        if (Pomin(dwukier))
            return;
        TResultRow w;
        w.rodzaj = TResultRowKind::Wartosc;
        w.nazwa = nazwa;
        // An infinite or NaN figure counts as no result: it shows "--" and cannot be marked,
        // because the mark below requires baseValue.
        w.baseValue = wartosc && std::isfinite(*wartosc) ? wartosc : std::nullopt;
        w.wartosc = w.baseValue ? DystToStr(m_options.jednostka, *w.baseValue)
                                    : kNoValue.toString();
        w.limit = LimitToStr(limit, m_options.rotary, m_options.jednostka);
        // A limit of 0, a negative one and NaN all fail this test and become 0, which switches the
        // mark off. On a linear axis a limit of 5 becomes 0.005 mm, so a value of -0.006 mm is
        // marked through its magnitude.
        w.baseLimit = limit > 0.0 ? LimitToBase(limit, m_options.rotary) : 0.0;
        // A value equal to its limit passes; "equal" by the program's double
        // tolerance, so that rounding in the statistics cannot mark a value
        // the row shows as exactly the limit.
        w.exceeded = w.baseValue && w.baseLimit > 0.0
                         && TUtils::CompareDoubleValues(std::fabs(*w.baseValue), w.baseLimit,
                                                        TDoubleRelationship::GreaterThanValue);
        m_wiersze.push_back(std::move(w));
    }

    // Latches the builder for a one-way test: nothing clears m_koniec, so rows added later are
    // dropped whatever their own flag says. In a two-way test the call has no effect.
    void DwukierunkowoDoKonca()
    {
        if (m_options.jednokierunkowy)
            m_koniec = true;
    }

private:
    bool Pomin(bool dwukier) const { return m_koniec || (dwukier && m_options.jednokierunkowy); }

    std::vector<TResultRow>& m_wiersze;
    const TResultOptions& m_options;
    bool m_koniec = false;
};

// Picks the limit set for the standards that share the ISO row layout. The result refers into g,
// so g must stay alive while the rows are built.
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
void WierszeISO(Budowniczy& b, const Napisy& t, const TStatistics& s, const TBacklash& luz,
                TNorma norma, const TISOParams& lim)
{
    TOutcome aP, aT, a, rP, rT, r;
    // The 2014 edition has its own accuracy and repeatability functions with their own result
    // types; the other standards handled here share the general ones. Both branches fill the same
    // six figures, so the rows below need no further distinction.
    if (norma == _ISO_2014) {
        const TAccuracyISO d = DokladnoscISO(s);
        const TRepeatabilityISO p = PowtarzalnoscISO(s);
        aP = d.AForward, aT = d.ABackward, a = d.A;
        rP = p.RForward, rT = p.RBackward, r = p.R;
    } else {
        const TAccuracy d = Dokladnosc(s);
        const TRepeatability p = Powtarzalnosc(s);
        aP = d.AForward, aT = d.ABackward, a = d.A;
        rP = p.RForward, rT = p.RBackward, r = p.R;
    }
    const TPositionDeviation e = norma == _ISO_2014 ? DokladnoscCyklISO(s) : DokladnoscCykl(s);

    b.GroupRow(t.doklad);
    b.Wartosc(t.wPrzod, aP, lim.AccuracyForward);
    b.Wartosc(t.wTyl, aT, lim.AccuracyReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" A"), a, lim.AccuracyBidirectional, true);
    b.Odstep();
    b.GroupRow(t.powt);
    b.Wartosc(t.wPrzod + QStringLiteral(" R"), rP, lim.RepeatabilityForward);
    b.Wartosc(t.wTyl + QStringLiteral(" R"), rT, lim.RepeatabilityReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" R"), r, lim.RepeatabilityBidirectional, true);
    // The separator carries the two-way flag together with its group. Without it a one-way table
    // would show two blank rows in succession, this one and the one before the positional
    // deviation.
    b.Odstep(true);
    b.GroupRow(t.blabPow, true);
    b.Wartosc(t.sredni + QStringLiteral(" B"), luz.Srednia, lim.ReverseMean, true);
    // The GB table has the mean reversal only.
    if (norma != _GB)
        b.Wartosc(t.max + QStringLiteral(" B"), luz.Max, lim.ReverseMax, true);
    b.Odstep();
    b.GroupRow(t.odchPoz);
    b.Wartosc(t.wPrzod + QStringLiteral(" E"), e.EForward, lim.PositioningErrorForward);
    b.Wartosc(t.wTyl + QStringLiteral(" E"), e.EBackward, lim.PositioningErrorReverse, true);
    b.Wartosc(t.dwukier + QStringLiteral(" E"), e.E, lim.PositioningErrorBidirectional, true);
    // The M row belongs to the two ISO editions; Kestrova, JIS 1999, ASME and GB end with E.
    if (norma == _ISO_2014 || norma == _ISO_1997)
        b.Wartosc(t.dwukier + u' ' + t.sredni + QStringLiteral(" M"),
                  PositionalDeviationMeanBidirectionalISO(s), lim.PositioningErrorBidirectionalMean,
                  true);
}

// Serves both VDI standards, which differ here only in the limit set passed in and in the reversal
// figures computed for the standard.
void WierszeVDI(Budowniczy& b, const Napisy& t, const TStatistics& s, const TBacklash& luz,
                const TVDIParams& lim)
{
    const TAccuracy d = Dokladnosc(s);
    const TRepeatability p = Powtarzalnosc(s);
    b.GroupRow(t.doklad);
    b.Wartosc(t.wPrzod, d.AForward, lim.Vdi_dok_p);
    b.Wartosc(t.wTyl, d.ABackward, lim.Vdi_dok_t, true);
    b.Wartosc(QStringLiteral("Pa"), d.Pa, lim.Vdi_pa, true);
    b.Wartosc(QStringLiteral("P"), d.P, lim.Vdi_p, true);
    b.Odstep();
    b.GroupRow(t.powt);
    b.Wartosc(t.wPrzod, p.RForward, lim.Vdi_pow_p);
    // From here on every figure needs the reverse direction, so the rows below carry no flag of
    // their own. A one-way test ends with the forward repeatability.
    b.DwukierunkowoDoKonca();
    b.Wartosc(t.wTyl, p.RBackward, lim.Vdi_pow_t);
    b.Wartosc(QStringLiteral("Ps max"), p.PsMax, lim.Vdi_psMax);
    b.Wartosc(QStringLiteral("Ps mean"), p.PsMean, lim.Vdi_psMean);
    b.Wartosc(QStringLiteral("Ps + U"), p.PsU, lim.Vdi_psu);
    b.Odstep();
    b.GroupRow(t.blabPow);
    b.Wartosc(t.sredni, luz.Srednia, lim.Vdi_lzs);
    b.Wartosc(t.max + QStringLiteral(" U"), luz.Max, lim.Vdi_lzm);
}

void WierszeNMTBA(Budowniczy& b, const Napisy& t, const TStatistics& s, const TBacklash& luz,
                  const TISOParams& lim)
{
    const TAccuracy d = Dokladnosc(s);
    const TRepeatability p = Powtarzalnosc(s);
    b.GroupRow(t.doklad);
    b.Wartosc(t.wPrzod, d.AForward, lim.AccuracyForward);
    b.Wartosc(t.wTyl, d.ABackward, lim.AccuracyReverse, true);
    b.Wartosc(t.dwukier, d.ABidirectional, lim.AccuracyBidirectional, true);
    b.Odstep();
    // NMTBA states repeatability as three standard deviations: half of the
    // 6 s figures, and the halved value is the one held against the limit.
    b.GroupRow(t.powt);
    // With a full figure of 0.008 mm and a limit of 5 um, the row shows and tests 0.004 mm against
    // 0.005 mm and is not marked; the unhalved figure would be.
    b.Wartosc(t.wPrzod, Polowa(p.RForward), lim.RepeatabilityForward);
    b.DwukierunkowoDoKonca();
    b.Wartosc(t.wTyl, Polowa(p.RBackward), lim.RepeatabilityReverse);
    b.Wartosc(t.dwukier, Polowa(p.RBidirectional), lim.RepeatabilityBidirectional);
    b.Odstep();
    b.GroupRow(t.luzZwrot);
    b.Wartosc(t.sredni, luz.Srednia, lim.ReverseMean);
    b.Wartosc(t.max, luz.Max, lim.ReverseMax);
}

void WierszeBSI(Budowniczy& b, const Napisy& t, const TStatistics& s, const TBacklash& luz,
                const TBSIParams& lim)
{
    const TAccuracy d = Dokladnosc(s);
    const TRepeatability p = Powtarzalnosc(s);
    b.GroupRow(t.doklad);
    // In this limit set the Bsi_pow_ fields are held against the accuracy figures; repeatability
    // has Bsi_ru, Bsi_ru2 and Bsi_rb.
    b.Wartosc(t.wPrzod, d.AForward, lim.Bsi_pow_p);
    b.Wartosc(t.wTyl, d.ABackward, lim.Bsi_pow_t, true);
    b.Wartosc(t.calk + QStringLiteral(" A"), d.A, lim.Bsi_pow_d, true);
    // The same figure as the "Pa" row of the VDI table, under another caption and limit.
    b.Wartosc(QStringLiteral("D"), d.Pa, lim.Bsi_d, true);
    b.Odstep();
    b.GroupRow(t.powt);
    b.Wartosc(QStringLiteral("RU+"), p.RForward, lim.Bsi_ru);
    b.DwukierunkowoDoKonca();
    b.Wartosc(QStringLiteral("RU-"), p.RBackward, lim.Bsi_ru2);
    b.Wartosc(QStringLiteral("RB"), p.R, lim.Bsi_rb);
    b.Odstep();
    b.GroupRow(t.blabPow);
    b.Wartosc(t.sredni + QStringLiteral(" B"), luz.Srednia, lim.Bsi_lzs);
    b.Wartosc(t.max, luz.Max, lim.Bsi_lzm);
}

void WierszePN(Budowniczy& b, const Napisy& t, const TStatistics& s, const TBacklash& luz,
               const TPNParams& lim)
{
    // Every PN figure needs both directions: a one-way test shows the header only.
    b.DwukierunkowoDoKonca();
    b.GroupRow(t.doklad);
    b.Wartosc(QStringLiteral("Mar"), Dokladnosc(s).A, lim.Pn_mar);
    b.Odstep();
    b.GroupRow(t.powt);
    b.Wartosc(QStringLiteral("Rpmax"), Powtarzalnosc(s).R, lim.Pn_rpmax);
    b.Odstep();
    b.GroupRow(t.blabPow);
    b.Wartosc(QStringLiteral("Nmax"), luz.Max, lim.Pn_nmax);
}

void WierszeJIS(Budowniczy& b, const Napisy& t, const TStatistics& s, const TCykl& cykl,
                const TBacklash& luz, const TJIS& lim)
{
    // Accuracy here is the positional deviation from DokladnoscCykl, not the Dokladnosc figure
    // used by the VDI, NMTBA, BSI and PN tables.
    const TPositionDeviation e = DokladnoscCykl(s);
    b.GroupRow(t.doklad);
    b.Wartosc(t.wPrzod, e.EForward, lim.JIS_Aca);
    b.Wartosc(t.wTyl, e.EBackward, lim.JIS_ACR, true);
    b.Odstep();
    b.GroupRow(t.powt);
    // Computed from the runs themselves and not from the per-target statistics, which is why this
    // function also takes cykl. The row stays in a one-way test because it comes before the
    // cut-off.
    b.Wartosc(t.max, PowtarzalnoscCykl(cykl), lim.JIS_Rep);
    b.DwukierunkowoDoKonca();
    b.Odstep();
    b.GroupRow(t.blabPow);
    b.Wartosc(t.max, luz.Max, lim.JIS_LM);
}

} // namespace

TNorma StandardFromIndex(int index)
{
    // The cast below relies on the standards being numbered without gaps from _ISO_2014 to _GB. An
    // index of -1, as a list with no selection gives, falls back to ISO 230-2:2014.
    if (index < int(_ISO_2014) || index > int(_GB))
        return _ISO_2014;
    return TNorma(index);
}

QString TResultRow::Tekst() const
{
    return nazwa + u'|' + wartosc + u'|' + limit;
}

// Takes a snapshot, so later changes of the program state do not reach a table built from it. Only
// the pointer to the machine is kept, so the machine must live until the rows are built.
// continuousBacklash stays unset and is the caller's to fill in.
TResultOptions TResultOptions::FromProgramState(int normaIndex, const TMachine* maszyna)
{
    TResultOptions o;
    o.norma = StandardFromIndex(normaIndex);
    o.maszyna = maszyna;
    o.rotary = Is_Rotary_Pomiar.load();
    o.jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    o.jednostka = TypDystansUnit(_typ_odchylka);
    return o;
}

const TMachineParams& LimitGroup(const TMachine& maszyna, bool rotary)
{
    return rotary ? maszyna.FAngularPositioningParameters : maszyna.FPositioningParameters;
}

std::vector<TResultRow> PozycjonowanieRaportWyswietlWyniki(const TCykl& cykl,
                                                              const TResultOptions& opcje)
{
    std::vector<TResultRow> wiersze;
    // Must come first: cykl[0] may be read only when there is a run. The empty result has not even
    // a header row, which tells it apart from a table without figures.
    if (cykl.Count() == 0 || cykl[0].Punkt.Count() == 0)
        return wiersze;

    const TStatistics s = ComputeStatistics(cykl, _sc_main);
    // The options may have been filled in by hand, so the standard is brought into range again
    // before it selects figures and limits.
    const TNorma norma = StandardFromIndex(int(opcje.norma));
    const TBacklash luz = LuzZwrotny(s, norma, opcje.continuousBacklash);

    // Without a machine every limit is 0: "--", nothing marked.
    static const TMachineParams bezLimitow{QString()};
    const TMachineParams& g = opcje.maszyna ? LimitGroup(*opcje.maszyna, opcje.rotary) : bezLimitow;

    const Napisy t;
    const QString jednostka = DystUnitText(opcje.jednostka);
    TResultRow naglowek;
    naglowek.rodzaj = TResultRowKind::HeaderRow;
    naglowek.nazwa = QStringLiteral(" ");
    naglowek.wartosc = t.wart + QStringLiteral(" [") + jednostka + u']';
    naglowek.limit = t.predMax + QStringLiteral(" [") + jednostka + u']';
    // Room for the longest table, so that adding rows does not reallocate: a two-way ISO 230-2
    // table has 20 rows including the header.
    wiersze.reserve(24);
    wiersze.push_back(std::move(naglowek));

    // The copy carries the corrected standard. It is declared before the builder, which refers to
    // it, and so outlives it.
    TResultOptions o = opcje;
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
    // Takes both ISO editions, Kestrova, JIS 1999, ASME and GB. ZestawISO then chooses among their
    // limit sets.
    default:
        WierszeISO(b, t, s, luz, norma, ZestawISO(g, norma));
        break;
    }
    return wiersze;
}

QStringList RowsText(const std::vector<TResultRow>& wiersze)
{
    QStringList linie;
    linie.reserve(qsizetype(wiersze.size()));
    for (const TResultRow& w : wiersze)
        linie.append(w.Tekst());
    return linie;
}

} // namespace zyl
