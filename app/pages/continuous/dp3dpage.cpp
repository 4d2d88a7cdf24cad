#include "app/pages/continuous/dp3dpage.h"
