#include "core/messenger.h"

#include <gtest/gtest.h>

using namespace zyl;

// With no operator to ask, a question must never pick the answer that
// discards data or goes ahead.
TEST(Messenger, UnattendedQuestionsGetTheSafestAnswer)
{
    setMessenger(nullptr);
    const struct {
        TMsgButtons buttons;
        TMsgAnswer expected;
    } cases[] = {
        {TMsgButtons::Ok, TMsgAnswer::Ok},
        {TMsgButtons::YesNo, TMsgAnswer::No},
        {TMsgButtons::YesNoCancel, TMsgAnswer::Cancel},
        {TMsgButtons::OkCancel, TMsgAnswer::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messenger().ask(TMsgKind::Question, QString(), QString(), c.buttons), c.expected);
}

TEST(Messenger, ScriptedMessengerRecordsAndAnswers)
{
    TScriptedMessenger scripted;
    scripted.answer = [](const TScriptedMessenger::Asked& a) {
        return a.text == QLatin1String("save?") ? TMsgAnswer::Yes : TMsgAnswer::Ok;
    };
    // From here on the global messenger points at a local object, so it must be reset before
    // scripted goes out of scope.
    setMessenger(&scripted);
    EXPECT_EQ(messenger().ask(TMsgKind::Question, QStringLiteral("c"), QStringLiteral("save?"),
                              TMsgButtons::YesNoCancel),
              TMsgAnswer::Yes);
    ShowError(QStringLiteral("broken"));
    // Reset ahead of the ASSERT below, which may leave the test early.
    setMessenger(nullptr);

    ASSERT_EQ(scripted.asked.size(), 2);
    EXPECT_EQ(scripted.asked[1].kind, TMsgKind::Error);
    EXPECT_EQ(scripted.asked[1].text, QStringLiteral("broken"));
    EXPECT_FALSE(scripted.asked[1].caption.isEmpty());
}
