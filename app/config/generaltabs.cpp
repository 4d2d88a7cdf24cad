/*
 * Moves the general settings between the program's shared state and three pages: units, language,
 * and logo with folder and update check. On each page Prepare loads the widgets from the current
 * values and Apply writes the selection back, so a choice made in between stays in the widgets.
 * Radio groups are tied to their values by position: a unit is the first value of its group plus
 * the item number, and a language is the item's index in ListaJezyk. Where a change concerns the
 * rest of the program, Apply stores the new value first and then calls the main window or
 * FollowMeasurementDirectory to act on it.
 */
#include "app/config/generaltabs.h"

#include "app/config/configwindow.h"
#include "app/lifecycle.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "ui/dialogs/logo.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

// ---------------------------------------------------------------- unit rules

int UnitItem(int value, int first, int count)
{
    // With first 4 and count 3, value 6 gives item 2, while 3 (item -1) and 7 (item 3) both give
    // -1.
    const int item = value - first;
    return item >= 0 && item < count ? item : -1;
}

TDystans_Unit WollastonUnitFor(TDystans_Unit distance)
{
    // Only the two metric units are tested, so any other value, even one that is not a distance,
    // gives mils.
    return distance == _mm || distance == _um ? _um : _mils;
}

TDystans_Unit AccelerationUnitFor(TDystans_Unit velocity)
{
    // The result is a velocity value that stands for the matching acceleration: _inch_s is read as
    // in/s^2 and _m_s as m/s^2. Both metric per-minute units end up at _m_s too.
    return velocity == _inch_s || velocity == _inch_min ? _inch_s : _m_s;
}

// ---------------------------------------------------------------- Units

namespace {

// The first value of each group's items in its unit enumeration.
constexpr int kFirstDistance = _mm;
// Distances, angles and velocities share the type TDystans_Unit, so each group needs its own
// starting value. The units of a group must follow one another there in the order of the radio
// items.
constexpr int kFirstAngle = _asec;
constexpr int kFirstVelocity = _mm_s;

// The first two items of the linear page's resolution list.
QStringList resolutionItems()
{
    // The position carries the meaning: item 1 is what Prepare and Apply treat as extended
    // precision.
    return {QStringLiteral("10nm"), QStringLiteral("1nm")};
}

} // namespace

TUnitsTab::TUnitsTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("UnitsTabSheet"), QStringLiteral("Units"))
{
    auto* grid = new QGridLayout;
    bodyLayout()->addLayout(grid);
    m_precision = MakeRadioGroup(body(), QStringLiteral("UnitsPrecisionRadioGroup"), QStringLiteral("Precision"),
                                 resolutionItems());
    // The item order here is the order of the enumeration. A new item also needs the count passed
    // to UnitItem in Prepare raised, or its value would show as no match.
    m_distance = MakeRadioGroup(body(), QStringLiteral("UnitsDistanceRadioGroup"), QStringLiteral("Distance"),
                                {QStringLiteral("mm"), QStringLiteral("\u03BCm"), QStringLiteral("inch"),
                                 QStringLiteral("thou / mils")});
    m_angle = MakeRadioGroup(body(), QStringLiteral("UnitsAngleRadioGroup"), QStringLiteral("Angle"),
                             {QStringLiteral("asec"), QStringLiteral("\u03BCrad"), QStringLiteral("deg")});
    m_velocity = MakeRadioGroup(body(), QStringLiteral("UnitsVelocityRadioGroup"), QStringLiteral("Velocity"),
                                {QStringLiteral("mm/s"), QStringLiteral("mm/min"), QStringLiteral("m/s"),
                                 QStringLiteral("m/min"), QStringLiteral("in/s"), QStringLiteral("in/min")});
    m_temperature = MakeRadioGroup(body(), QStringLiteral("UnitsTemperatureRadioGroup"),
                                   QStringLiteral("Temperature"),
                                   {QStringLiteral("\u00B0C"), QStringLiteral("\u00B0F")});
    m_pressure = MakeRadioGroup(body(), QStringLiteral("UnitsPressureRadioGroup"), QStringLiteral("Pressure"),
                                {QStringLiteral("hPa"), QStringLiteral("mmHg"), QStringLiteral("inHg")});
    grid->addWidget(m_precision, 0, 0);
    grid->addWidget(m_distance, 0, 1);
    grid->addWidget(m_angle, 1, 0);
    // The longest group spans rows 1 and 2, beside the angle and the temperature.
    grid->addWidget(m_velocity, 1, 1, 2, 1);
    grid->addWidget(m_temperature, 2, 0);
    grid->addWidget(m_pressure, 3, 0);

    // As built: the first item of each group, mm/min for velocities.
    for (QGroupBox* g : {m_precision, m_distance, m_angle, m_temperature, m_pressure})
        SetRadioGroupIndex(g, 0);
    SetRadioGroupIndex(m_velocity, 1);
}

void TUnitsTab::Prepare()
{
    // A value outside a group's items leaves the group as built.
    auto show = [](QGroupBox* g, int item) {
        if (item >= 0)
            SetRadioGroupIndex(g, item);
    };
    show(m_precision, Rozszerzona_Precyzja.load() ? 1 : 0);
    // For example, the second distance value gives 1 and selects the micrometre item; a value that
    // is not one of the four gives -1 and selects nothing.
    show(m_distance, UnitItem(Dystans_Unit.load(), kFirstDistance, 4));
    show(m_angle, UnitItem(Kat_Unit.load(), kFirstAngle, 3));
    show(m_velocity, UnitItem(Predkosc_Unit.load(), kFirstVelocity, 6));
    show(m_temperature, UnitItem(Temperatura_Unit.load(), _stC, 2));
    show(m_pressure, UnitItem(Cisnienie_Unit.load(), _hPa, 3));
}

void TUnitsTab::Apply()
{
    // The old values are kept so that the end of the method can tell whether anything changed,
    // since the stores below overwrite them.
    const bool precyzja = Rozszerzona_Precyzja.load();
    const TDystans_Unit dystans = Dystans_Unit.load();
    const TDystans_Unit kat = Kat_Unit.load();
    const TDystans_Unit predkosc = Predkosc_Unit.load();
    const TTemperatura_Unit temperatura = Temperatura_Unit.load();
    const TCisnienie_Unit cisnienie = Cisnienie_Unit.load();

    // A yes or no setting needs no offset: item 1 means extended precision, any other index means
    // normal.
    Rozszerzona_Precyzja.store(RadioGroupIndex(m_precision) == 1);
    // A group without a selection keeps its setting.
    if (const int i = RadioGroupIndex(m_distance); i >= 0)
        Dystans_Unit.store(TDystans_Unit(kFirstDistance + i));
    // This reverses UnitItem: item 1 (microradian) is stored as kFirstAngle + 1.
    if (const int i = RadioGroupIndex(m_angle); i >= 0)
        Kat_Unit.store(TDystans_Unit(kFirstAngle + i));
    if (const int i = RadioGroupIndex(m_velocity); i >= 0)
        Predkosc_Unit.store(TDystans_Unit(kFirstVelocity + i));
    // No offset is added for temperature and pressure, so the item number is the unit value
    // itself. That agrees with Prepare as long as _stC and _hPa are 0.
    if (const int i = RadioGroupIndex(m_temperature); i >= 0)
        Temperatura_Unit.store(TTemperatura_Unit(i));
    if (const int i = RadioGroupIndex(m_pressure); i >= 0)
        Cisnienie_Unit.store(TCisnienie_Unit(i));

    // Derived from the values just stored, so these two lines must stay below the stores. Inch
    // distances give mils here, and mm/min gives _m_s. They are left out of the comparison below
    // because they depend only on the distance and velocity units compared there.
    Wollaston_Unit.store(WollastonUnitFor(Dystans_Unit.load()));
    Przyspieszenie_Unit.store(AccelerationUnitFor(Predkosc_Unit.load()));

    // Every page's captions follow; the page on screen restarts afterwards.
    if (precyzja != Rozszerzona_Precyzja.load() || dystans != Dystans_Unit.load() || kat != Kat_Unit.load()
        || predkosc != Predkosc_Unit.load() || temperatura != Temperatura_Unit.load()
        || cisnienie != Cisnienie_Unit.load())
        form().UstawJednostki();
}

// ---------------------------------------------------------------- Languages

TLanguagesTab::TLanguagesTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("LanguagesTabSheet"), QStringLiteral("Languages"))
{
    // Created empty; the items are known only once Prepare has searched for the languages.
    m_group = MakeRadioGroup(body(), QStringLiteral("LanguagesRadioGroup"), QStringLiteral("Language"), {});
    bodyLayout()->addWidget(m_group);
}

void TLanguagesTab::Prepare()
{
    // Prepare may run again for the same page, so the list starts empty each time and cannot
    // collect duplicates.
    ListaJezyk.Clear();
    SzukajListaJezykow(ListaJezyk);
    QStringList nazwy;
    // Names are added in list order without skipping any, so a radio index is also a valid index
    // into ListaJezyk. Apply depends on that.
    for (int i = 0; i < ListaJezyk.Count(); ++i)
        nazwy << ListaJezyk.Items(i).Nazwa;
    SetRadioGroupItems(m_group, nazwy, {.columns = 2});
    SetRadioGroupIndex(m_group, ListaJezyk.IndexOfWartosc(Jezyk_ID));
}

void TLanguagesTab::Apply()
{
    const int i = RadioGroupIndex(m_group);
    // Nothing chosen (no language installed, or the current one missing):
    // the program keeps the language it shows.
    if (i < 0 || i >= ListaJezyk.Count())
        return;
    // MainWczytajJezyk is given no language, so Jezyk_ID has to be set before the call. The reload
    // also runs when the chosen language is the current one.
    Jezyk_ID = ListaJezyk.Items(i).Wartosc;
    form().MainWczytajJezyk();
}

// ---------------------------------------------------------------- Misc

namespace {

// Descriptions and patterns alternate, separated by bars, so a new format needs both parts.
const QString kLogoFilter = QStringLiteral("Bitmap (*.bmp)|*.bmp|JPG Format (*.jpg)|*.jpg|PNG Format (*.png)|*.png");

// "D:/data" becomes "D:/data/" and "D:/" stays as it is. An empty folder stays empty, as a lone
// slash would name the root.
QString withTrailingSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

TMiscTab::TMiscTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("MiscTabSheet"), QStringLiteral("Misc"))
{
    auto* logoBox = new QGroupBox(QStringLiteral("Logo"), body());
    logoBox->setObjectName(QStringLiteral("MiscLogoGroupBox"));
    auto* ll = new QVBoxLayout(logoBox);
    m_logo = new TPictureImage(logoBox);
    m_logo->setObjectName(QStringLiteral("MiscLogoImage"));
    m_logo->setFixedSize(240, 120);
    ll->addWidget(m_logo, 0, Qt::AlignHCenter);
    auto* lr = new QHBoxLayout;
    m_logoPath = new QLineEdit(logoBox);
    m_logoPath->setObjectName(QStringLiteral("MiscLogoFilePathEdit"));
    // Read-only, so the path changes only through Prepare and the select button, both of which try
    // to load the picture first. Apply can therefore store the text without loading it again.
    m_logoPath->setReadOnly(true);
    auto* logoButton = new QPushButton(QStringLiteral("..."), logoBox);
    logoButton->setObjectName(QStringLiteral("MiscLogoFilePathSelectButton"));
    logoButton->setFixedWidth(32);
    lr->addWidget(m_logoPath, 1);
    lr->addWidget(logoButton);
    ll->addLayout(lr);
    bodyLayout()->addWidget(logoBox);

    auto* folderBox = new QGroupBox(QStringLiteral("Measurement folder"), body());
    folderBox->setObjectName(QStringLiteral("MiscSaveFolderGroupBox"));
    auto* fr = new QHBoxLayout(folderBox);
    m_folder = new QLineEdit(folderBox);
    m_folder->setObjectName(QStringLiteral("MiscSaveFolderEdit"));
    m_folder->setReadOnly(true);
    auto* folderButton = new QPushButton(QStringLiteral("..."), folderBox);
    folderButton->setObjectName(QStringLiteral("MiscSaveFolderSelectButton"));
    folderButton->setFixedWidth(32);
    fr->addWidget(m_folder, 1);
    fr->addWidget(folderButton);
    bodyLayout()->addWidget(folderBox);

    m_checkForUpdate = new QCheckBox(QStringLiteral("check for updates"), body());
    m_checkForUpdate->setObjectName(QStringLiteral("MiscCheckForUpdateCheckBox"));
    bodyLayout()->addWidget(m_checkForUpdate);

    connect(logoButton, &QPushButton::clicked, this, [this] { MiscLogoFilePathSelectButtonClick(); });
    connect(folderButton, &QPushButton::clicked, this, [this] { MiscSaveFolderSelectButtonClick(); });
}

void TMiscTab::Prepare()
{
    // An empty path is not tried at all. A failed load clears the stored path itself right here,
    // without waiting for Apply.
    if (!SciezkaDoLogo.isEmpty() && !LoadLogoImage(m_logo, SciezkaDoLogo))
        SciezkaDoLogo.clear();
    m_logoPath->setText(SciezkaDoLogo);
    m_folder->setText(form().UserMeasurementDirectory);
    m_checkForUpdate->setChecked(checkForUpdate);
}

void TMiscTab::MiscLogoFilePathSelectButtonClick()
{
    // Choosing a file changes only the preview and the path field; SciezkaDoLogo follows in Apply.
    // An empty result means nothing was chosen.
    const QString plik = window().ChooseOpenFile(QString(), kLogoFilter);
    if (plik.isEmpty())
        return;
    // A file that does not load is not taken as the logo.
    if (!LoadLogoImage(m_logo, plik)) {
        // The failed attempt may have disturbed the preview, so the picture of the path still in
        // the field is loaded again.
        LoadLogoImage(m_logo, m_logoPath->text());
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrLogoPlik"),
                                            QStringLiteral("The picture %s could not be loaded.")),
                             {plik}));
        return;
    }
    m_logoPath->setText(plik);
}

void TMiscTab::MiscSaveFolderSelectButtonClick()
{
    const QString katalog = window().ChooseFolder(WyswietlString(QStringLiteral("InfoWybKat"), QStringLiteral("Select folder")) + QStringLiteral(":"),
                                                  m_folder->text());
    // Without a choice the shown folder stays. A chosen one is kept in the field with its closing
    // slash until Apply.
    if (!katalog.isEmpty())
        m_folder->setText(withTrailingSlash(katalog));
}

void TMiscTab::Apply()
{
    SciezkaDoLogo = m_logoPath->text();
    TMainForm& f = form();
    // The dialogs are redirected only when the folder really changed; otherwise they keep the
    // places they have. The new folder must be in the form before FollowMeasurementDirectory is
    // called, since the form is all it receives.
    if (m_folder->text() != f.UserMeasurementDirectory) {
        f.UserMeasurementDirectory = m_folder->text();
        // The save and open dialogs of the measurement kinds start there,
        // as after a start of the program.
        FollowMeasurementDirectory(f);
    }
    checkForUpdate = m_checkForUpdate->isChecked();
}

} // namespace zyl
