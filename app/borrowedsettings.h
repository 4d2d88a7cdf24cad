#pragma once
// Program-wide settings a page changes for its own use. The page lends the
// setting a value while it is on screen; the page change that leaves the
// pages holding it gives the value from before back, however the page is
// left (its Menu or Back button, a menu item, a lost head, the program's
// exit), so an operator's choice never outlives the page that overrode it.

#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zyl {

class TBorrowedSettings {
public:
    using TPages = std::vector<int>;

    TBorrowedSettings() = default;
    TBorrowedSettings(const TBorrowedSettings&) = delete;
    TBorrowedSettings& operator=(const TBorrowedSettings&) = delete;

    // Sets `setting` to `value` while the page on screen is one of `pages`.
    // Lent again for the same pages, the value from before the first loan is
    // the one given back; lent for other pages (the service page's visit
    // during a page's loan), it comes back to the first loan's value when
    // those pages are left. A setting changed since by someone else (the
    // operator's configuration, the page's own leaving routine) keeps that
    // change.
    template <class S, class T>
    void lend(std::initializer_list<int> pages, S& setting, T value)
    {
        using V = decltype(valueOf(setting));
        const V lent = V(value);
        if (auto* p = dynamic_cast<TLoanOf<S, V>*>(find(&setting, pages))) {
            p->lent = lent;
        } else {
            auto l = std::make_unique<TLoanOf<S, V>>(setting, valueOf(setting), lent);
            l->pages = pages;
            m_loans.push_back(std::move(l));
        }
        store(setting, lent);
    }

    // `setting` was `before` until a step of the page (a file it read) set
    // it: a change is lent as above.
    template <class S, class T>
    void lendChange(std::initializer_list<int> pages, S& setting, T before)
    {
        using V = decltype(valueOf(setting));
        const V now = valueOf(setting);
        if (now == V(before))
            return;
        store(setting, V(before));
        lend(pages, setting, now);
    }

    // A setting the page changed its own way: `giveBack` puts it back.
    // Lent again, the first give-back stays.
    void lend(std::initializer_list<int> pages, const void* setting, std::function<void()> giveBack);

    // Whether `setting` is on loan now.
    bool lent(const void* setting) const { return find(setting) != nullptr; }

    // The page on screen is now `page`: what no longer holds gets its value
    // back, the latest loan first. The service page is a visit from the page
    // before it, which it returns to: nothing is given back on its way in.
    // True when anything came back.
    bool pageShown(int page, int servicePage);
    // Gives `setting` back now, if it is on loan.
    void giveBack(const void* setting);

private:
    struct TLoan;
    // Gives back every loan `due` names, the last lent first; true when any.
    bool giveBackWhere(const std::function<bool(const TLoan&)>& due);

    struct TLoan {
        virtual ~TLoan() = default;
        virtual void giveBack() = 0;
        virtual const void* setting() const = 0;
        TPages pages;
    };
    template <class S, class V>
    struct TLoanOf final : TLoan {
        TLoanOf(S& s, V o, V l) : target(s), original(o), lent(l) {}
        void giveBack() override
        {
            if (valueOf(target) == lent)
                store(target, original);
        }
        const void* setting() const override { return &target; }
        S& target;
        V original;
        V lent;
    };
    struct TLoanBy final : TLoan {
        void giveBack() override
        {
            if (back)
                back();
        }
        const void* setting() const override { return key; }
        const void* key = nullptr;
        std::function<void()> back;
    };

    template <class T>
    static T valueOf(const std::atomic<T>& a) { return a.load(); }
    template <class T>
    static T valueOf(const T& v) { return v; }
    template <class T, class V>
    static void store(std::atomic<T>& a, const V& v) { a.store(v); }
    template <class T, class V>
    static void store(T& t, const V& v) { t = v; }

    TLoan* find(const void* setting) const;
    // The loan of `setting` for exactly `pages`.
    TLoan* find(const void* setting, std::initializer_list<int> pages) const;

    std::vector<std::unique_ptr<TLoan>> m_loans;
};

class TMainForm;

// The loans of the main window's pages; its page-changed routine gives back
// what the page shown does not hold.
TBorrowedSettings& BorrowedSettings(TMainForm& form);

// The page's window title, taken only while that page is on screen: a page
// left meanwhile (a dialog cancelled back to the menu) leaves the title of
// the page shown. One given just before the page is shown waits for it.
void SetPageTitle(TMainForm& form, int page, const QString& title);
// The page-changed routine: `page` is now on screen. True when a setting
// came back.
bool PageShown(TMainForm& form, int page);

} // namespace zyl
