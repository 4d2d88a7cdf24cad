#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TUnitsTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TUnitsTab(TMainConfigForm& window);
};

class TLanguagesTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TLanguagesTab(TMainConfigForm& window);
};

class TMiscTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TMiscTab(TMainConfigForm& window);
};

} // namespace zyl
