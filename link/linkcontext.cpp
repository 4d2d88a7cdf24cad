/*
 * Holds one atomic pointer that picks which link context the free functions work on, falling back
 * to a program-wide one built on first use.
 */
#include "link/linkcontext.h"

namespace zyl {

namespace {

std::atomic<TLinkContext*> g_current{nullptr};  // null: the program's

} // namespace

TLinkContext::~TLinkContext() = default;

TLinkContext& linkContext()
{
    static TLinkContext program;
    TLinkContext* c = g_current.load();
    return c ? *c : program;
}

void installLinkContext(TLinkContext* context)
{
    g_current.store(context);
}

TLinkContext* installedLinkContext()
{
    return g_current.load();
}

} // namespace zyl
