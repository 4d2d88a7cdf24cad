#pragma once
// The hidden key sequence that opens the service mode.
//
// The main window feeds every key it previews into one TServiceKey. Each key
// either continues the sequence (the digit at the next position of the
// service key, typed on the main keyboard or on the numeric keypad) or breaks
// it; a key that breaks the sequence is never counted as its first digit, so
// after a wrong digit the whole key has to be typed again from the start.
//
// The key is the setting "Service_Key" (ProgramSettings().ServiceKeyCode), read
// at every key press so that a changed setting applies at once. Only a
// non-empty run of the digits 0-9 (blanks around it ignored) is a key; any
// other setting disables the service mode rather than letting a trivial
// sequence open it. The digits are never logged, shown or returned.
//
// Main thread only.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace zyl {

class TServiceKey {
public:
    enum class TOutcome {
        DigitKey,      // the next digit of the key: the key goes on to its control
        EntryAborted,  // not the next digit: the count restarts and the caller
                    // handles the key itself (Space, Enter)
        Complete,  // the last digit: enter the service mode (the count restarts)
        Skipped,  // a modifier alone (Shift, Ctrl, Alt, ...): neither
                    // continues nor breaks the sequence
    };

    // Where the key comes from; by default the settings store.
    using TKeySource = std::function<QString()>;
    explicit TServiceKey(TKeySource zrodlo = {});

    // A key as Qt reports it (QKeyEvent::key(); `keypad` when the event
    // carries Qt::KeypadModifier). Digits match on either keyboard.
    TOutcome PressKey(int qtKey, bool keypad = false);
    // The same for a key press as the window previews it.
    TOutcome PressKey(const QKeyEvent& e);
    // A key by its virtual-key code: the digit's character code ('0'..'9')
    // on the main keyboard, that code + 48 on the numeric keypad.
    TOutcome KeyCode(int kod);

    // Digits of the key typed so far.
    std::int32_t Numer_Znaku_Password() const { return m_keyNumber; }
    // Forgets the digits typed so far.
    void Reset();

    // True when `klucz` can serve as the service key (1..64 digits after
    // the blanks around it are removed).
    static bool PoprawnyKlucz(const QString& klucz);

private:
    // `cyfra` is -1 for a key that is not a digit.
    TOutcome DigitKey(int cyfra);
    QString CurrentKey() const;

    TKeySource m_source;
    std::int32_t m_keyNumber = 0;  // how many digits have been typed
    QString Password;              // the digits matched so far
    QString m_key;           // the key those digits were matched against
};

} // namespace zyl
