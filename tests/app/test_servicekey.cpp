// The service-mode key sequence typed on the main window, and the setting
// that holds the key.

#include "app/servicekey.h"
#include "core/settings.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtTest/QtTest>

#include <vector>

using namespace zyl;
using W = TServiceKey::TOutcome;

namespace {

// One key of a typed sequence: a Qt key, or a virtual-key code (the digit's character code).
struct Key {
    enum Kind { Main, Keypad, Code } kind;
    int value;
};

Key mainDigit(char c) { return {Key::Main, Qt::Key_0 + (c - '0')}; }
Key padDigit(char c) { return {Key::Keypad, Qt::Key_0 + (c - '0')}; }

std::vector<Key> onMain(const char* digits)
{
    std::vector<Key> v;
    for (const char* p = digits; *p; ++p)
        v.push_back(mainDigit(*p));
    return v;
}

W feed(TServiceKey& k, const Key& key)
{
    switch (key.kind) {
    case Key::Main:
        return k.PressKey(key.value, false);
    case Key::Keypad: {
        const QKeyEvent e(QEvent::KeyPress, key.value, Qt::KeypadModifier);
        return k.PressKey(e);
    }
    case Key::Code:
        break;
    }
    return k.KeyCode(key.value);
}

// How many times the service mode opened while typing `keys`.
int openings(TServiceKey& k, const std::vector<Key>& keys)
{
    int n = 0;
    for (const Key& key : keys)
        n += feed(k, key) == W::Complete ? 1 : 0;
    return n;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Key>)

class TestServiceKey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { ProgramSettings().ServiceKeyCode = QString::fromLatin1(kDefaultServiceKey); }

    void eachDigitAdvancesAndTheLastOpens();
    void sequences_data();
    void sequences();
    void breakingKeyIsReportedForTheCaller();
    void changedSettingChangesTheKey();
    void unusableKeyNeverOpens_data();
    void unusableKeyNeverOpens();
    void keyIsReadFromTheSettingsFile();
};

void TestServiceKey::eachDigitAdvancesAndTheLastOpens()
{
    TServiceKey k;
    const QByteArray key = kDefaultServiceKey;
    for (int i = 0; i < key.size() - 1; ++i) {
        QCOMPARE(k.PressKey(Qt::Key_0 + (key[i] - '0')), W::DigitKey);
        QCOMPARE(k.Numer_Znaku_Password(), i + 1);
    }
    QCOMPARE(k.PressKey(Qt::Key_0 + (key.back() - '0')), W::Complete);
    QCOMPARE(k.Numer_Znaku_Password(), 0);
    // Once more from the start, and opened again.
    QCOMPARE(openings(k, onMain(kDefaultServiceKey)), 1);
}

void TestServiceKey::sequences_data()
{
    QTest::addColumn<std::vector<Key>>("keys");
    QTest::addColumn<int>("opened");

    const std::vector<Key> key = onMain("47125830");

    std::vector<Key> pad;
    for (char c : QByteArray("47125830"))
        pad.push_back(padDigit(c));
    QTest::newRow("keypad") << pad << 1;

    // Virtual-key codes: '4', keypad 7 ('7' + 48), ...
    std::vector<Key> codes{{Key::Code, '4'},      {Key::Code, '7' + 48}, {Key::Code, '1'},
                           {Key::Code, '2' + 48}, {Key::Code, '5'},      {Key::Code, '8' + 48},
                           {Key::Code, '3'},      {Key::Code, '0' + 48}};
    QTest::newRow("codes, both keyboards mixed") << codes << 1;

    // A wrong digit restarts; the whole key then works.
    QTest::newRow("wrong digit, then the key") << onMain("47129") + key << 1;
    QTest::newRow("wrong last digit") << onMain("47125831") << 0;
    // The key that breaks the sequence is not its first digit: after "44"
    // the rest of the key does not open, even though "4" starts it.
    QTest::newRow("repeated first digit") << onMain("447125830") << 0;
    QTest::newRow("restart inside the key") << onMain("4747125830") << 0;
    QTest::newRow("repeated first digit, then the key") << onMain("44") + key << 1;
    // Anything but a digit breaks it too.
    QTest::newRow("space inside") << onMain("4712") + std::vector<Key>{{Key::Main, Qt::Key_Space}}
                                            + onMain("5830")
                                  << 0;
    QTest::newRow("letter on code path")
        << std::vector<Key>{{Key::Code, '4'}, {Key::Code, 'A'}, {Key::Code, '7'}} << 0;
    // Shift alone (held for digits on some layouts) neither counts nor breaks.
    std::vector<Key> shifted;
    for (const Key& d : key)
        shifted = shifted + std::vector<Key>{{Key::Main, Qt::Key_Shift}, d};
    QTest::newRow("shift before every digit") << shifted << 1;
    QTest::newRow("twice") << key + key << 2;
}

void TestServiceKey::sequences()
{
    QFETCH(std::vector<Key>, keys);
    QFETCH(int, opened);
    TServiceKey k;
    QCOMPARE(openings(k, keys), opened);
}

void TestServiceKey::breakingKeyIsReportedForTheCaller()
{
    TServiceKey k;
    QCOMPARE(k.PressKey(Qt::Key_4), W::DigitKey);
    QCOMPARE(k.PressKey(Qt::Key_Space), W::EntryAborted);
    QCOMPARE(k.Numer_Znaku_Password(), 0);
    QCOMPARE(k.PressKey(Qt::Key_Return), W::EntryAborted);
    QCOMPARE(k.KeyCode(13), W::EntryAborted);
    QCOMPARE(k.PressKey(Qt::Key_Shift), W::Skipped);
    QCOMPARE(k.Numer_Znaku_Password(), 0);
    // Qt key codes are not virtual-key codes: '`' (0x60) is no keypad 0.
    TServiceKey z([] { return QStringLiteral("0"); });
    QCOMPARE(z.PressKey(Qt::Key_QuoteLeft), W::EntryAborted);
    QCOMPARE(z.KeyCode(0x60), W::Complete);

    k.PressKey(Qt::Key_4);
    k.PressKey(Qt::Key_7);
    k.Reset();
    QCOMPARE(k.Numer_Znaku_Password(), 0);
    QCOMPARE(k.PressKey(Qt::Key_1), W::EntryAborted);
}

void TestServiceKey::changedSettingChangesTheKey()
{
    TServiceKey k;
    ProgramSettings().ServiceKeyCode = QStringLiteral("9021");
    QCOMPARE(openings(k, onMain("47125830")), 0);
    QCOMPARE(openings(k, onMain("9021")), 1);

    // Changed while typing: what was typed belongs to the old key, so "90"
    // typed for "9021" does not count towards "9099".
    QCOMPARE(openings(k, onMain("90")), 0);
    QCOMPARE(k.Numer_Znaku_Password(), 2);
    ProgramSettings().ServiceKeyCode = QStringLiteral("9099");
    QCOMPARE(openings(k, onMain("99")), 0);
    QCOMPARE(k.Numer_Znaku_Password(), 0);  // "9" restarted, the second "9" broke it
    QCOMPARE(openings(k, onMain("9099")), 1);

    // Blanks around the digits do not count.
    ProgramSettings().ServiceKeyCode = QStringLiteral(" 31 ");
    QCOMPARE(openings(k, onMain("31")), 1);
}

void TestServiceKey::unusableKeyNeverOpens_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("letter inside") << QStringLiteral("4712a830");
    QTest::newRow("sign") << QStringLiteral("-4712");
    QTest::newRow("blank inside") << QStringLiteral("47 12");
    QTest::newRow("other script's digits") << QStringLiteral("\u0664\u0667\u0661\u0662");
    QTest::newRow("too long") << QString(65, QLatin1Char('4'));
}

void TestServiceKey::unusableKeyNeverOpens()
{
    QFETCH(QString, setting);
    QVERIFY(!TServiceKey::PoprawnyKlucz(setting));
    ProgramSettings().ServiceKeyCode = setting;
    TServiceKey k;
    // Every digit on both keyboards, the default key and the setting's own
    // characters: nothing opens, and every key is left to the caller.
    std::vector<Key> keys = onMain("0123456789") + onMain(kDefaultServiceKey);
    for (char c = '0'; c <= '9'; ++c)
        keys.push_back(padDigit(c));
    for (const QChar ch : setting)
        keys.push_back({Key::Code, ch.unicode()});
    for (const Key& key : keys) {
        QCOMPARE(feed(k, key), W::EntryAborted);
        QCOMPARE(k.Numer_Znaku_Password(), 0);
    }
    QVERIFY(TServiceKey::PoprawnyKlucz(QString(64, QLatin1Char('4'))));
}

void TestServiceKey::keyIsReadFromTheSettingsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZYL_Software.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\r\nservice_key=5566\r\n");
    }
    QVERIFY(OdczytajUstawieniaRejestr(path));
    TServiceKey k;
    QCOMPARE(openings(k, onMain("47125830")), 0);
    QCOMPARE(openings(k, onMain("5566")), 1);

    // A file without the key: the default again.
    QVERIFY(OdczytajUstawieniaRejestr(dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(openings(k, onMain("47125830")), 1);
}

QTEST_MAIN(TestServiceKey)
#include "test_servicekey.moc"
