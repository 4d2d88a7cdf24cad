#pragma once
// Saves the program-wide values a test changes (core/global.h and the like:
// atomics, Guarded values, plain variables such as ProgramSettings()) and puts
// them back when the test ends, last saved first.
//
//   TGlobalState globals;                  // a fixture member
//   globals.set(Is_Symulacja, false);      // saved once, then given the value
//   globals.keep(ProgramSettings());            // saved; the test changes it freely
//   globals.keepThrough(decimalSeparator, setDecimalSeparator);

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace zyl::testsupport {

class TGlobalState {
public:
    TGlobalState() = default;
    ~TGlobalState() { restore(); }
    TGlobalState(const TGlobalState&) = delete;
    TGlobalState& operator=(const TGlobalState&) = delete;

    // Saves `var` the first time it is named here.
    template <class V>
    V& keep(V& var)
    {
        if (!m_saved.insert(static_cast<const void*>(&var)).second)
            return var;
        if constexpr (requires { var.store(var.load()); }) {
            auto old = var.load();
            m_restore.push_back([&var, old] { var.store(old); });
        } else if constexpr (requires { var.set(var.get()); }) {
            auto old = var.get();
            m_restore.push_back([&var, old] { var.set(old); });
        } else {
            V old = var;
            m_restore.push_back([&var, old = std::move(old)] { var = old; });
        }
        return var;
    }

    // Saves `var` (once) and gives it `value`.
    template <class V, class T>
    void set(V& var, T&& value)
    {
        keep(var);
        if constexpr (requires { var.store(std::forward<T>(value)); })
            var.store(std::forward<T>(value));
        else if constexpr (requires { var.set(std::forward<T>(value)); })
            var.set(std::forward<T>(value));
        else
            var = std::forward<T>(value);
    }

    // A setting read and written through a pair of functions.
    template <class Get, class Set>
    void keepThrough(Get get, Set set)
    {
        auto old = get();
        m_restore.push_back([set, old] { set(old); });
    }

    // Puts every saved value back, last saved first; nothing is saved after.
    void restore()
    {
        while (!m_restore.empty()) {
            m_restore.back()();
            m_restore.pop_back();
        }
        m_saved.clear();
    }

private:
    std::vector<std::function<void()>> m_restore;
    std::set<const void*> m_saved;
};

} // namespace zyl::testsupport
