#include "core/global.h"

namespace zyl {

std::atomic<int> activePageMeasurementIndex{0};
std::atomic<bool> Rozszerzona_Precyzja{false};
std::atomic<bool> Pozycjonowanie_Pozycjonowanie_Prostoliniowosc{false};

} // namespace zyl
