#include "app/pages/shell/menupage.h"

#include "app/mainform.h"
#include "app/pages/shell/menuview.h"
#include "app/screenfit.h"
#include "core/global.h"
#include "core/language.h"
#include "ui/controls/formresizer.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>

namespace zyl {

TMenuPage::TMenuPage(TMainForm& form) : TPage(form, TPage::Menu, QStringLiteral("MenuMainTabSheet"))
{
    m_view = new TMenuView(this);
    m_view->installEventFilter(this);
    SetVersion();

    // The measurement buttons are wired by their pages as those are built.
    connect(m_view, &TMenuView::klikniety, this, [this, &form](TMenuKlawisz k) {
        switch (k) {
        case TMenuKlawisz::StrzalkaLewo:
            StrzalkaLewoBitBtnClick();
            break;
        case TMenuKlawisz::StrzalkaPrawo:
            StrzalkaPrawoBitBtnClick();
            break;
        case TMenuKlawisz::StraightnessAnalysis:
            form.MenuStraightnessAnalysisBitBtnClick();
            break;
        case TMenuKlawisz::Konfiguracja:
            form.MenuKonfiguracjaBitBtnClick();
            break;
        case TMenuKlawisz::LastPosition:
            form.MenuKoniecBitBtnClick();
            break;
        default:
            break;
        }
    });

    connect(m_view, &TMenuView::aktualizacjaOdpowiedziana, this, [&form](bool tak) {
        if (tak)
            form.UpdateYesButtonClick();
        else
            form.UpdateNoButtonClick();
    });

    MenuPanelResize();
}

void TMenuPage::ShowUpdatePanel(bool visible)
{
    m_view->pokazAktualizacje(visible);
}

bool TMenuPage::UpdatePanelVisible() const
{
    return m_view->aktualizacjaWidoczna();
}

void TMenuPage::AnswerUpdate(bool yes)
{
    m_view->odpowiedzAktualizacji(yes);
}

void TMenuPage::PodlaczKlawisz(TMenuKlawisz k, QObject* kontekst, std::function<void()> akcja)
{
    connect(m_view, &TMenuView::klikniety, kontekst, [k, akcja = std::move(akcja)](TMenuKlawisz klikniety) {
        if (klikniety == k)
            akcja();
    });
}

void TMenuPage::Kliknij(TMenuKlawisz k)
{
    m_view->kliknij(k);
}

void TMenuPage::ZwolnijZeSkalowania(TFormResizer& resizer) const
{
    QList<QWidget*> wlasne = m_view->findChildren<QWidget*>();
    wlasne << m_view;
    for (QWidget* w : wlasne) {
        if (TSingleResizer* r = resizer.ResizerOf(w))
            r->FlexHeight = r->FlexWidth = r->FlexHorizPos = r->FlexVertPos = false;
    }
}

void TMenuPage::SetVersion()
{
    m_view->pokazWersje(QStringLiteral("ver. ") + QLatin1String(kProgramVersion),
                        QStringLiteral("Copyright \u00A9 %1 ZYL. All rights reserved.")
                            .arg(QDate::currentDate().year()));
}

QString TMenuPage::Wersja() const
{
    return m_view->wersja();
}

QString TMenuPage::Nota() const
{
    return m_view->nota();
}

QString TMenuPage::NumerSystemu() const
{
    return m_view->numerSystemu();
}

void TMenuPage::PokazNumerSystemu(const QString& tekst)
{
    m_view->pokazNumerSystemu(tekst);
}

QColor TMenuPage::BackgroundColour() const
{
    return m_view->kolorTla();
}

void TMenuPage::Shown()
{
    TMainForm& f = form();
    f.WylaczTransmisje();
    f.setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                     + QStringLiteral(" - ")
                     + WyswietlString(QStringLiteral("CapMenuGlow"), QStringLiteral("Main menu")));
    f.MenuItemsOff();
    // Dynamic straightness lasts while its page does: a flatness line taken
    // at the feed rate must not make the next plain straightness dynamic.
    // The menu's own button sets it again.
    DynamicStraightness.store(false);
    SetVersion();
    MenuPanelResize();
    // Averaging of the 3D transverse values and the head's reading mode.
    f.hooks().sendFrame(213, 34, 20, int(Usrednianie3D.load()));
    f.hooks().sendFrame(176, 50, 0, 1);
}

void TMenuPage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    // The panel fills the page; its own resize lays the buttons out.
    m_view->setGeometry(rect());
}

bool TMenuPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        MenuPanelResize();
    return TPage::eventFilter(watched, event);
}

void TMenuPage::MenuPanelResize()
{
    TMainForm& f = form();
    const TMenuHorizontalLayout g = MenuPanelResizeGeometry(width(), f.Wyswietlany_Klawisz);
    const TMenuVerticalLayout v = MenuPanelVerticalGeometry(m_view->height());
    f.Wyswietlany_Klawisz = g.klawisz;
    m_view->rozmiesc(g, v);
    MenuAktywujStrzalki(g.klawisz);
}

void TMenuPage::MenuAktywujStrzalki(int wyswietlanyKlawisz)
{
    m_view->pokazStrzalki(zyl::MenuAktywujStrzalki(wyswietlanyKlawisz));
}

void TMenuPage::ShowKey(int klawisz)
{
    form().Wyswietlany_Klawisz = MenuKeyInRange(klawisz);
    MenuPanelResize();
}

void TMenuPage::StrzalkaLewoBitBtnClick()
{
    TMainForm& f = form();
    if (f.Wyswietlany_Klawisz > 0) {
        --f.Wyswietlany_Klawisz;
        MenuPanelResize();
    }
    MenuAktywujStrzalki(f.Wyswietlany_Klawisz);
}

void TMenuPage::StrzalkaPrawoBitBtnClick()
{
    TMainForm& f = form();
    if (f.Wyswietlany_Klawisz < kMenuLastKey) {
        ++f.Wyswietlany_Klawisz;
        MenuPanelResize();
    }
    MenuAktywujStrzalki(f.Wyswietlany_Klawisz);
}

} // namespace zyl
