/*
 * Keeps the settings that pages have changed for their own use and puts the earlier values back
 * once a page outside a loan's page list is shown. Loans stay in the order of lending, so nested
 * loans of one setting unwind newest first. The store hangs off the main window as a child object,
 * beside one title waiting for its page.
 */
#include "app/borrowedsettings.h"

#include "app/mainform.h"
#include "core/global.h"

#include <QtCore/QObject>

#include <algorithm>

namespace zyl {

void TBorrowedSettings::lend(std::initializer_list<int> pages, const void* setting, std::function<void()> giveBack)
{
    // Here the key alone identifies the loan, unlike a value loan, which must match the page list
    // too: lending again replaces the pages and drops the new callback.
    if (TLoan* l = find(setting)) {
        l->pages = pages;
        return;
    }
    auto l = std::make_unique<TLoanBy>();
    l->pages = pages;
    l->key = setting;
    l->back = std::move(giveBack);
    m_loans.push_back(std::move(l));
}

TBorrowedSettings::TLoan* TBorrowedSettings::find(const void* setting) const
{
    for (const auto& l : m_loans)
        if (l->setting() == setting)
            return l.get();
    return nullptr;
}

TBorrowedSettings::TLoan* TBorrowedSettings::find(const void* setting, std::initializer_list<int> pages) const
{
    // The page lists must match in order as well: {1, 2} and {2, 1} are two loans.
    for (const auto& l : m_loans)
        if (l->setting() == setting && std::equal(l->pages.begin(), l->pages.end(), pages.begin(), pages.end()))
            return l.get();
    return nullptr;
}

bool TBorrowedSettings::giveBackWhere(const std::function<bool(const TLoan&)>& due)
{
    // Taken out before the give-backs run: one may switch pages itself.
    std::vector<std::unique_ptr<TLoan>> back;
    for (auto it = m_loans.begin(); it != m_loans.end();) {
        if (due(**it)) {
            back.push_back(std::move(*it));
            it = m_loans.erase(it);
        } else {
            ++it;
        }
    }
    // Lent 1 to 2, then 2 to 3: the newest loan restores 2, which the older one recognises as its
    // lent value and turns back into 1. In the other order the setting would end at 2.
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        (*it)->giveBack();
    return !back.empty();
}

bool TBorrowedSettings::pageShown(int page, int servicePage)
{
    if (page == servicePage)
        return false;
    return giveBackWhere([page](const TLoan& l) {
        return std::find(l.pages.begin(), l.pages.end(), page) == l.pages.end();
    });
}

void TBorrowedSettings::giveBack(const void* setting)
{
    giveBackWhere([setting](const TLoan& l) { return l.setting() == setting; });
}

namespace {

// What the window's pages keep beside it: their loans and a title waiting
// for its page.
class TPageLoans final : public QObject {
public:
    explicit TPageLoans(QObject* parent) : QObject(parent) {}
    TBorrowedSettings loans;
    int titlePage = -1;
    QString title;
};

TPageLoans& loansOf(TMainForm& form)
{
    for (QObject* o : form.children())
        if (auto* l = dynamic_cast<TPageLoans*>(o))
            return *l;
    return *new TPageLoans(&form);
}

} // namespace

TBorrowedSettings& BorrowedSettings(TMainForm& form)
{
    return loansOf(form).loans;
}

void SetPageTitle(TMainForm& form, int page, const QString& title)
{
    TPageLoans& l = loansOf(form);
    if (activePageMeasurementIndex.load() == page) {
        form.setWindowTitle(title);
        return;
    }
    l.titlePage = page;
    l.title = title;
}

bool PageShown(TMainForm& form, int page)
{
    TPageLoans& l = loansOf(form);
    const bool oddane = l.loans.pageShown(page, TPage::Service);
    if (l.titlePage == page)
        form.setWindowTitle(l.title);
    // Any page change drops the waiting title, so it cannot turn up on a later visit.
    l.titlePage = -1;
    return oddane;
}

} // namespace zyl
