#pragma once
// The operator's message boxes behind the IMessenger seam.

#include "core/messenger.h"

class QWidget;

namespace zyl {

class TMessageBoxMessenger : public IMessenger {
public:
    explicit TMessageBoxMessenger(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    TMsgAnswer ask(TMsgKind kind, const QString& caption, const QString& text,
                   TMsgButtons buttons) override;

private:
    QWidget* m_parent;
};

} // namespace zyl
