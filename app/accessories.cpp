#include "app/accessories.h"

#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headio.h"
#include "link/rotary/levellink.h"
#include "link/rotary/rotary.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "ui/dialogs/smalldialogs.h"

#include <algorithm>

namespace zyl {

namespace {

TLinearPage* liniowa(TMainForm* f)
{
    return f ? f->pageOf<TLinearPage>() : nullptr;
}

TPositioningPage* pozycjonowanie(TMainForm* f)
{
    return f ? f->pageOf<TPositioningPage>() : nullptr;
}

} // namespace

TAccessories::TAccessories(TMainForm& form, IBtManager* manager, TAccessoryLinks links) : m_form(&form)
{
    m_rotary = std::make_unique<rotary::TRotary>(manager, std::move(links.rotaryLayers));
    m_level = std::make_unique<tiltor::TLevelLink>(manager, std::move(links.levelChannels));
    rotary::TRotary* r = m_rotary.get();

    // The link layer: the signal thread's rotary, the status checks, zeroing.
    setSignalRotary(r);
    setRotaryLinkState(r);
    setRotaryZeroHook([r] {
        if (r->FConnected())
            r->SendZeroFrame();
    });

    // "Alfa_coeff" of the settings: the device takes a negative index as 0.
    SettingsEvents().RotaryAveraging = [r](int usrednianie) { r->SetAveraging(std::max(0, usrednianie)); };

    installPageHooks(true);

    // A lost link is noticed on the reader or sender thread; the status bar
    // shows it from the main thread.
    QPointer<TMainForm> f = m_form;
    r->Connection().SetLinkLostHandler([f](const QString&) {
        runOnMainThread([f] {
            if (f) {
                f->WyswietlanieStatus();
                f->StatusBarRepaint();
            }
        }, MainThreadCall::Post);
    });

    // The straightness page's level picture follows the level: lost when its
    // poll fails, and on every link and unlink.
    if (auto* p = m_form->pageOf<TStraightnessPage>()) {
        QObject::connect(m_level.get(), &tiltor::TLevelLink::levelLost, &p->controller(),
                         &TProstoliniowoscController::TiltorLost);
        QObject::connect(m_level.get(), &tiltor::TLevelLink::connectedChanged, &p->controller(),
                         &TProstoliniowoscController::TiltorConnectedChanged);
    }

    // The level replaces the base length the program works with (the one the
    // base-length dialog edits, the settings file keeps and the run steps by)
    // while linked.
    m_level->setBaseLengthHooks([] { return smallDialogsHost().Dlugosc_Podstawka(); },
                                [](double mm) { UstawDlugoscPodstawki(mm); });
}

TAccessories::~TAccessories()
{
    for (const auto& f : m_whenGone) {
        try {
            f();
        } catch (const std::exception& e) {
            logCaught(zylApp(), "stopping what uses the accessories", e);
        }
    }
    rotary::TRotary* r = m_rotary.get();
    m_rotary->Connection().SetLinkLostHandler({});
    installPageHooks(false);
    TSettingsEvents& u = SettingsEvents();
    u.RotaryAveraging = nullptr;
    setRotaryZeroHook({});
    if (rotaryLinkState() == r)
        setRotaryLinkState(nullptr);
    if (signalRotary() == r)
        setSignalRotary(nullptr);
    // The signal thread may hold the pointer in the middle of a pass.
    if (OdczytSygnaluThread())
        SignalThreadFinish();

    try {
        m_rotary->Disconnect();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "disconnecting the rotary device", e);
    }
    m_level.reset();
    m_rotary.reset();
}

void TAccessories::installPageHooks(bool install)
{
    rotary::TRotary* r = m_rotary.get();
    std::function<void(int)> usrednianie;
    if (install)
        usrednianie = [r](int i) { r->SetAveraging(i); };
    else
        usrednianie = [](int) {};
    if (TLinearPage* p = liniowa(m_form)) {
        TLinearPageHooks h = p->hooks();
        h.rotarySetAveraging = usrednianie;
        p->setHooks(std::move(h));
    }
    if (TPositioningPage* p = pozycjonowanie(m_form)) {
        TPositioningPageHooks h = p->hooks();
        h.rotarySetAveraging = usrednianie;
        p->setHooks(std::move(h));
    }
}

void TAccessories::Disconnect()
{
    try {
        m_level->Disconnect();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "disconnecting the level", e);
    }
}

void TAccessories::RefreshRotaryBatteryInfo()
{
    if (!Is_Rotary_Present())
        return;
    const int poziom = m_rotary->BatteryLevel();
    if (TLinearPage* p = liniowa(m_form))
        p->controller().RefreshRotaryBatteryInfo(poziom);
    if (TPositioningPage* p = pozycjonowanie(m_form))
        p->controller().RefreshRotaryBatteryInfo(poziom);
}

void TAccessories::RotaryLinkSpeedButtonClick()
{
    if (m_form)
        m_form->hooks().resetErrorFlags();
    if (Is_Rotary_Link()) {
        m_rotary->SetLinkedWithLaser(false);
        m_rotary->SendBreakLinkFrame();
        return;
    }
    if (!m_kalibracja) {
        // Linking without r and beta of this optics would turn every
        // displacement into a wrong angle.
        qCWarning(zylApp, "rotary link refused: no self-calibration");
        ShowWarning(WyswietlString(QStringLiteral("InfoRotaryBrakKalibracji"),
                                   QStringLiteral("The rotary device cannot be linked with the laser: its "
                                                  "self-calibration is not available in this version.")));
        return;
    }
    if (m_kalibracja()) {
        m_rotary->SendSetLinkFrame();
        m_rotary->SetLinkedWithLaser(true);
    }
}

} // namespace zyl
