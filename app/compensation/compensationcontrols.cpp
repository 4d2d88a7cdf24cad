#include "app/compensation/compensationcontrols.h"

namespace zyl {

namespace {

#define ZYL_KOMP_NAME(k, n) n,
#define ZYL_KOMP_NAME_NUMBER(k, n, nowy, dec, lo, hi, def) n,
constexpr const char* kNames[] = {
    ZYL_KOMP_COMBOS(ZYL_KOMP_NAME) ZYL_KOMP_CHECKS(ZYL_KOMP_NAME) ZYL_KOMP_NUMBERS(ZYL_KOMP_NAME_NUMBER)
        ZYL_KOMP_LABELS(ZYL_KOMP_NAME) ZYL_KOMP_BUTTONS(ZYL_KOMP_NAME) ZYL_KOMP_OTHERS(ZYL_KOMP_NAME)};
#undef ZYL_KOMP_NAME
#undef ZYL_KOMP_NAME_NUMBER
static_assert(std::size(kNames) == std::size_t(kKompCount));

#define ZYL_KOMP_NUMBER(k, n, nowy, dec, lo, hi, def) TKompNumber{TKomp::k, nowy, dec, lo, hi, def},
constexpr std::array kNumbers = {ZYL_KOMP_NUMBERS(ZYL_KOMP_NUMBER)};
#undef ZYL_KOMP_NUMBER
static_assert(kNumbers.size() == 21);

} // namespace

const char* KompName(TKomp k)
{
    const int i = int(k);
    return i >= 0 && i < kKompCount ? kNames[i] : "";
}

const std::array<TKompNumber, 21>& KompNumbers()
{
    return kNumbers;
}

} // namespace zyl
