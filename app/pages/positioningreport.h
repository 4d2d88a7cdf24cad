#pragma once
// The positioning report page under its former header name.
#include "app/pages/positioningreportpage.h"
