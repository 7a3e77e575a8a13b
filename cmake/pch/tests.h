// Precompiled for the test programs and benchmarks: the widget set, GoogleTest and QTest.
#pragma once

#include "widgets.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
