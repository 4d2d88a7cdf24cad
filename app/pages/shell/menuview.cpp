#include "app/pages/shell/menuview.h"
#include "ui/dialogs/logo.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zyl {

TMenuView::TMenuView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuPanel"));

    // The bands first, so the buttons lie above them.
    auto band = [this](const QString& name) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Raised);
        return f;
    };
    MenuGoraPanel = band(QStringLiteral("MenuGoraPanel"));
    MenuDolPanel = band(QStringLiteral("MenuDolPanel"));

    MenuImage = new QLabel(this);
    MenuImage->setObjectName(QStringLiteral("MenuImage"));
    MenuImage->setAlignment(Qt::AlignCenter);

    TypPolaczeniaLabel = new QLabel(this);
    TypPolaczeniaLabel->setObjectName(QStringLiteral("TypPolaczeniaLabel"));
    TypPolaczeniaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    using K = TMenuKlawisz;
    dodaj(K::Liniowe, QStringLiteral("MenuLinioweBitBtn"), tr("Linear"));
    dodaj(K::Pozycjonowanie, QStringLiteral("MenuPozycjonowanieBitBtn"), tr("Positioning"));
    dodaj(K::Prostoliniowosc, QStringLiteral("MenuProstoliniowoscBitBtn"), tr("Straightness"));
    dodaj(K::DP3D, QStringLiteral("DP3DBitBtn"), tr("Dynamic positioning 3D"));

    dodaj(K::Rotary, QStringLiteral("RotaryBitBtn"), tr("Rotary"));
    dodaj(K::DP, QStringLiteral("DPBitBtn"), tr("Dynamic positioning"));
    dodaj(K::DS, QStringLiteral("DSBitBtn"), tr("Dynamic straightness"));
    dodaj(K::Pitch, QStringLiteral("MenuPitchBitBtn"), tr("Pitch"));
    dodaj(K::FFT, QStringLiteral("MenuFFTBitBtn"), tr("Vibration"));
    dodaj(K::Dynamic, QStringLiteral("DynamicBitBtn"), tr("Dynamic"));
    dodaj(K::MapaPlaskosci, QStringLiteral("MenuMapaPlaskosciBitBtn"), tr("Flatness"));
    dodaj(K::Rownoleglosc, QStringLiteral("RownolegloscBitBtn"), tr("Parallelism"));
    dodaj(K::Prostopadlosc, QStringLiteral("ProstopadloscBitBtn"), tr("Squareness"));
    dodaj(K::SquarenessDiagonal, QStringLiteral("MenuSquarenessDiagonalBitBtn"), tr("Squareness by diagonals"));
    dodaj(K::DC, QStringLiteral("DCBitBtn"), tr("Dynamic circularity"));

    dodaj(K::StrzalkaLewo, QStringLiteral("StrzalkaLewoBitBtn"), QStringLiteral("<"));
    dodaj(K::StrzalkaPrawo, QStringLiteral("StrzalkaPrawoBitBtn"), QStringLiteral(">"));
    dodaj(K::Konfiguracja, QStringLiteral("MenuKonfiguracjaBitBtn"), tr("Configuration"));
    dodaj(K::LastPosition, QStringLiteral("MenuKoniecBitBtn"), tr("Exit"));

    dodaj(K::Predkosc, QStringLiteral("MenuPredkoscBitBtn"), tr("Velocity"));
    dodaj(K::StraightnessAnalysis, QStringLiteral("MenuStraightnessAnalysisBitBtn"), tr("Straightness analysis"));
    dodaj(K::Cyrkulacja, QStringLiteral("CyrkulacjaBitBtn"), tr("Circularity"));

    MenuWersjaLabel = new QLabel(this);
    MenuWersjaLabel->setObjectName(QStringLiteral("MenuWersjaLabel"));
    MenuWersjaSNSystemLabel = new QLabel(this);
    MenuWersjaSNSystemLabel->setObjectName(QStringLiteral("MenuWersjaSNSystemLabel"));
    MenuNotaLabel = new QLabel(this);
    MenuNotaLabel->setObjectName(QStringLiteral("MenuNotaLabel"));
    MenuNotaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    UpdatePanel = new QFrame(this);
    UpdatePanel->setObjectName(QStringLiteral("UpdatePanel"));
    UpdatePanel->setFrameShape(QFrame::StyledPanel);
    UpdatePanel->setFrameShadow(QFrame::Raised);
    UpdatePanel->setAutoFillBackground(true);
    UpdateTitleLabel = new QLabel(tr("Update available"), UpdatePanel);
    UpdateTitleLabel->setObjectName(QStringLiteral("UpdateTitleLabel"));
    QFont bold = UpdateTitleLabel->font();
    bold.setBold(true);
    UpdateTitleLabel->setFont(bold);
    UpdateMessageLabel = new QLabel(tr("A newer version of the program is available. Open its download page?"),
                                    UpdatePanel);
    UpdateMessageLabel->setObjectName(QStringLiteral("UpdateMessageLabel"));
    UpdateMessageLabel->setWordWrap(true);
    UpdateMessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UpdateYesButton = new QPushButton(tr("Yes"), UpdatePanel);
    UpdateYesButton->setObjectName(QStringLiteral("UpdateYesButton"));
    UpdateNoButton = new QPushButton(tr("No"), UpdatePanel);
    UpdateNoButton->setObjectName(QStringLiteral("UpdateNoButton"));
    connect(UpdateYesButton, &QPushButton::clicked, this, [this] { Q_EMIT aktualizacjaOdpowiedziana(true); });
    connect(UpdateNoButton, &QPushButton::clicked, this, [this] { Q_EMIT aktualizacjaOdpowiedziana(false); });
    UpdatePanel->hide();
}

void TMenuView::pokazAktualizacje(bool widoczny)
{
    UpdatePanel->setVisible(widoczny);
    if (widoczny)
        UpdatePanel->raise();
}

bool TMenuView::aktualizacjaWidoczna() const
{
    return !UpdatePanel->isHidden();
}

void TMenuView::odpowiedzAktualizacji(bool tak)
{
    (tak ? UpdateYesButton : UpdateNoButton)->click();
}

void TMenuView::pokazLogo()
{
    // The program's mark, as the About window shows it, as large as the
    // picture area takes it without distortion.
    const QSize obszar = MenuImage->size();
    if (obszar.width() < 8 || obszar.height() < 8) {
        MenuImage->clear();
        return;
    }
    const QSize logo = QSize(249, 73).scaled(obszar * 0.9, Qt::KeepAspectRatio);
    if (MenuImage->pixmap().size() != logo)
        MenuImage->setPixmap(QPixmap::fromImage(DrawZylLogo(logo)));
}

QPushButton* TMenuView::dodaj(TMenuKlawisz k, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    m_klawisze[std::size_t(k)] = b;
    connect(b, &QPushButton::clicked, this, [this, k] { Q_EMIT klikniety(k); });
    return b;
}

void TMenuView::kliknij(TMenuKlawisz k)
{
    if (QPushButton* b = klawisz(k))
        b->click();
}

void TMenuView::rozmiesc(const TMenuHorizontalLayout& g, const TMenuVerticalLayout& v)
{
    using K = TMenuKlawisz;
    move(0, y());
    // A page narrower than its margins gives empty buttons, never negative sizes.
    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y, qMax(0, width), qMax(0, height));
    };
    // The rows start and end on the bands' own edges: the bands reach past
    // them by the margin they keep above and below the rows, so no button
    // sits on a band's frame.
    const int ramka = qBound(0, v.topTop - v.topPanelTop, g.pasLeft / 2);
    place(MenuGoraPanel, g.pasLeft - ramka, v.topPanelTop, g.pasWidth + 2 * ramka, v.topPanelHeight);
    place(MenuDolPanel, g.pasLeft - ramka, v.bottomPanelTop, g.pasWidth + 2 * ramka, v.bottomPanelHeight);
    place(MenuImage, g.pasLeft, v.pictureTop, g.pasWidth, v.pictureHeight);
    pokazLogo();
    place(TypPolaczeniaLabel, g.goraLeft[3], v.connectionTop, g.a, v.connectionHeight);

    const std::array<K, 4> gora{K::Liniowe, K::Pozycjonowanie, K::Prostoliniowosc, K::DP3D};
    for (std::size_t i = 0; i < gora.size(); ++i)
        place(klawisz(gora[i]), g.goraLeft[i], v.topTop, g.a, v.topHeight);

    place(klawisz(K::StrzalkaLewo), g.leftArrowLeft, v.bottomTop, g.arrowWidth, v.bottomHeight);
    // The lower row runs from Rotary to DC in the enumeration's order.
    for (std::size_t i = 0; i < std::size(g.bottomLeft); ++i) {
        QPushButton* b = klawisz(K(int(K::Rotary) + int(i)));
        place(b, g.bottomLeft[i], v.bottomTop, g.b, v.bottomHeight);
        b->setVisible(g.bottomVisible[i]);
    }
    place(klawisz(K::StrzalkaPrawo), g.rightArrowLeft, v.bottomTop, g.arrowWidth, v.bottomHeight);

    place(klawisz(K::Konfiguracja), g.exitLeft, v.configurationTop, g.exitWidth, v.configurationHeight);
    place(klawisz(K::LastPosition), g.exitLeft, v.exitTop, g.exitWidth, v.exitHeight);

    place(klawisz(K::Predkosc), g.goraLeft[0], v.extraTop, g.a, v.extraHeight);
    place(klawisz(K::StraightnessAnalysis), g.goraLeft[1], v.extraTop, g.a, v.extraHeight);
    place(klawisz(K::Cyrkulacja), g.goraLeft[2], v.extraTop, g.a, v.extraHeight);

    place(MenuWersjaLabel, g.goraLeft[0], v.versionTop, g.a, v.versionHeight);
    place(MenuWersjaSNSystemLabel, g.goraLeft[1], v.versionTop, g.a, v.versionHeight);
    place(MenuNotaLabel, g.goraLeft[2], v.versionTop, g.goraLeft[3] + g.a - g.goraLeft[2], v.versionHeight);

    // The update panel: under the lower band at the right, down to the
    // page's bottom (over the notice while it shows), buttons at its bottom
    // right.
    const int top = v.bottomPanelTop + v.bottomPanelHeight + 5;
    const int pw = qMax(260, g.goraLeft[3] + g.a - g.goraLeft[2]);
    const int ph = qMax(70, height() - top - 5);
    place(UpdatePanel, g.pasLeft + g.pasWidth - pw, top, pw, ph);
    const int bw = 75, bh = 25;
    place(UpdateNoButton, pw - bw - 5, ph - bh - 5, bw, bh);
    place(UpdateYesButton, pw - 2 * bw - 10, ph - bh - 5, bw, bh);
    place(UpdateTitleLabel, 8, 5, pw - 16, 20);
    place(UpdateMessageLabel, 8, 27, pw - 16, ph - 27 - bh - 10);
}

void TMenuView::pokazStrzalki(const TMenuArrows& s)
{
    klawisz(TMenuKlawisz::StrzalkaLewo)->setEnabled(s.lewo);
    klawisz(TMenuKlawisz::StrzalkaPrawo)->setEnabled(s.prawo);
}

void TMenuView::pokazWersje(const QString& wersja, const QString& nota)
{
    MenuWersjaLabel->setText(wersja);
    MenuNotaLabel->setText(nota);
}

QString TMenuView::wersja() const
{
    return MenuWersjaLabel->text();
}

QString TMenuView::nota() const
{
    return MenuNotaLabel->text();
}

void TMenuView::pokazNumerSystemu(const QString& tekst)
{
    MenuWersjaSNSystemLabel->setText(tekst);
}

QString TMenuView::numerSystemu() const
{
    return MenuWersjaSNSystemLabel->text();
}

QColor TMenuView::kolorTla() const
{
    return palette().color(backgroundRole());
}

} // namespace zyl
