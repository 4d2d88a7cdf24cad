/*
 * Keeps one shared table pointer behind a mutex; a caller's copy keeps its table alive after
 * another is set.
 */
#include "link/reftable/referencetable.h"

#include <mutex>

namespace zyl {

namespace {
std::mutex g_mx;
std::shared_ptr<IReferenceTable> g_table;
} // namespace

std::shared_ptr<IReferenceTable> OldRotaryInstance()
{
    std::lock_guard lock(g_mx);
    return g_table;
}

void SetOldRotaryInstance(std::shared_ptr<IReferenceTable> table)
{
    std::lock_guard lock(g_mx);
    g_table = std::move(table);
}

} // namespace zyl
