#pragma once
// Precompiled headers of the QtTest programs. It also turns QTEST_MAIN into a
// registry entry (qtest_registry.h), as these programs hold many test files.
#include "cmake/pch_widgets.h"
#include "tests/support/qtest_registry.h"
#include <QtTest/QtTest>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>
