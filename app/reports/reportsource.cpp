#include "app/reports/reportsource.h"

namespace zyl {

namespace {
const TReportSource* g_current = nullptr;
}

const TReportSource* CurrentReportSource() { return g_current; }

TReportSourceScope::TReportSourceScope(const TReportSource& source) : m_previous(g_current) { g_current = &source; }

TReportSourceScope::~TReportSourceScope() { g_current = m_previous; }

} // namespace zyl
