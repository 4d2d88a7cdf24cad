#include "app/pages/dp3dpage.h"
