#pragma once
// Precompiled headers of the GoogleTest programs: gtest and the Qt Core and
// standard headers the tests use most.
#include "cmake/pch_core.h"
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
