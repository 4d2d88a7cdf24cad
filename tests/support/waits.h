#pragma once
// How long a test waits for a state before it fails: a minute, for every wait
// (QTRY_*, QTest::qWaitFor, a window shown or made active), so that a loaded
// machine still gets there. The limit only ends a wait that would otherwise
// never end; no test passes by it.

inline constexpr int kTestWaitMs = 60000;
